#include "codes/code_panel.h"

#include "codes/code_entry.h"
#include "codes/code_list_moves.h"
#include "codes/custom_sort.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/menu_panel.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "files/name_prompt.h"
#include "manual/help_viewer.h"
#include "platform/keyboard.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "records/recovery_journal.h"
#include "records/table_order.h"
#include "search/search_records.h"
#include "views/code_list.h"
#include "views/layout.h"
#include "views/main_frame.h"
#include "views/record_detail.h"
#include "views/record_list.h"

#include <string>
#include <string_view>

namespace codes {

using console::CodeListEntry;
using console::Colour;
using console::Panel;
using console::ScreenSlot;
using state::Screen;

namespace {

constexpr std::string_view AddTitle = " Add New Code ";
constexpr std::string_view EditTitle = " Edit Code ";
constexpr std::string_view DeleteTitle = " Delete Code ";
constexpr std::string_view DescriptionLine =
    "  Code Description                                       ";
constexpr std::string_view CodeLine = "  Code                                                   ";
constexpr std::string_view DeleteLinePrefix = "Delete This Code -  ";
constexpr std::string_view DeleteYesNoLine =
    "                      ( Y / N )                            ";
static_assert(DescriptionLine.size() == 57 && CodeLine.size() == 57 &&
              DeleteYesNoLine.size() == 59);

void RedrawCurrentPlain(state::Program& p)
{
    views::DrawCodeEntry(p, p.shell.codes.barRow, p.shell.codes.currentIndex);
}

// Row 22 under the code list, as long as the position text, back to blue.
void BlankUnderList(state::Program& p)
{
    auto& con = p.con;
    const std::string position = views::PositionText(p.shell.codes.currentIndex, p.model.codeCount);
    console::PrintAt(con, std::string(position.size(), ' '), views::UnderListRow,
                     views::CodeListColumn + 1, con.C(Colour::Blue), con.C(Colour::Blue));
}

void ShowEntryBox(state::Program& p, std::string_view title)
{
    console::MessageText text;
    text.title = title;
    text.line[2] = DescriptionLine;
    text.line[4] = CodeLine;
    console::MessageBox(p.con, text, views::BoxRow, console::MessageMode::NoWait);
}

// The list after an add or edit: sorted, the window drawn again, the highlight at the same
// index and row.
void ShowChangedList(state::Program& p)
{
    records::SortCodes(p.model);
    console::RestoreScreen(p.con, ScreenSlot::Message);
    views::ShowCodeList(p);
    views::HighlightCode(p);
}

void AddCode(state::Program& p)
{
    auto& m = p.model;
    console::SaveScreen(p.con, ScreenSlot::Message);
    views::ShowPanel(p, Panel::CodeEdit);
    ShowEntryBox(p, AddTitle);
    std::string description;
    std::string code;
    if (EditCodeEntry(p, description, code) == console::ExitCode::Escape) {
        console::RestoreScreen(p.con, ScreenSlot::Message);
        return;
    }
    m.unsavedChanges = true;
    // The blank entry of a list without codes gives way to the first code.
    records::RemoveNoCodes(m);
    // Adding stops at 39 codes; a longer list comes only from a file.
    if (m.codeCount + 1 < records::MaxRecords) {
        m.codeCount = std::int16_t(m.codeCount + 1);
        m.codes[std::size_t(m.codeCount)].Assign(FormatCodeEntry(description, code));
        const records::CodeEntry added = m.codes[std::size_t(m.codeCount)];
        ShowChangedList(p);
        records::NoteChange(p.Store(), records::UnsavedChange::CodeAdded(added));
    } else {
        console::RestoreScreen(p.con, ScreenSlot::Message);
    }
    BlankUnderList(p);
}

void EditCode(state::Program& p)
{
    auto& m = p.model;
    if (!OnEntry(p)) {
        return; // a blank slot past the end of the list has nothing to edit
    }
    auto& entry = m.codes[std::size_t(p.shell.codes.currentIndex)];
    console::SaveScreen(p.con, ScreenSlot::Message);
    views::ShowPanel(p, Panel::CodeEdit);
    ShowEntryBox(p, EditTitle);
    std::string description = entry.Text().substr(0, std::size_t(DescriptionWidth));
    std::string code(records::CodeWord(entry));
    if (EditCodeEntry(p, description, code) == console::ExitCode::Escape) {
        console::RestoreScreen(p.con, ScreenSlot::Message);
    } else {
        m.unsavedChanges = true;
        const records::CodeEntry before = entry;
        entry.Assign(FormatCodeEntry(description, code));
        const records::CodeEntry after = entry;
        ShowChangedList(p);
        records::NoteChange(p.Store(), records::UnsavedChange::CodeEdited(
                                           p.shell.codes.currentIndex, before, after));
    }
    BlankUnderList(p);
    views::ShowPanel(p, Panel::Codes);
}

// The code file of the open set written again after a delete. When it cannot be (no file, no
// name, a failed write, which was told), the deletion reaches the disk with the next save.
void RewriteAfterDelete(state::Program& p)
{
    auto& m = p.model;
    if (!records::RewriteCodeFile(p.Store(), m.currentFile, false)) {
        m.unsavedChanges = true;
    }
}

void DeleteCode(state::Program& p)
{
    auto& m = p.model;
    if (!OnEntry(p)) {
        return; // a blank slot past the end of the list has nothing to delete
    }
    const int index = p.shell.codes.currentIndex;
    console::SaveScreen(p.con, ScreenSlot::Message);
    console::MessageText text;
    text.title = DeleteTitle;
    text.line[2] =
        std::string(DeleteLinePrefix) + console::UpperCased(m.codes[std::size_t(index)].View());
    text.line[4] = DeleteYesNoLine;
    console::MessageBox(p.con, text, views::BoxRow, console::MessageMode::NoWait);
    const char answer = console::WaitKeyIn(p.con, "YN");
    console::RestoreScreen(p.con, ScreenSlot::Message);
    if (answer != 'Y') {
        return;
    }
    const records::CodeEntry before = m.codes[std::size_t(index)];
    records::RemoveSlot(m.codes, index, m.codeCount);
    m.codes[std::size_t(m.codeCount)] = records::CodeEntry{};
    m.codeCount = std::int16_t(m.codeCount - 1);
    records::NoteChange(p.Store(), records::UnsavedChange::CodeDeleted(index, before));
    // The box is closed first: a failure shows its own box over the list.
    RewriteAfterDelete(p);
    views::ShowCodeList(p);
    views::HighlightCode(p);
}

// Enter from the record editor: the current code goes to the field being edited.
void InsertCode(state::Program& p)
{
    p.shell.pickedCode = CurrentCode(p);
    views::DrawHeader(p);
}

// Enter from the record list: the records that carry the current code, on the sort screen.
// False when the sort view could not be entered (the panel keeps the keyboard).
bool QuickSort(state::Program& p)
{
    p.shell.pickedCode = CurrentCode(p);
    if (!EnterSortView(p)) {
        p.shell.pickedCode.clear();
        return false;
    }
    search::SearchRecords(p, search::CodesCategory);
    p.shell.list = state::ListPosition{};
    p.shell.categoryListShown = false;
    views::ClearDetailArea(p);
    views::DrawHeader(p);
    views::DrawRecordList(p);
    p.shell.pickedCode.clear();
    p.shell.codeListFrom = CodeListEntry::FromEditor;
    RedrawCurrentPlain(p);
    return true;
}

enum class Turn { Stay, Leave };

// Left or TAB: the panel ends with no code picked; a selection in progress is dropped.
Turn LeavePanel(state::Program& p, CustomSelection& selection)
{
    p.shell.pickedCode.clear();
    if (p.con.customSortActive) {
        DropSelection(p, selection);
    }
    RedrawCurrentPlain(p);
    return Turn::Leave;
}

Turn Act(state::Program& p, CustomSelection& selection, const std::string& key)
{
    const Screen screen = p.shell.screen;
    const CodeListEntry from = p.shell.codeListFrom;
    const bool selecting = p.con.customSortActive;
    const bool editing = screen == Screen::Edit && !selecting;
    if (key.empty()) {
        return LeavePanel(p, selection); // the input is gone
    }
    if (console::IsExtended(key)) {
        switch (console::ScanOf(key)) {
        case platform::Scan::Up:
            CodeUp(p);
            break;
        case platform::Scan::Down:
            CodeDown(p);
            break;
        case platform::Scan::PgDn:
            CodePageDown(p);
            break;
        case platform::Scan::PgUp:
            CodePageUp(p);
            break;
        case platform::Scan::Left:
            return LeavePanel(p, selection);
        case platform::Scan::F1:
            p.shell.helpTopic =
                selecting ? state::HelpTopic::CustomSort : state::HelpTopic::CodePanel;
            manual::ShowManual(p);
            break;
        default:
            break;
        }
        return Turn::Stay;
    }
    const bool listScreen = screen == Screen::Edit || screen == Screen::Sort;
    switch (platform::UpperAscii(key[0])) {
    case '\t':
        return LeavePanel(p, selection);
    case 'A':
        if (editing) {
            AddCode(p);
        }
        break;
    case 'E':
        if (editing) {
            EditCode(p);
        }
        break;
    case 'D':
        if (editing) {
            DeleteCode(p);
        }
        break;
    case 'C':
        if (screen == Screen::Sort || (screen == Screen::Edit && from == CodeListEntry::FromList)) {
            BeginSelection(p, selection);
        }
        break;
    case ' ':
    case '!':
    case '1':
        if (selecting) {
            SelectCode(p, selection, key[0] != ' ');
        }
        break;
    case 'R':
        if (selecting) {
            AddResetStep(p, selection);
        }
        break;
    case '\x1b':
        if (selecting) {
            CancelSelection(p, selection);
        }
        break;
    case '\r':
        if (from == CodeListEntry::FromEditor && screen == Screen::Edit) {
            InsertCode(p);
            return Turn::Leave;
        }
        if (from == CodeListEntry::FromList && listScreen) {
            if (selecting) {
                RunCustomSort(p, selection);
            } else if (QuickSort(p)) {
                return Turn::Leave;
            }
        }
        break;
    default:
        break;
    }
    return Turn::Stay;
}

} // namespace

void RunCodePanel(state::Program& p)
{
    auto& con = p.con;
    ClearCodeMarks(p);
    views::ShowPanel(p, Panel::Codes);
    con.customSortActive = false;
    CustomSelection selection;
    views::HighlightCode(p);
    for (;;) {
        console::HideCursor(con);
        views::ShowCodePosition(p);
        if (Act(p, selection, console::WaitKey(con)) == Turn::Leave) {
            break;
        }
    }
    views::ShowCodeList(p);
}

bool EnterSortView(state::Program& p)
{
    auto& m = p.model;
    // On the sort screen the table already is a search result: nothing is saved or moves.
    if (p.shell.screen != Screen::Sort) {
        // Pending changes are saved first; a list without a name asks the save question.
        if (m.unsavedChanges && !files::GoesOn(files::SaveOpenFile(p))) {
            return false; // told or cancelled; the changes stay in memory on this screen
        }
        // The open file becomes the source of the result; a list without a name has none.
        m.sourceFile = console::Trimmed(m.currentFile);
        p.shell.savedCurrentFile = m.sourceFile;
        m.currentFile.clear();
    }
    records::ClearPrintCounts(m);
    p.shell.helpTopic = state::HelpTopic::SortView;
    p.shell.screen = Screen::Sort;
    return true;
}

} // namespace codes
