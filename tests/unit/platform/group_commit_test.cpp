// The files of one set are committed together: after any failure, a crash at any step, and
// the roll-forward of the next start, the set is wholly old or wholly new, and no temporary or
// commit journal is left.
#include "files_fixture.h"

#include <algorithm>
#include <cerrno>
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

using SetFiles = std::map<std::string, std::string>; // name in DATA -> contents

const SetFiles OldSet = {
    {"PEOPLE.CIF", std::string(296 * 2, 'o')},
    {"PEOPLE.MGR", std::string(37 * 3, 'p')},
    {"PEOPLE.INF", std::string(997, 'q')},
};
const SetFiles NewSet = {
    {"PEOPLE.CIF", std::string(296 * 3, 'N')},
    {"PEOPLE.MGR", std::string(37, 'M')},
    {"PEOPLE.INF", std::string(997 * 2, 'I')},
};

bool IsJournal(const std::string& name)
{
    return name.rfind(".~tsy", 0) == 0 && name.size() > 4 &&
           name.compare(name.size() - 4, 4, ".jnl") == 0;
}

// The fault seam, also keeping the removals it refused (a temporary left behind is excused
// only by one of them) and able to stop the disk for good just after the commit journal was
// put in place, before the first file takes its real name: a crash at the worst moment.
class CommitIo : public FaultyIo {
public:
    bool crashAfterJournal = false;
    // How many files take their real names after the journal before the crash.
    int renamesBeforeCrash = 0;
    bool journalPlaced = false;
    std::vector<std::string> refusedUnlinks;

    int Rename(const std::string& from, const std::string& to) override
    {
        if (crashAfterJournal && journalPlaced && failAt == 0 &&
            renamesAfterJournal_ == renamesBeforeCrash) {
            failAt = calls + 1;
            failFromThenOn = true;
        }
        const int r = FaultyIo::Rename(from, to);
        if (r == 0 && IsJournal(fs::path(to).filename().string())) {
            journalPlaced = true;
        } else if (r == 0 && journalPlaced) {
            ++renamesAfterJournal_;
        }
        return r;
    }
    int Unlink(const std::string& path) override
    {
        const int r = FaultyIo::Unlink(path);
        if (r < 0) {
            refusedUnlinks.push_back(fs::path(path).filename().string());
        }
        return r;
    }
    void Heal()
    {
        faults.clear();
        failAt = 0;
        failFromThenOn = false;
        crashAfterJournal = false;
        renamesBeforeCrash = 0;
        journalPlaced = false;
        renamesAfterJournal_ = 0;
        calls = 0;
        fired = 0;
        refusedUnlinks.clear();
    }

private:
    int renamesAfterJournal_ = 0;
};

class GroupCommitTest : public FilesTest {
protected:
    GroupCommitTest()
    {
        io = commitIo;
        Remake();
        WriteSet(OldSet);
    }

    void WriteSet(const SetFiles& set)
    {
        fs::remove_all(dir.path() / "DATA");
        for (const auto& [name, bytes] : set) {
            dir.Write("DATA/" + name, bytes);
        }
    }
    SetFiles ReadSet() const
    {
        SetFiles out;
        for (const auto& [name, bytes] : OldSet) {
            if (dir.Exists("DATA/" + name)) {
                out[name] = dir.Read("DATA/" + name);
            }
        }
        return out;
    }
    // The program's own files in DATA other than the set: temporaries and journals.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path() / "DATA")) {
            const std::string name = e.path().filename().string();
            if (name.rfind(".~tsy", 0) == 0) {
                out.push_back(name);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string JournalPath() const
    {
        for (const std::string& name : Leftovers()) {
            if (IsJournal(name)) {
                return (dir.path() / "DATA" / name).string();
            }
        }
        return "";
    }
    void AgeLeftovers() const
    {
        for (const std::string& name : Leftovers()) {
            fs::last_write_time(dir.path() / "DATA" / name,
                                fs::file_time_type::clock::now() - std::chrono::minutes(2));
        }
    }
    // A new service on the same directories, as the next start of the program makes.
    std::unique_ptr<platform::FileService> FreshStart() const
    {
        auto service = NewService();
        service->RemoveLeftoverTemporaries("C:\\DATA");
        return service;
    }
    std::unique_ptr<platform::FileService> NewService() const
    {
        return std::make_unique<platform::FileService>(
            platform::DriveMap{{{'C', dir.path().string()}}}, dir.path().string(), io);
    }

    // Writes each file of the set as a pending file and commits them together; a failure on
    // the way gives the group up, as a caller does.
    static FileStatus SaveSet(platform::FileService& service, const SetFiles& set)
    {
        std::vector<std::string> paths;
        for (const auto& [name, bytes] : set) {
            const std::string path = "C:\\DATA\\" + name;
            const platform::Result<FileHandle> made = service.CreatePending(path, 0);
            FileStatus status = made.Status();
            if (made) {
                const FileHandle h = *made;
                paths.push_back(path);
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
        return service.CommitPending(paths);
    }

    // Saves the new set and stops the disk for good once its journal is in place and
    // `renamed` files have taken their real names.
    void CrashAfterJournal(int renamed = 0)
    {
        commitIo->crashAfterJournal = true;
        commitIo->renamesBeforeCrash = renamed;
        {
            auto service = NewService();
            EXPECT_NE(SaveSet(*service, NewSet), St::Ok);
        }
        const bool placed = commitIo->journalPlaced;
        commitIo->Heal();
        ASSERT_TRUE(placed);
        ASSERT_NE(JournalPath(), "");
    }

    std::shared_ptr<CommitIo> commitIo = std::make_shared<CommitIo>();
};

TEST_F(GroupCommitTest, ASetIsCommittedWholeAndLeavesNothingBehind)
{
    EXPECT_EQ(SaveSet(*files, NewSet), St::Ok);
    EXPECT_EQ(ReadSet(), NewSet);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    // One file alone needs no journal and commits the same way.
    const SetFiles one = {{"PEOPLE.MGR", "one code entry of 37 bytes, no more.."}};
    EXPECT_EQ(SaveSet(*files, one), St::Ok);
    EXPECT_EQ(dir.Read("DATA/PEOPLE.MGR"), one.at("PEOPLE.MGR"));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(GroupCommitTest, UntilTheCommitTheOldSetIsWhatEveryoneSees)
{
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : NewSet) {
        const platform::Result<FileHandle> made = files->CreatePending("C:\\DATA\\" + name, 0);
        ASSERT_EQ(made.Status(), St::Ok);
        const FileHandle h = made.ValueOr(0);
        std::uint32_t moved = 0;
        FileStatus status = St::Ok;
        files->WriteBlock(h, bytes.data(), std::uint32_t(bytes.size()), moved, status);
        ASSERT_EQ(files->CloseFile(h), St::Ok);
        paths.push_back("C:\\DATA\\" + name);
    }
    EXPECT_EQ(ReadSet(), OldSet);
    EXPECT_EQ(Leftovers().size(), 3u);
    // Even old pending files are this service's own: the clean-up leaves them.
    AgeLeftovers();
    files->RemoveLeftoverTemporaries("C:\\DATA");
    EXPECT_EQ(Leftovers().size(), 3u);
    std::string listed;
    for (FileStatus s = files->FindFirst("C:\\DATA\\*.*", 0); s == St::Ok; s = files->FindNext()) {
        listed += files->Found().name + "\n";
    }
    EXPECT_EQ(listed, "PEOPLE.CIF\nPEOPLE.INF\nPEOPLE.MGR\n");

    EXPECT_EQ(files->CommitPending(paths), St::Ok);
    EXPECT_EQ(ReadSet(), NewSet);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(GroupCommitTest, WhicheverHostCallFailsTheSetIsOldOrNewAfterTheNextStart)
{
    int journalsRolledForward = 0;
    for (const bool fromThenOn : {false, true}) {
        bool completed = false;
        for (int k = 1; !completed && k < 1000; ++k) {
            SCOPED_TRACE("host call " + std::to_string(k) +
                         (fromThenOn ? " and every later one fail" : " fails"));
            WriteSet(OldSet);
            commitIo->Heal();
            commitIo->failAt = k;
            commitIo->failFromThenOn = fromThenOn;
            FileStatus status = St::Ok;
            {
                // The service goes away with the run: when the disk went away, its clean-up
                // fails too, and what is left is what a crash leaves.
                auto service = NewService();
                status = SaveSet(*service, NewSet);
                completed = commitIo->calls < k;
            }
            const std::vector<std::string> refused = commitIo->refusedUnlinks;
            const bool journalLeft = !JournalPath().empty();
            commitIo->Heal();

            if (completed) {
                EXPECT_EQ(status, St::Ok);
                EXPECT_EQ(ReadSet(), NewSet);
                EXPECT_EQ(Leftovers(), std::vector<std::string>{});
                continue;
            }
            journalsRolledForward += journalLeft ? 1 : 0;
            auto service = FreshStart();
            const SetFiles after = ReadSet();
            EXPECT_TRUE(after == OldSet || after == NewSet) << "a torn set";
            if (status == St::Ok) {
                EXPECT_EQ(after, NewSet) << "success was claimed";
            }
            // What is left is a temporary whose removal the disk refused, young, for the
            // clean-up of a later start; never a journal.
            for (const std::string& name : Leftovers()) {
                EXPECT_FALSE(IsJournal(name)) << name;
                EXPECT_NE(std::find(refused.begin(), refused.end(), name), refused.end())
                    << "left without trying to remove it: " << name;
            }
            AgeLeftovers();
            service->RemoveLeftoverTemporaries("C:\\DATA");
            EXPECT_EQ(Leftovers(), std::vector<std::string>{});
            EXPECT_EQ(ReadSet(), after);
        }
        EXPECT_TRUE(completed);
    }
    // Some of the stops came after the journal was in place, and the next start finished them.
    EXPECT_GT(journalsRolledForward, 0);
}

TEST_F(GroupCommitTest, ACrashAfterTheJournalIsRolledForwardAtTheNextStart)
{
    for (const int renamed : {0, 1, 2}) {
        SCOPED_TRACE(std::to_string(renamed) + " files took their names before the crash");
        WriteSet(OldSet);
        CrashAfterJournal(renamed);
        const SetFiles torn = ReadSet();
        EXPECT_EQ(torn == OldSet, renamed == 0);
        // The journal is a dot-name that no search lists.
        std::string listed;
        for (FileStatus s = files->FindFirst("C:\\DATA\\*.*", 0); s == St::Ok;
             s = files->FindNext()) {
            listed += files->Found().name + "\n";
        }
        EXPECT_EQ(listed, "PEOPLE.CIF\nPEOPLE.INF\nPEOPLE.MGR\n");
        EXPECT_EQ(Leftovers().size(), std::size_t(4 - renamed)); // temporaries and the journal

        auto service = FreshStart();
        EXPECT_EQ(ReadSet(), NewSet);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

TEST_F(GroupCommitTest, ADamagedJournalNamesNothing)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 1); }},
        {"emptied", [](const fs::path& p) { fs::resize_file(p, 0); }},
        {"a byte changed",
         [](const fs::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(std::streamoff(fs::file_size(p) / 2));
             f.put('\x7f');
         }},
        {"bytes after its end", [](const fs::path& p) { std::ofstream(p, std::ios::app) << "x"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSet(OldSet);
        CrashAfterJournal();
        c.damage(JournalPath());
        auto service = FreshStart();
        EXPECT_EQ(ReadSet(), OldSet);
        EXPECT_EQ(JournalPath(), "") << "a damaged journal is removed";
        // Its temporaries are left to the clean-up, which keeps them while they are young.
        EXPECT_EQ(Leftovers().size(), 3u);
        AgeLeftovers();
        service->RemoveLeftoverTemporaries("C:\\DATA");
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        EXPECT_EQ(ReadSet(), OldSet);
    }
}

TEST_F(GroupCommitTest, TheCleanUpKeepsWhatAJournalNamesUntilItIsRolledForward)
{
    CrashAfterJournal();
    AgeLeftovers();
    // The next start cannot rename anything yet.
    commitIo->faults.emplace_back(Call::Rename, EROFS, true);
    auto service = FreshStart();
    EXPECT_EQ(Leftovers().size(), 4u);
    EXPECT_EQ(ReadSet(), OldSet);
    commitIo->Heal();
    service->RemoveLeftoverTemporaries("C:\\DATA");
    EXPECT_EQ(ReadSet(), NewSet);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(GroupCommitTest, AnotherUsersJournalIsNeitherFollowedNorRemoved)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    CrashAfterJournal();
    AgeLeftovers();
    const std::string journal = JournalPath();
    ASSERT_EQ(::chown(journal.c_str(), 4321, 4321), 0);
    auto service = FreshStart();
    EXPECT_EQ(ReadSet(), OldSet);
    EXPECT_EQ(Leftovers().size(), 4u);
    ASSERT_EQ(::chown(journal.c_str(), 0, 0), 0);
    service->RemoveLeftoverTemporaries("C:\\DATA");
    EXPECT_EQ(ReadSet(), NewSet);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(GroupCommitTest, AGroupGivenUpOrRefusedLeavesTheOldSet)
{
    auto pend = [&](const std::string& path, const std::string& bytes) {
        const platform::Result<FileHandle> made = files->CreatePending(path, 0);
        ASSERT_EQ(made.Status(), St::Ok) << path;
        const FileHandle h = made.ValueOr(0);
        std::uint32_t moved = 0;
        FileStatus status = St::Ok;
        files->WriteBlock(h, bytes.data(), std::uint32_t(bytes.size()), moved, status);
        ASSERT_EQ(files->CloseFile(h), St::Ok);
    };
    const std::vector<std::string> paths = {"C:\\DATA\\PEOPLE.CIF", "C:\\DATA\\PEOPLE.MGR",
                                            "C:\\DATA\\PEOPLE.INF"};
    struct Case {
        const char* what;
        std::function<FileStatus()> run;
        FileStatus status;
    };
    const Case cases[] = {
        {"given up",
         [&] {
             files->DiscardPending(paths);
             return St::Ok;
         },
         St::Ok},
        {"a file that is not pending",
         [&] {
             return files->CommitPending({paths[0], paths[1], "C:\\DATA\\OTHER.INF"});
         },
         St::InvalidHandle},
        {"a FIFO put in place of a file",
         [&] {
             fs::remove(dir.path() / "DATA/PEOPLE.MGR");
             EXPECT_EQ(::mkfifo((dir.path() / "DATA/PEOPLE.MGR").c_str(), 0644), 0);
             return files->CommitPending(paths);
         },
         St::AccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSet(OldSet);
        for (const auto& path : paths) {
            pend(path, "new " + path);
        }
        EXPECT_EQ(c.run(), c.status);
        // Nothing the group named is left pending: a later commit of it finds nothing.
        EXPECT_EQ(files->CommitPending(paths), St::InvalidHandle);
        for (const auto& [name, bytes] : OldSet) {
            if (fs::is_regular_file(dir.path() / "DATA" / name)) {
                EXPECT_EQ(dir.Read("DATA/" + name), bytes) << name;
            }
        }
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
    // A service that goes away removes the pending files it never committed.
    WriteSet(OldSet);
    pend(paths[0], "never committed");
    files.reset();
    EXPECT_EQ(ReadSet(), OldSet);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// On the real system (its syncs side by side): the files of forty sets take their names in
// one commit; one file more than a journal names refuses the whole group.
TEST(LargeGroups, FortySetsCommitTogetherOnTheRealSystemAndOneFileTooManyRefusesAll)
{
    testsupport::TempDir dir;
    platform::DriveMap drives;
    drives.roots['C'] = dir.path().string();
    platform::FileService files(drives, dir.path().string());
    auto group = [&files](int count) {
        std::vector<std::string> paths;
        for (int k = 0; k < count; ++k) {
            const std::string path = "C:\\F" + std::to_string(k) + ".CIF";
            const platform::Result<FileHandle> made = files.CreatePending(path, 0);
            EXPECT_EQ(made.Status(), St::Ok);
            const FileHandle h = made.ValueOr(0);
            const std::string bytes = "file " + std::to_string(k);
            std::uint32_t moved = 0;
            FileStatus written = St::Ok;
            files.WriteBlock(h, bytes.data(), std::uint32_t(bytes.size()), moved, written);
            EXPECT_EQ(written, St::Ok);
            EXPECT_EQ(files.CloseFile(h), St::Ok);
            paths.push_back(path);
        }
        return paths;
    };
    EXPECT_EQ(files.CommitPending(group(129)), St::InvalidFunction);
    EXPECT_EQ(dir.Listing(), "");
    EXPECT_EQ(files.CommitPending(group(120)), St::Ok);
    for (int k = 0; k < 120; ++k) {
        EXPECT_EQ(dir.Read("F" + std::to_string(k) + ".CIF"), "file " + std::to_string(k));
    }
    const std::string listing = dir.Listing();
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 120) << "nothing else is left";
}

TEST(LargeGroups, ASyncThatFailsAmongManyIsTold)
{
    testsupport::TempDir dir;
    platform::PosixHostIo io;
    std::vector<int> fds;
    for (int k = 0; k < 20; ++k) {
        fds.push_back(io.Open((dir.path() / ("f" + std::to_string(k))).string(),
                              platform::HostOpen::CreateNew, 0644));
        ASSERT_GE(fds.back(), 0);
    }
    EXPECT_EQ(io.FsyncAll(fds), 0);
    const int closed = fds[13];
    io.Close(closed);
    EXPECT_EQ(io.FsyncAll(fds), -EBADF);
    for (const int fd : fds) {
        if (fd != closed) {
            io.Close(fd);
        }
    }
}

} // namespace
} // namespace filestest
