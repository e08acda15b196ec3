// Every write of the set under failing system calls: what is on disk afterwards is the old
// content or the new, never a mix and never a temporary file, and a failure shows its box.
// Also one save into a really full small file system.
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records_fixture.h"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace recordstest {
namespace {

const auto Ann = Rec("ANN LEE", "Acme Corp", "info");
const auto Bob = Rec("BOB RAY", "", "info");

std::string PageOf(const records::ContactRecord& r, const std::string& text)
{
    return Page(records::InfoKeyOfRecord(r, "first"), text);
}

void Table(records::RecordModel& m, const std::vector<records::ContactRecord>& rs)
{
    for (std::size_t k = 0; k < rs.size(); ++k) {
        m.records[k + 1] = rs[k];
    }
    m.recordCount = std::int16_t(rs.size());
}

struct Operation {
    const char* name;
    std::function<void(RecordsTest&, shell::Program&)> setup;
    std::function<void(shell::Program&)> run;
};

class FaultTest : public RecordsTest {
protected:
    // Everything the set's files hold in whole records, and every other name in the
    // directory (a temporary file shows here).
    std::string State() const
    {
        std::string out;
        auto add = [&out](const fs::path& file) {
            const std::string name = file.filename().string();
            const std::string ext = file.extension().string();
            std::size_t length = 1;
            if (ext == ".cif" || ext == ".CIF") {
                length = 296;
            } else if (ext == ".mgr") {
                length = 37;
            } else if (ext == ".inf" || ext == ".bak") {
                length = 997;
            } else if (ext == ".mlt") {
                length = 68;
            } else if (ext == ".lck") {
                return;
            }
            std::ifstream in(file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
            out += name + "=" + bytes.substr(0, bytes.size() / length * length) + "\n";
        };
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir.path() / "DATA")) {
            files.push_back(e.path());
        }
        if (fs::exists(dir.path() / "mlstfn.mlt")) {
            files.push_back(dir.path() / "mlstfn.mlt");
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            add(f);
        }
        return out;
    }
    bool TemporaryLeft() const
    {
        for (const auto& e : fs::directory_iterator(dir.path() / "DATA")) {
            if (e.path().filename().string().rfind(".~tsy", 0) == 0) {
                return true;
            }
        }
        for (const auto& e : fs::directory_iterator(dir.path())) {
            if (e.path().filename().string().rfind(".~tsy", 0) == 0) {
                return true;
            }
        }
        return false;
    }
};

const Operation Operations[] = {
    {"save the set",
     [](RecordsTest& t, shell::Program& p) {
         t.PutData("LIST.cif", Cif({Ann, Bob}));
         t.PutData("LIST.mgr", Field("Clients C"));
         records::LoadFileSet(p);
         Table(p.model, {Ann, Bob, Rec("CY DOE")});
         p.model.codes[2].Assign("Friends F");
         p.model.codeCount = 2;
         p.model.unsavedChanges = "on";
     },
     [](shell::Program& p) { records::SaveFileSet(p); }},
    {"append records",
     [](RecordsTest& t, shell::Program& p) {
         t.PutData("LIST.cif", Cif({Ann, Bob}));
         Table(p.model, {Rec("CY DOE"), Rec("DI FOX")});
     },
     [](shell::Program& p) {
         records::SaveRecords(p, "C:\\DATA\\LIST.cif", records::SaveMode::Append);
     }},
    {"update a record",
     [](RecordsTest& t, shell::Program& p) {
         t.PutData("LIST.cif", Cif({Ann, Bob, Rec("CY DOE")}));
         Table(p.model, {Rec("BOB RAY", "", "info", "555")});
     },
     [](shell::Program& p) { records::UpdateRecordOnDisk(p, 1, Bob); }},
    {"save a new information page",
     [](RecordsTest& t, shell::Program& p) {
         t.PutData("LIST.inf", PageOf(Ann, "ann"));
         Table(p.model, {Ann, Bob});
         records::LoadInfoIndex(p, "C:\\DATA\\LIST.inf", false);
         p.shell.list.currentIndex = 2;
         p.model.infoPage.key.Assign(records::InfoKeyOf(p, 2));
         p.model.infoPage.lines[0].Assign("bob");
     },
     [](shell::Program& p) { records::SaveInfoRecord(p); }},
    {"save an information page over its old one",
     [](RecordsTest& t, shell::Program& p) {
         t.PutData("LIST.inf", PageOf(Ann, "ann") + PageOf(Bob, "bob"));
         Table(p.model, {Ann, Bob});
         records::LoadInfoIndex(p, "C:\\DATA\\LIST.inf", false);
         p.shell.list.currentIndex = 1;
         p.model.infoPage.key.Assign(records::InfoKeyOf(p, 1));
         p.model.infoPage.lines[0].Assign("ann again");
     },
     [](shell::Program& p) { records::SaveInfoRecord(p); }},
    {"save the catalogue",
     [](RecordsTest& t, shell::Program& p) {
         t.dir.Write("mlstfn.mlt", Catalogue({{"LIST", "first"}}));
         records::LoadCatalogue(p);
         p.model.catalogue[2].name.Assign("NEW");
         p.model.catalogue[2].order.Assign("last");
         p.model.fileCount = 2;
     },
     [](shell::Program& p) { records::SaveCatalogue(p); }},
    {"compact the information file",
     [](RecordsTest& t, shell::Program& p) {
         t.PutData("LIST.inf", PageOf(Ann, "ann") + Page("GHOST", "o") + PageOf(Bob, "bob") +
                                   Page("NOBODY*x", "o"));
         Table(p.model, {Ann, Bob});
         p.model.nameOrder = "first";
     },
     [](shell::Program& p) { records::CompactInfoFile(p); }},
    {"copy information pages",
     [](RecordsTest& t, shell::Program& p) {
         t.PutData("LIST.inf", PageOf(Ann, "ann") + Page("GHOST", "o") + PageOf(Bob, "bob"));
         t.PutData("PART.inf", Page("OLD", "old page"));
         Table(p.model, {Bob});
         records::LoadInfoIndex(p, "C:\\DATA\\LIST.inf", false);
     },
     [](shell::Program& p) { records::CopyInfoRecords(p, "LIST", "PART"); }},
    {"follow a changed key",
     [](RecordsTest& t, shell::Program& p) {
         t.PutData("LIST.inf", PageOf(Ann, "ann") + PageOf(Bob, "bob"));
         Table(p.model, {Rec("ANN LEE", "Acme Industries", "info"), Bob});
         records::LoadInfoIndex(p, "C:\\DATA\\LIST.inf", false);
     },
     [](shell::Program& p) {
         records::FollowInfoKey(p, records::InfoKeyOfRecord(Ann, "first"),
                                records::InfoKeyOf(p, 1));
     }},
};

TEST_F(FaultTest, AFailedWriteLeavesTheOldContentAndShowsItsBox)
{
    const std::string diskFull = "Tried to write file to disk, but disk is full.";
    struct Failure {
        const char* what;
        Fault fault;
        std::string line3; // of the box; "denied" for any access denied line
    };
    const Failure failures[] = {
        {"open refused", {Call::Open, EACCES}, "denied"},
        {"disk full", {Call::Write, ENOSPC}, diskFull},
        {"device error on a write", {Call::Write, EIO}, ""},
        {"short write, then the disk is full", {Call::Write, ENOSPC, false, "", 100}, diskFull},
        {"fsync fails", {Call::Fsync, EIO}, ""},
        {"fsync finds the disk full", {Call::Fsync, ENOSPC}, diskFull},
        {"close fails", {Call::Close, EIO}, ""},
        {"rename refused", {Call::Rename, EACCES}, "denied"},
        {"rename fails on the device", {Call::Rename, EIO}, ""},
        {"read fails", {Call::Read, EIO}, ""},
    };
    for (const Operation& op : Operations) {
        // The content without faults.
        Reset();
        op.setup(*this, p());
        const std::string oldState = State();
        op.run(p());
        const std::string newState = State();
        ASSERT_NE(oldState, newState) << op.name;
        ASSERT_TRUE(boxes().empty()) << op.name << ": " << boxes()[0];

        for (const Failure& f : failures) {
            for (const bool persist : {false, true}) {
                SCOPED_TRACE(std::string(op.name) + ", " + f.what +
                             (persist ? ", persisting" : ", once"));
                Reset();
                op.setup(*this, p());
                ASSERT_EQ(State(), oldState);
                Fault fault = f.fault;
                fault.persist = persist;
                io->faults = {fault};
                io->fired = 0;
                op.run(p());
                const std::string after = State();
                EXPECT_FALSE(TemporaryLeft());
                EXPECT_TRUE(after == oldState || after == newState) << after;
                if (after != oldState) {
                    continue; // the call that failed did not matter to the result
                }
                EXPECT_GT(io->fired, 0);
                ASSERT_FALSE(boxes().empty());
                const Box& box = boxes()[0];
                EXPECT_EQ(box.line1.rfind("File Error -  ", 0), 0u) << box;
                if (f.line3 == "denied") {
                    EXPECT_EQ(box.line3.rfind("Access Denied for File", 0), 0u) << box;
                } else {
                    EXPECT_EQ(box.line3, f.line3) << box;
                }
                // Tried again: once the fault has passed the new content is there; while it
                // lasts the old content stays.
                const std::size_t shown = boxes().size();
                op.run(p());
                EXPECT_FALSE(TemporaryLeft());
                EXPECT_EQ(State(), persist ? oldState : newState);
                EXPECT_EQ(boxes().size() > shown, persist);
            }
        }
    }
}

TEST_F(FaultTest, AFailedSaveIsNotForgotten)
{
    PutData("LIST.cif", Cif({Ann}));
    records::LoadFileSet(p());
    Table(m(), {Ann, Bob});
    m().unsavedChanges = "on";
    io->faults = {{Call::Write, ENOSPC, false, "", 0}};
    EXPECT_FALSE(records::SaveFileSet(p()));
    EXPECT_EQ(m().unsavedChanges, "on");
    EXPECT_EQ(Data("LIST.cif"), Cif({Ann}));
    EXPECT_TRUE(records::SaveFileSet(p()));
    EXPECT_EQ(m().unsavedChanges, "off");
    EXPECT_EQ(Data("LIST.cif"), Cif({Ann, Bob}));
}

// The child's findings, as its exit code.
enum ChildResult : int {
    Passed = 0,
    SaveSucceeded = 1,
    OldFileChanged = 2,
    TemporaryFileLeft = 3,
    NoBox = 4,
    Unchanged = 5,
    CannotIsolate = 77,
};

bool WriteFile(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    return ::close(fd) == 0 && ok;
}

bool WriteMap(const char* file, const std::string& text)
{
    return WriteFile(std::string("/proc/self/") + file, text);
}

// In a mount namespace of its own: a 64 KiB tmpfs, filled to the last byte, then a save.
int SaveIntoAFullFileSystem(const fs::path& mountPoint)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (uid == 0 ? ::unshare(CLONE_NEWNS) != 0 : ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return CannotIsolate;
    }
    if (uid != 0 && (!WriteMap("setgroups", "deny") ||
                     !WriteMap("uid_map", "0 " + std::to_string(uid) + " 1") ||
                     !WriteMap("gid_map", "0 " + std::to_string(gid) + " 1"))) {
        return CannotIsolate;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
        return CannotIsolate;
    }
    const fs::path data = mountPoint / "DATA";
    std::error_code ec;
    fs::create_directories(data, ec);
    const std::string old = Cif({Ann, Bob});
    if (ec || !WriteFile((data / "LIST.cif").string(), old)) {
        return CannotIsolate;
    }
    // Fill the file system to the last block.
    {
        const int fd = ::open((mountPoint / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, "f", 1) > 0) {
        }
        ::close(fd);
    }
    auto copy = std::make_unique<Copy>(mountPoint, nullptr);
    shell::Program& p = *copy->program;
    records::LoadFileSet(p);
    std::vector<records::ContactRecord> many;
    for (int k = 0; k < 40; ++k) {
        many.push_back(Rec("PERSON " + std::to_string(k), "Company", "notes"));
    }
    Table(p.model, many);
    p.model.unsavedChanges = "on";
    const bool saved = records::SaveFileSet(p);

    std::ifstream in(data / "LIST.cif", std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (saved) {
        return SaveSucceeded;
    }
    if (now != old) {
        return OldFileChanged;
    }
    for (const auto& e : fs::directory_iterator(data)) {
        if (e.path().filename().string().rfind(".~tsy", 0) == 0) {
            return TemporaryFileLeft;
        }
    }
    if (copy->boxes.empty() ||
        copy->boxes[0].line3 != "Tried to write file to disk, but disk is full.") {
        return NoBox;
    }
    if (!p.model.unsavedChanges.IsOn()) {
        return Unchanged;
    }
    return Passed;
}

TEST_F(FaultTest, ASaveIntoAFullFileSystemKeepsTheOldFile)
{
    const fs::path mountPoint = dir.path() / "small";
    fs::create_directories(mountPoint);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(SaveIntoAFullFileSystem(mountPoint));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with status " << status;
    if (WEXITSTATUS(status) == CannotIsolate) {
        GTEST_SKIP() << "no mount namespace for a small file system here";
    }
    EXPECT_EQ(WEXITSTATUS(status), Passed);
}

} // namespace
} // namespace recordstest
