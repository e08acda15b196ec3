// The byte stream of each label format, the run over the quantities, and the printer check
// before and during a run.
#include "print_screen/labels.h"
#include "printing_fixture.h"
#include "support/keys.h"

#include <algorithm>

namespace printingtest {
namespace {

// The frames presented with `text` on row 14, where the progress boxes show their count.
std::size_t BoxLines(const PrintScreen& s, const std::string& text)
{
    return std::size_t(
        std::count_if(s.boxDisplay.boxLines.begin(), s.boxDisplay.boxLines.end(),
                      [&](const std::string& row) { return row.find(text) != std::string::npos; }));
}

// Being a PrintScreen itself, the fixture lets a test use the rig, the printer and the records as
// its own members. The tests with a table build a new PrintScreen for each case instead, so that
// no offset, line width or unread key is carried over.
class LabelsTest : public ::testing::Test, public PrintScreen {};

TEST_F(LabelsTest, OneAcrossFormatsPrintEveryLabelAtItsHeight)
{
    // The expected bytes leave out the closing codes. A one-across label takes six lines however
    // few are filled: a name and five blank lines, or four lines and two. A card goes on with the
    // phone, two notes and four blank lines, 6 + 3 + 4 = 13.
    struct Case {
        const char* what;
        const char* key;
        std::vector<std::string> fields;
        // A column counted from 1: offset 5 gives four blanks, and 0 prints at the left edge. The
        // blank lines that fill up a label get no such blanks, but the empty note of a card does.
        int offset;
        bool lastNameFirst;
        std::string expected;
    } cases[] = {
        {"a name only: the name, a blank line and four more",
         "1",
         {"Ann Lee"},
         0,
         false,
         L("Ann Lee") + Blank(5)},
        {"a title under the name",
         "1",
         {"John Smith", "1 Main St", "", "Springfield", "Title: Sales Manager"},
         0,
         false,
         L("John Smith") + L("Sales Manager") + L("1 Main St") + L("Springfield") + Blank(2)},
        {"title: alone is an empty title line that counts as filled",
         "1",
         {"Ann", "", "", "", "title:"},
         0,
         false,
         L("Ann") + L("") + Blank(4)},
        {"any other attention after the city line",
         "1",
         {"Ann", "1 Main", "", "Town", "Jane Roe"},
         0,
         false,
         L("Ann") + L("1 Main") + L("Town") + L("Attn:  Jane Roe") + Blank(2)},
        {"every line at the label offset",
         "1",
         {"Ann", "1 Main"},
         5,
         false,
         L(Sp(4) + "Ann") + L(Sp(4) + "1 Main") + Blank(4)},
        {"a last-name-first name printed in natural order",
         "1",
         {"Smith, John"},
         0,
         true,
         L("John Smith") + Blank(5)},
        {"a one-word last-name-first name has no blank before it",
         "1",
         {"Smith"},
         0,
         true,
         L("Smith") + Blank(5)},
        {"condensed print and a blank line first",
         "2",
         {"Ann"},
         0,
         false,
         "\x1b\x0f" + Blank(1) + L("Ann") + Blank(5)},
        {"a card: emphasized, the phone and notes at the offset, four blank lines",
         "4",
         {"Ann", "1 Main", "", "", "", "555-1234", "note a", ""},
         3,
         false,
         "\x1b"
         "E" +
             L(Sp(2) + "Ann") + L(Sp(2) + "1 Main") + Blank(4) + L(Sp(2) + "555-1234") +
             L(Sp(2) + "note a") + L(Sp(2)) + Blank(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintScreen s;
        s.Add(c.fields);
        s.p.shell.labelOffset = c.offset;
        s.m.nameOrder = c.lastNameFirst ? records::NameOrder::Last : records::NameOrder::First;
        s.Keys({c.key});
        print_screen::PrintLabels(s.p);
        EXPECT_EQ(s.printer.output, c.expected + Closing);
        // jobEnds holds the length of the output at the end of each job, so a single entry equal
        // to the whole length means that the closing codes still belong to the job.
        EXPECT_EQ(s.printer.jobEnds, std::vector<std::size_t>{s.printer.output.size()})
            << "one run, one job";
    }
}

TEST_F(LabelsTest, QuantitiesSayHowManyLabelsAndTheCounterCountsThem)
{
    // The quantities 3, 0 and 1 make four labels. Bob's 0 leaves him out without a gap in the
    // numbering.
    Add({"Ann"}, 3);
    Add({"Bob"}, 0);
    Add({"Cy", "1 Main", "", "", "info page"}, 1); // an information entry prints as any other
    // The highlight stands on Bob, who is not printed, so the run has to move through other
    // records and then put it back.
    p.shell.list.currentIndex = 2;
    Keys({"1"});

    print_screen::PrintLabels(p);

    const std::string ann = L("Ann") + Blank(5);
    EXPECT_EQ(printer.output,
              ann + ann + ann + L("Cy") + L("1 Main") + L("Attn:  info page") + Blank(3) + Closing);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(BoxLines(*this, " Printing Address Number " + std::to_string(n) + " "), 1u) << n;
    }
    // Sought without a blank after the number, so that it would also match 50 or 51.
    EXPECT_EQ(BoxLines(*this, " Printing Address Number 5"), 0u);
    EXPECT_EQ(Ticks(), 40u) << "10 ticks after each label";
    EXPECT_EQ(p.shell.list.currentIndex, 2) << "the highlighted record comes back";
    // PrintLabels by itself leaves the quantities alone. PrintFromPrintScreen is what sets them to
    // 0, as the last test of this fixture checks.
    EXPECT_EQ(m.printCounts[1], 3) << "the quantities stay";
    EXPECT_TRUE(std::all_of(p.editBuffers.begin(), p.editBuffers.end(), [](const std::string& b) {
        return b.empty();
    })) << "the print fields are emptied";
}

TEST_F(LabelsTest, SheetRowsPrintEachLabelThreeAcross)
{
    // The condensed codes and one blank line go out once, ahead of the first row.
    const std::string open = "\x1b\x0f" + Blank(1);
    // Each line of a row holds the same text at three columns. Blanks lead up to the wanted
    // column; where the line is already past it, a new line is begun and filled from the left
    // edge, as with tab 5 after the 11 characters of "Annabel Lee". Such extra lines make the row
    // taller.
    struct Case {
        const char* what;
        std::vector<std::string> fields;
        int quantity;
        // The columns count from 1, and one beyond the width of 154 is reduced by it: 200 becomes
        // 46. The second label has passed column 46 by then, so the third goes to a new line after
        // 45 blanks.
        int offset, second, third;
        std::string rows;
    } cases[] = {
        {"the first tabs; three rows for a quantity of 3",
         {"Ann Lee", "1 Main"},
         3,
         0,
         46,
         91,
         [] {
             // Seven letters and 38 blanks are 45 columns, so the second copy starts at 46, and
             // the same again puts the third at 91. "1 Main" is one letter shorter and needs 39
             // blanks.
             const std::string row = L("Ann Lee" + Sp(38) + "Ann Lee" + Sp(38) + "Ann Lee") +
                                     L("1 Main" + Sp(39) + "1 Main" + Sp(39) + "1 Main") + Blank(4);
             // The quantity counts rows here, not labels: 3 gives nine labels.
             return row + row + row;
         }()},
        {"a tab inside the first label's text starts a new line",
         {"Annabel Lee"},
         1,
         0,
         5,
         10,
         L("Annabel Lee") + L(Sp(4) + "Annabel Lee") + L(Sp(9) + "Annabel Lee") + Blank(5)},
        {"tab 0: all three at column 1 of successive lines",
         {"Ann"},
         1,
         0,
         0,
         0,
         L("Ann") + L("Ann") + L("Ann") + Blank(5)},
        {"tab 40: the third label at column 80",
         {"Ann"},
         1,
         0,
         40,
         80,
         L("Ann" + Sp(36) + "Ann" + Sp(37) + "Ann") + Blank(5)},
        {"a column past the line width counts modulo 154",
         {"Ann"},
         1,
         0,
         100,
         200,
         L("Ann" + Sp(96) + "Ann") + L(Sp(45) + "Ann") + Blank(5)},
        {"the offset moves the first label",
         {"Ann"},
         1,
         3,
         46,
         91,
         L(Sp(2) + "Ann" + Sp(40) + "Ann" + Sp(42) + "Ann") + Blank(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintScreen s;
        s.Add(c.fields, c.quantity);
        // The columns are set directly, so the third need not be twice the second, which is what
        // the defaults dialog would make it.
        s.p.shell.labelOffset = c.offset;
        s.p.shell.secondColumnTab = c.second;
        s.p.shell.thirdColumnTab = c.third;
        s.Keys({"3"});
        print_screen::PrintLabels(s.p);
        EXPECT_EQ(s.printer.output, open + c.rows + Closing);
        // The width stays in the shell after the run, where a later run with another format finds
        // it.
        EXPECT_EQ(s.p.shell.printerLineWidth, 154);
    }
}

TEST_F(LabelsTest, TheLineWidthLastsUntilAFormatSetsAnother)
{
    Add({"Ann"});
    p.shell.labelOffset = 100;
    Keys({"1"});
    print_screen::PrintLabels(p);
    // Before any condensed format the line is 80 wide: column 100 is column 20.
    EXPECT_EQ(printer.output, L(Sp(19) + "Ann") + Blank(5) + Closing);

    // Emptied so that the next check sees just the two runs that follow.
    printer.output.clear();
    // One menu key for each run: first the condensed format, then the plain one.
    Keys({"2", "1"});
    print_screen::PrintLabels(p);
    print_screen::PrintLabels(p);
    const std::string label = L(Sp(99) + "Ann") + Blank(5);
    // The second run, with key 1, sends no opening codes and sets no width. Column 100 therefore
    // still lies within the 128 of the condensed format and gets its 99 blanks.
    EXPECT_EQ(printer.output, "\x1b\x0f" + Blank(1) + label + Closing + label + Closing);
    EXPECT_EQ(p.shell.printerLineWidth, 128);
}

TEST_F(LabelsTest, EnvelopesPrintTheReturnAddressTheMailingAddressAndTheTrailer)
{
    struct Case {
        const char* what;
        // The twelve values are the five return address lines, the trailer, the return offset, the
        // mailing offset, the lines to the mailing address, the lines between envelopes, the pause
        // and the lines to the trailer. Both offsets are numbers of blanks, so 2 gives two blanks,
        // whereas a label offset of 2 gives one.
        const char* settingsLine; // mlstfn.prn
        int quantity;
        int pauses; // keys the pause boxes wait for
        // Six lines of return address, the lines to the mailing address, six lines of mailing
        // address, the lines to the trailer, the trailer if there is one, and the lines between
        // envelopes. In the first case that is 6 + 1 + 6 + 1 + 1 + 2 = 17 lines.
        std::string envelope;
        std::uint32_t ticks;
    } cases[] = {
        {"offsets, a return address of four lines, a trailer, no pause",
         "\"Acme Ltd\",\"2 Side St\",\"Suite 4\",\"Town\",\"\",\"Thanks\",2,10,1,2,\"N\",1\r\n", 1,
         0,
         L(Sp(2) + "Acme Ltd") + L(Sp(2) + "2 Side St") + L(Sp(2) + "Suite 4") + L(Sp(2) + "Town") +
             Blank(2) + Blank(1) + L(Sp(10) + "Ann") + L(Sp(10) + "1 Main") + L(Sp(10) + "City") +
             L(Sp(10) + "Attn:  Jane Roe") + Blank(2) + Blank(1) + L("Thanks") + Blank(2),
         90},
        {"a title in the fifth line, no trailer, a pause after every envelope",
         "\"Acme\",\"\",\"\",\"\",\"Title: Boss\",\"\",0,0,1,2,\"y\",3\r\n", 2, 2,
         L("Acme") + L("Boss") + Blank(4) + Blank(1) + L("Ann") + L("1 Main") + L("City") +
             L("Attn:  Jane Roe") + Blank(2) + Blank(3) + Blank(2),
         0},
        {"a capital Y pauses too", "\"A\",\"\",\"\",\"\",\"\",\"\",0,0,0,0,\"Y\",0", 1, 1,
         L("A") + Blank(5) + L("Ann") + L("1 Main") + L("City") + L("Attn:  Jane Roe") + Blank(2),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintScreen s;
        s.rig.dir.Write("mlstfn.prn", c.settingsLine);
        s.Add({"Ann", "1 Main", "", "City", "Jane Roe"}, c.quantity);
        s.Keys({"5"});
        s.PressEnter(5 + 1 + 6); // the return address, the trailer, the settings
        std::vector<std::string> pauseBoxes;
        // The pause follows the last envelope too, so a quantity of 2 needs two keys. Each check
        // is queued before its key, while the box still stands.
        for (int k = 0; k < c.pauses; ++k) {
            s.rig.keys.Check([&] { pauseBoxes.push_back(s.rig.Row(9) + s.rig.Row(14)); });
            s.Keys({" "});
        }
        print_screen::PrintLabels(s.p);

        // ESC E is sent once for the run, not for each envelope. The literal is in two pieces
        // because \x would otherwise take the E as one more hex digit.
        std::string expected = "\x1b"
                               "E";
        for (int k = 0; k < c.quantity; ++k) {
            expected += c.envelope;
        }
        EXPECT_EQ(s.printer.output, expected + Closing);
        // A timer tick is about an eighteenth of a second, so 90 ticks are the 5 seconds an
        // envelope gets. With a pause the key takes the place of the wait and no ticks pass.
        EXPECT_EQ(s.Ticks(), c.ticks * std::uint32_t(c.quantity)) << "5 seconds without a pause";
        ASSERT_EQ(pauseBoxes.size(), std::size_t(c.pauses));
        for (const auto& box : pauseBoxes) {
            EXPECT_NE(box.find(" Pause "), std::string::npos) << box;
            EXPECT_NE(box.find(" Please Check Your Printer "), std::string::npos) << box;
        }
        if (c.pauses == 0) {
            EXPECT_EQ(BoxLines(s, " Printing Envelope Number 1 "), 1u);
        }
    }
}

TEST_F(LabelsTest, QuitAndGivingUpPrintNothing)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        // The answers to the checks in order: the first comes after the menu key, the second just
        // before the run. The opening codes of the format go out between the two, which is why
        // they are all that the third case prints.
        std::deque<bool> readyAnswers;
        std::string expected; // what reached the printer
    } cases[] = {
        {"Q", {"q"}, {}, ""},
        {"ESC at the check after the menu key", {"1", Esc}, {false}, ""},
        {"ESC at the check before the run leaves the menu's codes",
         {"2", Esc},
         {true, false},
         "\x1b\x0f" + Blank(1)},
        {"ESC in the return address of the envelopes",
         {"5", Esc},
         {},
         "\x1b"
         "E"},
        {"the input gone at the menu", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintScreen s;
        s.Add({"Ann"});
        s.Keys(c.keys);
        s.printer.readyAnswers = c.readyAnswers;
        print_screen::PrintLabels(s.p);
        EXPECT_EQ(s.printer.output, c.expected);
        // Bytes that have reached the printer must be ended as a job even if no label followed
        // them. With nothing sent there is no job to end.
        EXPECT_EQ(s.printer.jobEnds.size(), c.expected.empty() ? 0u : 1u);
        // This matters for key 5: ESC in the return address leaves the dialog before the settings
        // are written.
        EXPECT_FALSE(s.rig.dir.Exists("mlstfn.prn"));
    }
}

TEST_F(LabelsTest, ANotReadyPrinterIsAskedAgainUntilItIsReady)
{
    Add({"Ann"});
    // Two failed checks bring up the box twice, so two keys are queued below; the third check lets
    // the run go on.
    printer.readyAnswers = {false, false, true};
    std::vector<std::string> box;
    Keys({"1"});
    // Queued before the first of the two keys, so it reads the first box.
    rig.keys.Check([&] {
        for (int row : {9, 14, 16, 19}) {
            box.push_back(rig.Row(row));
        }
    });
    Keys({" ", testsupport::keys::F1}); // an extended key counts too

    print_screen::PrintLabels(p);

    ASSERT_EQ(box.size(), 4u);
    EXPECT_NE(box[0].find(" Printer Not Ready "), std::string::npos) << box[0];
    EXPECT_NE(box[1].find(" Please Check Your Printer and Try Again. "), std::string::npos);
    EXPECT_NE(box[2].find(" (ESC) To Abort Printing "), std::string::npos);
    EXPECT_NE(box[3].find(" Press Any Key To Continue."), std::string::npos);
    // The label is there once: asking again sends nothing to the printer.
    EXPECT_EQ(printer.output, L("Ann") + Blank(5) + Closing);
}

TEST_F(LabelsTest, EscDuringTheRunStopsAfterTheRecordAndStillCloses)
{
    Add({"Ann"}, 2);
    Add({"Bob"});
    p.shell.list.currentIndex = 2;
    // Ready at the menu and before the run; not ready after the first record.
    printer.readyAnswers = {true, true, false};
    Keys({"4"});
    std::string detailName;
    // Read while the box after the first record is up, when the detail area still shows the record
    // just printed.
    rig.keys.Check([&] { detailName = At(1, 13, 3); });
    Keys({Esc});
    // A copy of the cells, taken before the run draws anything.
    const platform::CellArray before = rig.machine->video.cells;
    // The screen apart from the menu area, which shows the label menu afterwards.
    auto outsideMenu = [&](const platform::CellArray& cells) {
        std::vector<platform::Cell> kept;
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                // Leaves out rows 1 to 8 from column 53 on. The cells are stored row by row, 80 to
                // a row, so row 2, column 1 has index 80.
                if (row > 8 || column < 53) {
                    kept.push_back(cells[std::size_t((row - 1) * 80 + column - 1)]);
                }
            }
        }
        return kept;
    };

    print_screen::PrintLabels(p);

    // The printer is checked after a record, not after each label: both of Ann's cards are out
    // before ESC can count, Bob's is not begun, and the closing codes follow all the same.
    const std::string card = L("Ann") + Blank(5) + L("") + L("") + L("") + Blank(4);
    EXPECT_EQ(printer.output, "\x1b"
                              "E" +
                                  card + card + Closing);
    EXPECT_EQ(printer.jobEnds, std::vector<std::size_t>{printer.output.size()});
    EXPECT_EQ(detailName, "Ann") << "the record printed is shown in the detail area";
    EXPECT_EQ(p.shell.list.currentIndex, 2);
    EXPECT_TRUE(outsideMenu(rig.machine->video.cells) == outsideMenu(before))
        << "the screen is restored";
}

TEST_F(LabelsTest, PInTheMenuChangesTheColumnsAndShowsTheMenuAgain)
{
    Add({"Ann"});
    std::string menuRow7;
    Keys({"p"});
    Text("2");     // the tab: 26 (the field starts with 46, typed over)
    Keys({Enter}); // to the offset
    Text("3");     // the offset: 3
    Keys({Enter}); // saved
    // Reached once the dialog has been left, so it sees the menu drawn again and waiting for a new
    // key.
    rig.keys.Check([&] { menuRow7 = At(7, 53, 27); });
    Keys({"3"});

    print_screen::PrintLabels(p);

    EXPECT_EQ(menuRow7, "(P)rinter Defaults         ");
    EXPECT_EQ(p.shell.secondColumnTab, 26);
    EXPECT_EQ(p.shell.thirdColumnTab, 52);
    EXPECT_EQ(p.shell.labelOffset, 3);
    // Two blanks and "Ann" fill 5 columns and 20 blanks more make 25, so the second copy starts at
    // 26. It ends at 28, and 23 blanks then lead to column 52, twice the tab.
    EXPECT_EQ(printer.output, "\x1b\x0f" + Blank(1) +
                                  L(Sp(2) + "Ann" + Sp(20) + "Ann" + Sp(23) + "Ann") + Blank(5) +
                                  Closing);
}

TEST_F(LabelsTest, TheLabelMenu)
{
    std::vector<std::string> rows;
    std::vector<std::uint8_t> keyAttr, textAttr;
    rig.keys.Check([&] {
        // Column 53 holds the bracket of an entry and column 54 its key, hence the two attributes
        // read for each row.
        for (int row = 1; row <= 8; ++row) {
            rows.push_back(At(row, 53, 28));
            keyAttr.push_back(rig.Attr(row, 54));
            textAttr.push_back(rig.Attr(row, 53));
        }
    });
    Keys({"q"});
    print_screen::PrintLabels(p);
    const std::vector<std::string> expected = {
        "(1) List (4X1:    1-Across) ", "(2) List (3.5X1:  1-Across) ",
        "(3) Sheet (2.5X1: 3-Across) ", "(4) Rotary File Cards       ",
        "    (2.16 X 4:    1-Across) ", "(5) Envelopes               ",
        "(P)rinter Defaults          ", "(Q)uit Without Printing     ",
    };
    EXPECT_EQ(rows, expected);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(textAttr[std::size_t(row)], 0xB0) << "black on light cyan, row " << row + 1;
        // Row 5 carries on the entry of row 4 and has no key, so its column 54 keeps the colour of
        // the text.
        EXPECT_EQ(keyAttr[std::size_t(row)], row == 4 ? 0xB0 : 0xB4)
            << "the key in red, row " << row + 1;
    }
}

TEST_F(LabelsTest, PAfterTheRunGivesThePrintScreenBack)
{
    Add({"Ann"}, 2);
    Add({"Bob"}, 1);
    // Set to a topic other than the expected one, so that the last check can tell that the call
    // changed it.
    p.shell.helpTopic = state::HelpTopic::PrintFromEditScreen;
    Keys({"1"});
    // One level above PrintLabels: after the run it also sets the quantities to 0 and draws the
    // menu of the print screen again.
    print_screen::PrintFromPrintScreen(p);
    EXPECT_EQ(At(2, 53, 27), "(P)rint Labels             ");
    EXPECT_EQ(m.printCounts[1], 0);
    EXPECT_EQ(m.printCounts[2], 0);
    // Where the quantities stand in the list. Blanks in the colour of their own background leave
    // nothing of the old numbers to be seen.
    for (int row = 10; row <= 22; ++row) {
        EXPECT_EQ(At(row, 38, 3), "   ") << row;
        EXPECT_EQ(rig.Attr(row, 38), 0x11) << "blue on blue, row " << row;
    }
    EXPECT_EQ(p.shell.helpTopic, state::HelpTopic::PrintScreen);
}

} // namespace
} // namespace printingtest
