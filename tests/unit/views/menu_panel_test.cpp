// The menu panels as the command table gives them, drawn by the toolkit.
#include "console/menu_panel.h"
#include "state/command_table.h"
#include "unit/console/console_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using console::CodeListEntry;
using console::Panel;
using console::PanelConditions;
using consoletest::ConsoleRig;
using consoletest::Fill;

constexpr std::uint8_t MenuText = 0xB0;  // black on light cyan
constexpr std::uint8_t MenuLabel = 0xB4; // red on light cyan

constexpr int FirstColumn = 53;
constexpr int LastColumn = 80;
// What the screen held before the panel: a shade no panel line uses.
constexpr char Leftover = char(0xB1);

PanelConditions EditScreen(CodeListEntry from = CodeListEntry::Unset, bool lastNameOrder = false)
{
    return {.editScreen = true, .codeListFrom = from, .lastNameOrder = lastNameOrder};
}

PanelConditions SortScreen(CodeListEntry from = CodeListEntry::Unset)
{
    return {.sortScreen = true, .codeListFrom = from};
}

// The red run of a row of the area: where it starts and its text; empty when none.
struct RedRun {
    int column = 0;
    std::string text;
    int runs = 0;
};

RedRun RedRunOf(const ConsoleRig& rig, int row)
{
    RedRun run;
    bool inRun = false;
    for (int col = FirstColumn; col <= LastColumn; ++col) {
        const bool red = rig.Attr(row, col) == MenuLabel;
        if (red && !inRun) {
            ++run.runs;
            run.column = col;
        }
        if (red) {
            run.text += rig.Text(row, col, 1);
        }
        inRun = red;
    }
    return run;
}

// Every panel over a screen of leftovers, under each kind of conditions: rows 1..8, columns
// 53..80 are all written, black on light cyan but for one red key label per labelled line,
// which stands in the line's parentheses at column 54; the labels read top to bottom are the
// ones Labels gives, and nothing outside the area changes.
TEST(MenuPanel, EveryPanelWritesOnlyItsAreaWithRedLabels)
{
    const PanelConditions conditionSets[] = {
        {},
        EditScreen(CodeListEntry::FromList, true),
        EditScreen(CodeListEntry::FromEditor),
        SortScreen(CodeListEntry::FromEditor),
    };
    for (int p = int(Panel::Main); p <= int(Panel::Replace); ++p) {
        const auto panel = Panel(p);
        for (const PanelConditions& conditions : conditionSets) {
            SCOPED_TRACE(testing::Message()
                         << "panel " << p << " edit " << conditions.editScreen << " sort "
                         << conditions.sortScreen << " from " << int(conditions.codeListFrom)
                         << " last " << conditions.lastNameOrder);
            ConsoleRig rig;
            Fill(rig.con(), Leftover, 0x07);
            console::MenuPanel::Show(rig.con(), state::PanelLines(panel), conditions);

            std::vector<std::string> shownLabels;
            for (int row = 1; row <= 8; ++row) {
                SCOPED_TRACE(testing::Message() << "row " << row);
                EXPECT_EQ(rig.Text(row, FirstColumn, 28).find(Leftover), std::string::npos);
                for (int col = FirstColumn; col <= LastColumn; ++col) {
                    const std::uint8_t attr = rig.Attr(row, col);
                    EXPECT_TRUE(attr == MenuText || attr == MenuLabel) << "column " << col;
                }
                const RedRun run = RedRunOf(rig, row);
                if (run.runs > 0) {
                    EXPECT_EQ(run.runs, 1);
                    EXPECT_EQ(run.column, 54);
                    EXPECT_EQ(rig.Text(row, 53, 1), "(");
                    EXPECT_EQ(rig.Text(row, 54 + int(run.text.size()), 1), ")");
                    shownLabels.push_back(run.text);
                }
                EXPECT_EQ(rig.Text(row, 1, 52), std::string(52, Leftover));
                EXPECT_EQ(rig.Attr(row, 52), 0x07);
            }
            const auto labels = console::MenuPanel::Labels(state::PanelLines(panel), conditions);
            EXPECT_EQ(shownLabels, std::vector<std::string>(labels.begin(), labels.end()));
            for (int row = 9; row <= 25; ++row) {
                ASSERT_EQ(rig.Text(row, 1, 80), std::string(80, Leftover)) << "row " << row;
            }
        }
    }
}

// The lines that depend on the conditions. Rows: 'L' a line with a key label, 't' a line of
// text only, '-' blank; `word` is looked for on row 5 where the two choices of a row differ.
TEST(MenuPanel, OptionalRowsFollowTheConditions)
{
    struct Case {
        const char* name;
        Panel panel;
        PanelConditions conditions;
        std::string_view rows;
        std::string_view word;
    };
    const Case cases[] = {
        {"Main, last word order", Panel::Main, EditScreen(CodeListEntry::Unset, true), "LLLLLLLL",
         "(Last Word)"},
        {"Main, first word order", Panel::Main, EditScreen(), "LLLLLLLL", "(First Word)"},
        {"Main, nothing set", Panel::Main, {}, "LLLLLLLL", "(First Word)"},
        {"Editor on the edit screen", Panel::Editor, EditScreen(), "----L-LL", "TAB"},
        {"Editor on the sort screen", Panel::Editor, SortScreen(), "------LL", ""},
        {"Codes from the list", Panel::Codes, EditScreen(CodeListEntry::FromList), "LLLLL-Lt",
         "Quick Sort"},
        {"Codes from the editor", Panel::Codes, EditScreen(CodeListEntry::FromEditor), "LLLLL-Lt",
         "Insert Code"},
        {"Codes never entered", Panel::Codes, EditScreen(), "LLLL--Lt", ""},
        {"Codes on the sort screen", Panel::Codes, SortScreen(CodeListEntry::FromEditor),
         "-L--L-Lt", "Quick Sort"},
        {"Codes on the sort screen, never entered", Panel::Codes, SortScreen(), "-L--L-Lt",
         "Quick Sort"},
        {"Codes on another screen",
         Panel::Codes,
         {.codeListFrom = CodeListEntry::FromList},
         "------Lt",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRig rig;
        Fill(rig.con(), 'X', 0x07);
        console::MenuPanel::Show(rig.con(), state::PanelLines(c.panel), c.conditions);
        std::string rows;
        for (int row = 1; row <= 8; ++row) {
            if (rig.Attr(row, 54) == MenuLabel) {
                rows += 'L';
            } else {
                rows += rig.Text(row, FirstColumn, 28) == std::string(28, ' ') ? '-' : 't';
            }
        }
        EXPECT_EQ(rows, c.rows);
        if (!c.word.empty()) {
            EXPECT_NE(rig.Text(5, FirstColumn, 28).find(c.word), std::string::npos)
                << rig.Text(5, FirstColumn, 28);
        }
    }
}

TEST(MenuPanel, ClearBlanksTheWholeAreaThroughColumn80)
{
    ConsoleRig rig;
    Fill(rig.con(), 'X', 0x07);
    console::MenuPanel::Show(rig.con(), state::PanelLines(Panel::Main),
                             EditScreen(CodeListEntry::FromEditor, true));
    console::MenuPanel::Clear(rig.con());
    for (int row = 1; row <= 8; ++row) {
        EXPECT_EQ(rig.Text(row, 53, 28), std::string(28, ' '));
        EXPECT_EQ(rig.Attr(row, 80), MenuText);
        EXPECT_EQ(rig.Attr(row, 54), MenuText);
        EXPECT_EQ(rig.Text(row, 52, 1), "X");
    }
}

// On a monochrome display the start-up remaps six entries of the colour table; the panel
// then comes out black on white with the labels in colour 9 on white.
TEST(MenuPanel, MonochromeColourTableRecoloursThePanel)
{
    ConsoleRig rig;
    auto& table = rig.con().colourTable;
    table[0] = 0;
    table[1] = 0;
    table[3] = 7;
    table[4] = 9;
    table[11] = 7;
    table[15] = 7;
    console::MenuPanel::Show(rig.con(), state::PanelLines(Panel::Main),
                             EditScreen(CodeListEntry::FromEditor, true));
    EXPECT_EQ(rig.Attr(1, 53), 0x70);
    EXPECT_EQ(rig.Attr(1, 54), 0x79);
    EXPECT_EQ(rig.Attr(8, 80), 0x70);
}

} // namespace
