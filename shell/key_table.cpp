/*
 * Decides what a key does on each screen the command loop serves. KeyOf turns raw key text into a
 * Key, CurrentLoopScreen derives the screen from the shell state, and FindKeyRow looks the pair up
 * in the constant table Rows, whose action the dispatcher then runs. Rows has static storage and
 * never changes, so the pointers and spans handed out stay valid for the whole run. The small
 * wrappers before it give commands the plain signature that the Action type demands.
 */
#include "shell/key_table.h"

#include "console/keys.h"
#include "console/menu_panel.h"
#include "console/utilities.h"
#include "editor/record_commands.h"
#include "files/file_screen.h"
#include "files/name_prompt.h"
#include "manual/help_viewer.h"
#include "platform/keyboard.h"
#include "printing/label_count.h"
#include "printing/labels.h"
#include "printing/report_fields.h"
#include "search/category_list.h"
#include "search/review.h"
#include "search/search_records.h"
#include "shell/command_loop.h"
#include "shell/screen_switches.h"
#include "views/main_frame.h"
#include "views/record_list.h"

#include <array>

namespace shell {

using state::HelpTopic;
using state::Program;
using LS = LoopScreen;

namespace {

// The actions that need more than one call, or ignore what a call returns.

void EditToSortKey(Program& p)
{
    // Action points to a function returning void, and a function with another return type does not
    // convert to it, so the call is wrapped and its result dropped.
    EditToSort(p);
}

void EditToPrintKey(Program& p)
{
    EditToPrint(p);
}

void FileListKey(Program& p)
{
    files::ShowFileList(p);
}

void SaveResultKey(Program& p)
{
    files::SaveSearchResult(p);
    // The sort panel is put back whatever the save reported.
    views::ShowPanel(p, console::Panel::SortMode);
}

// A file-screen command that may end on the edit screen.
template <bool (*Command)(Program&)> void FileCommand(Program& p)
{
    // True from the command means the file screen is done and control goes back to the edit
    // screen; false stays here. Because the command is a template argument, every instantiation is
    // an ordinary function whose address fits in a table row, such as
    // FileCommand<files::CreateNewFile>.
    if (Command(p)) {
        BackFromFileScreen(p);
    }
}

void DeleteSetKey(Program& p)
{
    // Unlike FileCommand, this wrapper never takes the step back to the edit screen.
    files::DeleteFileSet(p);
}

void FileDefaultsKey(Program& p)
{
    files::FileDefaults(p);
}

// One row per screen and key; to_array works out the length, so a new row needs no count changed.
// The same key may do different things: P goes to the print screen from Edit and Sort, but prints
// on Print and ReportList. The help topic often describes where the key leads, not where it is
// pressed, as with Q on Sort, which names the edit screen's page. The two list screens have no
// rows for Right, Tab, PgUp or PgDn, so those keys do nothing there. Keep each pair unique, since
// the lookup stops at the first match.
constexpr auto Rows = std::to_array<KeyRow>({
    // The edit screen: the records of the open data file.
    {LS::Edit, Key::Up, views::BarUp, HelpTopic::EditScreen},
    {LS::Edit, Key::Down, views::BarDown, HelpTopic::EditScreen},
    {LS::Edit, Key::PgDn, views::PageDown, HelpTopic::EditScreen},
    {LS::Edit, Key::PgUp, views::PageUp, HelpTopic::EditScreen},
    {LS::Edit, Key::Right, EnterCodePanel, HelpTopic::CodePanel},
    {LS::Edit, Key::Tab, EnterCodePanel, HelpTopic::CodePanel},
    {LS::Edit, Key::AltF1, ShowMemoryBox, HelpTopic::EditScreen},
    {LS::Edit, Key::F1, manual::ShowManual, HelpTopic::EditScreen},
    {LS::Edit, Key::Enter, editor::EditRecord, HelpTopic::RecordEditor},
    {LS::Edit, Key::A, editor::AddRecord, HelpTopic::RecordEditor},
    {LS::Edit, Key::C, editor::CopyRecord, HelpTopic::RecordEditor},
    {LS::Edit, Key::D, editor::DeleteRecord, HelpTopic::EditScreen},
    {LS::Edit, Key::F, FileListKey, HelpTopic::FileScreen},
    {LS::Edit, Key::O, editor::SwitchNameOrder, HelpTopic::EditScreen},
    {LS::Edit, Key::P, EditToPrintKey, HelpTopic::PrintFromEditScreen},
    {LS::Edit, Key::S, EditToSortKey, HelpTopic::SortScreen},
    {LS::Edit, Key::Esc, ExitPrompt, HelpTopic::EditScreen},

    // The sort screen: a search result.
    {LS::Sort, Key::Up, views::BarUp, HelpTopic::SortScreen},
    {LS::Sort, Key::Down, views::BarDown, HelpTopic::SortScreen},
    {LS::Sort, Key::PgDn, views::PageDown, HelpTopic::SortScreen},
    {LS::Sort, Key::PgUp, views::PageUp, HelpTopic::SortScreen},
    {LS::Sort, Key::Right, EnterCodePanel, HelpTopic::CodePanel},
    {LS::Sort, Key::Tab, EnterCodePanel, HelpTopic::CodePanel},
    {LS::Sort, Key::AltF1, ShowMemoryBox, HelpTopic::SortScreen},
    {LS::Sort, Key::F1, manual::ShowManual, HelpTopic::SortScreen},
    {LS::Sort, Key::Enter, search::ReviewRecord, HelpTopic::SortScreen},
    {LS::Sort, Key::F, search::OpenCategoryListForReplace, HelpTopic::SortScreen},
    {LS::Sort, Key::P, SortToPrint, HelpTopic::PrintScreen},
    {LS::Sort, Key::R, search::OpenCategoryListForSearch, HelpTopic::ListSearch},
    {LS::Sort, Key::S, SaveResultKey, HelpTopic::SortScreen},
    {LS::Sort, Key::Q, BackToEdit, HelpTopic::EditScreen},

    // The category list on the sort screen.
    {LS::CategoryList, Key::Up, views::LabelBarUp, HelpTopic::ListSearch},
    {LS::CategoryList, Key::Down, search::CategoryBarDown, HelpTopic::ListSearch},
    {LS::CategoryList, Key::AltF1, ShowMemoryBox, HelpTopic::ListSearch},
    {LS::CategoryList, Key::F1, manual::ShowManual, HelpTopic::ListSearch},
    {LS::CategoryList, Key::Enter, search::ChooseCategory, HelpTopic::ListSearch},
    {LS::CategoryList, Key::Q, search::CloseCategoryList, HelpTopic::SortScreen},

    // The print screen: label quantities.
    {LS::Print, Key::Up, views::BarUp, HelpTopic::PrintScreen},
    {LS::Print, Key::Down, views::BarDown, HelpTopic::PrintScreen},
    {LS::Print, Key::PgDn, views::PageDown, HelpTopic::PrintScreen},
    {LS::Print, Key::PgUp, views::PageUp, HelpTopic::PrintScreen},
    {LS::Print, Key::Right, EnterCodePanel, HelpTopic::CodePanel},
    {LS::Print, Key::Tab, EnterCodePanel, HelpTopic::CodePanel},
    {LS::Print, Key::AltF1, ShowMemoryBox, HelpTopic::PrintScreen},
    {LS::Print, Key::F1, manual::ShowManual, HelpTopic::PrintScreen},
    {LS::Print, Key::Enter, printing::AskLabelCount, HelpTopic::PrintScreen},
    {LS::Print, Key::C, printing::OpenReportFieldList, HelpTopic::PrintScreen},
    {LS::Print, Key::P, printing::PrintFromPrintScreen, HelpTopic::PrintScreen},
    {LS::Print, Key::S, PrintToSort, HelpTopic::SortScreen},
    {LS::Print, Key::Q, BackToEdit, HelpTopic::EditScreen},

    // The report field list on the print screen.
    {LS::ReportList, Key::Up, views::LabelBarUp, HelpTopic::PrintScreen},
    {LS::ReportList, Key::Down, printing::ReportBarDown, HelpTopic::PrintScreen},
    {LS::ReportList, Key::AltF1, ShowMemoryBox, HelpTopic::PrintScreen},
    {LS::ReportList, Key::F1, manual::ShowManual, HelpTopic::PrintScreen},
    {LS::ReportList, Key::Enter, printing::ToggleReportField, HelpTopic::PrintScreen},
    {LS::ReportList, Key::C, printing::OpenReportFieldList, HelpTopic::PrintScreen},
    {LS::ReportList, Key::P, printing::PrintReport, HelpTopic::PrintScreen},
    {LS::ReportList, Key::Q, printing::CloseReportFieldList, HelpTopic::PrintScreen},

    // The file screen: the catalogue of data files.
    {LS::File, Key::Up, views::BarUp, HelpTopic::FileScreen},
    {LS::File, Key::Down, views::BarDown, HelpTopic::FileScreen},
    {LS::File, Key::PgDn, views::PageDown, HelpTopic::FileScreen},
    {LS::File, Key::PgUp, views::PageUp, HelpTopic::FileScreen},
    {LS::File, Key::Right, EnterCodePanel, HelpTopic::CodePanel},
    {LS::File, Key::Tab, EnterCodePanel, HelpTopic::CodePanel},
    {LS::File, Key::AltF1, ShowMemoryBox, HelpTopic::FileScreen},
    {LS::File, Key::F1, manual::ShowManual, HelpTopic::FileScreen},
    {LS::File, Key::Enter, FileCommand<files::OpenHighlightedFile>, HelpTopic::FileScreen},
    {LS::File, Key::C, FileCommand<files::CreateNewFile>, HelpTopic::FileScreen},
    {LS::File, Key::D, DeleteSetKey, HelpTopic::FileScreen},
    {LS::File, Key::F, FileDefaultsKey, HelpTopic::FileScreen},
    {LS::File, Key::M, FileCommand<files::MergeHighlightedFile>, HelpTopic::FileScreen},
    {LS::File, Key::Q, FileCommand<files::LeaveFileList>, HelpTopic::EditScreen},
});

bool IsLetter(const std::string& key, char upper)
{
    // The size test comes first, so key[0] is read only from a one-character text. Only the key is
    // folded to upper case, so the second argument must already be a capital.
    return key.size() == 1 && console::UpperAscii(key[0]) == upper;
}

} // namespace

std::optional<LoopScreen> CurrentLoopScreen(const Program& p)
{
    // Each list flag is consulted only on its own screen: fieldListShown has no effect on Sort,
    // nor categoryListShown on Print. While a list is shown its own rows apply and those of the
    // screen below do not, so S on Sort saves the result but does nothing in the category list.
    switch (p.shell.screen) {
    case state::Screen::Edit:
        return LS::Edit;
    case state::Screen::Sort:
        return p.shell.categoryListShown ? LS::CategoryList : LS::Sort;
    case state::Screen::Print:
        return p.shell.fieldListShown ? LS::ReportList : LS::Print;
    case state::Screen::File:
        return LS::File;
    // No loop screen stands for Info, so DispatchKey ignores keys there. Without a default label,
    // a compiler can warn when a new Screen value is not handled.
    case state::Screen::Info:
        break;
    }
    return std::nullopt;
}

std::optional<Key> KeyOf(const std::string& key)
{
    // Extended keys are settled entirely in this block; one that is not listed returns nothing and
    // never reaches the character tests below.
    if (console::IsExtended(key)) {
        switch (console::ScanOf(key)) {
        case platform::Scan::Up:
            return Key::Up;
        case platform::Scan::Down:
            return Key::Down;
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
            return std::nullopt;
        }
    }
    if (key == "\r") {
        return Key::Enter;
    }
    if (key == "\t") {
        return Key::Tab;
    }
    if (key == "\x1b") {
        return Key::Esc;
    }
    // Only letters used by some screen are listed. For "d" the loop folds the key to 'D' and stops
    // at the third entry with Key::D; "b" matches none and gives nothing. A new letter needs an
    // enumerator in Key, a pair here, a label in KeyLabel and at least one row in the table.
    static constexpr std::pair<char, Key> Letters[] = {
        {'A', Key::A}, {'C', Key::C}, {'D', Key::D}, {'F', Key::F}, {'M', Key::M},
        {'O', Key::O}, {'P', Key::P}, {'Q', Key::Q}, {'R', Key::R}, {'S', Key::S},
    };
    for (const auto& [letter, k] : Letters) {
        if (IsLetter(key, letter)) {
            return k;
        }
    }
    return std::nullopt;
}

std::string_view KeyLabel(Key key)
{
    // The labels are string literals, so the returned view stays valid without an owner. There is
    // no default label, so a compiler can point out an enumerator that lacks a text.
    switch (key) {
    case Key::Up:
        return "Up";
    case Key::Down:
        return "Down";
    case Key::Right:
        return "Right";
    case Key::Tab:
        return "TAB";
    case Key::PgDn:
        return "PgDn";
    case Key::PgUp:
        return "PgUp";
    case Key::AltF1:
        return "Alt+F1";
    case Key::F1:
        return "F1";
    case Key::Enter:
        return "Enter";
    case Key::Esc:
        return "ESC";
    case Key::A:
        return "A";
    case Key::C:
        return "C";
    case Key::D:
        return "D";
    case Key::F:
        return "F";
    case Key::M:
        return "M";
    case Key::O:
        return "O";
    case Key::P:
        return "P";
    case Key::Q:
        return "Q";
    case Key::R:
        return "R";
    case Key::S:
        return "S";
    }
    // Reached only for a value that is none of the enumerators.
    return "";
}

std::span<const KeyRow> KeyTable()
{
    // The span refers to the table itself; no rows are copied.
    return Rows;
}

const KeyRow* FindKeyRow(LoopScreen screen, Key key)
{
    // A linear scan is enough for one lookup per key press. Sort with R finds the row for
    // OpenCategoryListForSearch; Edit with R has no row and ends in nullptr, which callers must
    // test. The loop variable has to stay a reference, because the address returned must be that
    // of the table element and not of a local copy.
    for (const KeyRow& row : Rows) {
        if (row.screen == screen && row.key == key) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace shell
