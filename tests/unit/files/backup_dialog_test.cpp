// The backup after Y at the exit question: the destination prompt, the refusals and the
// three backups in their order.
#include "backup_fixture.h"
#include "files/backup_dialog.h"

#include <cerrno>

namespace backuptest {
namespace {

// Each test queues its keys first and then calls AskBackupAndCopy, which takes them from the queue
// as it asks. Screen checks are queued between the keys, so they read the prompt or box while it
// is still waiting. The return value tells whether the backup was entered: false after ESC or a
// refusal, true after the copying, even if a full disk ended it. What was copied is therefore
// judged by the host directories and the recorded frames.
class ExitBackupTest : public BackupTest {
protected:
    // Types the destination and Enter at the prompt.
    void Answer(const std::string& typed)
    {
        keys.TypeText(typed);
        keys.Type({"\r"});
    }
};

TEST_F(ExitBackupTest, EscAtThePromptCopiesNothing)
{
    WriteTwoSets();
    std::string prompt, field;
    std::uint8_t promptAttr = 0, fieldAttr = 0, marginAttr = 0;
    keys.Check([&] {
        prompt = Row(17).substr(19, 39);
        field = Row(19).substr(19, 36);
        promptAttr = machine->video.cells[16 * 80 + 19].attr;
        fieldAttr = machine->video.cells[18 * 80 + 19].attr;
        // The 36 blanks are offsets 19 to 54. The field of 34 takes 19 to 52, so offset 54 lies in
        // the margin to its right.
        marginAttr = machine->video.cells[18 * 80 + 54].attr;
    });
    // A destination that would be accepted, so the false result can only come from ESC.
    keys.TypeText("D:\\");
    keys.Type({"\x1b"});

    EXPECT_FALSE(files::AskBackupAndCopy(*program));

    EXPECT_EQ(prompt, "Enter Drive:\\Path to Copy Data Files to");
    EXPECT_EQ(promptAttr, 0x9F) << "bright white on light blue";
    EXPECT_EQ(field, std::string(36, ' ')) << "the field is filled with blanks";
    EXPECT_EQ(fieldAttr, 0xF0) << "the field of 34";
    EXPECT_EQ(marginAttr, 0xFF) << "bright white on bright white beside it";
    EXPECT_EQ(Listing(dDrive), "");
}

TEST_F(ExitBackupTest, ARefusedDestinationShowsWhyAndCopiesNothing)
{
    WriteTwoSets();
    // Read and execute without write: the directory can be found and listed, but nothing can be
    // created in it.
    fs::create_directories(cDrive / "RO");
    fs::permissions(cDrive / "RO", fs::perms::owner_read | fs::perms::owner_exec);
    // A second name for the data directory. Comparing the typed text with the data path would miss
    // it; the case "c:/link/" adds lower case, forward slashes and a trailing one.
    fs::create_directory_symlink(cDrive / "DATA", cDrive / "LINK");
    // Taken after the setup and compared after each case, since a refusal must leave the bytes and
    // the stamps of the data files alone.
    const std::string before = DataSnapshot();
    struct Case {
        const char* typed;
        const char* reason; // line 2 of the box
    } cases[] = {
        {"C:\\NOPE", " Can not find that Drive or Path !    "},
        {"Q:\\BACKUP", " Can not find that Drive or Path !    "}, // a letter mapped nowhere
        {"Q", " Can not find that Drive or Path !    "},
        {"C:\\DATA\\ANN.CIF", " Can not find that Drive or Path !    "}, // a file
        {"\"D:\\\"", " Can not find that Drive or Path !    "},
        {"      ", " Can not find that Drive or Path !    "},
        // Longer than the field of 34: the rest is refused by the field.
        {"C:\\A-VERY-LONG-NAME-FOR-A-BACKUP-FOLDER-THAT-IS-NOT-THERE",
         " Can not find that Drive or Path !    "},
        {"E:\\", " Disk Drive Door is Open or or Disk is not in the Drive !"},
        {"C:\\RO", " Can not write to that Drive or Path !"},
        {"C:\\DATA", " That is where the Data Files are !"},
        {"c:/link/", " That is where the Data Files are !"},
        {"..\\data", " That is where the Data Files are !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string box[6];
        Answer(c.typed);
        // Queued between Enter and the key that closes the box, the only time the box is sure to
        // be on the screen.
        keys.Check([&] {
            for (int k = 1; k <= 5; ++k) {
                box[k] = Row(10 + k);
            }
        });
        keys.Type({"x"});

        EXPECT_FALSE(files::AskBackupAndCopy(*program));

        EXPECT_TRUE(Contains(box[2], c.reason)) << box[2];
        EXPECT_TRUE(Contains(box[4], " Please Check The Drive Name and Path ")) << box[4];
        EXPECT_TRUE(Contains(box[5], " and try again.                       ")) << box[5];
        EXPECT_EQ(keys.StepsLeft(), 0u) << "the box waited for its key";
        EXPECT_EQ(Listing(dDrive), "");
        EXPECT_EQ(Listing(cDrive / "RO"), "");
        EXPECT_EQ(DataSnapshot(), before);
    }
}

TEST_F(ExitBackupTest, AnUnreadableDiskIsNamedSo)
{
    // Drive E: is mapped to this path. In the refusal test its plain absence gives the message
    // about the drive door; an I/O error from the same lookup must give another one.
    io->faults.emplace_back(testsupport::Call::Stat, EIO, true, (cDrive / "NO-SUCH-DISK").string());
    std::string reason;
    Answer("e:");
    keys.Check([&] { reason = Row(12); });
    keys.Type({"x"});
    EXPECT_FALSE(files::AskBackupAndCopy(*program));
    EXPECT_TRUE(Contains(reason, " Unformatted or Bad Disk !")) << reason;
}

TEST_F(ExitBackupTest, AnAcceptedDestinationGetsTheThreeBackupsInOrder)
{
    WriteTwoSets();
    struct Case {
        const char* typed;
        fs::path host;
        const char* shownAs; // the destination on the box
    } cases[] = {
        {"d", dDrive, "D:\\"}, // one letter: that drive's root
        {"  c:\\backup\\day1 ", cDrive / "BACKUP" / "DAY1", "C:\\backup\\day1"},
        {"/bk", cDrive / "bk", "/bk"}, // three characters, no drive; shown as typed
        {"..", cDrive, ".."},          // the parent of C:\PROG
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The second case is typed in lower case but exists on the host as BACKUP/DAY1, so the
        // lookup has to ignore case. Each case has a host directory of its own, so copies from an
        // earlier case can't satisfy a later one.
        fs::create_directories(c.host);
        Answer(c.typed);
        // The recorder keeps the frames of all cases, so the search must start at the first frame
        // of this one.
        const std::size_t firstFrame = recorder.frames.size();

        EXPECT_TRUE(files::AskBackupAndCopy(*program));

        // The files came in pattern order, each shown while it was saved.
        const std::string destinationLine = std::string(" Destination ") + c.shownAs + "        ";
        std::vector<std::string> saved;
        for (std::size_t k = firstFrame; k < recorder.frames.size(); ++k) {
            const auto& frame = recorder.frames[k];
            // The blanks at the end of destinationLine matter: they make ".." match only when
            // nothing longer follows it.
            if (!Contains(RowOf(frame, 11), "Saving") ||
                !Contains(RowOf(frame, 19), destinationLine)) {
                continue;
            }
            const std::string line = RowOf(frame, 13);
            // Starting at offset 10 skips the left border; the name then runs up to the next
            // blank.
            const std::size_t first = line.find_first_not_of(' ', 10);
            const std::string name = line.substr(first, line.find(' ', first) - first);
            // A file may be shown in several frames in a row, so only a change of name counts. A
            // file saved again after another one would still be added and fail the comparison.
            if (saved.empty() || saved.back() != name) {
                saved.push_back(name);
            }
        }
        // All sets go through one pattern before the next begins. ANN.BAK and README.TXT lie in
        // the same directory and must not appear.
        EXPECT_EQ(saved, (std::vector<std::string>{"ANN.CIF", "BOB.CIF", "ANN.MGR", "BOB.MGR",
                                                   "ANN.INF", "BOB.INF"}));
        EXPECT_TRUE(Contains(Row(19), destinationLine));
        for (const char* name :
             {"ANN.CIF", "ANN.MGR", "ANN.INF", "BOB.CIF", "BOB.MGR", "BOB.INF"}) {
            SCOPED_TRACE(name);
            // A missing copy reads as an empty string, and none of the sources is empty, so this
            // also proves that the file exists.
            EXPECT_EQ(ReadHost(c.host / name), ReadHost(cDrive / "DATA" / name));
        }
        EXPECT_FALSE(fs::exists(cDrive / "BKANN.CIF")) << "no name glued to the path";
    }
}

TEST_F(ExitBackupTest, LeavingTheDiskFullBoxEndsTheBackupAndTheProgram)
{
    WriteTwoSets();
    // ANN.CIF has 888 bytes and is tried first; BOB.CIF has 296 and would fit. An empty D:
    // therefore shows that ESC ended everything, not just the one file.
    SetFreeBytes(300); // BOB.CIF fits, ANN.CIF does not
    std::string boxLine;
    Answer("D:\\");
    keys.Check([&] { boxLine = Row(15); });
    keys.Type({"\x1b"});

    EXPECT_TRUE(files::AskBackupAndCopy(*program));

    EXPECT_TRUE(Contains(boxLine, " Disk is Full - Please Insert Another Disk.")) << boxLine;
    EXPECT_EQ(Listing(dDrive), "") << "the later files and patterns were not tried";
    EXPECT_TRUE(Contains(Row(15), " Disk is Full - Please Insert Another Disk."));
    EXPECT_EQ(keys.StepsLeft(), 0u);
    EXPECT_FALSE(keys.HungUp()) << "ESC ended it, not the end of the input";
}

// The destination is looked up with its own spelling first: of two directories "bk" and "Bk"
// the one typed gets the copies, and the other one nothing.
TEST_F(ExitBackupTest, TheDestinationIsLookedUpWithItsOwnSpellingFirst)
{
    WriteTwoSets();
    fs::create_directories(cDrive / "bk");
    fs::create_directories(cDrive / "Bk");
    for (const char* typed : {"/bk", "/Bk"}) {
        SCOPED_TRACE(typed);
        const std::string spelling = std::string(typed).substr(1);
        const std::string other = spelling == "bk" ? "Bk" : "bk";
        // In the second round this directory still holds the copies of the first, so it is emptied
        // before its listing can prove anything.
        fs::remove_all(cDrive / other);
        fs::create_directories(cDrive / other);
        Answer(typed);

        EXPECT_TRUE(files::AskBackupAndCopy(*program));

        EXPECT_TRUE(Contains(Row(19), std::string(" Destination ") + typed + " ")) << Row(19);
        // The first and the last file in copying order stand for the whole backup.
        EXPECT_EQ(ReadHost(cDrive / spelling / "ANN.CIF"), ReadHost(cDrive / "DATA" / "ANN.CIF"));
        EXPECT_EQ(ReadHost(cDrive / spelling / "BOB.INF"), ReadHost(cDrive / "DATA" / "BOB.INF"));
        EXPECT_EQ(Listing(cDrive / other), "") << other;
    }
}

// A data directory too long for the saving box is shown by its start and its end, within the
// frame; the copies are made all the same.
TEST_F(ExitBackupTest, ALongDataPathIsShortenedInTheSavingBox)
{
    const std::string folder = "A-RATHER-LONG-FOLDER-FOR-LISTS\\OF-THE-RIVERSIDE-WALKING-CLUB";
    // The inside of the box is 61 columns wide. The prefix has 16 characters and the folder 60, so
    // the full line of 76 must be shortened.
    ASSERT_GT(std::string(" Source C:\\DATA\\").size() + folder.size(), 61u);
    fs::create_directories(cDrive / "DATA" / "A-RATHER-LONG-FOLDER-FOR-LISTS" /
                           "OF-THE-RIVERSIDE-WALKING-CLUB");
    WriteData("A-RATHER-LONG-FOLDER-FOR-LISTS/OF-THE-RIVERSIDE-WALKING-CLUB/ANN.CIF", "annie");
    program->model.dataPath = "C:\\DATA\\" + folder;
    Answer("D:\\");
    const std::size_t firstFrame = recorder.frames.size();

    EXPECT_TRUE(files::AskBackupAndCopy(*program));

    EXPECT_EQ(ReadHost(dDrive / "ANN.CIF"), "annie");
    int boxes = 0;
    for (std::size_t k = firstFrame; k < recorder.frames.size(); ++k) {
        const auto& frame = recorder.frames[k];
        if (!Contains(RowOf(frame, 11), "Saving")) {
            continue;
        }
        ++boxes;
        for (int row = 10; row <= 20; ++row) {
            // Offsets 8 and 70 are the two sides of the frame; a path that ran too far would
            // overwrite the right one.
            EXPECT_EQ(RowOf(frame, row).substr(8, 1), std::string(1, char(179))) << row;
            EXPECT_EQ(RowOf(frame, row).substr(70, 1), std::string(1, char(179))) << row;
        }
        // The whole interior: the start of the path, "...", its last folder.
        EXPECT_EQ(RowOf(frame, 17).substr(9, 61),
                  " Source C:\\DATA\\A-RATHER-LON...\\OF-THE-RIVERSIDE-WALKING-CLUB");
    }
    // Without a matching frame the loop would check nothing and still pass.
    EXPECT_GT(boxes, 0);
}

} // namespace
} // namespace backuptest
