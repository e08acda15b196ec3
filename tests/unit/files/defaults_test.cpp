// F on the file screen: the default file, then the data drive and directory.
#include "file_screen_fixture.h"

#include <filesystem>

namespace {

using filescreentest::Desk;
using filescreentest::Enter;
using filescreentest::Esc;

constexpr const char* StartDefaults = "\"ANN\",\"C:\",2\r\n"; // as start-up rewrote it

// ANN open from C:, BOB under the bar; directories DATA, MY DATA, b, da"ta and RO (where
// nothing can be written), and a file AFILE.
void Prepare(Desk& d)
{
    d.Lay({{"ANN", {"Amy Adams"}}, {"BOB", {"Bob Brown"}}}, "ANN");
    for (const char* name : {"DATA", "MY DATA", "b", "da\"ta", "RO"}) {
        std::filesystem::create_directory(d.dir.path() / name);
    }
    d.dir.Write("AFILE", "x");
    d.io->noCreateDirectory = (d.dir.path() / "RO").string();
    d.Start();
    d.ShowFileScreen(2);
}

TEST(FileDefaults, YesMakesTheHighlightedFileTheDefault)
{
    Desk d;
    Prepare(d);
    d.Answer({"y"});
    std::string shownPath;
    d.keys.Check([&] { shownPath = d.Text(12, 26, 4); });
    d.Answer({"n"});

    EXPECT_FALSE(files::FileDefaults(d.p()));

    EXPECT_TRUE(d.Shown(" Change Default File to   -   BOB"));
    EXPECT_EQ(d.File("mlstfn.dnf"), "\"BOB\",\"C:\",2\r\n");
    EXPECT_EQ(d.m().currentFile, "ANN");
    ASSERT_EQ(d.shots.size(), 2u);
    EXPECT_NE(d.shots[1].find("Current Data Drive:\\Path is"), std::string::npos);
    EXPECT_EQ(shownPath, " C: ");
    EXPECT_EQ(d.keys.StepsLeft(), 0u);
}

TEST(FileDefaults, ATypedDataPathIsTestedThenStoredInItsOwnForm)
{
    struct Case {
        std::string typed;
        std::string stored;
    };
    const Case cases[] = {
        {"c", "C:"}, // tested as C:\ .
        {"C:", "C:"},
        {"c:\\", "C:"},
        {"C:\\DATA", "C:\\DATA"}, // as typed, the drive letter in capitals
        {"c:\\data\\", "C:\\data"},
        {"c:/data", "C:/data"},
        {"/data", "/data"}, // no drive: the current one
        {"/b", "/b"},       // two characters, but no drive letter
        {"data", "data"},   // below the current directory
        {"c:\\my data", "C:\\my data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Desk d;
        Prepare(d);
        d.Answer({"n"});
        d.Answer({"y"});
        d.TypeLine(c.typed);

        files::FileDefaults(d.p());

        EXPECT_EQ(d.m().dataPath, c.stored);
        EXPECT_EQ(d.File("mlstfn.dnf"), "\"ANN\",\"" + c.stored + "\",2\r\n");
        EXPECT_EQ(d.m().currentFile, "ANN");
        EXPECT_FALSE(d.Shown("Can not find that Drive or Path !"));
        EXPECT_EQ(d.p().shell.screen, state::Screen::File);
        EXPECT_EQ(d.Screen().find("Data Drive"), std::string::npos) << "screen restored";
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

TEST(FileDefaults, ADataPathThatCannotServeIsRefused)
{
    struct Case {
        std::string typed;
        const char* line; // line 2 of the box
    };
    const char* missing = " Can not find that Drive or Path !";
    const Case cases[] = {
        {"c:\\nodir", missing},
        {"c:\\da\"ta", missing},                  // exists, but the defaults file cannot hold it
        {"c:\\data\\..", missing},                // names C:\ with a detour
        {"q:\\", missing},                        // a drive that maps nowhere
        {"c:\\afile", missing},                   // a file
        {"", missing},                            // nothing typed
        {"c:\\" + std::string(40, 'A'), missing}, // cut at the field's 34 characters
        {"c:\\ro", " Can not write in that Drive or Path !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Desk d;
        Prepare(d);
        d.Answer({"n"});
        d.Answer({"y"});
        d.keys.TypeText(c.typed);
        d.Answer({Enter});
        d.Answer({" "});

        files::FileDefaults(d.p());

        EXPECT_TRUE(d.Shown(c.line));
        EXPECT_TRUE(d.Shown("Please Check The Drive Name and Path"));
        EXPECT_EQ(d.m().dataPath, "C:");
        EXPECT_EQ(d.File("mlstfn.dnf"), StartDefaults);
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
    // Nothing is left behind by the test for writing.
    Desk d;
    Prepare(d);
    d.Answer({"n"});
    d.Answer({"y"});
    d.TypeLine("c:\\data");
    files::FileDefaults(d.p());
    EXPECT_TRUE(std::filesystem::is_empty(d.dir.path() / "DATA"));
}

TEST(FileDefaults, NoOrEscChangesNothing)
{
    for (const auto& keys :
         {std::vector<std::string>{"n", "n"}, std::vector<std::string>{"n", "y", "d", Esc}}) {
        Desk d;
        Prepare(d);
        for (const auto& key : keys) {
            d.Answer({key});
        }
        files::FileDefaults(d.p());
        EXPECT_EQ(d.m().dataPath, "C:");
        EXPECT_EQ(d.File("mlstfn.dnf"), StartDefaults);
        EXPECT_EQ(d.Screen().find("Data Drive"), std::string::npos);
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

// On a full working directory neither change can be remembered: the file error box says so
// (the data path still serves for this run), and the file stays as it was.
TEST(FileDefaults, ADefaultsFileThatCannotBeWrittenIsReported)
{
    for (const bool defaultFile : {true, false}) {
        SCOPED_TRACE(defaultFile ? "the default file" : "the data path");
        Desk d;
        Prepare(d);
        d.io->spaceLeft = 0;
        if (defaultFile) {
            d.Answer({"y"});
            d.Answer({" "}); // the error box
            d.Answer({"n"});
        } else {
            d.Answer({"n"});
            d.Answer({"y"});
            d.TypeLine("c:\\data");
            d.Answer({" "}); // the error box
        }

        files::FileDefaults(d.p());

        EXPECT_TRUE(d.Shown(" File Error -  MLSTFN.DNF"));
        EXPECT_TRUE(d.Shown("Tried to write file to disk, but disk is full."));
        EXPECT_EQ(d.File("mlstfn.dnf"), StartDefaults);
        EXPECT_EQ(d.m().dataPath, defaultFile ? "C:" : "C:\\data");
        EXPECT_EQ(d.Screen().find("File Error"), std::string::npos) << "screen restored";
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

// Two copies on one working directory: a change of one item keeps what the other copy wrote
// meanwhile (its data path, its start), and each copy takes the file's items as they are now.
TEST(FileDefaults, TwoCopiesKeepEachOthersChanges)
{
    Desk d;
    Prepare(d);
    filescreentest::SecondCopy other(d, "BOB");
    ASSERT_EQ(d.File("mlstfn.dnf"), "\"ANN\",\"C:\",3\r\n") << "the second start";
    EXPECT_FALSE(files::ShowFileList(other.program));

    // The second copy changes the data path; the first one then the default file.
    d.Answer({"n"});
    d.Answer({"y"});
    d.TypeLine("c:\\data");
    files::FileDefaults(other.program);
    d.Answer({"y"});
    d.Answer({"n"});
    files::FileDefaults(d.p());

    EXPECT_EQ(d.File("mlstfn.dnf"), "\"BOB\",\"C:\\data\",3\r\n");
    EXPECT_EQ(d.m().dataPath, "C:") << "this run's data path is its own";
    EXPECT_EQ(d.keys.StepsLeft(), 0u);
}

// A typed path is looked up with its own spelling first, and without regard to case only
// where that spelling does not exist; it is stored and shown as typed, and the sets are
// looked for in the directory it names.
TEST(FileDefaults, ATypedPathIsLookedUpWithItsOwnSpellingFirst)
{
    struct Case {
        std::string typed;
        const char* directory; // where the set is saved
    };
    const Case cases[] = {
        {"/bk", "bk"},
        {"/Bk", "Bk"},
        {"c:\\bk", "bk"},
        {"/BK", "Bk"}, // no such spelling: the first of the others in byte order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Desk d;
        std::filesystem::create_directory(d.dir.path() / "bk");
        std::filesystem::create_directory(d.dir.path() / "Bk");
        Prepare(d);
        d.Answer({"n"});
        d.Answer({"y"});
        d.TypeLine(c.typed);
        files::FileDefaults(d.p());
        const std::string stored =
            c.typed.substr(0, 2) == "c:" ? "C:" + c.typed.substr(2) : c.typed;
        EXPECT_EQ(d.m().dataPath, stored);
        EXPECT_EQ(d.File("mlstfn.dnf"), "\"ANN\",\"" + stored + "\",2\r\n");

        std::string shownPath;
        d.Answer({"n"});
        d.keys.Check([&] { shownPath = d.Text(12, 26, int(stored.size()) + 2); });
        d.Answer({"n"});
        files::FileDefaults(d.p());
        EXPECT_EQ(shownPath, " " + stored + " ") << "shown as typed";

        // ANN is opened anew from there: its empty record file is made in that directory.
        EXPECT_TRUE(files::LeaveFileList(d.p()));
        EXPECT_TRUE(d.Has(std::string(c.directory) + "/ANN.cif"));
        for (const char* other : {"bk", "Bk"}) {
            if (std::string(other) != c.directory) {
                EXPECT_TRUE(std::filesystem::is_empty(d.dir.path() / other)) << other;
            }
        }
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

// The current data path in the box: as stored, and shortened in the middle when it is too
// long for the box, so that the frame stays whole.
TEST(FileDefaults, ALongDataPathIsShownWithinTheBox)
{
    Desk d;
    Prepare(d);
    d.m().dataPath = "C:\\home\\annabel\\correspondence\\walking club\\members";
    std::string row;
    d.Answer({"n"});
    d.keys.Check([&] { row = d.Text(12, 9, 63); });
    d.Answer({"n"});

    files::FileDefaults(d.p());

    EXPECT_EQ(row.substr(0, 1), std::string(1, char(179))) << row;
    EXPECT_EQ(row.substr(62, 1), std::string(1, char(179))) << row;
    EXPECT_EQ(row.substr(17, 45), " C:\\home\\annabel\\correspondence\\w...\\members ") << row;
    EXPECT_EQ(d.keys.StepsLeft(), 0u);
}

} // namespace
