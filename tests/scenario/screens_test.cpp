// The screen state machine of the command loop on the headless machine: edit, sort, print,
// the category list and the report field list, with the files on disk.
#include "platform/keyboard.h"
#include "shell/run_program.h"
#include "support/keys.h"
#include "support/rig.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using testsupport::MakeRecord;
using testsupport::Rig;

using namespace testsupport::keys;

// The order and contents matter to the tests below: Bob is the second record, the one they delete
// or overwrite, and Cleo is the third, the one whose last text starts with "info", which makes her
// an information entry. Values left out at the end of a MakeRecord list belong to the later fields
// of the record.
std::vector<records::ContactRecord> ThreeRecords()
{
    return {MakeRecord({"Anne Archer", "1 Main St", "", "Springfield, IL"}),
            MakeRecord({"Bob Baker", "", "", "", "Acme Corporation"}),
            MakeRecord({"Cleo Cole", "", "", "", "", "", "", "info: board"})};
}

// Copies of screen text taken while the program runs. They are strings of their own because the
// screen is drawn over as soon as the script goes on, while the expectations are checked after
// RunProgram has returned.
struct Seen {
    std::string header, status, title, counter, panelRow1, row10;
};

// The arguments of Text are row, column and width, and the result keeps its trailing blanks, so
// expected values must be padded to the full width. The order here must follow the members of
// Seen: all are strings, so a swapped pair would still compile.
Seen Look(const Rig& rig)
{
    return {rig.Text(9, 16, 8),  rig.Text(23, 50, 25), rig.Text(23, 36, 13),
            rig.Text(9, 30, 10), rig.Text(1, 53, 27),  rig.Text(10, 1, 37)};
}

// The script is queued first and runs inside RunProgram. Each Check callback is called when the
// script reaches its place, so it sees the screen as the keys before it left it. The callbacks
// capture by reference, so the variables they fill must be declared outside them and outlive the
// run.
TEST(ScreensScenario, SortScreenParksTheFileAndQBringsItBack)
{
    Rig rig;
    testsupport::WriteStartSet(rig, "MAIL", ThreeRecords());
    Seen edit, sort, back;
    rig.keys.Type({"x"});
    rig.keys.Check([&] { edit = Look(rig); });
    rig.keys.Type({"s"});
    rig.keys.Check([&] {
        sort = Look(rig);
        // The search result may change in memory; Q must bring the file back from disk.
        rig.program->model.records[1].PrimaryNameText().Assign("CHANGED");
        // If Q kept the list in memory, the counter would read 1 / 1 afterwards. The 1 / 3
        // expected below can only come from reading the file again.
        rig.program->model.recordCount = 1;
    });
    rig.keys.Type({"q"});
    rig.keys.Check([&] { back = Look(rig); });
    // Esc and the answer n end the program by its normal exit. A script that stopped before them
    // would count as a lost terminal, which takes another way out.
    rig.keys.Type({Esc, "n"});
    shell::RunProgram(*rig.program);

    EXPECT_EQ(edit.header, "MAIL    ");
    EXPECT_EQ(edit.counter, " 1 / 3    ");
    EXPECT_EQ(edit.title, "EDIT SCREEN  ");
    // While the sort screen is up the file has no name in the header; the status line names it as
    // the source instead. After Q the name is back in the header.
    EXPECT_EQ(sort.header, "        ");
    EXPECT_EQ(sort.status, "Source Filename  MAIL    ");
    EXPECT_EQ(sort.title, "SORT SCREEN  ");
    EXPECT_EQ(sort.panelRow1, "(F)ind And Replace / Edit  ");
    EXPECT_EQ(back.header, "MAIL    ");
    EXPECT_EQ(back.title, "EDIT SCREEN  ");
    EXPECT_EQ(back.counter, " 1 / 3    ");
    EXPECT_EQ(back.row10.substr(0, 11), "Anne Archer");
}

// Three lists are read from the same cells, column 38 from row 10 down: the label counts typed one
// by one, the counts after the fill, and the on and off flags of the report fields.
TEST(ScreensScenario, PrintScreenLabelCountsAndTheReportFieldList)
{
    Rig rig;
    testsupport::WriteStartSet(rig, "MAIL", ThreeRecords());
    std::string counts, filled, flags, listCounter, printTitle;
    rig.keys.Type({"x", "p"});
    rig.keys.Check([&] { printTitle = rig.Text(23, 36, 12); });
    rig.keys.Type({Enter, "3", Enter}); // the offered 1 is typed over
    // Two cells of three characters are joined, so "3     " means a 3 in the first row and nothing
    // in the second: the typed digit replaced the offered 1 instead of making 13 or 31.
    rig.keys.Check([&] { counts = rig.Text(10, 38, 3) + rig.Text(11, 38, 3); });
    // The fill with 2 reaches all three rows, the first one included, whose 3 is replaced.
    rig.keys.Type({Down, Enter, "f", Enter, "2", Enter});
    rig.keys.Check(
        [&] { filled = rig.Text(10, 38, 3) + rig.Text(11, 38, 3) + rig.Text(12, 38, 3); });
    rig.keys.Type({"c", Enter, Enter, Up});
    rig.keys.Check([&] {
        flags = rig.Text(10, 38, 3) + rig.Text(11, 38, 3) + rig.Text(12, 38, 3);
        listCounter = rig.Text(9, 30, 10);
    });
    // The first q closes the field list and the second the print screen. The check of the final
    // screen at the end of the test relies on both having been taken before Esc.
    rig.keys.Type({"q", "q", Esc, "n"});
    shell::RunProgram(*rig.program);

    EXPECT_EQ(printTitle, "PRINT SCREEN");
    EXPECT_EQ(counts, "3     ");
    EXPECT_EQ(filled, "2  2  2  ");
    EXPECT_EQ(flags, "on on off");
    EXPECT_EQ(listCounter.substr(0, 9), std::string(9, ' '));
    EXPECT_EQ(rig.program->shell.screen, state::Screen::Edit);
}

// The list index counts from 1 and the first label is in row 10, so label n is in row 9 + n. Ten
// Downs are more than either list has room for: from index 1, eight of them reach 9, in row 18,
// and the other two must change nothing.
TEST(ScreensScenario, CategoryListBarStopsAtItsLastLabel)
{
    Rig rig;
    testsupport::WriteStartSet(rig, "MAIL", ThreeRecords());
    std::string label9, label8;
    int index9 = 0;
    rig.keys.Type({"x", "s", "r"});
    for (int k = 0; k < 10; ++k) {
        rig.keys.Type({Down});
    }
    rig.keys.Check([&] {
        label9 = rig.Text(18, 1, 22);
        index9 = rig.program->shell.list.currentIndex;
    });
    rig.keys.Type({"p", "s", "q"}); // P and S do nothing in the list; Q closes it
    rig.keys.Type({"f"});
    for (int k = 0; k < 10; ++k) {
        rig.keys.Type({Down});
    }
    // The list opened with F is one label shorter, so its last label is in row 17.
    rig.keys.Check([&] { label8 = rig.Text(17, 1, 22); });
    rig.keys.Type({"q", "q", Esc, "n"});
    shell::RunProgram(*rig.program);
    EXPECT_EQ(label9, "Additional information");
    EXPECT_EQ(index9, 9);
    EXPECT_EQ(label8, "Notes / Codes (Line 2)");
}

// TypeAhead has both keys waiting at once, unlike Type, whose keys each count. The bar starts at
// index 1, so one move gives 2; a second one would give 3.
TEST(ScreensScenario, DoublePressOfDownMovesOnce)
{
    Rig rig;
    testsupport::WriteStartSet(rig, "MAIL", ThreeRecords());
    int index = 0;
    rig.keys.Type({"x"});
    rig.keys.TypeAhead({Down, Down});
    rig.keys.Check([&] { index = rig.program->shell.list.currentIndex; });
    rig.keys.Type({Esc, "n"});
    shell::RunProgram(*rig.program);
    EXPECT_EQ(index, 2);
}

// Switching the order rewrites the names themselves, on the screen and in the file, and the
// catalogue entry keeps the order chosen.
TEST(ScreensScenario, SwitchingTheNameOrderSavesNamesAndCatalogue)
{
    Rig rig;
    testsupport::WriteStartSet(rig, "MAIL", ThreeRecords());
    std::string row10, panelRow5;
    rig.keys.Type({"x", "o"});
    rig.keys.Check([&] {
        row10 = rig.Text(10, 1, 14);
        panelRow5 = rig.Text(5, 53, 27);
    });
    rig.keys.Type({Esc, "n"});
    shell::RunProgram(*rig.program);
    EXPECT_EQ(row10, "Archer, Anne  ");
    EXPECT_EQ(panelRow5, "(O)rder  (Last Word)       ");
    const std::string cif = rig.dir.Read("MAIL.cif");
    // A record takes 296 bytes in the .cif file, so three take 888 and the second starts at offset
    // 296.
    ASSERT_EQ(cif.size(), 3u * 296);
    EXPECT_EQ(cif.substr(0, 12), "Archer, Anne");
    EXPECT_EQ(cif.substr(296, 10), "Baker, Bob");
    const std::string catalogue = rig.dir.Read("mlstfn.mlt");
    // One catalogue entry takes 68 bytes. The file name fills its first 8, blanks included, so the
    // word for the name order starts at offset 8.
    ASSERT_EQ(catalogue.size(), 68u);
    EXPECT_EQ(catalogue.substr(8, 4), "last");
}

TEST(ScreensScenario, ReviewOfAnInformationEntryWaitsForAKey)
{
    Rig rig;
    testsupport::WriteStartSet(rig, "MAIL", ThreeRecords());
    std::string prompt, detail;
    // The two Downs put the bar on Cleo, the information entry; Enter then shows her and waits.
    rig.keys.Type({"x", "s", Down, Down, Enter});
    rig.keys.Check([&] {
        prompt = rig.Text(4, 53, 27);
        detail = rig.Text(1, 13, 9);
    });
    // This key is used up by the waiting prompt. Without it the q that follows would be, and the
    // sort screen would stay open.
    rig.keys.Type({"z"});
    rig.keys.Type({"q", Esc, "n"});
    shell::RunProgram(*rig.program);
    EXPECT_EQ(prompt, "(Press any key to continue)");
    EXPECT_EQ(detail, "Cleo Cole");
}

} // namespace

namespace {

// A file with no records is shown as 1 / 1, the one being a blank record. Giving up an addition
// with Esc must leave that count alone, and a finished addition must replace the blank instead of
// standing beside it.
TEST(ScreensScenario, AddingToANewFileTakesThePlaceOfItsBlankRecord)
{
    Rig rig;
    rig.dir.Write("mlstfn.dnf", "\"MAIL\",\"C:\",1\r\n"); // MAIL.cif does not exist yet
    std::string counter, counterAfterEsc;
    rig.keys.Type({"x"});
    rig.keys.Check([&] { counter = rig.Text(9, 30, 7); });
    rig.keys.Type({"a", Esc});
    rig.keys.Check([&] { counterAfterEsc = rig.Text(9, 30, 7); });
    rig.keys.Type({"a"});
    rig.keys.TypeText("Zed Zulu");
    // One Enter ends the name and seven more pass the other fields, which stay empty.
    for (int k = 0; k < 8; ++k) {
        rig.keys.Type({Enter});
    }
    rig.keys.Type({Esc, "n"});
    shell::RunProgram(*rig.program);
    EXPECT_EQ(counter, " 1 / 1 ");
    EXPECT_EQ(counterAfterEsc, " 1 / 1 ");
    const std::string cif = rig.dir.Read("MAIL.cif");
    // One record only; had the blank one been kept, the file would have 592 bytes.
    ASSERT_EQ(cif.size(), 296u);
    EXPECT_EQ(cif.substr(0, 8), "Zed Zulu");
}

} // namespace

namespace {

// The way out is taken twice: the first time the save fails and the user stays, the second time
// the file can be written again and the program ends.
TEST(ScreensScenario, AFailedSaveAtExitKeepsTheProgramOnTheEditScreen)
{
    Rig rig;
    testsupport::WriteStartSet(rig, "MAIL", ThreeRecords());
    std::string title, errorLine, choiceLine, afterChoice;
    bool unsaved = false;
    rig.keys.Type({"x", Down, "d", "y"}); // delete Bob Baker: the set has a change
    rig.keys.Check([&] {
        // The data file cannot be written any more: its name is now a directory.
        std::filesystem::remove(rig.dir.path() / "MAIL.cif");
        std::filesystem::create_directory(rig.dir.path() / "MAIL.cif");
    });
    rig.keys.Type({Esc, "n"});
    rig.keys.Check([&] { errorLine = rig.Text(8, 10, 30); });
    rig.keys.Type({"z"}); // dismisses the error box
    rig.keys.Check([&] { choiceLine = rig.Text(12, 10, 61); });
    rig.keys.Type({"n"}); // not leaving without saving: back to the edit screen
    rig.keys.Check([&] {
        title = rig.Text(23, 36, 11);
        afterChoice = rig.Text(12, 10, 61);
        unsaved = rig.program->model.unsavedChanges;
        // The directory has to go before the second exit, or that save would fail as well.
        std::filesystem::remove(rig.dir.path() / "MAIL.cif");
    });
    rig.keys.Type({Esc, "n"});
    shell::RunProgram(*rig.program);

    EXPECT_NE(errorLine.find("File Error"), std::string::npos) << errorLine;
    EXPECT_NE(choiceLine.find("The List could not be saved."), std::string::npos) << choiceLine;
    EXPECT_EQ(title, "EDIT SCREEN");
    EXPECT_EQ(afterChoice.find("could not be saved"), std::string::npos) << afterChoice;
    EXPECT_TRUE(unsaved);
    // A lost terminal also saves the records, so the file alone would not prove that the second
    // exit worked. This shows that the program ended by its keys and not because the script ran
    // out.
    EXPECT_FALSE(rig.keys.HungUp()) << "the second exit ended the program";
    const std::string cif = rig.dir.Read("MAIL.cif");
    ASSERT_EQ(cif.size(), 2u * 296) << "the second exit saved the two records kept";
    // With Bob deleted, Cleo has moved up to the second place, at offset 296.
    EXPECT_EQ(cif.substr(296, 9), "Cleo Cole");
}

} // namespace

namespace {

// The terminal goes away (the key script ends) with unsaved records: they are saved without
// a question, under the file's own name or, for a list without a name, as RESCUE01.
TEST(ScreensScenario, HangUpSavesWithoutAQuestion)
{
    struct Case {
        const char* name;
        bool named;
        const char* expectedFile;
    };
    const Case cases[] = {{"named file", true, "MAIL.cif"},
                          {"list without a name", false, "RESCUE01.cif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        if (c.named) {
            testsupport::WriteStartSet(rig, "MAIL", {});
        }
        rig.keys.Type({"x", "a"});
        rig.keys.TypeText("Hana Hill");
        for (int k = 0; k < 8; ++k) {
            rig.keys.Type({Enter});
        }
        // The script has no Esc, so it runs out right after the record is finished, while the
        // record is still unsaved.
        shell::RunProgram(*rig.program);
        const std::string cif = rig.dir.Read(c.expectedFile);
        ASSERT_EQ(cif.size(), 296u);
        EXPECT_EQ(cif.substr(0, 9), "Hana Hill");
        if (!c.named) {
            EXPECT_EQ(rig.dir.Read("mlstfn.mlt").substr(0, 8), "RESCUE01");
        }
    }
}

} // namespace

namespace {

// The name typed in small letters is stored and shown in capitals. Creating a file opens it at
// once on the edit screen, so F is needed again to see both names in the list.
TEST(ScreensScenario, FileScreenCreatesAndOpensFiles)
{
    Rig rig;
    testsupport::WriteStartSet(rig, "MAIL", ThreeRecords());
    std::string fileTitle, fileRow10, created, list, reopened, reopenedRow;
    rig.keys.Type({"x", "f"});
    rig.keys.Check([&] {
        fileTitle = rig.Text(23, 36, 11);
        fileRow10 = rig.Text(10, 1, 8);
    });
    rig.keys.Type({"c"});
    rig.keys.TypeText("new");
    rig.keys.Type({Enter});
    rig.keys.Check([&] { created = rig.Text(9, 16, 8) + rig.Text(23, 36, 11); });
    rig.keys.Type({"f"});
    rig.keys.Check([&] { list = rig.Text(10, 1, 8) + rig.Text(11, 1, 8); });
    rig.keys.Type({Enter}); // the bar is on MAIL
    rig.keys.Check([&] {
        reopened = rig.Text(9, 16, 8) + rig.Text(9, 30, 7);
        reopenedRow = rig.Text(10, 1, 11);
    });
    rig.keys.Type({Esc, "n"});
    shell::RunProgram(*rig.program);

    EXPECT_EQ(fileTitle, "FILE SCREEN");
    EXPECT_EQ(fileRow10, "MAIL    ");
    EXPECT_EQ(created, "NEW     EDIT SCREEN");
    EXPECT_EQ(list, "MAIL    NEW     ");
    EXPECT_EQ(reopened, "MAIL     1 / 3 ");
    EXPECT_EQ(reopenedRow, "Anne Archer");
    EXPECT_TRUE(rig.dir.Exists("NEW.cif"));
    // The new file has its own entry of 68 bytes beside the one of MAIL, 136 in all.
    EXPECT_EQ(rig.dir.Read("mlstfn.mlt").size(), 2u * 68);
}

// Nothing was searched for, so the result saved is the whole list of three. After the save, Q
// opens COPY, since the result now belongs to that file and no longer to MAIL.
TEST(ScreensScenario, ASavedSearchResultOpensAsTheNewFile)
{
    Rig rig;
    testsupport::WriteStartSet(rig, "MAIL", ThreeRecords());
    std::string header;
    rig.keys.Type({"x", "s", "s"});
    rig.keys.TypeText("copy");
    rig.keys.Type({Enter, "q"});
    rig.keys.Check([&] { header = rig.Text(9, 16, 8) + rig.Text(9, 30, 7); });
    rig.keys.Type({Esc, "n"});
    shell::RunProgram(*rig.program);
    EXPECT_EQ(header, "COPY     1 / 3 ");
    EXPECT_EQ(rig.dir.Read("COPY.cif").size(), 3u * 296);
}

} // namespace

namespace {

// A copy made on the empty slot below the list has no source: a new information entry made
// that way gets its own page editor, and its page reaches the .inf file.
TEST(ScreensScenario, ACopyOnTheEmptySlotGetsItsOwnPage)
{
    Rig rig;
    testsupport::WriteStartSet(rig, "MAIL", ThreeRecords());
    state::Screen mode = state::Screen::Edit;
    // The two Downs reach Cleo, the last record. Deleting her leaves two records with the bar on
    // the slot below them, and c is pressed there.
    rig.keys.Type({"x", Down, Down, "d", "y", "c"});
    rig.keys.TypeText("Dan Dee");
    // Seven Enters lead from the name to the last field, where a text starting with "info" makes
    // the entry one with a page.
    for (int k = 0; k < 7; ++k) {
        rig.keys.Type({Enter});
    }
    rig.keys.TypeText("info new");
    rig.keys.Type({Enter});
    rig.keys.Check([&] { mode = rig.program->shell.screen; });
    rig.keys.TypeText("page text");
    for (int k = 0; k < 12; ++k) {
        rig.keys.Type({Enter});
    }
    rig.keys.Type({Esc, "n"});
    shell::RunProgram(*rig.program);
    EXPECT_EQ(mode, state::Screen::Info);
    const std::string inf = rig.dir.Read("MAIL.inf");
    // One page takes 997 bytes: 37 for the name it belongs to, then its text. A single page also
    // shows that none is left for the deleted entry.
    ASSERT_EQ(inf.size(), 997u);
    EXPECT_EQ(inf.substr(37, 9), "page text");
}

} // namespace
