// The custom sort inside the code panel: steps chosen with Space, "!" and R in the tall box,
// run one after the other on the sort screen, with the summary report on request.
#include "codes/custom_sort.h"
#include "codes_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using codestest::Code;
using codestest::Enter;
using codestest::Esc;
using codestest::Screen;
using codestest::Tab;
using codestest::Up;

const std::vector<Code> TwoCodes = {{"Friends", "FRN"}, {"Old", "OLD"}};
// The seventh field holds the codes, and Bob Ray has his second one in the eighth. His lower-case
// "frn" and bracketed "(old)" must match FRN and OLD, so he is found by both codes; Dee Fox has
// neither and stays only when nothing is required.
const std::vector<std::vector<std::string>> People = {
    {"Ann Lee", "", "", "", "", "", "FRN"},
    {"Bob Ray", "", "", "", "", "", "frn", "(old)"},
    {"Cy Young", "", "", "", "", "", "OLD"},
    {"Dee Fox"},
};

// Reads the record list from entry 1 up to recordCount, in list order, so comparing the result
// checks the order as well as the set of people left.
std::vector<std::string> Names(const Screen& s)
{
    std::vector<std::string> names;
    for (int k = 1; k <= s.m.recordCount; ++k) {
        names.push_back(codestest::Trim(s.m.records[std::size_t(k)].PrimaryNameText().Text()));
    }
    return names;
}

TEST(CustomSort, StepsNarrowExcludeAndStartAgain)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys; // after C, before Enter; the highlight starts on FRN
        std::vector<std::string> expected;
    };
    // The steps run in turn on what the step before left. In the first row Space keeps Ann and
    // Bob, then "!" drops Bob, whose eighth field holds the second code. RESET brings all four
    // people back. Space moves the highlight down a row, so Up is needed to choose the same code
    // again.
    const Case cases[] = {
        {"FRN and not OLD", {" ", "!"}, {"Ann Lee"}},
        {"\"1\" excludes as \"!\" does", {" ", "1"}, {"Ann Lee"}},
        {"FRN, RESET, OLD: the second selection replaces the first",
         {" ", "R", " "},
         {"Bob Ray", "Cy Young"}},
        {"the same code twice finds the same records", {" ", Up, " "}, {"Ann Lee", "Bob Ray"}},
        {"no step keeps every record", {}, {"Ann Lee", "Bob Ray", "Cy Young", "Dee Fox"}},
        {"requiring a code after excluding it leaves nothing", {"!", Up, " ", Up, "!"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s(&TwoCodes, People);
        s.rig.keys.Type({"C"});
        s.rig.keys.Type(c.keys);
        s.rig.keys.Type({Enter, "N"});
        std::string afterRun;
        // The check is queued like a key, so it sees the screen after the run but before Tab
        // leaves the panel.
        s.rig.keys.Check([&] { afterRun = s.ScreenText(); });
        s.rig.keys.Type({Tab});
        s.RunFromList();

        EXPECT_EQ(Names(s), c.expected);
        EXPECT_EQ(s.p.shell.screen, state::Screen::Sort);
        // The result is no longer the file TEST: the current name is empty, and the source name
        // remembers where the records came from.
        EXPECT_EQ(s.m.currentFile, "");
        EXPECT_EQ(s.m.sourceFile, "TEST");
        EXPECT_FALSE(s.p.shell.customSortActive);
        EXPECT_EQ(afterRun.find("Custom Sort"), std::string::npos) << "the box is closed";
        EXPECT_NE(afterRun.find("(Enter) Quick Sort"), std::string::npos)
            << "the code panel keeps the keyboard with its own menu";
        EXPECT_EQ(s.rig.printer.output, "") << "no summary was asked for";
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(s.m.codeMarks[std::size_t(k)], 0);
        }
    }
}

TEST(CustomSort, TheBoxShowsTheStepsAndTheCodesTheirMarks)
{
    const std::vector<Code> threeCodes = {{"Friends", "FRN"}, {"Old", "OLD"}, {"Zed", "ZED"}};
    Screen s(&threeCodes, People);
    s.rig.keys.Type({"C", " ", "!"});
    std::string box;
    std::string frnRow;
    std::string oldRow;
    s.rig.keys.Check([&] {
        box = s.ScreenText();
        // Columns 75 to 79 are the last five of the 37-character entry that starts at column 43,
        // where the code stands; a mark is written over it.
        frnRow = s.rig.Text(10, 75, 5);
        oldRow = s.rig.Text(11, 75, 5);
    });
    s.rig.keys.Type({"R"});
    std::string afterReset;
    s.rig.keys.Check([&] { afterReset = s.rig.Text(10, 75, 5) + s.rig.Text(11, 75, 5); });
    s.rig.keys.Type({Esc});
    std::string cancelled;
    s.rig.keys.Check([&] { cancelled = s.ScreenText(); });
    s.rig.keys.Type({Tab});
    const std::string before = s.ScreenText();
    s.RunFromList();

    EXPECT_NE(box.find(" Custom Sort "), std::string::npos);
    EXPECT_NE(box.find("(SPACE) Selects Code"), std::string::npos);
    EXPECT_EQ(frnRow, "  *  ");
    EXPECT_EQ(oldRow, "  !  ");
    EXPECT_EQ(afterReset, "  FRN  OLD") << "RESET takes the marks off";
    EXPECT_EQ(cancelled.find(" Custom Sort "), std::string::npos) << "ESC closes the box";
    EXPECT_NE(cancelled.find("(Enter) Quick Sort"), std::string::npos);
    EXPECT_EQ(Names(s).size(), People.size()) << "a cancelled selection runs nothing";
    EXPECT_EQ(s.p.shell.screen, state::Screen::Edit);
}

TEST(CustomSort, ItemsFillFourColumnsOfTwentyAndTheEightyFirstIsDropped)
{
    Screen s(&TwoCodes, People);
    codes::CustomSelection selection;
    codes::BeginSelection(s.p, selection);
    // One more than fits: four columns of twenty rows hold 80, so the last call must leave the
    // list as it is.
    for (int k = 1; k <= 81; ++k) {
        codes::AddResetStep(s.p, selection);
    }
    EXPECT_EQ(selection.items.size(), 80u);
    // Items fill rows 3 to 22 before moving a column right, so item 21 is back on row 3 and item
    // 40 is on row 3 + 19 = 22.
    EXPECT_EQ(s.rig.Text(3, 2, 5), "RESET") << "item 1, first visit: column 2";
    EXPECT_EQ(s.rig.Text(3, 10, 5), "RESET") << "item 21";
    EXPECT_EQ(s.rig.Text(22, 10, 5), "RESET") << "item 40";
    EXPECT_EQ(s.rig.Text(22, 30, 5), "RESET") << "item 80";
    codes::CancelSelection(s.p, selection);

    codes::BeginSelection(s.p, selection);
    codes::SelectCode(s.p, selection, false);
    EXPECT_EQ(s.rig.Text(3, 3, 3), "FRN")
        << "after a cancel the items start at column 3, inside the frame";
}

TEST(CustomSort, SpaceOnABlankSlotAddsNoStep)
{
    Screen s(&TwoCodes, People);
    codes::CustomSelection selection;
    codes::BeginSelection(s.p, selection);
    // Entry 3 is one past the two codes, so the highlight stands on an empty slot.
    s.Place(3, 12);
    codes::SelectCode(s.p, selection, false);
    codes::SelectCode(s.p, selection, true);
    EXPECT_TRUE(selection.items.empty());
    codes::CancelSelection(s.p, selection);
}

TEST(CustomSort, TheSummaryReportListsEachStep)
{
    Screen s(&TwoCodes, People);
    s.rig.keys.Type({"C", " ", "R", " ", Enter, "Y"});
    s.rig.keys.TypeText("Club");
    s.rig.keys.Type({Enter, Tab});
    s.RunFromList();

    const std::string& out = s.rig.printer.output;
    const auto at = [&](const std::string& text) { return out.find(text); };
    ASSERT_NE(at(std::string(76, '_') + "\r\n\r\n" + std::string(37, ' ') + "Club\r\n\r\n"),
              std::string::npos)
        << out;
    const auto frn = at("Searching for Records Matching   Friends");
    // The title's rule is followed by two line ends and this one by three, so the search cannot
    // stop at the heading.
    const auto reset = at("\r\n\r\n\r\n" + std::string(76, '_') + "\r\n\r\n\r\n");
    const auto old = at("Searching for Records Matching   Old");
    ASSERT_NE(frn, std::string::npos);
    ASSERT_NE(reset, std::string::npos);
    ASSERT_NE(old, std::string::npos);
    EXPECT_LT(frn, reset);
    EXPECT_LT(reset, old);
    // Both selections find two of the four people: Ann and Bob for FRN, then Bob and Cy for OLD.
    EXPECT_NE(at("Found   2   Out of   4   Records   50   %"), std::string::npos);
    EXPECT_EQ(s.rig.printer.jobEnds, std::vector<std::size_t>{out.size()})
        << "the summary is one print run";
    EXPECT_EQ(Names(s), (std::vector<std::string>{"Bob Ray", "Cy Young"}));
}

TEST(CustomSort, NoPrinterCancelsOnlyThePrinting)
{
    Screen s(&TwoCodes, People);
    s.rig.printer.ready = false;
    s.rig.keys.Type({"C", " ", Enter, "Y"});
    s.rig.keys.TypeText("Club");
    // Esc is the one key more than in the test above: it answers for the printer that is not
    // ready, and the sort then still runs.
    s.rig.keys.Type({Enter, Esc, Tab});
    s.RunFromList();
    EXPECT_EQ(s.rig.printer.output, "");
    EXPECT_EQ(Names(s), (std::vector<std::string>{"Ann Lee", "Bob Ray"}));
}

} // namespace
