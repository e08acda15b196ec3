// The file list: entering it, leaving it with Q or Enter, and catalogues that are damaged.
#include "file_screen_fixture.h"
#include "records/data_files.h"

namespace {

using filescreentest::CatalogueBytes;
using filescreentest::Desk;
using filescreentest::Enter;
using filescreentest::Set;

TEST(FileList, ShowsTheCatalogueNamesOnlyAfterSavingTheOpenFile)
{
    Desk d;
    d.Lay({{"ANN", {"Zed Zimmer", "Amy Adams"}}, {"BOB", {"Bob Brown"}}}, "ANN");
    d.Start();
    // A record added on the edit screen, with an attention (its marker must not show).
    d.m().records[3] = testsupport::MakeRecord({"Cy New", "", "", "", "Acme Corp"});
    d.m().recordCount = 3;
    d.m().unsavedChanges = true;

    EXPECT_FALSE(files::ShowFileList(d.p()));

    EXPECT_EQ(d.NamesOnDisk("ANN.cif"),
              (std::vector<std::string>{"Zed Zimmer", "Amy Adams", "Cy New"}));
    EXPECT_FALSE(d.m().unsavedChanges);
    EXPECT_EQ(d.p().shell.screen, state::Screen::File);
    EXPECT_EQ(d.p().shell.helpTopic, state::HelpTopic::FileScreen);
    EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"ANN", "BOB"}));
    EXPECT_EQ(d.m().currentFile, "ANN") << "the open file keeps its name";
    EXPECT_EQ(d.Text(10, 1, 40), "ANN" + std::string(37, ' '));
    EXPECT_EQ(d.Text(11, 1, 40), "BOB" + std::string(37, ' '));
    EXPECT_EQ(d.Text(12, 1, 40), std::string(40, ' '));
    const std::string screen = d.Screen();
    EXPECT_EQ(screen.find("CORP"), std::string::npos) << "no attention marker: " << screen;
    EXPECT_NE(screen.find("(C)reate New File"), std::string::npos);
    EXPECT_EQ(d.keys.StepsLeft(), 0u);
}

TEST(FileList, AFailedSaveKeepsTheEditScreenAndItsRecords)
{
    Desk d;
    d.Lay({{"ANN", {"Amy Adams"}}}, "ANN");
    d.Start();
    d.m().records[2] = testsupport::MakeRecord({"Cy New"});
    d.m().recordCount = 2;
    d.m().unsavedChanges = true;
    d.io->noCreateDirectory = d.dir.path().string();
    d.Answer({" "});

    EXPECT_TRUE(files::ShowFileList(d.p()));

    EXPECT_TRUE(d.Shown("Access Denied")) << "the failed save was reported";
    EXPECT_EQ(d.p().shell.screen, state::Screen::Edit);
    EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"Amy Adams", "Cy New"}));
    EXPECT_TRUE(d.m().unsavedChanges);
    EXPECT_EQ(d.NamesOnDisk("ANN.cif"), (std::vector<std::string>{"Amy Adams"}));
}

// Q and Enter load a data file again; while no file is open that leaves an empty table, never
// the catalogue's names as records.
TEST(FileList, LeavingLoadsADataFileOrEmptiesTheTable)
{
    struct Case {
        const char* what;
        const char* open; // the default file opened at start
        bool emptyCatalogue;
        int slot; // the entry under the bar
        bool (*command)(state::Program&);
        const char* currentFile;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"Q with no file open", "", false, 2, files::LeaveFileList, "", {}},
        {"Q with ANN open", "ANN", false, 2, files::LeaveFileList, "ANN", {"Amy Adams"}},
        {"Enter on BOB",
         "",
         false,
         2,
         files::OpenHighlightedFile,
         "BOB",
         {"Bob Brown", "Al Brown"}},
        {"Enter on an empty list with no file open",
         "",
         true,
         1,
         files::OpenHighlightedFile,
         "",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.Lay({{"ANN", {"Amy Adams"}}, {"BOB", {"Bob Brown", "Al Brown"}}}, c.open);
        if (c.emptyCatalogue) {
            d.dir.Write(records::CatalogueFileName, "");
        }
        d.Start();
        d.ShowFileScreen(c.slot);
        d.p().shell.codes.currentIndex = 3;

        EXPECT_TRUE(c.command(d.p()));

        EXPECT_EQ(d.p().shell.screen, state::Screen::Edit);
        EXPECT_EQ(d.m().currentFile, c.currentFile);
        EXPECT_EQ(d.TableNames(), c.names);
        for (int s = int(c.names.size()) + 1; s <= records::MaxRecords; ++s) {
            EXPECT_EQ(d.m().records[std::size_t(s)], records::ContactRecord{}) << "slot " << s;
        }
        EXPECT_EQ(d.p().shell.list.currentIndex, 1);
        EXPECT_EQ(d.p().shell.list.barRow, 10);
        EXPECT_EQ(d.p().shell.codes.currentIndex, 1);
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

// Entries that are not usable names are shown but never opened, merged or made into a path;
// D takes such an entry out of the list and touches no file.
TEST(FileList, DamagedEntriesAreShownButNeverUsedAsNames)
{
    Desk d;
    d.Lay({{"ANN", {"Amy Adams"}}}, "ANN");
    // ANN twice, a name with a path in it, and 30 bytes of a fourth entry.
    d.dir.Write(records::CatalogueFileName,
                CatalogueBytes({{"ANN", "first"}, {"..\\X", "first"}, {"ANN", "first"}}) +
                    std::string(30, 'Z'));
    d.dir.Write("X.cif", testsupport::CifBytes({testsupport::MakeRecord({"Keep Me"})}));
    d.Start();
    d.ShowFileScreen(2);
    EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"ANN", "..\\X", "ANN"}))
        << "the partial entry is not an entry";

    d.Answer({" "});
    EXPECT_FALSE(files::OpenHighlightedFile(d.p()));
    EXPECT_TRUE(d.Shown("so it can not be used."));
    EXPECT_EQ(d.p().shell.screen, state::Screen::File);
    d.Answer({" "});
    EXPECT_FALSE(files::MergeHighlightedFile(d.p()));
    EXPECT_EQ(d.shots.size(), 2u);

    d.Answer({"y"});
    EXPECT_FALSE(files::DeleteFileSet(d.p()));
    EXPECT_EQ(d.CatalogueOnDisk(), (std::vector<std::string>{"ANN first", "ANN first"}));
    EXPECT_TRUE(d.Has("X.cif"));
    EXPECT_TRUE(d.Has("ANN.cif"));
    EXPECT_EQ(d.m().currentFile, "ANN");

    // Deleting ANN takes both of its entries and its files.
    d.Answer({"y"});
    files::DeleteFileSet(d.p());
    EXPECT_EQ(d.m().fileCount, 0);
    EXPECT_FALSE(d.Has("ANN.cif"));
    EXPECT_EQ(d.keys.StepsLeft(), 0u);
}

// A catalogue of more than 40 entries is shown with its first 40 and never written over.
TEST(FileList, AnOverlongCatalogueIsNeverWrittenOver)
{
    Desk d;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int k = 1; k <= 41; ++k) {
        entries.emplace_back("F" + std::to_string(100 + k), "first");
    }
    d.Lay({{"F101", {"Amy Adams"}}}, "F101");
    const std::string bytes = CatalogueBytes(entries);
    d.dir.Write(records::CatalogueFileName, bytes);
    d.Start();
    d.ShowFileScreen(3);
    EXPECT_EQ(d.m().recordCount, 40);

    d.Answer({"y"});
    d.Answer({" "}); // the box that the list was not saved over
    files::DeleteFileSet(d.p());
    d.keys.TypeText("NEW");
    d.Answer({Enter});
    d.Answer({" "}); // the file limit
    files::CreateNewFile(d.p());

    EXPECT_TRUE(d.Shown("could not be read in whole"));
    EXPECT_TRUE(d.Shown(" File Limit Exceeded "));
    EXPECT_EQ(d.File(records::CatalogueFileName), bytes);
    EXPECT_FALSE(d.Has("NEW.cif"));
    EXPECT_EQ(d.m().currentFile, "F101");
    EXPECT_EQ(d.keys.StepsLeft(), 0u);
}

} // namespace
