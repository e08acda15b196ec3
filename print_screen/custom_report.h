// The two plain-text reports: the custom report of the print screen (the fields switched on
// in the report field list, for every record shown) and the summary report a custom sort
// prints step by step. Both print pages of 66 lines with an optional centred heading at the
// top of each.
#pragma once

#include "print_output/printer_output.h"
#include "state/program.h"

#include <string>
#include <string_view>

namespace print_screen {

constexpr int PageLines = 66;
// An entry or block that ends past this line fills the page.
constexpr int PageFillLine = 53;

// A report on its way to the printer: the output, the lines printed on the current page
// and the heading repeated at the top of each page.
class ReportPage {
public:
    ReportPage(state::Program& p, std::string heading);

    void Line(std::string_view text);
    void BlankLines(int n);
    // The heading (when there is one) centred on column 40, then a blank line.
    void Heading();
    // Blank lines to the end of the page, then the heading on the next.
    void FillPage();
    int Counter() const { return counter_; }
    print_output::PrinterOutput& Output() { return out_; }

private:
    print_output::PrinterOutput out_;
    std::string heading_;
    int counter_ = 0;
};

// A number as the printer output writes numbers: the sign position (a blank for a positive
// number), the digits, and a blank.
std::string PrintedNumber(long long n);
// The share of `found` in `before` in percent, cut (not rounded) to two decimals, without
// trailing zeros: 25, 33.33, 12.5, 100. With `before` 0 it is 0.
std::string PercentText(int found, int before);

// The heading prompt of a report: a box at row 10 with `title` and `question` on its third
// line (drawn in its normal form, also during a custom sort selection), the 50-character field
// at row 14, column 15. Returns the line editor's exit code; the caller saves and restores
// the screen.
int AskReportHeading(console::Console& con, std::string_view title, std::string_view question,
                     std::string& heading);

// P in the report field list: asks for a heading, checks the printer and prints the custom
// report of records 1..RecordCount.
void PrintCustomReport(state::Program& p);

// The summary report's title block; called with a heading that is not empty.
void PrintSummaryHeader(ReportPage& page);
// The block of a RESET step.
void PrintSummarySeparator(ReportPage& page);
// The block after a code step (`item` is a code, or "!" and a code): the entry of the code,
// the names of the records now in the table and how many they are of `countBefore`.
void PrintSummarySection(state::Program& p, ReportPage& page, std::string_view item,
                         int countBefore);

} // namespace print_screen
