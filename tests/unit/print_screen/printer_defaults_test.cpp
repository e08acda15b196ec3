// The label columns dialog and the envelope dialog: their texts and fields, the keys that
// move between fields, ESC, and what the envelope dialog keeps in mlstfn.prn.
#include "print_screen/printer_defaults.h"
#include "printing_fixture.h"
#include "records/notices.h"
#include "support/faulty_io.h"
#include "support/recording_notices.h"

namespace printingtest {
namespace {

// The fixture is its own print screen, so the dialog gets its member p, and the values it saves
// are read back from p.shell.
class LabelColumnsTest : public ::testing::Test, public PrintScreen {};

TEST_F(LabelColumnsTest, TheBoxShowsTheTabAndTheOffset)
{
    p.shell.secondColumnTab = 46;
    p.shell.labelOffset = 7;
    std::vector<std::string> rows;
    std::uint8_t valueAttr = 0, blankAttr = 0;
    // The rows are read whole from column 1, so an index is the column less one: substr(34, 3)
    // below is columns 35 to 37, the field of the value.
    rig.keys.Check([&] {
        for (int row : {9, 12, 13, 18, 19}) {
            rows.push_back(At(row, 1, 80));
        }
        valueAttr = rig.Attr(13, 35);
        // The offset 7 fills one cell of the three, which leaves column 37 in the empty part of
        // the field.
        blankAttr = rig.Attr(13, 37);
    });
    Keys({Esc});
    // Taken after the values are set and before the dialog opens, so it holds what the box will
    // cover.
    const platform::CellArray before = rig.machine->video.cells;
    print_screen::EditLabelColumns(p);

    ASSERT_EQ(rows.size(), 5u);
    EXPECT_NE(rows[0].find(" Printer Defaults "), std::string::npos);
    // The caption is 21 characters from column 12 on, so 35 - 13 - 20 = 2 blanks bring the value
    // to column 35. After its three cells, 56 - 20 - 2 - 3 = 31 blanks fill the rest of the row.
    EXPECT_NE(rows[1].find(" Current Default Tab " + Sp(35 - 13 - 20) + "46 " +
                           Sp(56 - 20 - (35 - 13 - 20) - 3)),
              std::string::npos)
        << rows[1];
    EXPECT_EQ(rows[1].substr(34, 3), "46 ");
    EXPECT_NE(rows[2].find(" Current Offset "), std::string::npos);
    EXPECT_EQ(rows[2].substr(34, 3), "7  ");
    EXPECT_NE(rows[3].find("(Enter) To Save Changes    "), std::string::npos);
    EXPECT_NE(rows[4].find("(ESC) Quit Without Changing"), std::string::npos);
    EXPECT_EQ(valueAttr, 0xF0) << "black on bright white";
    EXPECT_EQ(blankAttr, 0xFF) << "the rest of the field bright white on bright white";
    EXPECT_TRUE(rig.machine->video.cells == before) << "the screen is restored";
}

TEST_F(LabelColumnsTest, EnterOnTheOffsetSavesAndEscKeepsTheOldValues)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        // Saving makes the third column twice the tab: 40 gives 80 and an empty tab gives 0. A new
        // screen starts with 46, 0 and 91, and since 91 is not 2 * 46, finding it afterwards shows
        // that nothing was saved.
        int tab, offset, third;
    } cases[] = {
        {"tab 40, offset 5", {"4", "0", Enter, "5", Enter}, 40, 5, 80},
        {"Down moves to the offset too", {"3", Down, "2", Enter}, 36, 2, 72},
        {"ESC after changing the tab", {"4", "0", Enter, Esc}, 46, 0, 91},
        {"Up goes back to the tab, and no higher",
         {Down, "9", Up, Up, "1", Enter, Enter},
         16,
         9,
         32},
        {"an empty tab is 0", {ClearField, Enter, Enter}, 0, 0, 0},
        {"letters are refused", {"a", "5", Enter, Enter}, 56, 0, 112},
        {"the input gone is ESC", {"4", "0"}, 46, 0, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen for each case brings the starting values back. A typed digit replaces the
        // one at the cursor, so "3" turns 46 into 36 and "1" turns it into 16.
        PrintScreen s;
        s.Keys(c.keys);
        print_screen::EditLabelColumns(s.p);
        EXPECT_EQ(s.p.shell.secondColumnTab, c.tab);
        EXPECT_EQ(s.p.shell.labelOffset, c.offset);
        EXPECT_EQ(s.p.shell.thirdColumnTab, c.third);
    }
}

// The dialog goes through three steps: five lines of return address, one trailer and six settings.
// Enter on a field goes on to the next, so 5 + 1 + 6 = 12 of them accept everything, and a check
// queued between two steps sees the step that is then open.
class EnvelopeDialogTest : public ::testing::Test, public PrintScreen {
protected:
    // Leaves the return address, the trailer and the settings as they stand.
    void AcceptAll() { PressEnter(5 + 1 + 6); }
};

TEST_F(EnvelopeDialogTest, AFirstUseShowsTheDefaultsAndWritesThem)
{
    std::vector<std::string> first, trailer, settings;
    std::vector<std::uint8_t> unusedAttr;
    rig.keys.Check([&] {
        first = {At(9, 1, 80), At(12, 1, 80)};
        // The return address uses rows 1 to 5 of the detail area. The rows below it must be
        // blanked out, and they are tested at one column in the left half and one in the right.
        for (int row : {6, 7, 8}) {
            unusedAttr.push_back(rig.Attr(row, 12));
            unusedAttr.push_back(rig.Attr(row, 51));
        }
    });
    // The first line is emptied and Enter then passes the five lines, so the next check finds the
    // trailer box open.
    Keys({ClearField, Enter, Enter, Enter, Enter, Enter});
    rig.keys.Check([&] { trailer = {At(9, 1, 80), At(12, 1, 80)}; });
    Keys({Enter});
    rig.keys.Check([&] {
        for (int row : {9, 12, 13, 14, 19}) {
            settings.push_back(At(row, 1, 80));
        }
    });
    PressEnter(6);

    const auto done = print_screen::AskEnvelopeSettings(p);

    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(*done, records::EnvelopeSettings{});
    // The defaults are written even though nothing was typed. The numbers are the return offset 0,
    // the mailing offset 40, 6 lines to the mailing address, 19 between envelopes, the pause and 5
    // lines to the trailer.
    EXPECT_EQ(rig.dir.Read("mlstfn.prn"), "\"\",\"\",\"\",\"\",\"\",\"\",0,40,6,19,\"N\",5\r\n");

    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0].find(" Envelopes "), std::string::npos);
    EXPECT_NE(first[1].find("Enter The Return Address You Want Printed On the Envelopes."),
              std::string::npos);
    EXPECT_EQ(unusedAttr, std::vector<std::uint8_t>(6, 0xBB)) << "rows 6..8 light cyan";
    ASSERT_EQ(trailer.size(), 2u);
    EXPECT_NE(trailer[1].find("Enter a Trailing Sentence or Phrase."), std::string::npos);
    ASSERT_EQ(settings.size(), 5u);
    EXPECT_NE(settings[0].find(" Printer Defaults "), std::string::npos);
    // Each line of the box with the two values written into it at columns 35 and 67.
    EXPECT_EQ(settings[1].substr(10, 59),
              " Return Address Offset  0     Spacing Between Envelopes 19 ");
    EXPECT_EQ(settings[2].substr(10, 59),
              " Mailing Address Offset 40    Spaces to Trailer         5  ");
    EXPECT_EQ(settings[3].substr(10, 59),
              " Spaces to Mailing Add. 6     Pause Between Envelopes   N  ");
    EXPECT_NE(settings[4].find("(ESC) Quit Without Printing"), std::string::npos);
}

TEST_F(EnvelopeDialogTest, TheFileGivesTheReturnAddressAndTheSettings)
{
    // The five numbers all differ, so two settings read in the wrong order would show in the
    // comparison at the end.
    rig.dir.Write("mlstfn.prn",
                  "\"Acme Ltd\",\"2 Side St\",\"\",\"Town\",\"Title: Boss\",\"With thanks\","
                  "3,30,4,12,\"y\",2\r\n");
    std::vector<std::string> detail;
    std::string trailerRow;
    rig.keys.Check([&] {
        // Each line is shown as the file has it, after one blank. "Title: Boss" keeps its prefix
        // here, which is dropped when the envelope is printed.
        for (int row = 1; row <= 5; ++row) {
            detail.push_back(At(row, 12, 14));
        }
    });
    PressEnter(5);
    // The trailer field is 56 columns wide from column 12 on: the 11 characters of "With thanks"
    // and 45 blanks.
    rig.keys.Check([&] { trailerRow = At(13, 12, 56); });
    PressEnter(1 + 6);

    const auto done = print_screen::AskEnvelopeSettings(p);

    EXPECT_EQ(detail,
              (std::vector<std::string>{" Acme Ltd     ", " 2 Side St    ", "              ",
                                        " Town         ", " Title: Boss  "}));
    EXPECT_EQ(trailerRow, "With thanks" + Sp(45));
    ASSERT_TRUE(done.has_value());
    records::EnvelopeSettings expected;
    expected.returnAddress = {"Acme Ltd", "2 Side St", "", "Town", "Title: Boss"};
    expected.trailer = "With thanks";
    expected.returnOffset = 3;
    expected.mailingOffset = 30;
    expected.linesToMailing = 4;
    expected.linesBetween = 12;
    expected.pause = "y";
    expected.linesToTrailer = 2;
    EXPECT_EQ(*done, expected);
}

TEST_F(EnvelopeDialogTest, TypedSettingsAndThePause)
{
    struct Case {
        const char* what;
        // The pause is the last of the six fields on the screen, reached after five Enters,
        // although the file has it before the lines to the trailer. In the case with Up, two Downs
        // and one Up end on the second field, which takes 25, and five Enters then finish the box.
        std::vector<std::string> keys; // in the settings box
        int returnOffset, mailingOffset;
        // The letter y is kept as typed; n, x and an emptied field all come out as N.
        const char* pause;
        bool completed;
    } cases[] = {
        {"n gives N", {Enter, Enter, Enter, Enter, Enter, "n", Enter}, 0, 40, "N", true},
        {"x gives N", {Enter, Enter, Enter, Enter, Enter, "x", Enter}, 0, 40, "N", true},
        {"an empty pause gives N",
         {Enter, Enter, Enter, Enter, Enter, ClearField, Enter},
         0,
         40,
         "N",
         true},
        {"y stays y", {Enter, Enter, Enter, Enter, Enter, "y", Enter}, 0, 40, "y", true},
        {"numbers typed, Up and Down between fields",
         {"7", Down, Down, Up, "2", "5", Enter, Enter, Enter, Enter, Enter},
         7,
         25,
         "N",
         true},
        // No help file here: a key closes the manual's " File Not Found " box.
        {"F1 opens the manual, then edits the same field again",
         {"7", F1, Esc, "8", Down, Down, Down, Down, Down, Enter},
         8,
         40,
         "N",
         true},
        {"ESC in the settings cancels", {"7", Down, Esc}, 0, 40, "N", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintScreen s;
        // Passes the return address and the trailer, so the keys of the case begin in the settings
        // box.
        s.PressEnter(5 + 1);
        s.Keys(c.keys);
        const auto done = print_screen::AskEnvelopeSettings(s.p);
        ASSERT_EQ(done.has_value(), c.completed);
        EXPECT_EQ(s.rig.dir.Exists("mlstfn.prn"), c.completed) << "written only when completed";
        // A cancelled dialog returns no settings, so there is nothing to compare.
        if (done) {
            EXPECT_EQ(done->returnOffset, c.returnOffset);
            EXPECT_EQ(done->mailingOffset, c.mailingOffset);
            EXPECT_EQ(done->pause, c.pause);
        }
    }
}

TEST_F(EnvelopeDialogTest, EscInTheReturnAddressCancelsButNotInTheTrailer)
{
    {
        PrintScreen s;
        s.rig.dir.Write("mlstfn.prn", "\"Old\",\"\",\"\",\"\",\"\",\"\",0,40,6,19,\"N\",5\r\n");
        // ESC comes on the second line, after the first was accepted, and still cancels the whole
        // dialog: the file keeps its old text and the screen comes back.
        s.Keys({Enter, Esc});
        const platform::CellArray before = s.rig.machine->video.cells;
        EXPECT_FALSE(print_screen::AskEnvelopeSettings(s.p).has_value());
        EXPECT_EQ(s.rig.dir.Read("mlstfn.prn"),
                  "\"Old\",\"\",\"\",\"\",\"\",\"\",0,40,6,19,\"N\",5\r\n");
        EXPECT_TRUE(s.rig.machine->video.cells == before) << "the screen is restored";
    }
    {
        PrintScreen s;
        s.PressEnter(5);
        s.Text("Bye");
        // In the trailer ESC keeps what was typed and goes on to the settings, so six more Enters
        // are needed to finish.
        s.Keys({Esc});
        s.PressEnter(6);
        const auto done = print_screen::AskEnvelopeSettings(s.p);
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(done->trailer, "Bye");
    }
}

TEST_F(EnvelopeDialogTest, TheReturnAddressIsNotPutInNameOrder)
{
    // With this order in force a person's name would be rearranged. The dialog must take the
    // return address as typed and set the order back when it is done.
    m.nameOrder = records::NameOrder::Last;
    Text("Acme Trading");
    PressEnter(5 + 1 + 6);
    const auto done = print_screen::AskEnvelopeSettings(p);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->returnAddress[0], "Acme Trading");
    EXPECT_EQ(m.nameOrder, records::NameOrder::Last) << "the order comes back";
    EXPECT_EQ(p.shell.helpTopic, state::HelpTopic::Envelopes);
}

TEST_F(EnvelopeDialogTest, ADoubleQuoteCannotBeTyped)
{
    // The file puts its texts between double quotes, so a quote inside a text would break up the
    // line. The key is refused and the letters around it are kept.
    Text("Acme \"Best\"");
    PressEnter(5);
    Text("Say \"hi\"");
    PressEnter(1 + 6);
    const auto done = print_screen::AskEnvelopeSettings(p);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->returnAddress[0], "Acme Best");
    EXPECT_EQ(done->trailer, "Say hi");
    // Two quotes in the return address and two in the trailer.
    EXPECT_EQ(boxDisplay.bells, 4) << "each refused with the bell";
    EXPECT_EQ(rig.dir.Read("mlstfn.prn"),
              "\"Acme Best\",\"\",\"\",\"\",\"\",\"Say hi\",0,40,6,19,\"N\",5\r\n");
}

TEST(EnvelopeDialogWriteTest, AFailedWriteIsToldAndTheOldFileStays)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    testsupport::RigOptions options;
    options.io = io;
    PrintScreen s(options);
    // The text the file must still have, to the byte, after the failed write.
    const std::string old = "\"Old\",\"\",\"\",\"\",\"\",\"\",0,40,6,19,\"N\",5\r\n";
    s.rig.dir.Write("mlstfn.prn", old);
    auto notices = std::make_unique<testsupport::RecordingNotices>();
    // Taken before the move below. The object stays on the heap, so the reference holds for as
    // long as the print screen owns the notices.
    auto& told = notices->told;
    s.p.notices = std::move(notices);
    // Set after the old file is in place, so the write at the end of the dialog is the one that
    // fails.
    io->noCreateDirectory = s.rig.dir.path().string();
    s.Text("New");
    s.PressEnter(5 + 1 + 6);

    const auto done = print_screen::AskEnvelopeSettings(s.p);

    // The failed write is reported but does not cancel: the settings are returned as after a good
    // write.
    ASSERT_TRUE(done.has_value()) << "the envelopes still print with what was typed";
    EXPECT_EQ(done->returnAddress[0], "New") << "typed over the old line";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, testsupport::Notice::Kind::FileError);
    EXPECT_EQ(told[0].path, "mlstfn.prn");
    EXPECT_EQ(told[0].direction, records::Direction::Write);
    // The old file is still whole, so the next use of the dialog would start from "Old" again.
    EXPECT_EQ(s.rig.dir.Read("mlstfn.prn"), old);
}

} // namespace
} // namespace printingtest
