#include "shell/command_loop.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/screen_writer.h"
#include "listview/record_editor.h"
#include "listview/record_list.h"
#include "platform/keyboard.h"
#include "records/data_files.h"
#include "records/file_screen.h"
#include "records/record_table.h"
#include "shell/exit_backup.h"
#include "shell/main_screen.h"
#include "shell/screens.h"

#include <string>

namespace shell {

using console::Colour;

namespace {

bool IsScan(const std::string& key, unsigned char scan)
{
    return console::IsExtended(key) && console::ScanOf(key) == scan;
}

} // namespace

// Saves the open data file when it has unsaved changes. False when a save was due and
// failed: its box has been shown and the changes stay marked unsaved.
bool SaveIfChanged(Program& p)
{
    if (!p.model.unsavedChanges.IsOn()) {
        return true;
    }
    // A list without a name asks for one; declining to save turns UnsavedChanges off, and
    // the command goes on. Only a save that was wanted and failed stops it.
    return records::SaveFileSet(p) || !p.model.unsavedChanges.IsOn();
}

void ReloadOpenFile(Program& p)
{
    records::LoadFileSet(p);
    records::BlankTail(p.model);
}

void ShowMemoryBox(Program& p)
{
    console::SaveScreen(p.con, console::ScreenSlot::Message);
    console::MessageText text;
    text.title = " Memory ";
    const std::int64_t bytes = p.machine.system.FreeMemoryBytes();
    text.line[3] =
        " Free Memory Left  " + std::string(bytes >= 0 ? " " : "") + std::to_string(bytes);
    console::MessageBox(p.con, text, 10, console::MessageMode::WaitForKey);
    console::RestoreScreen(p.con, console::ScreenSlot::Message);
}

void ExitPrompt(Program& p)
{
    auto& con = p.con;
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageText text;
    text.line[2] = " Do You Wish to Backup Data Files Before Exiting ";
    text.line[3] = " this Program ?                                  ";
    text.line[4] = "( Y / N )";
    console::MessageBox(con, text, 10, console::MessageMode::NoWait);
    const char answer = console::WaitKeyIn(con, "YN\x1b");
    if (answer == 'N') {
        p.shell.loopState = "quit";
        return;
    }
    if (answer == 'Y' && AskBackupAndCopy(p)) {
        p.shell.loopState = "quit"; // the last backup box stays on the screen
        return;
    }
    console::RestoreScreen(con, console::ScreenSlot::Message);
}

namespace {

bool IsKey(const std::string& key, char upper)
{
    return key.size() == 1 && (key[0] == upper || key[0] == char(upper - 'A' + 'a'));
}

// The screen the loop serves, from the screen mode and the field-list flags.
enum class Screen { Edit, Sort, CategoryList, Print, ReportList, File, Other };

Screen CurrentScreen(const Program& p)
{
    const auto& s = p.shell;
    if (s.screenMode.Is("edit")) {
        return Screen::Edit;
    }
    if (s.screenMode.Is("sort")) {
        return s.categoryListShown.IsOn() ? Screen::CategoryList : Screen::Sort;
    }
    if (s.screenMode.Is("print")) {
        return s.fieldListShown.IsOn() ? Screen::ReportList : Screen::Print;
    }
    if (s.screenMode.Is("file")) {
        return Screen::File;
    }
    return Screen::Other;
}

} // namespace

// After a file-screen command that ended on the edit screen.
void BackFromFileScreen(Program& p)
{
    p.shell.codes = ListPosition{};
    DrawHeader(p);
    listview::DrawRecordList(p);
    listview::DrawBar(p);
    console::MenuPanel::Show(p.con, console::Panel::Main, CurrentPanelConditions(p));
    p.shell.helpTopic = 4;
}

// The key table: the first row whose key and screen match is carried out. Keys of features
// still to come (the code panel, the manual, searching, printing) do nothing yet.
void DispatchKey(Program& p, const std::string& key)
{
    using platform::Scan::AltF1;
    using platform::Scan::Down;
    using platform::Scan::PgDn;
    using platform::Scan::PgUp;
    using platform::Scan::Up;
    const Screen screen = CurrentScreen(p);
    const bool noList = screen != Screen::CategoryList && screen != Screen::ReportList;
    auto fileCommand = [&](bool endedOnEditScreen) {
        if (endedOnEditScreen) {
            BackFromFileScreen(p);
        }
    };

    if (IsScan(key, Up)) {
        if (!noList) {
            listview::LabelBarUp(p);
        } else {
            listview::BarUp(p);
        }
    } else if (IsScan(key, Down)) {
        if (screen == Screen::ReportList) {
            listview::LabelBarDown(p, 11);
        } else if (screen == Screen::CategoryList) {
            listview::LabelBarDown(p, p.shell.replaceMode.IsOn() ? 8 : 9);
        } else {
            listview::BarDown(p);
        }
    } else if (noList && IsScan(key, PgDn)) {
        listview::PageDown(p);
    } else if (noList && IsScan(key, PgUp)) {
        listview::PageUp(p);
    } else if (IsScan(key, AltF1)) {
        ShowMemoryBox(p);
    } else if (key == "\r") {
        switch (screen) {
        case Screen::Edit:
            listview::EditRecord(p);
            break;
        case Screen::Sort:
            ReviewRecord(p);
            break;
        case Screen::Print:
            AskLabelCount(p);
            break;
        case Screen::ReportList:
            ToggleReportField(p);
            break;
        case Screen::File:
            fileCommand(records::OpenHighlightedFile(p));
            break;
        default:
            break;
        }
    } else if (IsKey(key, 'M')) {
        if (screen == Screen::File) {
            fileCommand(records::MergeHighlightedFile(p));
        }
    } else if (IsKey(key, 'O')) {
        if (screen == Screen::Edit) {
            SwitchNameOrder(p);
        }
    } else if (IsKey(key, 'R')) {
        if (screen == Screen::Sort) {
            OpenCategoryListForSearch(p);
        }
    } else if (IsKey(key, 'S')) {
        if (screen == Screen::Edit) {
            EditToSort(p);
        } else if (screen == Screen::Print) {
            PrintToSort(p);
        } else if (screen == Screen::Sort) {
            records::SaveSearchResult(p);
            console::MenuPanel::Show(p.con, console::Panel::SortMode, CurrentPanelConditions(p));
        }
    } else if (IsKey(key, 'F')) {
        if (screen == Screen::Edit) {
            records::ShowFileList(p);
        } else if (screen == Screen::Sort) {
            OpenCategoryListForReplace(p);
        } else if (screen == Screen::File) {
            records::FileDefaults(p);
        }
    } else if (IsKey(key, 'A')) {
        if (screen == Screen::Edit) {
            listview::AddRecord(p);
        }
    } else if (IsKey(key, 'C')) {
        if (screen == Screen::Edit) {
            listview::CopyRecord(p);
        } else if (screen == Screen::Print || screen == Screen::ReportList) {
            OpenReportFieldList(p);
        } else if (screen == Screen::File) {
            fileCommand(records::CreateNewFile(p));
        }
    } else if (IsKey(key, 'D')) {
        if (screen == Screen::Edit) {
            listview::DeleteRecord(p);
        } else if (screen == Screen::File) {
            records::DeleteFileSet(p);
        }
    } else if (IsKey(key, 'P')) {
        if (screen == Screen::Edit) {
            EditToPrint(p);
        } else if (screen == Screen::Sort) {
            SortToPrint(p);
        }
    } else if (IsKey(key, 'Q')) {
        switch (screen) {
        case Screen::Sort:
        case Screen::Print:
            BackToEdit(p);
            break;
        case Screen::CategoryList:
            CloseCategoryList(p);
            break;
        case Screen::ReportList:
            CloseReportFieldList(p);
            break;
        case Screen::File:
            fileCommand(records::LeaveFileList(p));
            break;
        default:
            break;
        }
    } else if (key == "\x1b" && screen == Screen::Edit) {
        ExitPrompt(p);
    }
}

bool RunOneTurn(Program& p)
{
    auto& con = p.con;
    console::SetCursor(con, 1, 1, false, 6, 7);
    std::string key = console::WaitKey(con);
    if (key.empty()) {
        return false;
    }
    console::FlushKeyboard(con);
    DispatchKey(p, key);
    ShowPosition(p);
    return true;
}

void RunCommandLoop(Program& p)
{
    while (!p.shell.loopState.Is("quit")) {
        if (!RunOneTurn(p)) {
            return;
        }
    }
}

void ExitPath(Program& p)
{
    auto& con = p.con;
    console::ClearScreen(con);
    console::SetBlinking(con, true);
    console::SetCursor(con, 1, 1, true, 6, 7);
    p.machine.Present();
}

} // namespace shell
