/*
 * Carries the program from one screen to another, keeping the record table, the shell state and
 * the display in step. Leaving the edit screen depends on unsaved changes being dealt with first;
 * returning to it from a search result reads the open file again. The drawing functions take the
 * whole Program, so the screen value is set before the header and list that go with it are drawn.
 */
#include "shell/screen_switches.h"

#include "codes/code_panel.h"
#include "console/menu_panel.h"
#include "editor/open_file.h"
#include "files/name_prompt.h"
#include "files/sort_view.h"
#include "print_screen/report_fields.h"
#include "records/record_table.h"
#include "records/search_result.h"
#include "state/command_table.h"
#include "state/scoped_change.h"
#include "views/main_frame.h"
#include "views/record_detail.h"
#include "views/record_list.h"

namespace shell {

using console::Panel;
using state::Screen;

namespace {

void RedrawList(state::Program& p)
{
    views::DrawRecordList(p);
    // The bar marks one row of the list, so it comes after the rows, which would otherwise be
    // painted over it.
    views::DrawBar(p);
}

} // namespace

files::SaveOutcome SaveIfChanged(state::Program& p)
{
    if (!p.model.unsavedChanges) {
        return files::SaveOutcome::Saved;
    }
    return files::SaveOpenFile(p);
}

bool EditToSort(state::Program& p)
{
    // Forgets the last search text, even when the switch is then given up.
    p.shell.pickedCode.clear();
    if (!files::EnterSortView(p)) {
        return false;
    }
    p.shell.categoryListShown = false;
    views::ShowPlace(p, Panel::SortMode);
    views::DrawHeader(p);
    return true;
}

void PrintToSort(state::Program& p)
{
    p.shell.categoryListShown = false;
    records::KeepSearchResult(p.model);
    p.shell.screen = Screen::Sort;
    views::ShowPlace(p, Panel::SortMode);
    views::DrawHeader(p);
    RedrawList(p);
    records::ClearPrintCounts(p.model);
}

bool EditToPrint(state::Program& p)
{
    // Tested before anything is changed, so a cancelled or failed save leaves the edit screen's
    // state as it was.
    if (!files::GoesOn(SaveIfChanged(p))) {
        return false;
    }
    // The print screen reached from the edit screen has a page of its own: the edit screen's
    // P's, not the print screen's.
    p.shell.helpTopic = state::PageOf(Panel::Main, state::Key::P);
    records::ClearPrintCounts(p.model);
    p.shell.fieldListShown = false;
    print_screen::SetAllReportFlags(p, state::ReportFlag::Off);
    p.shell.screen = Screen::Print;
    views::ShowPanel(p, Panel::PrintMode);
    RedrawList(p);
    return true;
}

// No save is asked for here: the table holds the sort screen's records, and the open file was
// dealt with when the edit screen was left.
void SortToPrint(state::Program& p)
{
    p.shell.screen = Screen::Print;
    views::DrawHeader(p);
    views::ShowPlace(p, Panel::PrintMode);
    records::ClearPrintCounts(p.model);
    p.shell.fieldListShown = false;
    print_screen::SetAllReportFlags(p, state::ReportFlag::Off);
    RedrawList(p);
}

void BackToEdit(state::Program& p)
{
    records::EndSearchResult(p.model);
    views::ClearDetailArea(p);
    editor::LoadOpenFile(p);
    p.shell.screen = Screen::Edit;
    p.shell.codes = state::ListPosition{};
    // An index that fitted the search result would name another record, or none, in the reloaded
    // table.
    p.shell.list = state::ListPosition{};
    views::DrawHeader(p);
    RedrawList(p);
    views::ShowPlace(p, Panel::Main);
}

void EnterCodePanel(state::Program& p)
{
    // Draws the bar's row as an ordinary record while the panel has the keyboard; DrawBar at the
    // end puts the bar back.
    views::DrawRecordRow(p, p.shell.list.barRow, p.shell.list.currentIndex);
    p.shell.codeListFrom = console::CodeListEntry::FromList;
    {
        // Lasts for this block only: the header is drawn with the code list open, and the menu
        // below with the former value.
        const state::ScopedChange<bool> open(p.shell.codeListOpen, true);
        views::DrawHeader(p);
        codes::RunCodePanel(p);
    }
    // The screen is read after the panel has run, because the panel can change it: entered from
    // Edit, a quick sort ends on Sort and gets the sort menu.
    switch (p.shell.screen) {
    case Screen::Edit:
        views::ShowPlace(p, Panel::Main);
        break;
    case Screen::Sort:
        views::ShowPlace(p, Panel::SortMode);
        break;
    case Screen::Print:
        views::ShowPlace(p, Panel::PrintMode);
        break;
    case Screen::File:
        views::ShowPlace(p, Panel::FileMode);
        break;
    case Screen::Info:
        break;
    }
    views::DrawBar(p);
}

// Unlike BackToEdit it resets the code list alone and keeps the record list position the file
// command left.
void BackFromFileScreen(state::Program& p)
{
    p.shell.codes = state::ListPosition{};
    views::DrawHeader(p);
    RedrawList(p);
    views::ShowPlace(p, Panel::Main);
}

} // namespace shell
