// C and D on the file screen: new names, names that exist, the full catalogue, deleting sets.
#include "file_screen_fixture.h"
#include "files/name_prompt.h"
#include "lists/list_moves.h"
#include "platform/set_lock.h"
#include "records/data_files.h"

#include <filesystem>

namespace {

using filescreentest::CatalogueBytes;
using filescreentest::CodeBytes;
using filescreentest::Desk;
using filescreentest::Enter;
using filescreentest::Esc;
using filescreentest::Set;

// The tests run the create, delete, save and leave actions of the file screen against real files
// in a directory of their own. Each lays out record files and a catalogue, starts the program,
// shows the file screen, queues the answers and only then calls the action. Afterwards the
// catalogue on disk, the list in memory and the files themselves are compared, because the three
// can drift apart. A count of zero keys left shows that every expected question was asked and none
// was skipped.
TEST(CreateFile, TheNameDecidesWhichFileOpens)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys; // typed at the prompt and its question
        const char* currentFile;
        std::vector<std::string> names;
        std::vector<std::string> catalogue;
        bool asked; // the overwrite question was shown
    };
    // The second word of an entry is the mark laid with the set: BOB is given "last", the others
    // get "first". Opening BOB must not change it.
    const std::vector<std::string> both = {"ANN first", "BOB last"};
    const Case cases[] = {
        {"an existing name, Y: opened as it is",
         {"b", "o", "b", Enter, "y"},
         "BOB",
         {"Brown, Bob", "Brown, Al"},
         both,
         true},
        {"an existing name, N: the open file again",
         {"B", "O", "B", Enter, "n"},
         "ANN",
         {"Amy Adams"},
         both,
         true},
        {"Esc with a name typed", {"c", "a", "l", Esc}, "ANN", {"Amy Adams"}, both, false},
        {"a new name: one blank record",
         {Enter, "c", "a", "l", Enter},
         "CAL",
         {""},
         {"ANN first", "BOB last", "CAL first"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.Lay({{"ANN", {"Amy Adams"}}, {"BOB", {"Brown, Bob", "Brown, Al"}, "last"}}, "ANN");
        d.dir.Write("BOB.mgr", CodeBytes({"Friends FR"}));
        // Read before the program starts, so that answering Y to the overwrite question can be
        // shown to leave the records byte for byte as they were.
        const std::string bobRecords = d.File("BOB.cif");
        d.Start();
        d.ShowFileScreen();
        // The last case starts with Enter on an empty prompt and still ends in CAL, so an empty
        // name has to keep the prompt open. Names typed in lower case come out in capitals.
        for (const auto& key : c.keys) {
            d.Answer({key});
        }

        // True in all four cases, also after N and Esc: the action always ends on the edit screen
        // with some file open, either the chosen one or the one that was open before.
        EXPECT_TRUE(files::CreateNewFile(d.p()));

        EXPECT_EQ(d.Shown("This File already Exists. Do you wish to Overwrite"), c.asked);
        EXPECT_TRUE(d.Shown(" Create New File "));
        EXPECT_EQ(d.p().shell.screen, state::Screen::Edit);
        EXPECT_EQ(d.m().currentFile, c.currentFile);
        EXPECT_EQ(d.TableNames(), c.names);
        EXPECT_EQ(d.CatalogueOnDisk(), c.catalogue);
        EXPECT_EQ(d.File("BOB.cif"), bobRecords) << "nothing is erased";
        EXPECT_EQ(d.File("BOB.mgr"), CodeBytes({"Friends FR"}));
        EXPECT_EQ(d.Screen().find("Create New File"), std::string::npos) << "screen restored";
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

// A 41st file is never made: the file limit box says so on the file screen as on the edit
// screen (where the save question asks for the name), and nothing is written.
TEST(CreateFile, TheFortyFirstFileIsRefusedWithTheFileLimit)
{
    for (const bool fromFileScreen : {true, false}) {
        SCOPED_TRACE(fromFileScreen ? "C on the file screen" : "the save question");
        Desk d;
        std::vector<std::pair<std::string, std::string>> entries;
        // Names F101 to F140, which makes exactly 40 entries, so the next new name would be the
        // 41st.
        for (int k = 1; k <= 40; ++k) {
            entries.emplace_back("F" + std::to_string(100 + k), "first");
        }
        d.Lay({{"F101", {"Amy Adams"}}}, fromFileScreen ? "F101" : "");
        const std::string catalogue = CatalogueBytes(entries);
        // Written after Lay and before Start, so this full catalogue is the one the program finds.
        d.dir.Write(records::CatalogueFileName, catalogue);
        d.Start();
        // The save question comes before the name prompt, so its Y has to be queued ahead of the
        // name.
        if (!fromFileScreen) {
            d.keys.Type({"y"});
        }
        d.keys.TypeText("new");
        d.Answer({Enter});
        // Closes the file limit box.
        d.Answer({" "});
        if (fromFileScreen) {
            d.ShowFileScreen();
            files::CreateNewFile(d.p());
            EXPECT_EQ(d.m().currentFile, "F101");
            EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"Amy Adams"}));
        } else {
            // Records are counted from 1, so the only record goes into slot 1. With no current
            // file and unsaved changes, saving has to ask for a name.
            d.m().records[1] = testsupport::MakeRecord({"Unsaved Person"});
            d.m().recordCount = 1;
            d.m().unsavedChanges = true;
            // The list was wanted (Y): it is kept for another name or another time.
            EXPECT_EQ(files::SaveOpenFile(d.p()), files::SaveOutcome::Cancelled);
            EXPECT_TRUE(d.Shown("File has not been saved. Do you wish to Save this"));
            EXPECT_TRUE(d.m().unsavedChanges);
            EXPECT_EQ(d.m().currentFile, "");
        }
        EXPECT_TRUE(d.Shown(" This File is at the Maximum Number of Records "));
        // Compared byte for byte, so even a rewrite that kept the 40 names but changed something
        // else would show.
        EXPECT_EQ(d.File(records::CatalogueFileName), catalogue);
        EXPECT_FALSE(d.Has("NEW.cif"));
        EXPECT_FALSE(d.Has("NEW.mgr"));
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

TEST(DeleteFile, OnlyTheFilesOfThatSetGo)
{
    Desk d;
    d.Lay({{"ANN", {"Amy Adams"}}, {"BOB", {"Bob Brown"}}, {"CAL", {"Cal Cole"}}}, "BOB");
    for (const char* name : {"BOB.mgr", "BOB.inf", "BOB.bak", "BOB.orp", "BOB.syn", "bob.CIF",
                             "BOBBY.cif", "BOB.txt"}) {
        d.dir.Write(name, "x");
    }
    d.Start();
    d.ShowFileScreen(2);

    d.Answer({"n"});
    EXPECT_FALSE(files::DeleteFileSet(d.p()));
    EXPECT_TRUE(d.Shown(" Delete  -  BOB"));
    EXPECT_TRUE(d.Has("BOB.cif"));
    EXPECT_EQ(d.m().fileCount, 3);

    d.Answer({"y"});
    EXPECT_FALSE(files::DeleteFileSet(d.p()));

    for (const char* name :
         {"BOB.cif", "BOB.mgr", "BOB.inf", "BOB.bak", "BOB.orp", "BOB.syn", "bob.CIF"}) {
        EXPECT_FALSE(d.Has(name)) << name;
    }
    // The lock file holds no data and stays: another copy may be opening it.
    for (const char* name : {"ANN.cif", "CAL.cif", "BOBBY.cif", "BOB.txt", "BOB.lck"}) {
        EXPECT_TRUE(d.Has(name)) << name;
    }
    EXPECT_EQ(d.CatalogueOnDisk(), (std::vector<std::string>{"ANN first", "CAL first"}));
    EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"ANN", "CAL"}));
    EXPECT_EQ(d.Text(12, 1, 3), "   ");
    EXPECT_EQ(d.m().currentFile, "ANN") << "the first entry";
    EXPECT_EQ(d.p().shell.list.currentIndex, 1);
    EXPECT_EQ(d.p().shell.screen, state::Screen::File);
    EXPECT_EQ(d.keys.StepsLeft(), 0u);
}

TEST(DeleteFile, AfterTheLastEntryQOpensAnEmptyFileOfThatName)
{
    Desk d;
    d.Lay({{"ONLY", {"Amy Adams", "Bob Brown"}}}, "ONLY");
    d.Start();
    d.ShowFileScreen();
    d.Answer({"y"});

    files::DeleteFileSet(d.p());

    EXPECT_EQ(d.File(records::CatalogueFileName), "");
    EXPECT_FALSE(d.Has("ONLY.cif"));
    // With no entry left to move to, the deleted name stays current, though its file is gone and
    // no records are loaded. Leaving the list depends on that name.
    EXPECT_EQ(d.m().currentFile, "ONLY");
    EXPECT_EQ(d.m().recordCount, 0);

    // Leaving creates the file again with zero bytes and gives the user one blank record in
    // memory. The catalogue is not touched, hence a file count of 0 beside a record count of 1.
    EXPECT_TRUE(files::LeaveFileList(d.p()));

    EXPECT_TRUE(d.Has("ONLY.cif"));
    EXPECT_EQ(d.File("ONLY.cif"), "");
    EXPECT_EQ(d.m().recordCount, 1);
    EXPECT_EQ(d.TableNames(), (std::vector<std::string>{""}));
    EXPECT_EQ(d.m().fileCount, 0) << "the file has no entry";
    EXPECT_EQ(d.keys.StepsLeft(), 0u);
}

TEST(DeleteFile, FailuresAreReportedAndASetInUseElsewhereStays)
{
    Desk d;
    d.Lay({{"ANN", {"Amy Adams"}}, {"BOB", {"Bob Brown"}}}, "ANN");
    d.dir.Write("BOB.mgr", CodeBytes({"Friends FR"}));
    d.Start();
    d.ShowFileScreen(2);

    // Another copy of the program has BOB open.
    platform::SetLock other;
    ASSERT_EQ(other.Take((d.dir.path() / "BOB.lck").string()), platform::LockOutcome::Held);
    d.Answer({"y"});
    d.Answer({" "});
    files::DeleteFileSet(d.p());
    EXPECT_TRUE(d.Shown("Access Denied for File"));
    EXPECT_TRUE(d.Has("BOB.cif"));
    EXPECT_TRUE(d.Has("BOB.mgr"));
    EXPECT_EQ(d.CatalogueOnDisk(), (std::vector<std::string>{"ANN first", "BOB first"}));
    other.Release();

    // A file that cannot be deleted is named in the box, and the set stays whole with its entry.
    std::filesystem::permissions(d.dir.path() / "BOB.mgr", std::filesystem::perms::owner_read);
    d.shots.clear();
    d.Answer({"y"});
    d.Answer({" "});
    files::DeleteFileSet(d.p());
    EXPECT_TRUE(d.Shown("Access Denied for File"));
    EXPECT_TRUE(d.Shown("BOB.MGR"));
    EXPECT_TRUE(d.Has("BOB.cif"));
    EXPECT_TRUE(d.Has("BOB.mgr"));
    EXPECT_EQ(d.CatalogueOnDisk(), (std::vector<std::string>{"ANN first", "BOB first"}));
    EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"ANN", "BOB"}));
    EXPECT_EQ(d.keys.StepsLeft(), 0u);
}

// Two copies on one working directory: each change of the catalogue keeps the entries the
// other copy made, and each copy lists what the catalogue holds when it shows the file screen.
TEST(CreateFile, TwoCopiesKeepEachOthersEntries)
{
    Desk d;
    d.Lay({{"ANN", {"Amy Adams"}}, {"BOB", {"Bob Brown"}}}, "ANN");
    d.Start();
    filescreentest::SecondCopy other(d, "BOB");
    d.ShowFileScreen();
    EXPECT_FALSE(files::ShowFileList(other.program));

    d.TypeLine("newa");
    EXPECT_TRUE(files::CreateNewFile(d.p()));
    d.TypeLine("newb");
    EXPECT_TRUE(files::CreateNewFile(other.program));
    EXPECT_EQ(d.CatalogueOnDisk(),
              (std::vector<std::string>{"ANN first", "BOB first", "NEWA first", "NEWB first"}));
    EXPECT_TRUE(d.Has("NEWA.cif"));
    EXPECT_TRUE(d.Has("NEWB.cif"));

    // The first copy deletes BOB's entry from a list that did not show NEWB.
    EXPECT_FALSE(files::ShowFileList(other.program));
    EXPECT_EQ(other.program.model.recordCount, 4) << "the file screen shows NEWA";
    EXPECT_FALSE(files::ShowFileList(d.p()));
    EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"ANN", "BOB", "NEWA", "NEWB"}));
    lists::BarDown(d.p());
    d.Answer({"y"});
    EXPECT_FALSE(files::DeleteFileSet(d.p()));
    EXPECT_EQ(d.CatalogueOnDisk(),
              (std::vector<std::string>{"ANN first", "NEWA first", "NEWB first"}));
    EXPECT_EQ(d.keys.StepsLeft(), 0u);
}

// A blank or damaged entry goes with D whether or not a file is open, and nothing else goes.
TEST(DeleteFile, ABlankOrDamagedEntryIsRemoved)
{
    struct Case {
        const char* what;
        std::string open;
        int slot;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"blank, no file open", "", 1, {"A.B first", "ANN first"}},
        {"blank, a file open", "ANN", 1, {"A.B first", "ANN first"}},
        {"damaged, no file open", "", 2, {" first", "ANN first"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.Lay({{"ANN", {"Amy Adams"}}}, c.open);
        // Slot 1 has an empty name, slot 2 a name with a dot in it, and slot 3 is a proper entry
        // that has to survive each case.
        d.dir.Write(records::CatalogueFileName,
                    CatalogueBytes({{"", "first"}, {"A.B", "first"}, {"ANN", "first"}}));
        // A file that matches the damaged name. Removing the entry must not delete it.
        d.dir.Write("A.B.cif", "x");
        d.Start();
        d.ShowFileScreen(c.slot);
        d.Answer({"y"});

        EXPECT_FALSE(files::DeleteFileSet(d.p()));

        EXPECT_EQ(d.CatalogueOnDisk(), c.left);
        // The list in memory has to agree with the disk, or a later write could bring the removed
        // entry back.
        EXPECT_EQ(d.Catalogue(), c.left);
        EXPECT_TRUE(d.Has("ANN.cif"));
        EXPECT_TRUE(d.Has("A.B.cif"));
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

// D where the bar stands on no entry (an empty catalogue: the bar on the empty row where the
// list would start) asks nothing and changes nothing.
TEST(DeleteFile, NothingWhereTheBarIsOnNoEntry)
{
    struct Case {
        const char* what;
        bool catalogueFile; // mlstfn.mlt exists (empty); otherwise it is missing
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        {"an empty catalogue", true, {}},
        {"no catalogue file", false, {}},
        {"after Down and Up", true, {filescreentest::Down, "up"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.Lay({{"ANN", {"Amy Adams"}}}, "ANN");
        if (c.catalogueFile) {
            d.dir.Write(records::CatalogueFileName, "");
        } else {
            std::filesystem::remove(d.dir.path() / records::CatalogueFileName);
        }
        d.Start();
        d.ShowFileScreen();
        for (const auto& move : c.moves) {
            if (move == "up") {
                lists::BarUp(d.p());
            } else {
                lists::BarDown(d.p());
            }
        }
        const std::string before = d.Screen();
        d.keys.Type({"y"});

        EXPECT_FALSE(files::DeleteFileSet(d.p()));

        EXPECT_EQ(d.keys.StepsLeft(), 1u) << "no question waited for a key";
        EXPECT_EQ(d.Screen(), before);
        EXPECT_TRUE(d.Has("ANN.cif"));
        EXPECT_EQ(d.m().currentFile, "ANN");
        EXPECT_EQ(d.m().fileCount, 0);
        EXPECT_EQ(d.p().shell.screen, state::Screen::File);
    }
}

} // namespace
