// A group commit over two directories (a set's files in the data directory, the catalogue in
// the working directory) that also deletes files: after any failure, a crash at any step and
// the roll-forward of the next start, the group is wholly old or wholly new, nothing else
// changed, and no temporary or journal is left. A delete never removes a file that took the
// name meanwhile; journals an older version left are still rolled forward.
#include "files_fixture.h"
#include "platform/commit_journal.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace filestest {
namespace {

using platform::FileHandle;
using platform::FileStatus;
namespace St = platform::Status;

// Every regular file of the working directory and DATA (the program's own temporaries and
// journals aside) by its path below the root.
using Files = std::map<std::string, std::string>;

bool IsOurs(const std::string& name)
{
    return name.rfind(".~tsy", 0) == 0;
}

bool IsJournal(const std::string& name)
{
    return IsOurs(name) && name.size() > 4 && name.compare(name.size() - 4, 4, ".jnl") == 0;
}

std::string Show(const Files& files)
{
    std::string out;
    for (const auto& [name, bytes] : files) {
        out += name + " = " + bytes + "\n";
    }
    return out;
}

// The fault seam, also able to stop the disk for good once the journal is in place and a
// number of its steps (renames and removals) are done: a crash at any moment of the commit.
class CrashIo : public FaultyIo {
public:
    int crashAfterSteps = -1; // -1: no crash
    bool journalPlaced = false;
    std::vector<std::string> refusedUnlinks;

    int Rename(const std::string& from, const std::string& to) override
    {
        Step();
        const int r = FaultyIo::Rename(from, to);
        if (r == 0 && IsJournal(fs::path(to).filename().string())) {
            journalPlaced = true;
        } else if (r == 0 && journalPlaced) {
            ++steps_;
        }
        return r;
    }
    int Unlink(const std::string& path) override
    {
        Step();
        const int r = FaultyIo::Unlink(path);
        if (r < 0) {
            refusedUnlinks.push_back(fs::path(path).filename().string());
        } else if (journalPlaced && !IsOurs(fs::path(path).filename().string())) {
            ++steps_;
        }
        return r;
    }
    int Open(const std::string& path, platform::HostOpen how, unsigned permissions) override
    {
        Step();
        return FaultyIo::Open(path, how, permissions);
    }
    int Stat(const std::string& path, platform::HostStat& out) override
    {
        Step();
        return FaultyIo::Stat(path, out);
    }
    int Lstat(const std::string& path, platform::HostStat& out) override
    {
        Step();
        return FaultyIo::Lstat(path, out);
    }
    int Fsync(int fd) override
    {
        Step();
        return FaultyIo::Fsync(fd);
    }
    void Heal()
    {
        faults.clear();
        failAt = 0;
        failFromThenOn = false;
        crashAfterSteps = -1;
        journalPlaced = false;
        steps_ = 0;
        calls = 0;
        fired = 0;
        refusedUnlinks.clear();
    }

private:
    void Step()
    {
        if (crashAfterSteps >= 0 && journalPlaced && failAt == 0 && steps_ == crashAfterSteps) {
            failAt = calls + 1;
            failFromThenOn = true;
        }
    }
    int steps_ = 0;
};

// One group: the files it writes (path below the root -> bytes) and those it deletes.
struct Group {
    const char* what;
    Files writes;
    std::vector<std::string> deletes;
};

const Files OldFiles = {
    {"mlstfn.mlt", "ALPHA first, BETA first"}, {"mlstfn.dnf", "defaults"},
    {"DATA/ALPHA.cif", "alpha records"},       {"DATA/BETA.cif", "beta records"},
    {"DATA/BETA.mgr", "beta codes"},           {"DATA/beta.INF", "beta pages"},
};

const Group Groups[] = {
    {"a set and the catalogue",
     {{"DATA/BETA.cif", "BETA RECORDS, LAST FIRST"},
      {"DATA/BETA.mgr", "BETA CODES"},
      {"mlstfn.mlt", "ALPHA first, BETA last"}},
     {}},
    {"a set deleted with its catalogue entry",
     {{"mlstfn.mlt", "ALPHA first"}},
     {"DATA/BETA.cif", "DATA/BETA.mgr", "DATA/BETA.inf", "DATA/BETA.orp"}},
    {"files deleted alone", {}, {"DATA/BETA.cif", "DATA/BETA.inf"}},
};

std::string Dos(const std::string& relative)
{
    std::string out = "C:\\" + relative;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

class SpanningCommitTest : public FilesTest {
protected:
    SpanningCommitTest()
    {
        io = crashIo;
        Remake();
    }

    void Lay(const Files& laid)
    {
        fs::remove_all(dir.path() / "DATA");
        for (const auto& e : fs::directory_iterator(dir.path())) {
            fs::remove_all(e.path());
        }
        for (const auto& [name, bytes] : laid) {
            dir.Write(name, bytes);
        }
    }
    Files State() const
    {
        Files out;
        for (const std::string folder : {"", "DATA/"}) {
            if (!fs::exists(dir.path() / folder)) {
                continue;
            }
            for (const auto& e : fs::directory_iterator(dir.path() / folder)) {
                const std::string name = e.path().filename().string();
                if (e.is_regular_file() && !IsOurs(name)) {
                    out[folder + name] = dir.Read(folder + name);
                }
            }
        }
        return out;
    }
    // The program's own files left in either directory.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> out;
        for (const std::string folder : {"", "DATA/"}) {
            for (const auto& e : fs::directory_iterator(dir.path() / folder)) {
                if (IsOurs(e.path().filename().string())) {
                    out.push_back(folder + e.path().filename().string());
                }
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    void AgeLeftovers() const
    {
        for (const std::string& name : Leftovers()) {
            fs::last_write_time(dir.path() / name,
                                fs::file_time_type::clock::now() - std::chrono::minutes(2));
        }
    }
    static Files NewFiles(const Group& g)
    {
        Files out = OldFiles;
        for (const std::string& gone : g.deletes) {
            // A name goes in every spelling of its case.
            std::erase_if(out, [&gone](const auto& f) {
                return f.first.size() == gone.size() &&
                       std::equal(gone.begin(), gone.end(), f.first.begin(), [](char a, char b) {
                           return std::tolower(static_cast<unsigned char>(a)) ==
                                  std::tolower(static_cast<unsigned char>(b));
                       });
            });
        }
        for (const auto& [name, bytes] : g.writes) {
            out[name] = bytes;
        }
        return out;
    }
    std::unique_ptr<platform::FileService> NewService() const
    {
        return std::make_unique<platform::FileService>(
            platform::DriveMap{{{'C', dir.path().string()}}}, dir.path().string(), io);
    }
    // What the next start of the program does before it reads anything: the working
    // directory, then the data directory.
    std::unique_ptr<platform::FileService> NextStart() const
    {
        auto service = NewService();
        service->RemoveLeftoverTemporaries("");
        service->RemoveLeftoverTemporaries("C:\\DATA");
        return service;
    }

    // Writes the group's files as pending files and commits them with its deletes; a failure
    // on the way gives the group up, as a caller does.
    static FileStatus Commit(platform::FileService& service, const Group& g, bool& decided)
    {
        decided = false;
        std::vector<std::string> paths;
        for (const auto& [name, bytes] : g.writes) {
            const platform::Result<FileHandle> made = service.CreatePending(Dos(name), 0);
            FileStatus status = made.Status();
            if (made) {
                const FileHandle h = *made;
                paths.push_back(Dos(name));
                std::uint32_t moved = 0;
                FileStatus written = St::Ok;
                service.WriteBlock(h, bytes.data(), std::uint32_t(bytes.size()), moved, written);
                status = service.CloseFile(h);
                if (written != St::Ok) {
                    status = written;
                }
            }
            if (status != St::Ok) {
                service.DiscardPending(paths);
                return status;
            }
        }
        std::vector<std::string> deletes;
        for (const std::string& name : g.deletes) {
            deletes.push_back(Dos(name));
        }
        const platform::FileService::CommitResult result = service.CommitPending(paths, deletes);
        decided = result.decided;
        return result.status;
    }

    // Commits the group and stops the disk for good once its journal is in place and `steps`
    // of its renames and removals are done.
    void CrashAfterJournal(const Group& g, int steps)
    {
        crashIo->crashAfterSteps = steps;
        {
            auto service = NewService();
            bool decided = false;
            EXPECT_NE(Commit(*service, g, decided), St::Ok);
            EXPECT_TRUE(decided);
        }
        const bool placed = crashIo->journalPlaced;
        crashIo->Heal();
        ASSERT_TRUE(placed);
    }

    std::shared_ptr<CrashIo> crashIo = std::make_shared<CrashIo>();
};

TEST_F(SpanningCommitTest, AGroupOverTwoDirectoriesCommitsWholeAndLeavesNothingBehind)
{
    for (const Group& g : Groups) {
        SCOPED_TRACE(g.what);
        Lay(OldFiles);
        bool decided = false;
        EXPECT_EQ(Commit(*files, g, decided), St::Ok);
        EXPECT_TRUE(decided);
        EXPECT_EQ(State(), NewFiles(g)) << Show(State());
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

TEST_F(SpanningCommitTest, WhicheverHostCallFailsTheGroupIsOldOrNewAfterTheNextStart)
{
    for (const Group& g : Groups) {
        const Files newFiles = NewFiles(g);
        int journalsRolledForward = 0;
        for (const bool fromThenOn : {false, true}) {
            bool completed = false;
            for (int k = 1; !completed && k < 1000; ++k) {
                SCOPED_TRACE(std::string(g.what) + ", host call " + std::to_string(k) +
                             (fromThenOn ? " and every later one fail" : " fails"));
                Lay(OldFiles);
                crashIo->Heal();
                crashIo->failAt = k;
                crashIo->failFromThenOn = fromThenOn;
                FileStatus status = St::Ok;
                bool decided = false;
                {
                    // The service goes with the run: when the disk went away its clean-up
                    // fails too, and what is left is what a crash leaves.
                    auto service = NewService();
                    status = Commit(*service, g, decided);
                    completed = crashIo->calls < k;
                }
                const std::vector<std::string> refused = crashIo->refusedUnlinks;
                const std::vector<std::string> left = Leftovers();
                crashIo->Heal();
                if (completed) {
                    EXPECT_EQ(status, St::Ok);
                    EXPECT_EQ(State(), newFiles);
                    EXPECT_EQ(left, std::vector<std::string>{});
                    continue;
                }
                if (status == St::Ok) {
                    EXPECT_EQ(State(), newFiles) << "success was claimed";
                }
                journalsRolledForward +=
                    std::any_of(left.begin(), left.end(), [](const std::string& name) {
                        return IsJournal(fs::path(name).filename().string());
                    });
                auto service = NextStart();
                const Files after = State();
                EXPECT_TRUE(after == OldFiles || after == newFiles)
                    << "neither wholly old nor wholly new:\n"
                    << Show(after);
                EXPECT_EQ(after == newFiles, decided) << "decided is new, undecided old";
                // What is left is a temporary whose removal the disk refused, young, for the
                // clean-up of a later start; never a journal.
                for (const std::string& name : Leftovers()) {
                    const std::string base = fs::path(name).filename().string();
                    EXPECT_FALSE(IsJournal(base)) << name;
                    EXPECT_NE(std::find(refused.begin(), refused.end(), base), refused.end())
                        << "left without trying to remove it: " << name;
                }
                AgeLeftovers();
                service->RemoveLeftoverTemporaries("");
                service->RemoveLeftoverTemporaries("C:\\DATA");
                EXPECT_EQ(Leftovers(), std::vector<std::string>{});
                EXPECT_EQ(State(), after);
            }
            EXPECT_TRUE(completed) << g.what;
        }
        EXPECT_GT(journalsRolledForward, 0) << g.what << ": no stop came after the decision";
    }
}

// The journal of a group over two directories is kept in the working directory; the roll-
// forward of the data directory (what a save there does first) completes it as well, and the
// data directory's clean-up keeps what it names until then.
TEST_F(SpanningCommitTest, EitherDirectorysRollForwardFinishesACommitACrashCutOff)
{
    for (const Group& g : {Groups[0], Groups[1]}) {
        // The renames and the removals of files that are there; the crash leaves some to do.
        const int total = g.writes.size() == 1 ? 4 : 3;
        for (int steps = 0; steps < total; ++steps) {
            SCOPED_TRACE(std::string(g.what) + ", " + std::to_string(steps) +
                         " steps done before the crash");
            Lay(OldFiles);
            CrashAfterJournal(g, steps);
            const std::vector<std::string> left = Leftovers();
            ASSERT_EQ(std::count_if(left.begin(), left.end(),
                                    [](const std::string& name) { return IsJournal(name); }),
                      1)
                << "one journal, in the working directory";

            // Nothing can be renamed yet: the clean-up of the data directory keeps the
            // temporaries the journal names, however old.
            AgeLeftovers();
            crashIo->faults.emplace_back(Call::Rename, EROFS, true);
            crashIo->faults.emplace_back(Call::Unlink, EROFS, true);
            auto service = NewService();
            EXPECT_NE(service->RollForward("C:\\DATA"), St::Ok);
            service->RemoveLeftoverTemporaries("C:\\DATA");
            EXPECT_EQ(Leftovers(), left);
            crashIo->Heal();

            EXPECT_EQ(service->RollForward("C:\\DATA"), St::Ok);
            EXPECT_EQ(State(), NewFiles(g)) << Show(State());
            EXPECT_EQ(Leftovers(), std::vector<std::string>{});
            // Done is done: a second roll-forward finds nothing.
            EXPECT_EQ(service->RollForward("C:\\DATA"), St::Ok);
            EXPECT_EQ(State(), NewFiles(g));
        }
    }
}

// The data directory is on a disk that is not there at the next start: nothing of the commit
// is done, not even in the working directory, until it is back.
TEST_F(SpanningCommitTest, ACommitWaitsForADirectoryThatIsNotThere)
{
    for (const Group& g : {Groups[0], Groups[1]}) {
        SCOPED_TRACE(g.what);
        Lay(OldFiles);
        CrashAfterJournal(g, 0);
        const std::vector<std::string> left = Leftovers();
        fs::rename(dir.path() / "DATA", dir.path() / "AWAY");
        {
            auto service = NewService();
            EXPECT_EQ(service->RollForward(""), St::PathNotFound);
            service->RemoveLeftoverTemporaries("");
        }
        EXPECT_EQ(dir.Read("mlstfn.mlt"), OldFiles.at("mlstfn.mlt"));
        fs::rename(dir.path() / "AWAY", dir.path() / "DATA");
        EXPECT_EQ(Leftovers(), left);
        auto service = NextStart();
        EXPECT_EQ(State(), NewFiles(g)) << Show(State());
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

TEST_F(SpanningCommitTest, ADeleteNeverRemovesAFileThatTookTheNameMeanwhile)
{
    const Group& g = Groups[1];
    Lay(OldFiles);
    CrashAfterJournal(g, 0);
    // Another copy of the program made a new BETA before this one started again: its record
    // file is a new file of the same length under the old name.
    dir.Write("DATA/BETA.new", "beta recordz");
    fs::rename(dir.path() / "DATA/BETA.new", dir.path() / "DATA/BETA.cif");
    auto service = NextStart();
    Files expected = NewFiles(g);
    expected["DATA/BETA.cif"] = "beta recordz";
    EXPECT_EQ(State(), expected) << Show(State());
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(SpanningCommitTest, WhatCannotBeDeletedRefusesTheGroupBeforeAnythingChanges)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Group group;
        FileStatus status;
    };
    const Case cases[] = {
        {"a read-only file",
         [this] { fs::permissions(dir.path() / "DATA/BETA.mgr", fs::perms::owner_read); },
         Groups[1], St::AccessDenied},
        {"a directory where no name can be made",
         [this] { crashIo->noCreateDirectory = (dir.path() / "DATA").string(); }, Groups[1],
         St::AccessDenied},
        {"a file both written and deleted",
         [] {},
         {"both", {{"DATA/BETA.cif", "new"}, {"mlstfn.mlt", "new"}}, {"DATA/beta.cif"}},
         St::InvalidFunction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lay(OldFiles);
        c.arrange();
        bool decided = true;
        EXPECT_EQ(Commit(*files, c.group, decided), c.status);
        EXPECT_FALSE(decided);
        crashIo->noCreateDirectory.clear();
        EXPECT_EQ(State(), OldFiles);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        fs::permissions(dir.path() / "DATA/BETA.mgr", fs::perms::owner_all);
    }
    // A directory under a name to delete is no file of it: it stays, and the rest goes.
    Lay(OldFiles);
    fs::create_directory(dir.path() / "DATA/BETA.orp");
    bool decided = false;
    EXPECT_EQ(Commit(*files, Groups[1], decided), St::Ok);
    EXPECT_TRUE(fs::is_directory(dir.path() / "DATA/BETA.orp"));
    EXPECT_EQ(State(), NewFiles(Groups[1]));
}

std::uint32_t Fnv1a(const std::string& bytes)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

std::string Sealed(const std::string& body)
{
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08x", Fnv1a(body));
    return body + "end " + hash + "\n";
}

// A journal of the first version, as an older run left it after a crash: the next start
// still finishes its commit.
TEST_F(SpanningCommitTest, AJournalAnOlderVersionLeftIsRolledForward)
{
    Lay(OldFiles);
    dir.Write("DATA/.~tsy0000000001.tmp", "NEW RECORDS");
    dir.Write("DATA/.~tsy0000000002.tmp", "NEW CODES");
    const std::string tmp = (dir.path() / "DATA/.~tsy0000000002.tmp").string();
    const std::string real = (dir.path() / "DATA/BETA.mgr").string();
    dir.Write("DATA/.~tsy00000000aa.jnl",
              Sealed("tessaly commit 1\n2\n19 .~tsy0000000001.tmp\n8 BETA.cif\n" +
                     std::to_string(tmp.size()) + " " + tmp + "\n" + std::to_string(real.size()) +
                     " " + real + "\n"));
    auto service = NextStart();
    Files expected = OldFiles;
    expected["DATA/BETA.cif"] = "NEW RECORDS";
    expected["DATA/BETA.mgr"] = "NEW CODES";
    EXPECT_EQ(State(), expected) << Show(State());
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST(CommitJournal, WhatIsWrittenReadsBackAndNothingElseDoes)
{
    platform::JournalContent content;
    content.renames = {{"/d/.~tsy0123456789.tmp", "/d/A.cif"},
                       {"/w/.~tsyabcdefabcd.tmp", "/w/mlstfn.mlt"}};
    content.deletes = {{"/d/A.inf", {2049, 18446744073709551615ull, 997, -5, 999999999}},
                       {"/d/a.ORP", {1, 2, 0, 1700000000, 0}}};
    const std::string text = platform::EncodeJournal("/w", content);
    platform::JournalContent back;
    ASSERT_TRUE(platform::DecodeJournal("/w", text, back)) << text;
    ASSERT_EQ(back.renames.size(), 2u);
    EXPECT_EQ(back.renames[0].temporary, content.renames[0].temporary);
    EXPECT_EQ(back.renames[1].real, "/w/mlstfn.mlt");
    ASSERT_EQ(back.deletes.size(), 2u);
    EXPECT_EQ(back.deletes[0].path, "/d/A.inf");
    EXPECT_EQ(back.deletes[0].identity, content.deletes[0].identity);
    EXPECT_EQ(back.deletes[1].identity, content.deletes[1].identity);
    // The journal's own directory is written as bare names.
    EXPECT_NE(text.find("\n10 mlstfn.mlt\n"), std::string::npos) << text;

    const std::string body = text.substr(0, text.size() - 13); // without its end line
    auto replaced = [&body](const std::string& from, const std::string& to) {
        std::string out = body;
        out.replace(out.find(from), from.size(), to);
        return Sealed(out);
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"a byte changed", text.substr(0, 40) + "x" + text.substr(41)},
        {"its end cut off", body},
        {"bytes after its end", text + "x"},
        {"an unknown version", replaced("commit 2", "commit 3")},
        {"more deletes than it holds", replaced("\n2\n2049", "\n3\n2049")},
        {"a number too large", replaced("18446744073709551615", "18446744073709551616")},
        {"a number with a leading zero", replaced(" 997 ", " 0997 ")},
        {"nanoseconds past a second", replaced("999999999", "1000000000")},
        {"a delete of the program's own temporary", replaced("8 /d/a.ORP", "14 /d/.~tsyab.tmp")},
        {"a temporary that is not beside its file", replaced("8 /d/A.cif", "8 /e/A.cif")},
        {"a rename onto a journal", replaced("8 /d/A.cif", "14 /d/.~tsyab.jnl")},
        {"a path of two dots", replaced("8 /d/a.ORP", "5 /d/..")},
        {"nothing to do", Sealed("tessaly commit 2\n0\n0\n")},
        {"nothing to do in the first version", Sealed("tessaly commit 1\n0\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::JournalContent named;
        EXPECT_FALSE(platform::DecodeJournal("/w", c.text, named));
        EXPECT_TRUE(named.renames.empty() && named.deletes.empty());
    }
}

} // namespace
} // namespace filestest
