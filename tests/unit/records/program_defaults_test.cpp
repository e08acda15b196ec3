// The program defaults file "mlstfn.dnf": its one line, and what a start does with it.
#include "records/program_defaults.h"
#include "support/faulty_io.h"
#include "support/storage_rig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

using records::ParseProgramDefaults;
using records::ProgramDefaults;
using testsupport::RigOptions;
using testsupport::StorageRig;

TEST(ProgramDefaultsParse, ReadsTheThreeItemsAndRejectsDamage)
{
    struct Case {
        std::string bytes;
        bool ok;
        std::string file, path;
        int count;
    };
    const Case cases[] = {
        {"\"LISTS\",\"C:\\HOME\\ANN\",12\r\n", true, "LISTS", "C:\\HOME\\ANN", 12},
        {"\"\",\"C:\",0\r\n", true, "", "C:", 0},
        {"\"A1\",\"D:\",7", true, "A1", "D:", 7},                   // no line end
        {"\"A1\",\"D:\",7\n", true, "A1", "D:", 7},                 // LF alone
        {"\"../X\",\"C:\\LISTS\",3\r\n", true, "", "C:\\LISTS", 3}, // unsafe name: empty
        {"\"TOOLONGNAME\",\"C:\",3\r\n", true, "", "C:", 3},
        {"\"OK\",\"C:\\A\tB\",3\r\n", false, "", "", 0}, // control byte
        {"", false, "", "", 0},
        {"LISTS,C:,1\r\n", false, "", "", 0},          // no quotes
        {"\"LISTS\",\"C:\",x1\r\n", false, "", "", 0}, // not a number
        {"\"LISTS\",\"C:\",-1\r\n", false, "", "", 0},
        {"\"LISTS\",\"C:\",99999999999\r\n", false, "", "", 0}, // does not fit
        {"\"LISTS\",\"C:\"\r\n", false, "", "", 0},
        {"\"LISTS\",\"C:\",1\r\nmore\r\n", false, "", "", 0},
        {std::string("\"L\0S\",\"C:\",1", 12), false, "", "", 0}, // binary bytes
        // Blanks after a comma or after the number, and the DOS end-of-file byte at the end,
        // as other programs write the line: the same line.
        {"\"LISTS\", \"C:\\X\", 12\r\n", true, "LISTS", "C:\\X", 12},
        {"\"LISTS\",  \"C:\\X\",12  \r\n", true, "LISTS", "C:\\X", 12},
        {"\"LISTS\",\"C:\\X\",12 ", true, "LISTS", "C:\\X", 12},
        {"\"LISTS\",\"C:\\X\",12\r\n\x1a", true, "LISTS", "C:\\X", 12},
        {"\"LISTS\",\"C:\\X\",12\x1a", true, "LISTS", "C:\\X", 12},
        {"\"LISTS\", \"C:\\X\", 12 \n\x1a", true, "LISTS", "C:\\X", 12},
        // Blanks anywhere else, or anything after the end-of-file byte, are damage.
        {"\"LISTS\" ,\"C:\",1\r\n", false, "", "", 0},
        {"\"LISTS\",\"C:\",1 2\r\n", false, "", "", 0},
        {"\"LISTS\",\"C:\", \r\n", false, "", "", 0},
        {" \"LISTS\",\"C:\",1\r\n", false, "", "", 0},
        {"\"LISTS\",\"C:\",1\r\n\x1amore", false, "", "", 0},
        {"\"LISTS\",\"C:\",1\x1a\r\n", false, "", "", 0},
        {"\"LISTS\",\"C:\",1\r\n \r\n", false, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto d = ParseProgramDefaults(c.bytes);
        ASSERT_EQ(d.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(d->defaultFile, c.file);
            EXPECT_EQ(d->dataPath, c.path);
            EXPECT_EQ(d->startCount, c.count);
        }
    }
}

TEST(ProgramDefaultsParse, FormatRoundTrips)
{
    ProgramDefaults d{"LISTS", "C:\\HOME", 41};
    EXPECT_EQ(records::FormatProgramDefaults(d), "\"LISTS\",\"C:\\HOME\",41\r\n");
    auto back = ParseProgramDefaults(records::FormatProgramDefaults(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dataPath, "C:\\HOME");
}

// The data path after LoadProgramDefaults for a stored file, in a working directory below
// the root of drive C: (the rig's temporary directory).
struct LoadCase {
    const char* name;
    std::string workingDir; // below C:\ ; empty is the root
    std::string stored;     // content of mlstfn.dnf; empty: no file
    std::vector<std::string> dirs;
    std::string expectedPath;
    std::string expectedFile; // what is written back
    std::string refused;      // the stored path that could not serve
};

TEST(LoadProgramDefaults, RepairsTheDataPathAndCountsTheStart)
{
    const LoadCase cases[] = {
        {"first start in a directory",
         "LISTS",
         "\"\",\"\",0\r\n",
         {},
         "C:\\LISTS",
         "\"\",\"C:\\LISTS\",1\r\n",
         ""},
        {"first start at the root", "", "\"\",\"\",0\r\n", {}, "C:", "\"\",\"C:\",1\r\n", ""},
        {"no file is a first start", "LISTS", "", {}, "C:\\LISTS", "\"\",\"C:\\LISTS\",1\r\n", ""},
        {"damaged file is a first start",
         "LISTS",
         "garbage\x01\x02",
         {},
         "C:\\LISTS",
         "\"\",\"C:\\LISTS\",1\r\n",
         ""},
        {"stored path kept",
         "LISTS",
         "\"MAIL\",\"C:\\DATA\",4\r\n",
         {"DATA"},
         "C:\\DATA",
         "\"MAIL\",\"C:\\DATA\",5\r\n",
         ""},
        {"bare drive letter becomes the drive",
         "LISTS",
         "\"MAIL\",\"C\",4\r\n",
         {},
         "C:",
         "\"MAIL\",\"C:\",5\r\n",
         ""},
        {"drive root cut to two characters",
         "LISTS",
         "\"MAIL\",\"C:\\\",4\r\n",
         {},
         "C:",
         "\"MAIL\",\"C:\",5\r\n",
         ""},
        // A stored path that cannot serve stays in the file; the run uses the current
        // directory for the moment and opens no file there.
        {"removed directory refused",
         "LISTS",
         "\"MAIL\",\"C:\\GONE\",4\r\n",
         {},
         "C:\\LISTS",
         "\"MAIL\",\"C:\\GONE\",5\r\n",
         "C:\\GONE"},
        {"unmapped drive refused",
         "LISTS",
         "\"MAIL\",\"Q:\\X\",4\r\n",
         {},
         "C:\\LISTS",
         "\"MAIL\",\"Q:\\X\",5\r\n",
         "Q:\\X"},
        {"a detour through .. refused",
         "LISTS",
         "\"MAIL\",\"C:\\DATA\\..\\DATA\",4\r\n",
         {"DATA"},
         "C:\\LISTS",
         "\"MAIL\",\"C:\\DATA\\..\\DATA\",5\r\n",
         "C:\\DATA\\..\\DATA"},
        {"a . component refused",
         "LISTS",
         "\"MAIL\",\"C:\\DATA\\.\",4\r\n",
         {"DATA"},
         "C:\\LISTS",
         "\"MAIL\",\"C:\\DATA\\.\",5\r\n",
         "C:\\DATA\\."},
        {"a file is not a directory",
         "LISTS",
         "\"MAIL\",\"C:\\DATA\\.keep\",4\r\n",
         {"DATA"},
         "C:\\LISTS",
         "\"MAIL\",\"C:\\DATA\\.keep\",5\r\n",
         "C:\\DATA\\.keep"},
        {"three-character host path is not a drive root",
         "LISTS",
         "\"MAIL\",\"/bk\",4\r\n",
         {"bk"},
         "/bk",
         "\"MAIL\",\"/bk\",5\r\n",
         ""},
        {"start count does not wrap",
         "",
         "\"M\",\"C:\",2147483647\r\n",
         {},
         "C:",
         "\"M\",\"C:\",2147483647\r\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RigOptions options;
        options.workingSubdirectory = c.workingDir;
        StorageRig rig(options);
        const std::string prefix = c.workingDir.empty() ? "" : c.workingDir + "/";
        if (!c.stored.empty()) {
            rig.dir.Write(prefix + "mlstfn.dnf", c.stored);
        }
        for (const auto& d : c.dirs) {
            rig.dir.Write(d + "/.keep", "");
        }
        std::string refused = "unchanged";
        const ProgramDefaults d = records::LoadProgramDefaults(*rig.files, rig.clock, refused);
        EXPECT_EQ(d.dataPath, c.expectedPath);
        EXPECT_EQ(rig.dir.Read(prefix + "mlstfn.dnf"), c.expectedFile);
        EXPECT_EQ(refused, c.refused);
        if (c.refused.empty()) {
            // What was written is what the start goes on with.
            EXPECT_EQ(records::FormatProgramDefaults(d), c.expectedFile);
        } else {
            EXPECT_EQ(d.defaultFile, "") << "no file is opened in place of the stored path";
            EXPECT_EQ(d.startCount, 5);
        }
    }
}

// A data directory that exists but cannot be written (read-only media) still serves: its
// sets can be read.
TEST(LoadProgramDefaults, ADataDirectoryThatCannotBeWrittenIsKept)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    RigOptions options;
    options.io = io;
    StorageRig rig(options);
    rig.dir.Write("RO/MAIL.cif", "");
    rig.dir.Write("mlstfn.dnf", "\"MAIL\",\"C:\\RO\",4\r\n");
    io->noCreateDirectory = (rig.dir.path() / "RO").string();
    std::string refused;
    const ProgramDefaults d = records::LoadProgramDefaults(*rig.files, rig.clock, refused);
    EXPECT_EQ(refused, "");
    EXPECT_EQ(d.dataPath, "C:\\RO");
    EXPECT_EQ(d.defaultFile, "MAIL");
    EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), "\"MAIL\",\"C:\\RO\",5\r\n");
    EXPECT_EQ(rig.dir.Listing("RO"), "MAIL.cif\n") << "nothing is left in the data directory";
}

TEST(LoadProgramDefaults, UnwritableWorkingDirectoryStillStarts)
{
    StorageRig rig;
    rig.dir.Write("mlstfn.dnf", "\"MAIL\",\"C:\",4\r\n");
    std::filesystem::permissions(rig.dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const ProgramDefaults d = records::LoadProgramDefaults(*rig.files, rig.clock);
    EXPECT_EQ(d.defaultFile, "MAIL");
    EXPECT_EQ(d.dataPath, "C:");
    EXPECT_EQ(d.startCount, 5);
    std::filesystem::permissions(rig.dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    if (geteuid() != 0) { // root writes anyway
        EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), "\"MAIL\",\"C:\",4\r\n");
    }
}

// A defaults file that is there but cannot be read is not a first start: the user's data
// directory and default file stay in it, and the run opens nothing in their place.
TEST(LoadProgramDefaults, AFileThatCannotBeReadIsNotWrittenOver)
{
    using testsupport::Call;
    const std::string stored = "\"MAIL\",\"C:\\LISTS\",4\r\n";
    for (const Call call : {Call::Open, Call::Read}) {
        SCOPED_TRACE(testsupport::CallName(call));
        auto io = std::make_shared<testsupport::FaultyIo>();
        RigOptions options;
        options.io = io;
        StorageRig rig(options);
        rig.dir.Write("LISTS/MAIL.cif", "");
        rig.dir.Write("mlstfn.dnf", stored);
        io->faults.push_back({call, call == Call::Open ? EACCES : EIO, true, "mlstfn.dnf"});
        std::string refused;
        bool unread = false;
        const ProgramDefaults d =
            records::LoadProgramDefaults(*rig.files, rig.clock, refused, &unread);
        EXPECT_TRUE(unread);
        EXPECT_EQ(refused, "");
        EXPECT_EQ(d.defaultFile, "") << "no file is opened in place of the stored one";
        EXPECT_EQ(d.dataPath, records::DataPathFromCurrentDirectory(*rig.files));
        io->faults.clear();
        EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), stored);
    }
}

TEST(ProgramDefaultsFile, ReadsOnlyAWholeFileOfAtMost4096Bytes)
{
    struct Case {
        const char* what;
        std::string bytes; // empty: no file
        ProgramDefaults expected;
    };
    const std::string line = "\"MAIL\",\"C:\\DATA\",4\r\n";
    const Case cases[] = {
        {"no file", "", {}},
        {"a good line", line, {"MAIL", "C:\\DATA", 4}},
        {"line ends to 4096 bytes",
         line + std::string(4096 - line.size(), '\n'),
         {"MAIL", "C:\\DATA", 4}},
        {"one byte more", line + std::string(4097 - line.size(), '\n'), {}},
        {"damaged", "\"MAIL\",C:,4\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StorageRig rig;
        if (!c.bytes.empty()) {
            rig.dir.Write("mlstfn.dnf", c.bytes);
        }
        const ProgramDefaults d = records::ReadProgramDefaults(*rig.files);
        EXPECT_EQ(d.defaultFile, c.expected.defaultFile);
        EXPECT_EQ(d.dataPath, c.expected.dataPath);
        EXPECT_EQ(d.startCount, c.expected.startCount);
    }
}

TEST(ProgramDefaultsFile, SavingWritesWhatCanBeStoredAndSaysWhenItCannot)
{
    struct Case {
        ProgramDefaults given;
        std::string written;
    };
    const Case cases[] = {
        {{"MAIL", "C:\\DATA", 7}, "\"MAIL\",\"C:\\DATA\",7\r\n"},
        {{"../X", "C:\\DATA", 7}, "\"\",\"C:\\DATA\",7\r\n"},
        {{"NINECHARS", "C:", 1}, "\"\",\"C:\",1\r\n"},
        {{"MAIL", "C:\\A\"B", 2}, "\"MAIL\",\"\",2\r\n"},
        {{"MAIL", "C:\\A\tB", 2}, "\"MAIL\",\"\",2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        StorageRig rig;
        ASSERT_TRUE(records::SaveProgramDefaults(*rig.files, c.given));
        EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), c.written);
        // What was written reads back.
        EXPECT_EQ(records::FormatProgramDefaults(records::ReadProgramDefaults(*rig.files)),
                  c.written);
    }
    // No file can be made in the working directory: false, and the old file stays.
    auto io = std::make_shared<testsupport::FaultyIo>();
    RigOptions options;
    options.io = io;
    StorageRig rig(options);
    rig.dir.Write("mlstfn.dnf", "\"OLD\",\"C:\",3\r\n");
    io->noCreateDirectory = rig.dir.path().string();
    EXPECT_FALSE(records::SaveProgramDefaults(*rig.files, {"NEW", "C:", 4}));
    EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), "\"OLD\",\"C:\",3\r\n");
}

// Two copies of the program on one working directory: each change reads the file again
// under its lock, so neither writes back the other's item as it was before.
TEST(ChangeProgramDefaults, TwoCopiesKeepEachOthersChanges)
{
    StorageRig rig;
    rig.dir.Write("DATA/.keep", "");
    rig.dir.Write("mlstfn.dnf", "\"ANN\",\"C:\",2\r\n");
    // What both copies hold since they started.
    const ProgramDefaults run{"ANN", "C:", 2};
    ProgramDefaults written;

    // Copy 1 makes BOB the default file; copy 2 then changes the data path.
    EXPECT_EQ(
        records::ChangeProgramDefaults(
            *rig.files, rig.clock, run, [](ProgramDefaults& d) { d.defaultFile = "BOB"; }, written),
        platform::Status::Ok);
    EXPECT_EQ(records::ChangeProgramDefaults(
                  *rig.files, rig.clock, run, [](ProgramDefaults& d) { d.dataPath = "C:\\DATA"; },
                  written),
              platform::Status::Ok);
    EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), "\"BOB\",\"C:\\DATA\",2\r\n");
    EXPECT_EQ(records::FormatProgramDefaults(written), "\"BOB\",\"C:\\DATA\",2\r\n");

    // A file that cannot be read (gone, damaged) takes the run's items.
    rig.dir.Write("mlstfn.dnf", "damaged");
    EXPECT_EQ(
        records::ChangeProgramDefaults(
            *rig.files, rig.clock, run, [](ProgramDefaults& d) { d.defaultFile = "CAL"; }, written),
        platform::Status::Ok);
    EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), "\"CAL\",\"C:\",2\r\n");
}

TEST(ChangeProgramDefaults, AFailedWriteGivesItsStatus)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    RigOptions options;
    options.io = io;
    StorageRig rig(options);
    rig.dir.Write("mlstfn.dnf", "\"ANN\",\"C:\",2\r\n");
    io->faults = {{testsupport::Call::Write, ENOSPC, true}};
    ProgramDefaults written;
    EXPECT_EQ(records::ChangeProgramDefaults(
                  *rig.files, rig.clock, {"ANN", "C:", 2},
                  [](ProgramDefaults& d) { d.defaultFile = "BOB"; }, written),
              platform::Status::Short);
    EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), "\"ANN\",\"C:\",2\r\n");
}

// A clock of the tests whose third wait lets the holder of a lock go, as another copy of the
// program ends its change while this one waits.
class ReleasingClock : public platform::VirtualClock {
public:
    explicit ReleasingClock(records::WorkingFileLock& holder) : holder_(holder) {}
    void WaitRetraces(std::uint32_t periods) override
    {
        VirtualClock::WaitRetraces(periods);
        if (++waits == 3) {
            holder_.Release();
        }
    }
    int waits = 0;

private:
    records::WorkingFileLock& holder_;
};

// The lock of a file of the working directory: a copy that holds it keeps the others out
// until it lets go (they wait two seconds of the program's clock for it), and a lock file that
// is not a plain file of its own is refused at once.
TEST(WorkingFileLock, HeldByOneCopyAtATime)
{
    StorageRig rig;
    rig.dir.Write("mlstfn.dnf", "\"ANN\",\"C:\",2\r\n");
    records::WorkingFileLock first;
    ASSERT_EQ(first.Take(*rig.files, rig.clock, "mlstfn.dnf"), platform::Status::Ok);
    EXPECT_TRUE(rig.dir.Exists("mlstfn.dnf.lck"));

    // Held for good: the change is not made after two seconds, and a start reads but writes
    // nothing.
    ProgramDefaults written;
    EXPECT_EQ(
        records::ChangeProgramDefaults(
            *rig.files, rig.clock, {}, [](ProgramDefaults& d) { d.defaultFile = "BOB"; }, written),
        platform::Status::AccessDenied);
    const double waitedSeconds =
        double(rig.clock.retraces) * platform::RetracePeriodNanoseconds / 1e9;
    EXPECT_NEAR(waitedSeconds, 2.0, 0.02);
    const ProgramDefaults started = records::LoadProgramDefaults(*rig.files, rig.clock);
    EXPECT_EQ(started.startCount, 3);
    EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), "\"ANN\",\"C:\",2\r\n");

    // Let go while the change waits: it goes ahead.
    ReleasingClock releasing(first);
    EXPECT_EQ(
        records::ChangeProgramDefaults(
            *rig.files, releasing, {}, [](ProgramDefaults& d) { d.defaultFile = "BOB"; }, written),
        platform::Status::Ok);
    EXPECT_EQ(releasing.waits, 3);
    EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), "\"BOB\",\"C:\",2\r\n");

    // A lock file that is a directory or a link is refused without a wait.
    for (const char* name : {"dir.txt", "link.txt"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "dir.txt") {
            std::filesystem::create_directory(rig.dir.path() / "dir.txt.lck");
        } else {
            rig.dir.Write("target", "");
            std::filesystem::create_symlink(rig.dir.path() / "target",
                                            rig.dir.path() / "link.txt.lck");
        }
        records::WorkingFileLock lock;
        platform::VirtualClock clock;
        EXPECT_EQ(lock.Take(*rig.files, clock, name), platform::Status::AccessDenied);
        EXPECT_EQ(clock.retraces, 0u);
    }
    EXPECT_EQ(rig.dir.Read("target"), "");
}

} // namespace
