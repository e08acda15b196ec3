/*
 * Compares the menu area in the top right corner of the screen, rows 1 to 8 and columns 53 to 80,
 * with a table of expected lines. The screen is first filled with marks, so leftovers inside the
 * area and writes outside it both show up. Cases supplies a panel, its conditions and its lines;
 * the first test draws each one and checks characters and attributes cell by cell. The other tests
 * cover clearing the area and drawing through a changed colour table.
 */
#include "console/menu_panel.h"
#include "console_fixture.h"
#include "support/rig.h"

#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace {

using console::Panel;
using console::PanelConditions;
using consoletest::Fill;
using testsupport::Rig;

constexpr std::uint8_t MenuText = 0xB0;  // black on light cyan
constexpr std::uint8_t MenuLabel = 0xB4; // red on light cyan

// An expected row of the area. The label is the part drawn in the label colour and must stand
// directly after the text's first character, as "ESC" does in "(ESC) Exit Program". The views
// point at string literals, which outlive the table.
struct Line {
    int row;
    std::string_view text;
    std::string_view label;
};

// One panel under one set of conditions. The three condition words are, in order, the screen, an
// on/off entry word and the word order; a panel's lines may depend on some of them or on none.
struct Case {
    const char* name;
    Panel panel;
    PanelConditions conditions;
    std::vector<Line> lines; // rows not listed are blank
};

// Built on the first call and returned by reference, so the lines are put together once and stay
// valid for the loop over them.
const std::vector<Case>& Cases()
{
    // Row 5 is left out because its text depends on the word order; the cases for the main panel
    // add it.
    static const std::vector<Line> mainCommon = {
        {1, "(A)dd A New Record         ", "A"},   {2, "(C)opy A Record            ", "C"},
        {3, "(D)elete A Record          ", "D"},   {4, "(F)ile Options             ", "F"},
        {6, "(P)rint Options            ", "P"},   {7, "(S)ort Options             ", "S"},
        {8, "(ESC) Exit Program         ", "ESC"},
    };
    // Takes the list by value, so the shared base is not changed by adding a row. The new line
    // goes to the end whatever its row, which is fine because the test looks lines up by row
    // number and not by position.
    auto withLine = [](std::vector<Line> lines, Line extra) {
        lines.push_back(extra);
        return lines;
    };
    const Line codesTab = {7, "(TAB) or Left Arrow Key    ", "TAB"};
    const Line codesExits = {8, "        Exits              ", ""};
    // Leaves row 5 open as well: the entry word "on" puts Quick Sort there and "off" puts Insert
    // Code.
    const std::vector<Line> codesEdit = {
        {1, "(A)dd New Code             ", "A"},
        {2, "(C)ustom Sort              ", "C"},
        {3, "(D)elete Code              ", "D"},
        {4, "(E)dit Code                ", "E"},
        codesTab,
        codesExits,
    };
    // Shared by two cases: the list on the edit screen, and the sort screen, where it appears even
    // though the entry word is "off".
    const Line quickSort = {5, "(Enter) Quick Sort         ", "Enter"};

    static const std::vector<Case> cases = {
        {"Main, last word order",
         Panel::Main,
         {"edit", "off", "last"},
         withLine(mainCommon, {5, "(O)rder  (Last Word)       ", "O"})},
        {"Main, first word order",
         Panel::Main,
         {"edit", "off", "first"},
         withLine(mainCommon, {5, "(O)rder  (First Word)      ", "O"})},
        {"Main, no order word",
         Panel::Main,
         {},
         withLine(mainCommon, {5, "(O)rder  (First Word)      ", "O"})},
        {"Editor on the edit screen",
         Panel::Editor,
         {"edit", "", ""},
         {{5, "(TAB) Toggles Quick Codes  ", "TAB"},
          {7, "(Enter) Save Changes       ", "Enter"},
          {8, "(ESC) Quit Without Saving  ", "ESC"}}},
        {"Editor on the sort screen",
         Panel::Editor,
         {"sort", "", ""},
         {{7, "(Enter) Save Changes       ", "Enter"}, {8, "(ESC) Quit Without Saving  ", "ESC"}}},
        {"SortMode",
         Panel::SortMode,
         {},
         {{1, "(F)ind And Replace / Edit  ", "F"},
          {2, "(P)rint Options            ", "P"},
          {3, "(S)ave File                ", "S"},
          {4, "(R)e-sort / Sort List      ", "R"},
          {7, "(Enter) Review             ", "Enter"},
          {8, "(Q)uit - Back To EDIT      ", "Q"}}},
        {"PrintMode",
         Panel::PrintMode,
         {},
         {{1, "(C)ustom Print             ", "C"},
          {2, "(P)rint Labels             ", "P"},
          {3, "(S)ort Options             ", "S"},
          {7, "(Enter) Selects # To Print ", "Enter"},
          {8, "(Q)uit - Back To EDIT      ", "Q"}}},
        {"FileMode",
         Panel::FileMode,
         {},
         {{1, "(C)reate New File          ", "C"},
          {2, "(D)elete File              ", "D"},
          {3, "(F)ile Defaults            ", "F"},
          {4, "(M)erge File               ", "M"},
          {7, "(Enter) Select New File    ", "Enter"},
          {8, "(Q)uit - Back To EDIT      ", "Q"}}},
        {"Category",
         Panel::Category,
         {},
         {{7, "(Enter) Select Catagory    ", "Enter"}, {8, "(Q)uit                     ", "Q"}}},
        {"Report",
         Panel::Report,
         {},
         {{1, "(P)rints Report            ", "P"},
          {7, "(Enter) Selects            ", "Enter"},
          {8, "(Q)uit                     ", "Q"}}},
        {"LabelType",
         Panel::LabelType,
         {},
         {{1, "(1) List (4X1:    1-Across)", "1"},
          {2, "(2) List (3.5X1:  1-Across)", "2"},
          {3, "(3) Sheet (2.5X1: 3-Across)", "3"},
          {4, "(4) Rotary File Cards      ", "4"},
          {5, "    (2.16 X 4:    1-Across)", ""},
          {6, "(5) Envelopes              ", "5"},
          {7, "(P)rinter Defaults         ", "P"},
          {8, "(Q)uit Without Printing    ", "Q"}}},
        {"Codes from the list", Panel::Codes, {"edit", "on", ""}, withLine(codesEdit, quickSort)},
        {"Codes from the editor",
         Panel::Codes,
         {"edit", "off", ""},
         withLine(codesEdit, {5, "(Enter) Insert Code        ", "Enter"})},
        {"Codes, entry word empty", Panel::Codes, {"edit", "", ""}, codesEdit},
        {"Codes on the sort screen",
         Panel::Codes,
         {"sort", "off", ""},
         {{2, "(C)ustom Sort              ", "C"}, quickSort, codesTab, codesExits}},
        {"Codes on another screen", Panel::Codes, {"print", "on", ""}, {codesTab, codesExits}},
        {"CodeEdit",
         Panel::CodeEdit,
         {},
         {{7, "(Enter) Save Changes       ", "Enter"}, {8, "(ESC) Quit Without Saving  ", "ESC"}}},
        {"CustomSort",
         Panel::CustomSort,
         {},
         {{1, "(SPACE) Selects Code       ", "SPACE"},
          {2, "(!)Selects Exclusive Search", "!"},
          {3, "(R)esets List              ", "R"},
          {5, "(Enter) Begins Custom Sort ", "Enter"},
          {7, "(TAB) or Left Arrow Key or ", "TAB"},
          {8, "      Esc Exits            ", ""}}},
        {"Replace",
         Panel::Replace,
         {},
         {{1, "(R)eplace                 ", "R"}, {2, "(E)dit entry              ", "E"}}},
    };
    return cases;
}

// Each panel over a screen of leftovers: rows 1..8, columns 53..80 show exactly its lines
// (blank where none), labels red and everything else black on light cyan; nothing outside
// the area changes.
TEST(MenuPanel, EveryPanelShowsItsLinesAndRedLabels)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // Attribute 0x07 occurs nowhere in the expected panel, so a cell that was skipped fails on
        // its colour even where the character would match.
        Fill(rig.con(), 'X', 0x07);
        console::MenuPanel::Show(rig.con(), c.panel, c.conditions);

        for (int row = 1; row <= 8; ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            // Starts as a blank row of 28 cells, columns 53 to 80. A listed line overwrites it
            // from the left and the rest stays blank, so shorter texts also check that the panel
            // clears up to column 80.
            std::string text(28, ' ');
            std::size_t labelLength = 0;
            for (const Line& line : c.lines) {
                if (line.row == row) {
                    text.replace(0, line.text.size(), line.text);
                    labelLength = line.label.size();
                    // Checks the table itself: the colour test below takes the label's place from
                    // its length alone, so a label that does not match its text would make that
                    // test meaningless.
                    ASSERT_EQ(line.text.substr(1, labelLength), line.label);
                }
            }
            EXPECT_EQ(rig.Text(row, 53, 28), text);
            for (int col = 53; col <= 80; ++col) {
                // The label begins in column 54, after the bracket in 53. "ESC" has length 3 and
                // covers columns 54 to 56, so both brackets keep the text colour. A label of
                // length 0 makes the range empty and the whole row must have the text colour.
                const bool label = col >= 54 && col < 54 + int(labelLength);
                EXPECT_EQ(rig.Attr(row, col), label ? MenuLabel : MenuText) << "column " << col;
            }
            EXPECT_EQ(rig.Text(row, 1, 52), std::string(52, 'X'));
        }
        EXPECT_EQ(rig.Text(9, 1, 80), std::string(80, 'X'));
    }
}

TEST(MenuPanel, ClearBlanksTheWholeAreaThroughColumn80)
{
    Rig rig;
    Fill(rig.con(), 'X', 0x07);
    // Draws a panel first, so that clearing has text and label colours to remove as well as the
    // marks.
    console::MenuPanel::Show(rig.con(), Panel::Main, {"edit", "off", "last"});
    console::MenuPanel::Clear(rig.con());
    for (int row = 1; row <= 8; ++row) {
        EXPECT_EQ(rig.Text(row, 53, 28), std::string(28, ' '));
        EXPECT_EQ(rig.Attr(row, 80), MenuText);
        // Column 54 of these rows held a label in the label colour, so this shows that colours are
        // reset along with the characters.
        EXPECT_EQ(rig.Attr(row, 54), MenuText);
        EXPECT_EQ(rig.Text(row, 52, 1), "X");
    }
}

// On a monochrome display the start-up remaps six entries of the colour table; the panel
// then comes out black on white with the labels in colour 9 on white.
TEST(MenuPanel, MonochromeColourTableRecoloursThePanel)
{
    Rig rig;
    // A reference to the console's own table, so the changes below take effect in the drawing that
    // follows.
    auto& table = rig.con().colourTable;
    table[0] = 0;
    table[1] = 0;
    table[3] = 7;
    table[4] = 9;
    table[11] = 7;
    table[15] = 7;
    console::MenuPanel::Show(rig.con(), Panel::Main, {"edit", "off", "last"});
    // Both halves of an attribute go through the table. The text's 0xB0 has background 11, now 7,
    // and colour 0, still 0, which gives 0x70. The label's 0xB4 has colour 4, now 9, which gives
    // 0x79.
    EXPECT_EQ(rig.Attr(1, 53), 0x70);
    EXPECT_EQ(rig.Attr(1, 54), 0x79);
    EXPECT_EQ(rig.Attr(8, 80), 0x70);
}

} // namespace
