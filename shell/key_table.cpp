/*
 * Supplies the function behind each key press of the command loop. The state command table turns a
 * place and a key into a command, and the bindings here turn that command into a function pointer,
 * which DispatchKey calls. Moving a key is therefore a change to the state table, while changing
 * what a command does is a change here. The small functions at the top give calls of another shape
 * the one signature the bindings can hold.
 */
#include "shell/key_table.h"

#include "console/menu_panel.h"
#include "editor/record_commands.h"
#include "files/file_screen.h"
#include "files/name_prompt.h"
#include "lists/list_moves.h"
#include "manual/help_viewer.h"
#include "print_screen/label_count.h"
#include "print_screen/labels.h"
#include "print_screen/report_fields.h"
#include "search/category_list.h"
#include "search/review.h"
#include "search/search_records.h"
#include "shell/command_loop.h"
#include "shell/screen_switches.h"
#include "views/main_frame.h"
#include "views/record_list.h"

namespace shell {

using state::Program;

namespace {

// The actions that need more than one call, or ignore what a call returns.

void EditToSortKey(Program& p)
{
    // EditToSort returns bool and so does not fit Action. Its result can be dropped: on false the
    // program is still on the edit screen, and the next key is looked up there.
    EditToSort(p);
}

// As with the sort key, a false result needs no handling: EditToPrint returns it before it has
// changed the screen or any list.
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
    // Drawn whatever came of the save, so the sort menu is back in either case.
    views::ShowPanel(p, console::Panel::SortMode);
}

// A file-screen command that may end on the edit screen.
template <bool (*Command)(Program&)> void FileCommand(Program& p)
{
    // True means the command ended on the edit screen, which then has to be drawn; on false the
    // display stays as the command left it. The command is a template argument, so each instance
    // is a plain function whose address fits Action.
    if (Command(p)) {
        BackFromFileScreen(p);
    }
}

// Not a FileCommand: no return to the edit screen follows, and the same holds for FileDefaultsKey.
void DeleteSetKey(Program& p)
{
    files::DeleteFileSet(p);
}

void FileDefaultsKey(Program& p)
{
    files::FileDefaults(p);
}

using state::Command;

// Holds neither key nor place, so a command reached from several places or keys needs a single
// row.
struct Binding {
    Command command;
    Action action;
};

// A command in the state table without a row here does nothing when its key is pressed, and no
// message tells of it. Should a command be listed twice, the first row counts.
constexpr Binding Bindings[] = {
    // Every screen of the loop.
    {Command::Manual, manual::ShowManual},
    {Command::MemoryBox, ShowMemoryBox},
    {Command::BarUp, lists::BarUp},
    {Command::BarDown, lists::BarDown},
    {Command::PageDown, lists::PageDown},
    {Command::PageUp, lists::PageUp},
    {Command::LabelBarUp, lists::LabelBarUp},
    {Command::CodePanel, EnterCodePanel},
    // The edit screen.
    {Command::EditRecord, editor::EditRecord},
    {Command::AddRecord, editor::AddRecord},
    {Command::CopyRecord, editor::CopyRecord},
    {Command::DeleteRecord, editor::DeleteRecord},
    {Command::FileScreen, FileListKey},
    {Command::NameOrder, editor::SwitchNameOrder},
    {Command::EditToPrint, EditToPrintKey},
    {Command::EditToSort, EditToSortKey},
    {Command::ExitPrompt, ExitPrompt},
    // The sort screen and its category list.
    {Command::ReviewRecord, search::ReviewRecord},
    {Command::FindAndReplace, search::OpenCategoryListForReplace},
    {Command::SortToPrint, SortToPrint},
    {Command::ListSearch, search::OpenCategoryListForSearch},
    {Command::SaveResult, SaveResultKey},
    {Command::BackToEdit, BackToEdit},
    {Command::CategoryBarDown, search::CategoryBarDown},
    {Command::ChooseCategory, search::ChooseCategory},
    {Command::CloseCategoryList, search::CloseCategoryList},
    // The print screen and its report field list.
    {Command::LabelCount, print_screen::AskLabelCount},
    {Command::ReportFieldList, print_screen::OpenReportFieldList},
    {Command::PrintLabels, print_screen::PrintFromPrintScreen},
    {Command::PrintToSort, PrintToSort},
    {Command::ReportBarDown, print_screen::ReportBarDown},
    {Command::ToggleReportField, print_screen::ToggleReportField},
    {Command::PrintReport, print_screen::PrintReport},
    {Command::CloseReportFieldList, print_screen::CloseReportFieldList},
    // The file screen.
    {Command::OpenFile, FileCommand<files::OpenHighlightedFile>},
    {Command::CreateFile, FileCommand<files::CreateNewFile>},
    {Command::DeleteSet, DeleteSetKey},
    {Command::FileDefaults, FileDefaultsKey},
    {Command::MergeFile, FileCommand<files::MergeHighlightedFile>},
    {Command::LeaveFileScreen, FileCommand<files::LeaveFileList>},
};

} // namespace

Action ActionOf(Command command)
{
    for (const Binding& b : Bindings) {
        if (b.command == command) {
            return b.action;
        }
    }
    return nullptr;
}

// Null has two sources: the place has no row for the key, or the row's command has no binding
// here. DispatchKey ignores the key in both cases.
Action FindAction(state::Place place, state::Key key)
{
    const state::CommandRow* row = state::FindCommand(place, key);
    return row == nullptr ? nullptr : ActionOf(row->command);
}

} // namespace shell
