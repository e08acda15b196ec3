/*
 * Draws the key menus at the right edge of the text screen from constant tables, one table per
 * panel. A table entry holds its screen row, its text, the key label found inside that text and an
 * optional condition on the caller's flags. Show blanks the area, prints the lines that apply in
 * black and then prints their labels over them in red. Labels walks the same table through the
 * same test, so the keys it returns match those on the screen. The tables are checked at compile
 * time, and no state is kept between calls.
 */
#include "console/menu_panel.h"

#include "console/screen_writer.h"

#include <span>
#include <string_view>

namespace console {

namespace {

constexpr int MenuColumn = 53;
// A labelled text starts with '(' at column 53, so its label starts one column further right and
// falls exactly on the same letters of the text.
constexpr int LabelColumn = 54;
constexpr int FirstRow = 1;
constexpr int LastRow = 8;
// 53 + 28 - 1 = 80, so the blanks reach the right edge without running on into the next row. Menu
// texts are 26 or 27 long and end at column 78 or 79, so one blanking covers whatever panel stood
// here before.
constexpr std::string_view AreaBlanks = "                            "; // 28: columns 53..80
static_assert(AreaBlanks.size() == 28);

using Condition = bool (*)(const PanelConditions&);

// The views point at string literals, which last for the whole run, so Labels can hand them out
// without copying the text.
struct MenuLine {
    int row;
    std::string_view text;
    std::string_view label;   // empty: the line has no key label
    Condition when = nullptr; // null: always shown
};

bool EditScreen(const PanelConditions& c)
{
    return c.editScreen;
}
bool EditOrSortScreen(const PanelConditions& c)
{
    return c.editScreen || c.sortScreen;
}
bool LastWordOrder(const PanelConditions& c)
{
    return c.lastNameOrder;
}
// The exact opposite of LastWordOrder, so one and only one of Main's two lines for row 5 applies.
bool FirstWordOrder(const PanelConditions& c)
{
    return !c.lastNameOrder;
}
// The sort screen is enough by itself, whatever codeListFrom holds; the edit screen also needs
// FromList. The three conditions for row 5 of the Codes panel exclude each other as long as
// editScreen and sortScreen are not both set.
bool QuickSortEntry(const PanelConditions& c)
{
    return (c.codeListFrom == CodeListEntry::FromList && c.editScreen) || c.sortScreen;
}
bool InsertCodeEntry(const PanelConditions& c)
{
    return c.codeListFrom == CodeListEntry::FromEditor && c.editScreen;
}
// Picks a line of blanks without a label: row 5 stays empty and Labels reports no Enter key.
bool NoCodeEntry(const PanelConditions& c)
{
    return c.editScreen && c.codeListFrom == CodeListEntry::Unset;
}

// Entries stand in ascending row order, here and in the other tables. Labels returns keys in table
// order, so its top-to-bottom result depends on this, and WellFormed does not test it.
constexpr MenuLine MainLines[] = {
    {1, "(A)dd A New Record         ", "A"},
    {2, "(C)opy A Record            ", "C"},
    {3, "(D)elete A Record          ", "D"},
    {4, "(F)ile Options             ", "F"},
    {5, "(O)rder  (Last Word)       ", "O", LastWordOrder},
    {5, "(O)rder  (First Word)      ", "O", FirstWordOrder},
    {6, "(P)rint Options            ", "P"},
    {7, "(S)ort Options             ", "S"},
    {8, "(ESC) Exit Program         ", "ESC"},
};

constexpr MenuLine EditorLines[] = {
    {5, "(TAB) Toggles Quick Codes  ", "TAB", EditScreen},
    {7, "(Enter) Save Changes       ", "Enter"},
    {8, "(ESC) Quit Without Saving  ", "ESC"},
};

constexpr MenuLine SortModeLines[] = {
    {1, "(F)ind And Replace / Edit  ", "F"},     {2, "(P)rint Options            ", "P"},
    {3, "(S)ave File                ", "S"},     {4, "(R)e-sort / Sort List      ", "R"},
    {7, "(Enter) Review             ", "Enter"}, {8, "(Q)uit - Back To EDIT      ", "Q"},
};

constexpr MenuLine PrintModeLines[] = {
    {1, "(C)ustom Print             ", "C"}, {2, "(P)rint Labels             ", "P"},
    {3, "(S)ort Options             ", "S"}, {7, "(Enter) Selects # To Print ", "Enter"},
    {8, "(Q)uit - Back To EDIT      ", "Q"},
};

constexpr MenuLine FileModeLines[] = {
    {1, "(C)reate New File          ", "C"},     {2, "(D)elete File              ", "D"},
    {3, "(F)ile Defaults            ", "F"},     {4, "(M)erge File               ", "M"},
    {7, "(Enter) Select New File    ", "Enter"}, {8, "(Q)uit - Back To EDIT      ", "Q"},
};

constexpr MenuLine CategoryLines[] = {
    {7, "(Enter) Select Catagory    ", "Enter"},
    {8, "(Q)uit                     ", "Q"},
};

constexpr MenuLine ReportLines[] = {
    {1, "(P)rints Report            ", "P"},
    {7, "(Enter) Selects            ", "Enter"},
    {8, "(Q)uit                     ", "Q"},
};

// Row 5 carries on the text of row 4 and therefore has no label. Below it the digit and the row
// differ: key 5 is on row 6.
constexpr MenuLine LabelTypeLines[] = {
    {1, "(1) List (4X1:    1-Across)", "1"}, {2, "(2) List (3.5X1:  1-Across)", "2"},
    {3, "(3) Sheet (2.5X1: 3-Across)", "3"}, {4, "(4) Rotary File Cards      ", "4"},
    {5, "    (2.16 X 4:    1-Across)", ""},  {6, "(5) Envelopes              ", "5"},
    {7, "(P)rinter Defaults         ", "P"}, {8, "(Q)uit Without Printing    ", "Q"},
};

// With only sortScreen set, rows 2, 5, 7 and 8 appear and the labels are C, Enter and TAB. With
// default conditions only rows 7 and 8 appear, and TAB is the one label.
constexpr MenuLine CodesLines[] = {
    {1, "(A)dd New Code             ", "A", EditScreen},
    {2, "(C)ustom Sort              ", "C", EditOrSortScreen},
    {3, "(D)elete Code              ", "D", EditScreen},
    {4, "(E)dit Code                ", "E", EditScreen},
    {5, "(Enter) Quick Sort         ", "Enter", QuickSortEntry},
    {5, "(Enter) Insert Code        ", "Enter", InsertCodeEntry},
    {5, "                           ", "", NoCodeEntry},
    {7, "(TAB) or Left Arrow Key    ", "TAB"},
    {8, "        Exits              ", ""},
};

constexpr MenuLine CodeEditLines[] = {
    {7, "(Enter) Save Changes       ", "Enter"},
    {8, "(ESC) Quit Without Saving  ", "ESC"},
};

constexpr MenuLine CustomSortLines[] = {
    {1, "(SPACE) Selects Code       ", "SPACE"}, {2, "(!)Selects Exclusive Search", "!"},
    {3, "(R)esets List              ", "R"},     {5, "(Enter) Begins Custom Sort ", "Enter"},
    {7, "(TAB) or Left Arrow Key or ", "TAB"},   {8, "      Esc Exits            ", ""},
};

constexpr MenuLine ReplaceLines[] = {
    {1, "(R)eplace                 ", "R"},
    {2, "(E)dit entry              ", "E"},
};

// Every line is 27 characters (the Replace lines 26) on a row of the area, and its label,
// if any, is the text inside the line's first parentheses.
constexpr bool WellFormed(std::span<const MenuLine> lines, std::size_t length)
{
    for (const MenuLine& line : lines) {
        if (line.text.size() != length || line.row < FirstRow || line.row > LastRow) {
            return false;
        }
        const std::size_t n = line.label.size();
        // For the label "Enter" n is 5: text[0] must be '(', characters 1 to 5 must equal the
        // label and text[6] must be ')'. This is what lets Show print the label at a fixed column.
        if (n > 0 && (line.text[0] != '(' || line.text.substr(1, n) != line.label ||
                      line.text[n + 1] != ')')) {
            return false;
        }
    }
    return true;
}
// A text of the wrong length, a row outside the area or a label that differs from its text stops
// the build. A new table has to be added here as well as in LinesOf.
static_assert(WellFormed(MainLines, 27) && WellFormed(EditorLines, 27) &&
              WellFormed(SortModeLines, 27) && WellFormed(PrintModeLines, 27) &&
              WellFormed(FileModeLines, 27) && WellFormed(CategoryLines, 27) &&
              WellFormed(ReportLines, 27) && WellFormed(LabelTypeLines, 27) &&
              WellFormed(CodesLines, 27) && WellFormed(CodeEditLines, 27) &&
              WellFormed(CustomSortLines, 27) && WellFormed(ReplaceLines, 26));

std::span<const MenuLine> LinesOf(Panel panel)
{
    switch (panel) {
    case Panel::Main:
        return MainLines;
    case Panel::Editor:
        return EditorLines;
    case Panel::SortMode:
        return SortModeLines;
    case Panel::PrintMode:
        return PrintModeLines;
    case Panel::FileMode:
        return FileModeLines;
    case Panel::Category:
        return CategoryLines;
    case Panel::Report:
        return ReportLines;
    case Panel::LabelType:
        return LabelTypeLines;
    case Panel::Codes:
        return CodesLines;
    case Panel::CodeEdit:
        return CodeEditLines;
    case Panel::CustomSort:
        return CustomSortLines;
    case Panel::Replace:
        return ReplaceLines;
    }
    // Reached only by a value that is none of the enumerators. The empty span makes Show just
    // clear the area and Labels return an empty list.
    return {};
}

bool Applies(const MenuLine& line, const PanelConditions& conditions)
{
    // The null test must come first, since a line without a condition has no function to call.
    return line.when == nullptr || line.when(conditions);
}

} // namespace

namespace MenuPanel {

void Clear(Console& con)
{
    for (int row = FirstRow; row <= LastRow; ++row) {
        PrintAt(con, AreaBlanks, row, MenuColumn, con.C(Colour::Black), con.C(Colour::LightCyan));
    }
}

void Show(Console& con, Panel panel, const PanelConditions& conditions)
{
    // Panels leave rows unused, so lines of the previous panel would stay visible without this:
    // Replace, for one, writes only rows 1 and 2.
    Clear(con);
    const std::span<const MenuLine> lines = LinesOf(panel);
    for (const MenuLine& line : lines) {
        if (Applies(line, conditions)) {
            PrintAt(con, line.text, line.row, MenuColumn, con.C(Colour::Black),
                    con.C(Colour::LightCyan));
        }
    }
    // Labels go on after the texts, because each text contains the label letters in black and
    // would cover the red ones. For "(ESC) Exit Program" the red letters take columns 54..56 and
    // the parentheses stay black.
    for (const MenuLine& line : lines) {
        if (Applies(line, conditions) && !line.label.empty()) {
            PrintAt(con, line.label, line.row, LabelColumn, con.C(Colour::Red),
                    con.C(Colour::LightCyan));
        }
    }
}

std::vector<std::string_view> Labels(Panel panel, const PanelConditions& conditions)
{
    std::vector<std::string_view> labels;
    for (const MenuLine& line : LinesOf(panel)) {
        if (Applies(line, conditions) && !line.label.empty()) {
            labels.push_back(line.label);
        }
    }
    return labels;
}

} // namespace MenuPanel

} // namespace console
