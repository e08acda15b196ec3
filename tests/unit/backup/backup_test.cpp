// The backup of the data files: what is copied where, the boxes on the way, a destination
// that is too small, one that is the data directory itself, and copies that fail.
#include "backup_fixture.h"

#include <cerrno>

namespace backuptest {
namespace {

using records::BackupOutcome;

// What Listing gives for a destination once both sets are copied: the names sorted, one per line.
// Comparing the whole text also shows that no other entry was created there.
constexpr const char* SixCopies = "ANN.CIF\nANN.INF\nANN.MGR\nBOB.CIF\nBOB.INF\nBOB.MGR\n";

TEST(BackupTarget, JoinsWithOneSeparator)
{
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

TEST_F(BackupTest, CopiesTheDataFilesAndNothingElse)
{
    WriteTwoSets();
    // Its name ends like a data file's, so a copy loop that went by names alone would pick it up.
    fs::create_directories(cDrive.path() / "DATA" / "OLD.CIF"); // a directory, not a file
    // Reading is enough for a source, so the missing write bit must not keep BOB.MGR out of the
    // backup.
    fs::permissions(cDrive.path() / "DATA" / "BOB.MGR", fs::perms::owner_read); // read-only
    // Taken after the last change to the setup, so a later difference can come from the backup
    // alone.
    const std::string before = DataSnapshot();
    struct Case {
        const char* destination;
        fs::path host;
    } cases[] = {
        {"C:\\BACKUP\\DAY1", cDrive.path() / "BACKUP" / "DAY1"},
        {"D:\\", dDrive.path()},
        {"/BACKUP/DAY2", cDrive.path() / "BACKUP" / "DAY2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        fs::create_directories(c.host);
        // Emptied for each destination, so that the six measurements expected below belong to this
        // run: one for each file copied.
        io->statFsPaths.clear();
        BackUpAll(c.destination);

        EXPECT_EQ(Listing(c.host), SixCopies);
        for (const char* name :
             {"ANN.CIF", "ANN.MGR", "ANN.INF", "BOB.CIF", "BOB.MGR", "BOB.INF"}) {
            SCOPED_TRACE(name);
            const fs::path source = cDrive.path() / "DATA" / name;
            EXPECT_EQ(ReadHost(c.host / name), ReadHost(source));
            // The copy carries the time of its source, not the time of the backup.
            EXPECT_EQ(fs::last_write_time(c.host / name), fs::last_write_time(source));
        }
        // Checked after each destination, so a run that touched its own sources is found under the
        // trace of that destination.
        EXPECT_EQ(DataSnapshot(), before);
        // The free space is that of the destination's own file system.
        EXPECT_EQ(io->statFsPaths, std::vector<std::string>(6, c.host.string()));
        // The box of the last file stays: name, size and free space; source; destination.
        EXPECT_TRUE(Contains(Row(11), " Saving             File Size        Free Disk Space"));
        // The 48 cells hold the name, the size, the free space and the ten blanks after it, so
        // remains of a longer line drawn for an earlier file would make this fail.
        EXPECT_EQ(Row(13).substr(15, 48), "BOB.INF        1994            4096000          ");
        EXPECT_TRUE(Contains(Row(17), " Source C:\\DATA        "));
        EXPECT_TRUE(Contains(Row(19), std::string(" Destination ") + c.destination + "        "));
    }
}

TEST_F(BackupTest, ReplacesTargetsAlreadyThere)
{
    WriteTwoSets();
    // Over 2000 bytes against the 888 of the new file: writing over the old bytes without cutting
    // the file would leave a tail of dots.
    dDrive.Write("ANN.CIF", "an earlier backup of ann, longer than the new file is by far" +
                                std::string(2000, '.'));
    // On the DOS side this is the same file as BOB.MGR. The host may tell the two names apart, so
    // the target has to be looked up without regard to case.
    dDrive.Write("bob.mgr", "earlier, in small letters");
    BackUpAll("D:\\");
    // Six names and not seven: the backup went into bob.mgr and kept that spelling. It sorts last
    // because small letters come after capitals.
    EXPECT_EQ(Listing(dDrive.path()), "ANN.CIF\nANN.INF\nANN.MGR\nBOB.CIF\nBOB.INF\nbob.mgr\n");
    // 296 * 3 = 888 bytes, the whole new file and nothing of the old one.
    EXPECT_EQ(dDrive.Read("ANN.CIF"), std::string(296 * 3, 'a'));
    EXPECT_EQ(dDrive.Read("bob.mgr"), std::string(37, 'n'));
}

TEST_F(BackupTest, ASetWithoutCodesFlashesTheNoticeForThatPatternOnly)
{
    // The set gets no ANN.MGR, so the *.mgr pattern finds nothing while the other two find one
    // file each.
    WriteData("ANN.CIF", std::string(296, 'a'));
    WriteData("ANN.INF", std::string(997, 'i'));
    const std::string notice = " No Data Files Found ! ";
    for (const char* pattern : {"*.cif", "*.mgr", "*.inf"}) {
        SCOPED_TRACE(pattern);
        // The notice is gone again when the call returns, so it has to be looked for in the
        // recorded frames. Starting at the current count keeps frames of an earlier pattern out.
        const std::size_t firstFrame = display.frames.size();
        // A pattern without files still counts as finished, so the caller can go on to the next
        // pattern.
        EXPECT_EQ(records::BackupDataFiles(*program, "D:\\", pattern), BackupOutcome::Finished);
        // Comparing the two truths tests both sides: the notice must appear for *.mgr and must
        // stay away for *.cif and *.inf.
        EXPECT_EQ(Shown(firstFrame, 15, notice), std::string(pattern) == "*.mgr");
        if (std::string(pattern) == "*.mgr") {
            // At once the screen from before the exit question is back.
            EXPECT_TRUE(Row(1).starts_with("MAIN SCREEN"));
            EXPECT_FALSE(Contains(Row(15), notice));
        }
    }
    EXPECT_EQ(Listing(dDrive.path()), "ANN.CIF\nANN.INF\n");
}

TEST_F(BackupTest, AFileMustFitTheFreeSpaceOfTheDestination)
{
    // ANN.CIF is the larger file and is copied first, so it decides the outcome. In the 887 cases
    // BOB.CIF with its 296 bytes would fit, yet it is not copied, because a stopped backup does
    // not go on to later files.
    WriteData("ANN.CIF", std::string(888, 'a'));
    WriteData("BOB.CIF", std::string(296, 'b'));
    const std::string diskFull = " Disk is Full - Please Insert Another Disk.";
    // A file fits when its size is at most the free space: 888 passes at 888 and fails at 887. The
    // large figure is 2^32 + 100; cut to 32 bits it would read as 100 and the file would wrongly
    // seem too big.
    struct Case {
        const char* what;
        std::int64_t freeBytes;
        std::vector<std::string> keys; // answers at the disk-full box
        BackupOutcome outcome;
        const char* copies;
        bool inputGone; // the backup waited for a key the script did not give
    } cases[] = {
        {"exactly the free space", 888, {}, BackupOutcome::Finished, "ANN.CIF\nBOB.CIF\n", false},
        {"more than 32 bits can count",
         4294967396,
         {},
         BackupOutcome::Finished,
         "ANN.CIF\nBOB.CIF\n",
         false},
        {"one byte more, ESC", 887, {"\x1b"}, BackupOutcome::Stopped, "", false},
        // Last: the script is used up and the input counts as gone from then on.
        {"one byte more, input gone", 887, {}, BackupOutcome::Stopped, "", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder of its own (B0, B1 and so on) for each case, so copies made by an earlier case
        // cannot appear in the listing.
        const std::string folder = "B" + std::to_string(n++);
        fs::create_directories(dDrive.path() / folder);
        // The figure stays as set while files are copied. At 888 both files therefore go through,
        // 888 bytes and then 296, each compared with the same number.
        SetFreeBytes(c.freeBytes);
        keys.Type(c.keys);
        const std::size_t firstFrame = display.frames.size();

        EXPECT_EQ(records::BackupDataFiles(*program, "D:\\" + folder, "*.cif"), c.outcome);

        EXPECT_EQ(Listing(dDrive.path() / folder), c.copies);
        const bool stopped = c.outcome == BackupOutcome::Stopped;
        EXPECT_EQ(Shown(firstFrame, 15, diskFull), stopped);
        // A stopped backup leaves the disk-full box on the screen.
        EXPECT_EQ(Contains(Row(15), diskFull), stopped);
        // Nothing of the script is left over: the ESC was taken by the box, and the cases without
        // keys did not need one.
        EXPECT_EQ(keys.StepsLeft(), 0u);
        // Tells the two stops apart. With ESC the box got its answer; without a key the lost input
        // itself has to end the wait, or the backup would hang at the box.
        EXPECT_EQ(keys.HungUp(), c.inputGone);
    }
}

TEST_F(BackupTest, AfterTheDiskFullBoxTheFreeSpaceIsMeasuredAgain)
{
    WriteData("ANN.CIF", std::string(888, 'a'));
    SetFreeBytes(100);
    std::string boxLine;
    // The check runs when the backup reaches this point of the key script, that is, while the box
    // waits. The new free space is thus in place before Enter is taken.
    keys.Check([&] {
        boxLine = Row(15);
        SetFreeBytes(5000); // another disk
    });
    keys.Type({"\r"});
    // Had the old figure of 100 been kept, the 888 bytes would still not fit and the box would
    // come back with no key left to answer it.
    EXPECT_EQ(records::BackupDataFiles(*program, "D:\\", "*.cif"), BackupOutcome::Finished);
    EXPECT_TRUE(Contains(boxLine, " Disk is Full - Please Insert Another Disk.")) << boxLine;
    EXPECT_EQ(dDrive.Read("ANN.CIF"), std::string(888, 'a'));
    // The box of the copy shows the second measurement, 5000, and not the 100 from before the disk
    // was changed.
    EXPECT_TRUE(Contains(Row(13), "ANN.CIF        888            5000          ")) << Row(13);
}

TEST_F(BackupTest, LongLinesKeepInsideTheBox)
{
    // The path has 52 characters; with " Source " before it the line takes 60 of the 61 cells
    // between the frames at 8 and 70. Eight blanks after it, as a short path has, would make 68
    // and run over the right frame.
    const std::string deep = "C:\\DATA\\FOLDERS\\WITHIN\\FOLDERS\\WITHIN\\FOLDERS\\WITHIN";
    fs::create_directories(cDrive.path() / "DATA/FOLDERS/WITHIN/FOLDERS/WITHIN/FOLDERS/WITHIN");
    cDrive.Write("DATA/FOLDERS/WITHIN/FOLDERS/WITHIN/FOLDERS/WITHIN/ANN.CIF", "a");
    // The backup reads from the model's data path, so changing it here is enough to move the
    // source.
    program->model.dataPath = deep;
    EXPECT_EQ(records::BackupDataFiles(*program, "D:\\", "*.cif"), BackupOutcome::Finished);
    EXPECT_TRUE(Contains(Row(17), " Source " + deep)) << Row(17);
    // Row 10 supplies the frame character, and both sides use the same one, so the test need not
    // name it. A line that ran too far would replace it on the right.
    for (int row = 10; row <= 20; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Row(row)[8], Row(10)[8]) << "left frame";
        EXPECT_EQ(Row(row)[70], Row(10)[8]) << "right frame";
    }
}

TEST_F(BackupTest, TheDataDirectoryItselfIsNeverADestination)
{
    WriteTwoSets();
    // The link has another name but leads to the same directory, so comparing path texts would not
    // be enough to refuse it.
    fs::create_directory_symlink(cDrive.path() / "DATA", cDrive.path() / "LINK");
    const std::string before = DataSnapshot();
    // The spellings differ in case, slashes, a closing separator, relative parts and a missing
    // drive, yet they reach one directory. Copying a file onto itself there could destroy the data
    // it should protect.
    for (const char* destination : {"C:\\DATA", "c:\\data", "C:\\DATA\\", "C:/DATA/", "C:\\LINK",
                                    "..\\DATA", "C:\\PROG\\..\\Data", "/DATA"}) {
        SCOPED_TRACE(destination);
        for (const char* pattern : {"*.cif", "*.mgr", "*.inf"}) {
            EXPECT_EQ(records::BackupDataFiles(*program, destination, pattern),
                      BackupOutcome::Refused);
        }
        // The question can also be asked without starting a backup, and must agree with the
        // refusals above.
        EXPECT_TRUE(records::ReachesDataDirectory(*program, destination));
        EXPECT_EQ(DataSnapshot(), before);
    }
    // A neighbour of the data directory on the same drive is an ordinary destination.
    EXPECT_FALSE(records::ReachesDataDirectory(*program, "C:\\PROG"));
    EXPECT_TRUE(Row(1).starts_with("MAIN SCREEN")) << "nothing was drawn";
}

TEST_F(BackupTest, AFailedCopyIsShownAndLeavesTheEarlierBackup)
{
    // Larger than the 3000 bytes the first fault allows, so the write starts well and breaks off
    // partway through the file.
    WriteData("ANN.CIF", std::string(5000, 'a'));
    WriteData("BOB.CIF", std::string(296, 'b'));
    struct Case {
        const char* what;
        // Run after the files of the case are laid out, so the fault meets the backup and not the
        // setup.
        std::function<void()> fault;
        const char* heading;
        const char* reason;
    } cases[] = {
        {"the disk fills midway", [&] { io->spaceLeft = 3000; }, " File Error -  D:\\ANN.CIF",
         " Tried to write file to disk, but disk is full."},
        {"the source cannot be read",
         [&] {
             io->openFailsFor = "/DATA/ANN.CIF";
             io->openError = EACCES;
         },
         " File Error -  C:\\DATA\\ANN.CIF", " Access Denied for FileC:\\DATA\\ANN.CIF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are put back to a known state for each case: an old ANN.CIF that must
        // survive, and no BOB.CIF, so that finding one proves it was copied in this run.
        dDrive.Write("ANN.CIF", "the earlier backup");
        fs::remove(dDrive.path() / "BOB.CIF");
        c.fault();
        std::string heading, reason;
        // Runs while the error box waits for its key. It notes the two lines and then lifts both
        // faults, whichever was set, so that BOB.CIF can be copied afterwards.
        keys.Check([&] {
            heading = Row(8);
            reason = Row(10);
            io->spaceLeft = -1;
            io->openError = 0;
        });
        keys.Type({"x"});

        // A failed file does not change the outcome: the error is shown, the key is taken, and the
        // loop goes on with the next file.
        EXPECT_EQ(records::BackupDataFiles(*program, "D:\\", "*.cif"), BackupOutcome::Finished);

        EXPECT_TRUE(Contains(heading, c.heading)) << heading;
        EXPECT_TRUE(Contains(reason, c.reason)) << reason;
        // The old backup can survive a write that fails midway only if the new bytes do not go
        // straight into it.
        EXPECT_EQ(dDrive.Read("ANN.CIF"), "the earlier backup");
        EXPECT_EQ(dDrive.Read("BOB.CIF"), std::string(296, 'b')) << "the next file follows";
        EXPECT_EQ(Listing(dDrive.path()), "ANN.CIF\nBOB.CIF\n") << "no temporary file is left";
        EXPECT_EQ(cDrive.Read("DATA/ANN.CIF"), std::string(5000, 'a'));
    }
    // The error box kept the screen from before the exit question for the notice to restore.
    EXPECT_EQ(records::BackupDataFiles(*program, "D:\\", "*.mgr"), BackupOutcome::Finished);
    EXPECT_TRUE(Row(1).starts_with("MAIN SCREEN"));
    // Row 10 held the reason in the error box; blanks there show that nothing of the box was kept
    // in the restored screen.
    EXPECT_EQ(Row(10), std::string(80, ' '));
}

} // namespace
} // namespace backuptest
