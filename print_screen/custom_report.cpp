/*
 * Prints the records of the open table as a report, and supplies the page handling and text pieces
 * for a search summary. Output goes through ReportPage, which counts lines so that callers can
 * decide when to fill the page and repeat the heading. PrintCustomReport asks for a heading,
 * checks the printer, then prints entry by entry with a new check after each one. The summary
 * functions work on a page the caller owns, and take the found records from the table as it
 * stands.
 */
#include "print_screen/custom_report.h"

#include "console/boxes.h"
#include "console/line_editor.h"
#include "console/menu_panel.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "editor/info_panel.h"
#include "print_output/printer_check.h"
#include "records/record_table.h"
#include "records/search_result.h"
#include "state/scoped_change.h"
#include "views/layout.h"
#include "views/main_frame.h"

#include <algorithm>

namespace print_screen {

using console::Colour;
using state::ReportFlag;

namespace {

constexpr const char* ReportTitle = " Custom Report ";
constexpr const char* HeadingQuestion = " Enter a Heading For This Custom Report ";
constexpr int HeadingRow = 14;
constexpr int HeadingColumn = 15;
constexpr int HeadingBlanks = 49;
constexpr int HeadingWidth = 50;

// The heading is centred on this column.
constexpr int CentreColumn = 40;
// A name and the dashes after it fill this many characters before the phone.
constexpr std::size_t NameAndDashes = 43;
constexpr std::size_t UnderlineLength = 76;
constexpr int FoundColumn = 20;

// The fields of the report field list, numbered as its labels.
enum ReportField {
    NameField = 1,
    PhoneField = 6,
    PageField = 9,
    BlankLineField = 10,
    PageBreakField = 11,
};

// Field numbers start at 1 and the flags at 0, hence the shift.
bool On(const state::Program& p, int field)
{
    return p.shell.reportFieldFlags[std::size_t(field - 1)] == ReportFlag::On;
}

const std::string& PrintField(const state::Program& p, int field)
{
    return p.editBuffers[std::size_t(field)];
}

// The entry of one record: the fields switched on, its page, the blank lines after it.
void PrintEntry(state::Program& p, ReportPage& page, int index)
{
    // The record goes through the shared edit buffers. The two references below point into them,
    // so they follow what the buffers hold and are of use only until the clearing at the end.
    print_output::LoadPrintFields(p, index);
    const std::string& name = PrintField(p, records::PrimaryName);
    const std::string& phone = PrintField(p, records::Phone);
    if (On(p, NameField) && !name.empty()) {
        if (On(p, PhoneField) && !phone.empty()) {
            // A name of 10 characters gets 33 dashes; with a blank on each side of them the phone
            // starts at column 46. A name of 43 or more gets none, and the test keeps the unsigned
            // subtraction from wrapping round.
            const std::size_t dashes =
                name.size() < NameAndDashes ? NameAndDashes - name.size() : 0;
            page.Line(name + " " + std::string(dashes, '-') + " " + phone);
        } else {
            page.Line(name);
        }
    }
    for (int field : {records::AddressLine1, records::AddressLine2, records::CityStateZip,
                      records::Attention}) {
        if (On(p, field) && !PrintField(p, field).empty()) {
            page.Line(PrintField(p, field));
        }
    }
    // The phone has a line of its own only when names are switched off; otherwise it is left to
    // the name line above.
    if (On(p, PhoneField) && !phone.empty() && !On(p, NameField)) {
        page.Line(phone);
    }
    for (int field : {records::Notes1, records::Notes2}) {
        if (On(p, field) && !PrintField(p, field).empty()) {
            page.Line(PrintField(p, field));
        }
    }
    // The panel is refreshed for this record before its lines are read from the model, which would
    // otherwise still hold an earlier page. Only trailing blanks are trimmed, so indentation
    // survives, and empty lines are skipped.
    if (On(p, PageField) && records::IsInfoEntry(p.model.records[std::size_t(index)])) {
        editor::RefreshInfoPanel(p, index);
        page.BlankLines(1);
        for (const auto& line : p.model.infoPage.lines) {
            std::string text = line.Text();
            console::TrimText(text, console::TrimSides::Trailing);
            if (!text.empty()) {
                page.Line(text);
            }
        }
    }
    if (On(p, BlankLineField)) {
        page.BlankLines(2);
    }
    // Tested after the whole entry, so this break falls between entries and never inside one.
    if (page.Counter() > PageFillLine && On(p, PageBreakField)) {
        page.FillPage();
    }
    for (int k = 1; k <= records::FieldCount; ++k) {
        p.editBuffers[std::size_t(k)].clear();
    }
}

} // namespace

// Trimming makes a heading of blanks empty, and Heading then prints nothing.
ReportPage::ReportPage(state::Program& p, std::string heading)
    : out_(p), heading_(console::Trimmed(heading))
{
}

// The counter goes up by one for each call. Text sent straight through Output() is not counted, so
// lines ended that way would put the page filling out of step.
void ReportPage::Line(std::string_view text)
{
    out_.Print(text);
    out_.EndLine();
    ++counter_;
}

void ReportPage::BlankLines(int n)
{
    out_.BlankLines(n);
    counter_ += n;
}

// A heading of 20 characters starts at column 40 - 10 = 30. Together with the blank line after it,
// it adds 2 to the counter; an empty one adds nothing.
void ReportPage::Heading()
{
    if (heading_.empty()) {
        return;
    }
    out_.MoveToColumn(CentreColumn - int(heading_.size()) / 2);
    Line(heading_);
    BlankLines(1);
}

// A page already past its length gets no blank lines. The counter is set to 0 before the heading
// is printed so that the heading's lines count towards the new page.
void ReportPage::FillPage()
{
    out_.BlankLines(std::max(PageLines - counter_, 0));
    counter_ = 0;
    Heading();
}

std::string PrintedNumber(long long n)
{
    return console::NumberText(n) + " ";
}

// Works in hundredths of a percent, cut off and not rounded, and drops trailing zeros: 1 of 3
// gives 3333 and "33.33", 1 of 8 gives "12.5", 1 of 2 gives "50". The product is taken in long
// long because a large count times 10000 could overflow an int. A zero total is replaced by -1 to
// avoid dividing by zero.
std::string PercentText(int found, int before)
{
    const long long divisor = before == 0 ? -1 : before;
    const long long hundredths = (static_cast<long long>(found) * 10000) / divisor;
    const bool negative = hundredths < 0;
    const long long magnitude = negative ? -hundredths : hundredths;
    std::string text = std::to_string(magnitude / 100);
    if (const long long cents = magnitude % 100; cents != 0) {
        text += '.';
        text += char('0' + cents / 10);
        if (cents % 10 != 0) {
            text += char('0' + cents % 10);
        }
    }
    return negative && magnitude != 0 ? "-" + text : text;
}

int AskReportHeading(console::Console& con, std::string_view title, std::string_view question,
                     std::string& heading)
{
    console::MessageText box;
    box.title = title;
    box.line[3] = question;
    {
        // The panel setting is changed for the drawing of this box only and comes back at the end
        // of the block.
        const state::ScopedChange<bool> normalForm(con.messagePanelAtLeft, false);
        console::MessageBox(con, box, views::BoxRow, console::MessageMode::NoWait);
    }
    const int white = con.C(Colour::BrightWhite);
    console::PrintAt(con, std::string(HeadingBlanks, ' '), HeadingRow, HeadingColumn, white, white);
    return console::LineEditor::Edit(con, heading, HeadingWidth, HeadingRow, HeadingColumn,
                                     console::CharClass::RecordText);
}

void PrintCustomReport(state::Program& p)
{
    auto& con = p.con;
    auto& m = p.model;
    std::string heading;
    console::SaveScreen(con, console::ScreenSlot::Message);
    const int exit = AskReportHeading(con, ReportTitle, HeadingQuestion, heading);
    console::RestoreScreen(con, console::ScreenSlot::Message);

    bool ready = false;
    int abort = 0;
    // After ESC at the heading the printer is not asked at all, so no printer box can follow a
    // cancelled report.
    if (exit != console::ExitCode::Escape) {
        print_output::PrinterCheck(con, ready, abort);
    }
    if (exit == console::ExitCode::Escape || abort == print_output::AbortCode) {
        views::DrawHeader(p);
        return;
    }

    console::MenuPanel::Clear(con);
    ReportPage page(p, heading);
    page.Heading();
    // The pages are read through the open file's name; a search result reads its source's.
    const std::string remembered = m.currentFile;
    if (records::HoldsSearchResult(m)) {
        m.currentFile = m.sourceFile;
    }
    // The clamp keeps the loop within the table's slots 1 to MaxRecords whatever the stored count
    // says.
    const int count = std::clamp<int>(m.recordCount, 0, records::MaxRecords);
    for (int i = 1; i <= count; ++i) {
        PrintEntry(p, page, i);
        // Two ways of giving up are watched: ESC at this check, and ESC at the box a refused write
        // brings up inside the output.
        print_output::PrinterCheck(con, ready, abort);
        if (abort == print_output::AbortCode || page.Output().GaveUp()) {
            break;
        }
    }
    // Reached after a break too, so the destination learns that the run has ended. The file name
    // is put back below; a return added between its change and that line would leave the source's
    // name in place.
    page.Output().Finish();
    views::DrawHeader(p);
    m.currentFile = remembered;
}

void PrintSummaryHeader(ReportPage& page)
{
    page.Line(std::string(UnderlineLength, '_'));
    page.BlankLines(1);
    page.Heading();
}

// Takes 6 lines in all. The page is tested afterwards, so the next section begins on a fresh page
// when little room is left.
void PrintSummarySeparator(ReportPage& page)
{
    page.BlankLines(3);
    page.Line(std::string(UnderlineLength, '_'));
    page.BlankLines(2);
    if (page.Counter() > PageFillLine) {
        page.FillPage();
    }
}

// A leading '!' in the item asks for the records that do not match, and the code is what follows
// it, trimmed. The table must already hold the result of that search, since recordCount is taken
// as the number found; `countBefore` is the number it is measured against.
void PrintSummarySection(state::Program& p, ReportPage& page, std::string_view item,
                         int countBefore)
{
    const auto& m = p.model;
    const bool exclusive = !item.empty() && item.front() == '!';
    const std::string code = exclusive ? console::Trimmed(item.substr(1)) : std::string(item);
    // An unknown code leaves the entry blank. The loop does not stop at a match, so of several
    // equal codes the last one is printed.
    std::string entry(records::CodeEntryBytes, ' ');
    for (int k = 1; k <= m.codeCount && k <= records::MaxRecords; ++k) {
        if (records::CodeWord(m.codes[std::size_t(k)]) == code) {
            entry = m.codes[std::size_t(k)].Text();
        }
    }
    page.Line(std::string(exclusive ? "Searching for Records NOT Matching   "
                                    : "Searching for Records Matching   ") +
              entry);
    page.BlankLines(1);
    const int found = std::clamp<int>(m.recordCount, 0, records::MaxRecords);
    for (int k = 1; k <= found; ++k) {
        // Tested before each name, so a long list runs over several pages, each opened by the
        // heading if there is one.
        if (page.Counter() >= PageFillLine) {
            page.FillPage();
        }
        page.Line(m.records[std::size_t(k)].FieldText(records::PrimaryName).View());
    }
    page.BlankLines(1);
    // The blanks only move along the current line, and Line then ends and counts it. With 25 found
    // of 200 it reads "Found  25   Out of  200   Records   12.5   %".
    page.Output().MoveToColumn(FoundColumn);
    page.Line("Found  " + PrintedNumber(found) + "  Out of  " + PrintedNumber(countBefore) +
              "  Records  " + " " + PercentText(found, countBefore) + " " + "  %");
    page.BlankLines(2);
    if (page.Counter() > PageFillLine) {
        page.FillPage();
    }
}

} // namespace print_screen
