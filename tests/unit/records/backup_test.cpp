// The backup of the data files: what is copied where, what the progress is told on the way, a
// destination that is too small, one that is the data directory itself, and copies that fail.
#include "records_fixture.h"

#include <cerrno>

namespace recordstest {
namespace {

using records::BackupOutcome;

// Names in sorted order, a newline after each. The files are copied in another order, pattern by
// pattern, so this shows what arrived and not when.
constexpr const char* SixCopies = "ANN.CIF\nANN.INF\nANN.MGR\nBOB.CIF\nBOB.INF\nBOB.MGR\n";

// Builds the text expected for one progress event, such as "saving ANN.CIF 888 100". Sizes and
// free space are 64 bits wide, so large disks are written out whole.
std::string Saving(const std::string& name, std::int64_t size, std::int64_t free)
{
    return "saving " + name + " " + std::to_string(size) + " " + std::to_string(free);
}

TEST(BackupTarget, JoinsWithOneSeparator)
{
    // A drive root ends in its separator already, a backslash or a slash, and gets no second one.
    // What does not end in one gets a backslash, even after a path spelled with slashes.
    struct Case {
        const char* destination;
        const char* expected;
    } cases[] = {
        {"A:\\", "A:\\NAME.CIF"},
        {"A:/", "A:/NAME.CIF"},
        {"C:\\BACKUP", "C:\\BACKUP\\NAME.CIF"},
        {"C:\\BACKUP\\DAY1", "C:\\BACKUP\\DAY1\\NAME.CIF"},
        // Three characters but no drive root: a Linux directory gets its separator.
        {"/BK", "/BK\\NAME.CIF"},
        {"C:X", "C:X\\NAME.CIF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        EXPECT_EQ(records::BackupTarget(c.destination, "NAME.CIF"), c.expected);
    }
}

// The events follow the patterns, .CIF, then .MGR, then .INF, and the names within a pattern. The
// sizes count whole entries: 888 is three times 296, and 74 is twice 37.
TEST_F(BackupTest, CopiesTheDataFilesAndNothingElse)
{
    WriteTwoSets();
    // The name fits the pattern for .CIF files, so it would be taken for a data file if the search
    // did not leave directories out.
    fs::create_directories(C() / "DATA" / "OLD.CIF");                 // a directory, not a file
    fs::permissions(C() / "DATA" / "BOB.MGR", fs::perms::owner_read); // read-only
    // Taken once the extra directory and the read-only mark are in place, so a difference found
    // later comes from the backup and not from the set-up.
    const std::string before = DataSnapshot();
    struct Case {
        const char* destination;
        fs::path host;
    } cases[] = {
        {"C:\\BACKUP\\DAY1", C() / "BACKUP" / "DAY1"},
        {"D:\\", D()},
        {"/BACKUP/DAY2", C() / "BACKUP" / "DAY2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        fs::create_directories(c.host);
        // Both recorders fill up from case to case; uncleared, the second destination would show
        // twelve entries in place of six.
        io->statFsPaths.clear();
        progress.events.clear();
        BackUpAll(c.destination);

        EXPECT_EQ(Listing(c.host), SixCopies);
        for (const char* name :
             {"ANN.CIF", "ANN.MGR", "ANN.INF", "BOB.CIF", "BOB.MGR", "BOB.INF"}) {
            SCOPED_TRACE(name);
            const fs::path source = C() / "DATA" / name;
            EXPECT_EQ(ReadHost(c.host / name), ReadHost(source));
            EXPECT_EQ(fs::last_write_time(c.host / name), fs::last_write_time(source));
        }
        EXPECT_EQ(DataSnapshot(), before);
        // The free space is that of the destination's own file system.
        EXPECT_EQ(io->statFsPaths, std::vector<std::string>(6, c.host.string()));
        // Each file is told with its size and the free space before it is copied.
        EXPECT_EQ(progress.events, (std::vector<std::string>{
                                       Saving("ANN.CIF", 888, FreeBytes),
                                       Saving("BOB.CIF", 296, FreeBytes),
                                       Saving("ANN.MGR", 74, FreeBytes),
                                       Saving("BOB.MGR", 37, FreeBytes),
                                       Saving("ANN.INF", 997, FreeBytes),
                                       Saving("BOB.INF", 1994, FreeBytes),
                                   }));
    }
}

TEST_F(BackupTest, ReplacesTargetsAlreadyThere)
{
    WriteTwoSets();
    // The old file is over 2000 bytes long and the new one 888, so a tail left behind by writing
    // over it in place would show in the comparison.
    rig->dir.Write("DDRIVE/ANN.CIF",
                   "an earlier backup of ann, longer than the new file is by far" +
                       std::string(2000, '.'));
    // An existing target is matched in any letter case and keeps its spelling: the listing then
    // has bob.mgr and no BOB.MGR beside it.
    rig->dir.Write("DDRIVE/bob.mgr", "earlier, in small letters");
    BackUpAll("D:\\");
    EXPECT_EQ(Listing(D()), "ANN.CIF\nANN.INF\nANN.MGR\nBOB.CIF\nBOB.INF\nbob.mgr\n");
    EXPECT_EQ(ReadHost(D() / "ANN.CIF"), std::string(296 * 3, 'a'));
    EXPECT_EQ(ReadHost(D() / "bob.mgr"), std::string(37, 'n'));
    EXPECT_TRUE(progress.failures.empty());
}

// Finding no file is an answer, not a failure: the outcome is still Finished, and the pattern
// after it copies its file. Patterns in small letters find names in capitals.
TEST_F(BackupTest, ASetWithoutCodesTellsNoFilesForThatPatternOnly)
{
    WriteData("ANN.CIF", std::string(296, 'a'));
    WriteData("ANN.INF", std::string(997, 'i'));
    for (const char* pattern : {"*.cif", "*.mgr", "*.inf"}) {
        SCOPED_TRACE(pattern);
        progress.events.clear();
        EXPECT_EQ(BackUp("D:\\", pattern), BackupOutcome::Finished);
        const bool none = std::string(pattern) == "*.mgr";
        EXPECT_EQ(progress.events.size(), 1u);
        EXPECT_EQ(progress.events[0] == "no files", none);
    }
    EXPECT_EQ(Listing(D()), "ANN.CIF\nANN.INF\n");
}

TEST_F(BackupTest, AFileMustFitTheFreeSpaceOfTheDestination)
{
    WriteData("ANN.CIF", std::string(888, 'a'));
    WriteData("BOB.CIF", std::string(296, 'b'));
    struct Case {
        const char* what;
        // 64 bits are needed: 4294967396 is 2^32 + 100, which cut to 32 bits would read as 100 and
        // bring a disk-full question for the 888 bytes of ANN.CIF.
        std::int64_t freeBytes;
        std::vector<bool> answers; // at the disk-full question
        BackupOutcome outcome;
        const char* copies;
        int questions;
    } cases[] = {
        {"exactly the free space", 888, {}, BackupOutcome::Finished, "ANN.CIF\nBOB.CIF\n", 0},
        {"more than 32 bits can count",
         4294967396,
         {},
         BackupOutcome::Finished,
         "ANN.CIF\nBOB.CIF\n",
         0},
        {"one byte more, ended", 887, {false}, BackupOutcome::Stopped, "", 1},
        // No answer comes: the input is gone, which ends the backup too.
        {"one byte more, input gone", 887, {}, BackupOutcome::Stopped, "", 1},
        // Trying again on the same disk asks again.
        {"one byte more, tried again", 887, {true, false}, BackupOutcome::Stopped, "", 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "B" + std::to_string(n++);
        fs::create_directories(D() / folder);
        SetFreeBytes(c.freeBytes);
        progress.events.clear();
        progress.answers.assign(c.answers.begin(), c.answers.end());

        EXPECT_EQ(BackUp("D:\\" + folder, "*.cif"), c.outcome);

        // BOB.CIF with its 296 bytes would fit into 887, yet the stopped cases expect no copy at
        // all: ending at the question ends the run for the files after it too.
        EXPECT_EQ(Listing(D() / folder), c.copies);
        EXPECT_EQ(std::count(progress.events.begin(), progress.events.end(), "disk full"),
                  c.questions);
        // An answer left over would mean that a question was expected but not asked.
        EXPECT_TRUE(progress.answers.empty());
        if (c.outcome == BackupOutcome::Stopped) {
            // The question is the last thing: nothing is copied after the backup ended.
            EXPECT_EQ(progress.events.back(), "disk full");
            EXPECT_EQ(progress.events.front(), Saving("ANN.CIF", 888, c.freeBytes));
        }
    }
}

TEST_F(BackupTest, AfterTheDiskFullQuestionTheFreeSpaceIsMeasuredAgain)
{
    WriteData("ANN.CIF", std::string(888, 'a'));
    SetFreeBytes(100);
    // The hook has to run before the answer is acted on, so that the second try already finds 5000
    // bytes.
    progress.onDiskFull = [&] { SetFreeBytes(5000); }; // another disk
    progress.answers = {true};
    EXPECT_EQ(BackUp("D:\\", "*.cif"), BackupOutcome::Finished);
    // The same file is told twice: trying again starts with a new measurement, not with the
    // copying.
    EXPECT_EQ(progress.events, (std::vector<std::string>{Saving("ANN.CIF", 888, 100), "disk full",
                                                         Saving("ANN.CIF", 888, 5000)}));
    EXPECT_EQ(ReadHost(D() / "ANN.CIF"), std::string(888, 'a'));
}

TEST_F(BackupTest, ADeepDataDirectoryIsCopiedFrom)
{
    const std::string deep = "C:\\DATA\\FOLDERS\\WITHIN\\FOLDERS\\WITHIN\\FOLDERS\\WITHIN";
    rig->dir.Write("DATA/FOLDERS/WITHIN/FOLDERS/WITHIN/FOLDERS/WITHIN/ANN.CIF", "a");
    EXPECT_EQ(BackUp("D:\\", "*.cif", deep), BackupOutcome::Finished);
    EXPECT_EQ(progress.events, std::vector<std::string>{Saving("ANN.CIF", 1, FreeBytes)});
    EXPECT_EQ(ReadHost(D() / "ANN.CIF"), "a");
}

TEST_F(BackupTest, TheDataDirectoryItselfIsNeverADestination)
{
    WriteTwoSets();
    // Comparing the spelling of the two paths would not find this one out; the link has to be
    // followed to the directory behind it.
    fs::create_directory_symlink(C() / "DATA", C() / "LINK");
    const std::string before = DataSnapshot();
    for (const char* destination : {"C:\\DATA", "c:\\data", "C:\\DATA\\", "C:/DATA/", "C:\\LINK",
                                    "..\\DATA", "C:\\PROG\\..\\Data", "/DATA"}) {
        SCOPED_TRACE(destination);
        for (const char* pattern : {"*.cif", "*.mgr", "*.inf"}) {
            EXPECT_EQ(BackUp(destination, pattern), BackupOutcome::Refused);
        }
        EXPECT_TRUE(records::ReachesDataDirectory(files(), "C:\\DATA", destination));
        EXPECT_EQ(DataSnapshot(), before);
    }
    // The counter-check: a neighbour of the data directory on the same drive is accepted.
    EXPECT_FALSE(records::ReachesDataDirectory(files(), "C:\\DATA", "C:\\PROG"));
    EXPECT_TRUE(progress.events.empty()) << "nothing was told";
}

TEST_F(BackupTest, AFailedCopyIsToldAndLeavesTheEarlierBackup)
{
    WriteData("ANN.CIF", std::string(5000, 'a'));
    WriteData("BOB.CIF", std::string(296, 'b'));
    struct Case {
        const char* what;
        std::function<void()> fault;
        Notice told;
    } cases[] = {
        {"the disk fills midway", [&] { io->spaceLeft = 3000; },
         FileError("D:\\ANN.CIF", St::Short, Direction::Write)},
        {"the source cannot be read",
         [&] {
             io->faults = {{Call::Open, EACCES, true, "/DATA/ANN.CIF"}};
         },
         FileError("C:\\DATA\\ANN.CIF", St::AccessDenied, Direction::Read)},
        // The copy tells any failure on the target's side as a short write.
        {"the target cannot be renamed into place",
         [&] {
             io->faults = {{Call::Rename, EIO, true, "DDRIVE"}};
         },
         FileError("D:\\ANN.CIF", St::Short, Direction::Write)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both targets are put back for each case. BOB.CIF is removed so that finding it
        // afterwards proves this round copied it, not the one before.
        rig->dir.Write("DDRIVE/ANN.CIF", "the earlier backup");
        fs::remove(D() / "BOB.CIF");
        progress.failures.clear();
        c.fault();
        // The fault lasts for the first file only: the disk is healed once it was told.
        progress.onCopyFailed = [&] {
            // Here -1 means no limit; the next file could not be written otherwise.
            io->spaceLeft = -1;
            io->faults.clear();
        };
        const BackupOutcome outcome = BackUp("D:\\", "*.cif");
        // A failed copy costs that one file and not the run, so the outcome does not show it; the
        // failures told do.
        EXPECT_EQ(outcome, BackupOutcome::Finished);

        EXPECT_EQ(Texts(progress.failures), Texts({c.told}));
        EXPECT_EQ(ReadHost(D() / "ANN.CIF"), "the earlier backup");
        EXPECT_EQ(ReadHost(D() / "BOB.CIF"), std::string(296, 'b')) << "the next file follows";
        EXPECT_EQ(Listing(D()), "ANN.CIF\nBOB.CIF\n") << "no temporary file is left";
        EXPECT_EQ(ReadHost(C() / "DATA" / "ANN.CIF"), std::string(5000, 'a'));
    }
}

} // namespace
} // namespace recordstest

namespace recordstest {
namespace {

TEST_F(BackupTest, ALinkPlantedInTheDestinationIsReplacedNotWrittenThrough)
{
    WriteTwoSets();
    const std::string victim = "a file of the user's that the backup must not touch";
    const fs::path target = rig->dir.Write("ELSEWHERE/notes.txt", victim);
    fs::create_symlink(target, D() / "ANN.CIF");
    // The finished copy is renamed into place, which replaces the link itself. Opening the target
    // for writing would follow the link and overwrite notes.txt.
    BackUpAll("D:\\");
    EXPECT_EQ(ReadHost(target), victim);
    EXPECT_FALSE(fs::is_symlink(D() / "ANN.CIF"));
    EXPECT_EQ(ReadHost(D() / "ANN.CIF"), ReadHost(C() / "DATA" / "ANN.CIF"));
}

TEST_F(BackupTest, TemporariesACutOffBackupLeftInTheDestinationGo)
{
    WriteTwoSets();
    const fs::path stale = rig->dir.Write("DDRIVE/.~tsy0123456789.tmp", "half a copy");
    // The two leftovers have names of the same form, so age is what tells them apart. The time is
    // set after the write, which would otherwise make the file new again.
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // One made a moment ago may belong to a backup still running elsewhere.
    const fs::path fresh = rig->dir.Write("DDRIVE/.~tsy9876543210.tmp", "another copy's");
    BackUpAll("D:\\");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(ReadHost(D() / "BOB.CIF"), ReadHost(C() / "DATA" / "BOB.CIF"));
}

} // namespace
} // namespace recordstest
