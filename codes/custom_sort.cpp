/*
 * Collects code steps in a box on the left and then runs them in order as searches on the sort
 * view. BeginSelection opens the box, SelectCode and AddResetStep append to the selection's items,
 * and Cancel, Drop or Run ends it through EndSelection. ScreenSlot::Message holds the screen under
 * the box from the first BeginSelection on, so each ending restores it before anything else saves
 * into that slot. While a selection lasts, customSortActive and messagePanelAtLeft are switched on
 * together by SetSelecting.
 */
#include "codes/custom_sort.h"

#include "codes/code_list_moves.h"
#include "codes/code_panel.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/menu_panel.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "files/sort_view.h"
#include "platform/told.h"
#include "print_output/printer_check.h"
#include "print_screen/custom_report.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "records/search_result.h"
#include "search/search_records.h"
#include "views/code_list.h"
#include "views/main_frame.h"
#include "views/record_list.h"

#include <optional>

namespace codes {

using console::Colour;
using console::ScreenSlot;

namespace {

// The run loop recognises a reset step by this exact text.
constexpr const char* ResetItem = "RESET";
constexpr const char* SelectionTitle = " Custom Sort ";
// The tall box has its first interior row here and its last 21 rows lower, at 23, so the items on
// rows 3 to 22 keep clear of the frame.
constexpr int SelectionBoxRow = 2;
constexpr const char* SummaryTitle = "Summary Report";
constexpr const char* SummaryQuestion = " Do You wish to print a Summary Report ?";
constexpr const char* YesNoLine = "( Y / N )";
constexpr const char* HeadingTitle = " Custom Sort Report ";
constexpr const char* HeadingQuestion = " Enter a Heading For This Summary Report ";
constexpr int QuestionRow = 10;

// Item k (1-based) in the box: four columns of twenty.
void ShowItem(state::Program& p, const CustomSelection& selection, std::size_t k)
{
    auto& con = p.con;
    const int n = int(k);
    int row = 0;
    int column = 0;
    // Each column fills rows 3 to 22: item 20 lands on row 22, item 21 starts again on row 3 at
    // column 10, and item 80 is on row 22 at column 30.
    if (n <= 20) {
        row = n + 2;
        column = selection.displayColumn;
    } else if (n <= 40) {
        row = n - 18;
        column = 10;
    } else if (n <= 60) {
        row = n - 38;
        column = 20;
    } else {
        row = n - 58;
        column = 30;
    }
    console::PrintAt(con, selection.items[k - 1], row, column, con.C(Colour::BrightWhite),
                     con.C(Colour::LightBlue));
}

void DrawSelectionBox(state::Program& p, const CustomSelection& selection)
{
    console::MessageText box;
    box.title = SelectionTitle;
    console::MessageBox(p.con, box, SelectionBoxRow, console::MessageMode::NoWait);
    // Drawing the box blanks its interior, so the kept items have to be written again.
    for (std::size_t k = 1; k <= selection.items.size(); ++k) {
        ShowItem(p, selection, k);
    }
}

void AddItem(state::Program& p, CustomSelection& selection, std::string item)
{
    if (selection.items.size() >= CustomSelection::MaxItems) {
        return; // the 81st step is not kept
    }
    selection.items.push_back(std::move(item));
    // After the append the size is the 1-based number of the new item, so only that one is drawn.
    ShowItem(p, selection, selection.items.size());
}

// The selection is over: no steps, no marks, the next one shown from column 3.
void EndSelection(state::Program& p, CustomSelection& selection)
{
    selection.items.clear();
    selection.displayColumn = 3;
    ClearCodeMarks(p);
    SetSelecting(p, false);
}

// A normal-sized box while a selection is active: the question boxes of a run.
void ShowNormalBox(state::Program& p, console::MessageText& box)
{
    // Message lines are centred on column 40, outside the tall panel's columns 2 to 35, so the
    // flag is lowered for this one box and raised again because the selection is still active.
    auto& con = p.con;
    con.messagePanelAtLeft = false;
    console::MessageBox(con, box, QuestionRow, console::MessageMode::NoWait);
    con.messagePanelAtLeft = true;
}

// Leaving the heading with Esc and entering a blank one differ: after Esc the sections are printed
// without a header, after a blank heading neither header nor sections are.
struct SummaryChoice {
    bool on = false;
    bool headingLeftWithEsc = false;
    std::string heading;
};

SummaryChoice AskSummary(state::Program& p)
{
    auto& con = p.con;
    SummaryChoice choice;
    console::SaveScreen(con, ScreenSlot::Message);
    console::MessageText question;
    question.title = SummaryTitle;
    question.line[2] = SummaryQuestion;
    question.line[4] = YesNoLine;
    ShowNormalBox(p, question);
    choice.on = console::WaitKeyIn(con, "YN") == 'Y';
    if (choice.on) {
        // Takes the question box off before the heading is asked for, then saves the clean screen
        // again for the restore at the end.
        console::RestoreScreen(con, ScreenSlot::Message);
        console::SaveScreen(con, ScreenSlot::Message);
        choice.headingLeftWithEsc =
            print_screen::AskReportHeading(con, HeadingTitle, HeadingQuestion, choice.heading) ==
            console::ExitCode::Escape;
    }
    console::RestoreScreen(con, ScreenSlot::Message);
    return choice;
}

} // namespace

void SetSelecting(state::Program& p, bool on)
{
    p.shell.customSortActive = on;
    p.con.messagePanelAtLeft = on;
}

void BeginSelection(state::Program& p, CustomSelection& selection)
{
    views::ShowPanel(p, console::Panel::CustomSort);
    // A second C draws the box again over the screen saved by the first, so that closing it
    // still brings back the screen as it was before the selection.
    const bool again = p.shell.customSortActive;
    // Must come before the box is drawn, since the flag it sets gives the box its tall shape, and
    // after the old flag has been read into again.
    SetSelecting(p, true);
    if (!again) {
        console::SaveScreen(p.con, ScreenSlot::Message);
    }
    DrawSelectionBox(p, selection);
}

void SelectCode(state::Program& p, CustomSelection& selection, bool exclusive)
{
    if (!OnEntry(p)) {
        return; // a blank slot past the end of the list holds no code
    }
    const int index = p.shell.codes.currentIndex;
    // The code is copied and its mark set before CodeDown moves the highlight on to the next
    // entry.
    const std::string code(records::CodeWord(p.model.codes[std::size_t(index)]));
    p.model.codeMarks[std::size_t(index)] = exclusive ? -1 : 1;
    CodeDown(p);
    AddItem(p, selection, exclusive ? "!" + code : code);
}

void AddResetStep(state::Program& p, CustomSelection& selection)
{
    // The marks go from the screen; the step starts a new, independent selection.
    ClearCodeMarks(p);
    views::ShowCodeList(p);
    AddItem(p, selection, ResetItem);
    views::HighlightCode(p);
}

void CancelSelection(state::Program& p, CustomSelection& selection)
{
    console::RestoreScreen(p.con, ScreenSlot::Message);
    EndSelection(p, selection);
    // The screen was saved after the custom sort menu had been shown, so the codes menu has to be
    // shown anew after the restore.
    views::ShowPanel(p, console::Panel::Codes);
}

void DropSelection(state::Program& p, CustomSelection& selection)
{
    console::RestoreScreen(p.con, ScreenSlot::Message);
    EndSelection(p, selection);
}

void RunCustomSort(state::Program& p, CustomSelection& selection)
{
    auto& con = p.con;
    auto& m = p.model;
    // Closes the selection box first, because AskSummary saves the screen into the same slot.
    console::RestoreScreen(con, ScreenSlot::Message);
    SummaryChoice summary = AskSummary(p);

    // The whole list the run starts from, for a RESET step when it has no file behind it.
    const bool fromFile =
        !records::HoldsSearchResult(m) ||
        (p.shell.screen == state::Screen::Sort && !console::TrimmedView(m.sourceFile).empty());
    // fromFile is worked out before this call because it tests the current screen, which entering
    // the sort view changes.
    if (!files::EnterSortView(p)) {
        // Told (or the save question was left); nothing has run.
        EndSelection(p, selection);
        views::ShowCodeList(p);
        views::HighlightCode(p);
        views::ShowPanel(p, console::Panel::Codes);
        return;
    }
    // Copies taken before the first step, since the searches change the model's own list.
    const auto wholeList = m.records;
    const auto wholeCount = m.recordCount;
    p.shell.categoryListShown = false;

    std::optional<print_screen::ReportPage> page;
    if (summary.on) {
        bool ready = false;
        int abort = 0;
        print_output::PrinterCheck(con, ready, abort);
        if (abort == print_output::AbortCode) {
            // Giving up on the printer drops only the report; the steps still run.
            summary.on = false;
        } else {
            console::MenuPanel::Clear(con);
            page.emplace(p, summary.heading);
            if (summary.headingLeftWithEsc) {
                // No header; the sections are still printed.
            } else if (console::TrimmedView(summary.heading).empty()) {
                summary.on = false;
            } else {
                print_screen::PrintSummaryHeader(*page);
            }
        }
    }

    // The steps A, !B, RESET, C give the records with A but without B, then bring the whole list
    // back and search that for C, so the records left on screen are those of the last group.
    for (const std::string& item : selection.items) {
        // The search takes no code as an argument; the step, with its "!" if it has one, is handed
        // over in pickedCode, which is emptied again after each step.
        p.shell.pickedCode = item;
        if (item == ResetItem) {
            if (fromFile) {
                platform::AlreadyTold(
                    records::LoadRecords(p.Store(), records::SetPath(m, m.sourceFile, ".cif")));
            } else {
                m.records = wholeList;
                m.recordCount = wholeCount;
            }
            p.shell.pickedCode.clear();
            if (summary.on) {
                print_screen::PrintSummarySeparator(*page);
            }
            continue;
        }
        // The count before the search goes to the summary section together with the step.
        const int before = m.recordCount;
        search::SearchRecords(p, search::CodesCategory);
        p.shell.pickedCode.clear();
        if (summary.on) {
            print_screen::PrintSummarySection(p, *page, item, before);
        }
    }
    // Tests page and not summary.on, because a blank heading turns the summary off after the page
    // has been created, and its output still has to be finished.
    if (page) {
        page->Output().Finish();
    }

    // Clears the items, so it can come only after the loop over them.
    EndSelection(p, selection);
    views::DrawHeader(p);
    views::ShowScreenTitle(p);
    // The old list position belonged to the records shown before the run, so the result starts
    // from a fresh one.
    p.shell.list = state::ListPosition{};
    views::DrawRecordList(p);
    views::HighlightCode(p);
    views::ShowPanel(p, console::Panel::Codes);
}

} // namespace codes
