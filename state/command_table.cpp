/*
 * Keeps one constant table that ties a key pressed at a place to its command, its menu line and
 * its manual page, together with the lookups that read it. KeyOf turns a key text into a Key,
 * CurrentLoopPlace or CodePanelPlace gives the place, and FindCommand searches the rows for that
 * pair. PageOf goes through the same search to reach a manual page, while PanelLines collects the
 * rows that carry text. Rows with the command None only put a line on the panel and are passed
 * over by the search. The format of the lines is checked while compiling, and nothing here changes
 * any state.
 */
#include "state/command_table.h"

#include "console/keys.h"
#include "console/utilities.h"
#include "platform/keyboard.h"

#include <array>
#include <utility>

namespace state {

namespace {

using C = Command;
using P = Place;
using T = HelpTopic;
using console::CodeListEntry;
using console::PanelConditions;

// When the optional lines are shown.
bool EditScreen(const PanelConditions& c)
{
    return c.editScreen;
}
bool EditOrSortScreen(const PanelConditions& c)
{
    return c.editScreen || c.sortScreen;
}
// This condition and FirstWordOrder are exact opposites, so one of the two O lines on row 5 of the
// edit screen's panel holds at any time. The key runs NameOrder under both, because the second row
// has the command None.
bool LastWordOrder(const PanelConditions& c)
{
    return c.lastNameOrder;
}
bool FirstWordOrder(const PanelConditions& c)
{
    return !c.lastNameOrder;
}
// Decides whether Enter on the code panel is labelled as a quick sort. The sort screen is enough
// by itself; the edit screen also needs the code list to have been opened from the list, so edit
// screen with FromEditor gives false and leaves row 5 to InsertCodeEntry.
bool QuickSortEntry(const PanelConditions& c)
{
    return (c.codeListFrom == CodeListEntry::FromList && c.editScreen) || c.sortScreen;
}
// Only the label changes with this condition: its row has the command None, and Enter is still
// found as UseCode through the quick sort row.
bool InsertCodeEntry(const PanelConditions& c)
{
    return c.codeListFrom == CodeListEntry::FromEditor && c.editScreen;
}
// Covers the edit screen with no entry recorded, where neither other Enter line applies. The line
// it belongs to is 27 blanks, so row 5 shows no text for Enter.
bool NoCodeEntry(const PanelConditions& c)
{
    return c.editScreen && c.codeListFrom == CodeListEntry::Unset;
}

// Shared by the rows whose key works without being listed. Its row stays 0, which PanelLines skips
// and WellFormed accepts only with an empty text and no condition.
constexpr PanelLine NoLine{};

// Within a place, the rows with a line come first, top to bottom, so that the panel is drawn
// in the order of its rows.
constexpr auto Rows = std::to_array<CommandRow>({
    // The edit screen: the records of the open data file.
    {P::Main, Key::A, C::AddRecord, {1, "(A)dd A New Record         "}, T::RecordEditor},
    {P::Main, Key::C, C::CopyRecord, {2, "(C)opy A Record            "}, T::RecordEditor},
    {P::Main, Key::D, C::DeleteRecord, {3, "(D)elete A Record          "}, T::EditScreen},
    {P::Main, Key::F, C::FileScreen, {4, "(F)ile Options             "}, T::FileScreen},
    {P::Main,
     Key::O,
     C::NameOrder,
     {5, "(O)rder  (Last Word)       ", LastWordOrder},
     T::EditScreen},
    {P::Main, Key::O, C::None, {5, "(O)rder  (First Word)      ", FirstWordOrder}, T::EditScreen},
    {P::Main, Key::P, C::EditToPrint, {6, "(P)rint Options            "}, T::PrintFromEditScreen},
    {P::Main, Key::S, C::EditToSort, {7, "(S)ort Options             "}, T::SortScreen},
    {P::Main, Key::Esc, C::ExitPrompt, {8, "(ESC) Exit Program         "}, T::EditScreen},
    {P::Main, Key::Up, C::BarUp, NoLine, T::EditScreen},
    {P::Main, Key::Down, C::BarDown, NoLine, T::EditScreen},
    {P::Main, Key::PgDn, C::PageDown, NoLine, T::EditScreen},
    {P::Main, Key::PgUp, C::PageUp, NoLine, T::EditScreen},
    {P::Main, Key::Right, C::CodePanel, NoLine, T::CodePanel},
    {P::Main, Key::Tab, C::CodePanel, NoLine, T::CodePanel},
    {P::Main, Key::AltF1, C::MemoryBox, NoLine, T::EditScreen},
    {P::Main, Key::F1, C::Manual, NoLine, T::EditScreen},
    // Enter edits the highlighted record; the menu has no line for it.
    {P::Main, Key::Enter, C::EditRecord, NoLine, T::RecordEditor},

    // The sort screen: a search result.
    {P::SortMode, Key::F, C::FindAndReplace, {1, "(F)ind And Replace / Edit  "}, T::SortScreen},
    {P::SortMode, Key::P, C::SortToPrint, {2, "(P)rint Options            "}, T::PrintScreen},
    {P::SortMode, Key::S, C::SaveResult, {3, "(S)ave File                "}, T::SortScreen},
    {P::SortMode, Key::R, C::ListSearch, {4, "(R)e-sort / Sort List      "}, T::ListSearch},
    {P::SortMode, Key::Enter, C::ReviewRecord, {7, "(Enter) Review             "}, T::SortScreen},
    {P::SortMode, Key::Q, C::BackToEdit, {8, "(Q)uit - Back To EDIT      "}, T::EditScreen},
    {P::SortMode, Key::Up, C::BarUp, NoLine, T::SortScreen},
    {P::SortMode, Key::Down, C::BarDown, NoLine, T::SortScreen},
    {P::SortMode, Key::PgDn, C::PageDown, NoLine, T::SortScreen},
    {P::SortMode, Key::PgUp, C::PageUp, NoLine, T::SortScreen},
    {P::SortMode, Key::Right, C::CodePanel, NoLine, T::CodePanel},
    {P::SortMode, Key::Tab, C::CodePanel, NoLine, T::CodePanel},
    {P::SortMode, Key::AltF1, C::MemoryBox, NoLine, T::SortScreen},
    {P::SortMode, Key::F1, C::Manual, NoLine, T::SortScreen},

    // The category list on the sort screen.
    {P::Category, Key::Enter, C::ChooseCategory, {7, "(Enter) Select Catagory    "}, T::ListSearch},
    {P::Category, Key::Q, C::CloseCategoryList, {8, "(Q)uit                     "}, T::SortScreen},
    {P::Category, Key::Up, C::LabelBarUp, NoLine, T::ListSearch},
    {P::Category, Key::Down, C::CategoryBarDown, NoLine, T::ListSearch},
    {P::Category, Key::AltF1, C::MemoryBox, NoLine, T::ListSearch},
    {P::Category, Key::F1, C::Manual, NoLine, T::ListSearch},

    // The print screen: label quantities.
    {P::PrintMode, Key::C, C::ReportFieldList, {1, "(C)ustom Print             "}, T::PrintScreen},
    {P::PrintMode, Key::P, C::PrintLabels, {2, "(P)rint Labels             "}, T::PrintScreen},
    {P::PrintMode, Key::S, C::PrintToSort, {3, "(S)ort Options             "}, T::SortScreen},
    {P::PrintMode, Key::Enter, C::LabelCount, {7, "(Enter) Selects # To Print "}, T::PrintScreen},
    {P::PrintMode, Key::Q, C::BackToEdit, {8, "(Q)uit - Back To EDIT      "}, T::EditScreen},
    {P::PrintMode, Key::Up, C::BarUp, NoLine, T::PrintScreen},
    {P::PrintMode, Key::Down, C::BarDown, NoLine, T::PrintScreen},
    {P::PrintMode, Key::PgDn, C::PageDown, NoLine, T::PrintScreen},
    {P::PrintMode, Key::PgUp, C::PageUp, NoLine, T::PrintScreen},
    {P::PrintMode, Key::Right, C::CodePanel, NoLine, T::CodePanel},
    {P::PrintMode, Key::Tab, C::CodePanel, NoLine, T::CodePanel},
    {P::PrintMode, Key::AltF1, C::MemoryBox, NoLine, T::PrintScreen},
    {P::PrintMode, Key::F1, C::Manual, NoLine, T::PrintScreen},

    // The report field list on the print screen.
    {P::Report, Key::P, C::PrintReport, {1, "(P)rints Report            "}, T::PrintScreen},
    {P::Report,
     Key::Enter,
     C::ToggleReportField,
     {7, "(Enter) Selects            "},
     T::PrintScreen},
    {P::Report,
     Key::Q,
     C::CloseReportFieldList,
     {8, "(Q)uit                     "},
     T::PrintScreen},
    {P::Report, Key::Up, C::LabelBarUp, NoLine, T::PrintScreen},
    {P::Report, Key::Down, C::ReportBarDown, NoLine, T::PrintScreen},
    {P::Report, Key::AltF1, C::MemoryBox, NoLine, T::PrintScreen},
    {P::Report, Key::F1, C::Manual, NoLine, T::PrintScreen},
    // C draws the list afresh; the panel lists only P, Enter and Q.
    {P::Report, Key::C, C::ReportFieldList, NoLine, T::PrintScreen},

    // The file screen: the catalogue of data files.
    {P::FileMode, Key::C, C::CreateFile, {1, "(C)reate New File          "}, T::FileScreen},
    {P::FileMode, Key::D, C::DeleteSet, {2, "(D)elete File              "}, T::FileScreen},
    {P::FileMode, Key::F, C::FileDefaults, {3, "(F)ile Defaults            "}, T::FileScreen},
    {P::FileMode, Key::M, C::MergeFile, {4, "(M)erge File               "}, T::FileScreen},
    {P::FileMode, Key::Enter, C::OpenFile, {7, "(Enter) Select New File    "}, T::FileScreen},
    {P::FileMode, Key::Q, C::LeaveFileScreen, {8, "(Q)uit - Back To EDIT      "}, T::EditScreen},
    {P::FileMode, Key::Up, C::BarUp, NoLine, T::FileScreen},
    {P::FileMode, Key::Down, C::BarDown, NoLine, T::FileScreen},
    {P::FileMode, Key::PgDn, C::PageDown, NoLine, T::FileScreen},
    {P::FileMode, Key::PgUp, C::PageUp, NoLine, T::FileScreen},
    {P::FileMode, Key::Right, C::CodePanel, NoLine, T::CodePanel},
    {P::FileMode, Key::Tab, C::CodePanel, NoLine, T::CodePanel},
    {P::FileMode, Key::AltF1, C::MemoryBox, NoLine, T::FileScreen},
    {P::FileMode, Key::F1, C::Manual, NoLine, T::FileScreen},

    // The quick sort code panel.
    {P::Codes, Key::A, C::AddCode, {1, "(A)dd New Code             ", EditScreen}, T::CodePanel},
    {P::Codes,
     Key::C,
     C::BeginCustomSort,
     {2, "(C)ustom Sort              ", EditOrSortScreen},
     T::CustomSort},
    {P::Codes, Key::D, C::DeleteCode, {3, "(D)elete Code              ", EditScreen}, T::CodePanel},
    {P::Codes, Key::E, C::EditCode, {4, "(E)dit Code                ", EditScreen}, T::CodePanel},
    {P::Codes,
     Key::Enter,
     C::UseCode,
     {5, "(Enter) Quick Sort         ", QuickSortEntry},
     T::CodePanel},
    {P::Codes,
     Key::Enter,
     C::None,
     {5, "(Enter) Insert Code        ", InsertCodeEntry},
     T::CodePanel},
    {P::Codes,
     std::nullopt,
     C::None,
     {5, "                           ", NoCodeEntry},
     std::nullopt},
    {P::Codes, Key::Tab, C::LeaveCodePanel, {7, "(TAB) or Left Arrow Key    "}, T::CodePanel},
    {P::Codes, std::nullopt, C::None, {8, "        Exits              "}, std::nullopt},
    {P::Codes, Key::Up, C::CodeUp, NoLine, T::CodePanel},
    {P::Codes, Key::Down, C::CodeDown, NoLine, T::CodePanel},
    {P::Codes, Key::PgDn, C::CodePageDown, NoLine, T::CodePanel},
    {P::Codes, Key::PgUp, C::CodePageUp, NoLine, T::CodePanel},
    {P::Codes, Key::Left, C::LeaveCodePanel, NoLine, T::CodePanel},
    {P::Codes, Key::F1, C::CodeManual, NoLine, T::CodePanel},

    // The code panel while a custom sort selection is made.
    {P::CustomSort, Key::Space, C::SelectCode, {1, "(SPACE) Selects Code       "}, T::CustomSort},
    {P::CustomSort,
     Key::Exclaim,
     C::SelectExclusive,
     {2, "(!)Selects Exclusive Search"},
     T::CustomSort},
    {P::CustomSort, Key::R, C::ResetSelection, {3, "(R)esets List              "}, T::CustomSort},
    {P::CustomSort, Key::Enter, C::UseCode, {5, "(Enter) Begins Custom Sort "}, T::CustomSort},
    {P::CustomSort, Key::Tab, C::LeaveCodePanel, {7, "(TAB) or Left Arrow Key or "}, T::CustomSort},
    {P::CustomSort, std::nullopt, C::None, {8, "      Esc Exits            "}, std::nullopt},
    {P::CustomSort, Key::Esc, C::CancelSelection, NoLine, T::CustomSort},
    // 1 is the exclusive choice too, the key under ! without shift.
    {P::CustomSort, Key::One, C::SelectExclusive, NoLine, T::CustomSort},
    {P::CustomSort, Key::C, C::BeginCustomSort, NoLine, T::CustomSort},
    {P::CustomSort, Key::Up, C::CodeUp, NoLine, T::CustomSort},
    {P::CustomSort, Key::Down, C::CodeDown, NoLine, T::CustomSort},
    {P::CustomSort, Key::PgDn, C::CodePageDown, NoLine, T::CustomSort},
    {P::CustomSort, Key::PgUp, C::CodePageUp, NoLine, T::CustomSort},
    {P::CustomSort, Key::Left, C::LeaveCodePanel, NoLine, T::CustomSort},
    {P::CustomSort, Key::F1, C::CodeManual, NoLine, T::CustomSort},

    // The record editor and the information page editor: the line editor reads the keys.
    {P::Editor, Key::Tab, C::Own, {5, "(TAB) Toggles Quick Codes  ", EditScreen}, T::RecordEditor},
    {P::Editor, Key::Enter, C::Own, {7, "(Enter) Save Changes       "}, T::RecordEditor},
    {P::Editor, Key::Esc, C::Own, {8, "(ESC) Quit Without Saving  "}, T::RecordEditor},
    {P::Editor, Key::F1, C::Own, NoLine, T::RecordEditor},

    // The entry box of a code.
    {P::CodeEdit, Key::Enter, C::Own, {7, "(Enter) Save Changes       "}, T::CodePanel},
    {P::CodeEdit, Key::Esc, C::Own, {8, "(ESC) Quit Without Saving  "}, T::CodePanel},

    // The label menu of the print screen.
    {P::LabelType, Key::One, C::Own, {1, "(1) List (4X1:    1-Across)"}, T::Labels},
    {P::LabelType, Key::Two, C::Own, {2, "(2) List (3.5X1:  1-Across)"}, T::Labels},
    {P::LabelType, Key::Three, C::Own, {3, "(3) Sheet (2.5X1: 3-Across)"}, T::Labels},
    {P::LabelType, Key::Four, C::Own, {4, "(4) Rotary File Cards      "}, T::Labels},
    {P::LabelType, std::nullopt, C::None, {5, "    (2.16 X 4:    1-Across)"}, std::nullopt},
    {P::LabelType, Key::Five, C::Own, {6, "(5) Envelopes              "}, T::Labels},
    {P::LabelType, Key::P, C::Own, {7, "(P)rinter Defaults         "}, T::Labels},
    {P::LabelType, Key::Q, C::Own, {8, "(Q)uit Without Printing    "}, T::Labels},
    {P::LabelType, Key::F1, C::Own, NoLine, T::Labels},

    // The question of find and replace: Y, N or ESC beside these two.
    {P::Replace, Key::R, C::Own, {1, "(R)eplace                 "}, T::SortScreen},
    {P::Replace, Key::E, C::Own, {2, "(E)dit entry              "}, T::SortScreen},
});

// Every line is 27 characters (the replace panel's 26) on a row of the area, and the label of
// its key, if it has one, is the text inside its first parentheses.
constexpr bool WellFormed(const CommandRow& r)
{
    // Row 0 means no line at all, so a text or condition given with it would never be used; such a
    // row is rejected as a likely slip in the row number.
    if (r.line.row == 0) {
        return r.line.text.empty() && r.line.when == nullptr;
    }
    const std::size_t length = r.place == P::Replace ? 26 : 27;
    // The length has to be settled before the tests below index into the text. The longest label
    // has 6 characters, so the furthest position read is 7, well inside 26 or 27.
    if (r.line.text.size() != length || r.line.row < 1 || r.line.row > 8) {
        return false;
    }
    // A line without a key must not open with a parenthesis, or it would read as a key's label.
    // The rotary card size line passes because blanks come before its parenthesis.
    if (!r.key) {
        return r.line.text[0] != '(';
    }
    const std::string_view label = KeyLabel(*r.key);
    // For Tab the label is TAB, 3 characters: position 0 must be the opening parenthesis,
    // positions 1 to 3 the label, and position 4 the closing one. Panel text and KeyLabel
    // therefore have to be changed together.
    return r.line.text[0] == '(' && r.line.text.substr(1, label.size()) == label &&
           r.line.text[label.size() + 1] == ')';
}

// Looks at each row by itself. It does not compare rows, so the order within a place and a second
// command for the same key have to be watched by whoever edits the table.
constexpr bool AllWellFormed()
{
    for (const CommandRow& r : Rows) {
        if (!WellFormed(r)) {
            return false;
        }
    }
    return true;
}
// A badly formed line stops the build here, so no check is needed when the program runs.
static_assert(AllWellFormed());

// Upper must be a capital, since only the key is converted: "a" and "A" both match 'A', but
// nothing would match 'a'.
bool IsLetter(const std::string& key, char upper)
{
    // The size test comes first so that key[0] is read only from a text of exactly one character;
    // an empty text gives false.
    return key.size() == 1 && console::UpperAscii(key[0]) == upper;
}

} // namespace

std::optional<Place> CurrentLoopPlace(const ShellState& shell)
{
    // Each list flag is read only under its own screen, so a category list flag left set has no
    // effect on the edit or print screen. While a list is shown its place replaces the screen's,
    // which is how Enter on the sort screen becomes ChooseCategory instead of ReviewRecord.
    switch (shell.screen) {
    case Screen::Edit:
        return P::Main;
    case Screen::Sort:
        return shell.categoryListShown ? P::Category : P::SortMode;
    case Screen::Print:
        return shell.fieldListShown ? P::Report : P::PrintMode;
    case Screen::File:
        return P::FileMode;
    // The information page has no place in the loop's table, so it leaves the switch for the empty
    // result. Callers must test the result before using it.
    case Screen::Info:
        break;
    }
    return std::nullopt;
}

// The selection has its own rows rather than sharing the panel's. A, D and E have none there, so
// codes cannot be added, deleted or edited through the table while a selection is being made.
Place CodePanelPlace(bool selecting)
{
    return selecting ? P::CustomSort : P::Codes;
}

// Tries the extended keys, then the exact texts, then the letters. For example "p" is not extended
// and matches no text, but its upper case form matches the letter P, giving Key::P.
std::optional<Key> KeyOf(const std::string& key)
{
    if (console::IsExtended(key)) {
        switch (console::ScanOf(key)) {
        case platform::Scan::Up:
            return Key::Up;
        case platform::Scan::Down:
            return Key::Down;
        case platform::Scan::Left:
            return Key::Left;
        case platform::Scan::Right:
            return Key::Right;
        case platform::Scan::PgDn:
            return Key::PgDn;
        case platform::Scan::PgUp:
            return Key::PgUp;
        case platform::Scan::AltF1:
            return Key::AltF1;
        case platform::Scan::F1:
            return Key::F1;
        default:
            // An extended key outside the list ends the search here; its text is never compared
            // with the plain keys below.
            return std::nullopt;
        }
    }
    // These are matched exactly. "!" and "1" stay separate keys because the label menu uses 1 for
    // a label type, while the custom sort gives both the same command in two rows.
    static constexpr std::pair<std::string_view, Key> Texts[] = {
        {"\r", Key::Enter},  {"\t", Key::Tab}, {"\x1b", Key::Esc}, {" ", Key::Space},
        {"!", Key::Exclaim}, {"1", Key::One},  {"2", Key::Two},    {"3", Key::Three},
        {"4", Key::Four},    {"5", Key::Five},
    };
    for (const auto& [text, k] : Texts) {
        if (key == text) {
            return k;
        }
    }
    // Only letters that have a Key are listed, so "b" falls through to the empty result. A new
    // letter command needs an entry here as well as in Key and KeyLabel.
    static constexpr std::pair<char, Key> Letters[] = {
        {'A', Key::A}, {'C', Key::C}, {'D', Key::D}, {'E', Key::E}, {'F', Key::F}, {'M', Key::M},
        {'O', Key::O}, {'P', Key::P}, {'Q', Key::Q}, {'R', Key::R}, {'S', Key::S},
    };
    for (const auto& [letter, k] : Letters) {
        if (IsLetter(key, letter)) {
            return k;
        }
    }
    return std::nullopt;
}

std::span<const CommandRow> CommandTable()
{
    // The span refers to the constant array itself, which lasts as long as the program, so it can
    // be kept without copying the rows.
    return Rows;
}

// Returns the first match in table order, so a second command row for the same place and key would
// never be reached. The pointer is into the constant table and stays valid; the caller does not
// own it.
const CommandRow* FindCommand(Place place, Key key)
{
    for (const CommandRow& row : Rows) {
        // Leaving out None lets a key have several labels but one command: O on the edit screen
        // gives NameOrder whichever line is shown. The line's condition is not tested, so D on the
        // code panel is found as DeleteCode even when its line is hidden. Rows without a key never
        // equal a key.
        if (row.place == place && row.key == key && row.command != C::None) {
            return &row;
        }
    }
    return nullptr;
}

HelpTopic PageOf(Place place)
{
    // Places without an F1 row, such as the entry box of a code and the replace question, get the
    // Start page.
    return PageOf(place, Key::F1);
}

// Follows the row that runs the command: P on the edit screen gives PrintFromEditScreen, while the
// same key on the sort screen gives PrintScreen.
HelpTopic PageOf(Place place, Key key)
{
    const CommandRow* row = FindCommand(place, key);
    // Both a missing row and a row without a page lead to Start, so there is a page to open for
    // any place and key.
    return row != nullptr && row->page ? *row->page : T::Start;
}

// Keeps the table's order without sorting, so rows placed out of order in the table come out in
// that order too.
std::vector<console::MenuLine> PanelLines(Place place)
{
    std::vector<console::MenuLine> lines;
    for (const CommandRow& row : Rows) {
        // The command is not looked at, so rows that only show text are included. Conditions are
        // passed on untested: the code panel yields three lines for row 5, and the one to show is
        // chosen later from their conditions.
        if (row.place == place && row.line.row != 0) {
            // A line without a key gets an empty label. Labels and texts come from string
            // literals, so views of them stay valid after the function returns.
            lines.push_back({row.line.row, row.line.text,
                             row.key ? KeyLabel(*row.key) : std::string_view{}, row.line.when});
        }
    }
    return lines;
}

} // namespace state
