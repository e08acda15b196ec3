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
#include "files/sort_view.h"
#include "manual/help_viewer.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "records/recovery_journal.h"
#include "records/search_result.h"
#include "records/table_order.h"
#include "search/search_records.h"
#include "state/command_table.h"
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
using records::DescriptionWidth;
using records::FormatCodeEntry;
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
    if (!files::EnterSortView(p)) {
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
    if (p.shell.customSortActive) {
        DropSelection(p, selection);
    }
    RedrawCurrentPlain(p);
    return Turn::Leave;
}

// The keys of the panel, bound to the commands the command table gives them.

// Up, Down, PgDn and PgUp move the highlight in the list.
template <void (*Move)(state::Program&)> Turn MoveKey(state::Program& p, CustomSelection&)
{
    Move(p);
    return Turn::Stay;
}

// F1: the manual at the page of the panel, or of the selection while one is made.
Turn ManualKey(state::Program& p, CustomSelection&)
{
    p.shell.helpTopic = state::PageOf(state::CodePanelPlace(p.shell.customSortActive));
    manual::ShowManual(p);
    return Turn::Stay;
}

// A, E and D change the code list only from the edit screen.
template <void (*Change)(state::Program&)> Turn ChangeKey(state::Program& p, CustomSelection&)
{
    if (p.shell.screen == Screen::Edit) {
        Change(p);
    }
    return Turn::Stay;
}

// C: a selection for a custom sort, of the records of a list (not of the code to insert).
Turn BeginSelectionKey(state::Program& p, CustomSelection& selection)
{
    const Screen screen = p.shell.screen;
    if (screen == Screen::Sort ||
        (screen == Screen::Edit && p.shell.codeListFrom == CodeListEntry::FromList)) {
        BeginSelection(p, selection);
    }
    return Turn::Stay;
}

template <bool Exclusive> Turn SelectKey(state::Program& p, CustomSelection& selection)
{
    SelectCode(p, selection, Exclusive);
    return Turn::Stay;
}

Turn ResetKey(state::Program& p, CustomSelection& selection)
{
    AddResetStep(p, selection);
    return Turn::Stay;
}

Turn CancelKey(state::Program& p, CustomSelection& selection)
{
    CancelSelection(p, selection);
    return Turn::Stay;
}

// Enter: the current code to the record being edited, or a quick sort of the list by it, or
// the custom sort of the selection.
Turn UseCodeKey(state::Program& p, CustomSelection& selection)
{
    const Screen screen = p.shell.screen;
    const CodeListEntry from = p.shell.codeListFrom;
    if (from == CodeListEntry::FromEditor && screen == Screen::Edit) {
        InsertCode(p);
        return Turn::Leave;
    }
    if (from == CodeListEntry::FromList && (screen == Screen::Edit || screen == Screen::Sort)) {
        if (p.shell.customSortActive) {
            RunCustomSort(p, selection);
        } else if (QuickSort(p)) {
            return Turn::Leave;
        }
    }
    return Turn::Stay;
}

using state::Command;
using KeyAction = Turn (*)(state::Program&, CustomSelection&);

struct Binding {
    Command command;
    KeyAction action;
};

constexpr Binding Bindings[] = {
    {Command::CodeUp, MoveKey<CodeUp>},
    {Command::CodeDown, MoveKey<CodeDown>},
    {Command::CodePageDown, MoveKey<CodePageDown>},
    {Command::CodePageUp, MoveKey<CodePageUp>},
    {Command::LeaveCodePanel, LeavePanel},
    {Command::CodeManual, ManualKey},
    {Command::AddCode, ChangeKey<AddCode>},
    {Command::EditCode, ChangeKey<EditCode>},
    {Command::DeleteCode, ChangeKey<DeleteCode>},
    {Command::BeginCustomSort, BeginSelectionKey},
    {Command::SelectCode, SelectKey<false>},
    {Command::SelectExclusive, SelectKey<true>},
    {Command::ResetSelection, ResetKey},
    {Command::CancelSelection, CancelKey},
    {Command::UseCode, UseCodeKey},
};

KeyAction ActionOf(Command command)
{
    for (const Binding& b : Bindings) {
        if (b.command == command) {
            return b.action;
        }
    }
    return nullptr;
}

Turn Act(state::Program& p, CustomSelection& selection, const std::string& keyText)
{
    if (keyText.empty()) {
        return LeavePanel(p, selection); // the input is gone
    }
    const std::optional<state::Key> key = state::KeyOf(keyText);
    if (!key) {
        return Turn::Stay;
    }
    const state::CommandRow* row =
        state::FindCommand(state::CodePanelPlace(p.shell.customSortActive), *key);
    const KeyAction action = row == nullptr ? nullptr : ActionOf(row->command);
    return action == nullptr ? Turn::Stay : action(p, selection);
}

} // namespace

bool ServesCommand(state::Command command)
{
    return ActionOf(command) != nullptr;
}

void RunCodePanel(state::Program& p)
{
    auto& con = p.con;
    ClearCodeMarks(p);
    views::ShowPanel(p, Panel::Codes);
    SetSelecting(p, false);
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

} // namespace codes
