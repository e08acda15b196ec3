#include "shell/command_loop.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/screen_writer.h"
#include "listview/record_editor.h"
#include "listview/record_list.h"
#include "platform/keyboard.h"
#include "records/data_files.h"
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
    return !p.model.unsavedChanges.IsOn() || records::SaveFileSet(p);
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

// The key table: the first row whose key and screen match is carried out. Keys of features
// still to come (the code panel, the manual, the file screen, searching, printing) are
// recognised here and do nothing yet.
void DispatchKey(Program& p, const std::string& key)
{
    using platform::Scan::AltF1;
    using platform::Scan::Down;
    using platform::Scan::PgDn;
    using platform::Scan::PgUp;
    using platform::Scan::Up;
    const Screen screen = CurrentScreen(p);
    const bool noList = screen != Screen::CategoryList && screen != Screen::ReportList;

    if (IsScan(key, Up)) {
        if (!noList) {
            listview::LabelBarUp(p);
        } else {
            listview::BarUp(p);
        }
        return;
    }
    if (IsScan(key, Down)) {
        if (screen == Screen::ReportList) {
            listview::LabelBarDown(p, 11);
        } else if (screen == Screen::CategoryList) {
            listview::LabelBarDown(p, p.shell.replaceMode.IsOn() ? 8 : 9);
        } else {
            listview::BarDown(p);
        }
        return;
    }
    if (noList && IsScan(key, PgDn)) {
        listview::PageDown(p);
        return;
    }
    if (noList && IsScan(key, PgUp)) {
        listview::PageUp(p);
        return;
    }
    if (IsScan(key, AltF1)) {
        ShowMemoryBox(p);
        return;
    }
    if (key == "\r") {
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
        default:
            break;
        }
        return;
    }
    if (IsKey(key, 'O') && screen == Screen::Edit) {
        SwitchNameOrder(p);
        return;
    }
    if (IsKey(key, 'R') && screen == Screen::Sort) {
        OpenCategoryListForSearch(p);
        return;
    }
    if (IsKey(key, 'S')) {
        if (screen == Screen::Edit) {
            EditToSort(p);
        } else if (screen == Screen::Print) {
            PrintToSort(p);
        }
        return;
    }
    if (IsKey(key, 'F') && screen == Screen::Sort) {
        OpenCategoryListForReplace(p);
        return;
    }
    if (IsKey(key, 'A') && screen == Screen::Edit) {
        listview::AddRecord(p);
        return;
    }
    if (IsKey(key, 'C')) {
        if (screen == Screen::Edit) {
            listview::CopyRecord(p);
        } else if (screen == Screen::Print || screen == Screen::ReportList) {
            OpenReportFieldList(p);
        }
        return;
    }
    if (IsKey(key, 'D') && screen == Screen::Edit) {
        listview::DeleteRecord(p);
        return;
    }
    if (IsKey(key, 'P')) {
        if (screen == Screen::Edit) {
            EditToPrint(p);
        } else if (screen == Screen::Sort) {
            SortToPrint(p);
        }
        return;
    }
    if (IsKey(key, 'Q')) {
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
        default:
            break;
        }
        return;
    }
    if (key == "\x1b" && screen == Screen::Edit) {
        ExitPrompt(p);
        return;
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
