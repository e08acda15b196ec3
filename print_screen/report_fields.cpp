#include "print_screen/report_fields.h"

#include "console/menu_panel.h"
#include "console/screen_writer.h"
#include "lists/list_moves.h"
#include "print_screen/custom_report.h"
#include "records/record_table.h"
#include "state/command_table.h"
#include "views/layout.h"
#include "views/main_frame.h"
#include "views/record_list.h"

#include <algorithm>
#include <string>

namespace print_screen {

using console::Colour;
using state::ReportFlag;

namespace {

constexpr int ReportFields = 11;

void WriteFlag(state::Program& p, int row, ReportFlag flag)
{
    console::PrintAt(p.con, std::string(state::ReportFlagText(flag)), row, views::MarkColumn,
                     p.con.C(Colour::BrightWhite), p.con.C(Colour::Blue));
}

} // namespace

// Changes the stored flags only; the marks on the screen follow when OpenReportFieldList draws the
// list again.
void SetAllReportFlags(state::Program& p, ReportFlag flag)
{
    p.shell.reportFieldFlags.fill(flag);
}

void OpenReportFieldList(state::Program& p)
{
    p.shell.fieldListShown = true;
    views::ShowPlace(p, console::Panel::Report);
    records::ClearAllPrintCounts(p.model);
    auto& list = p.shell.list;
    list.topIndex = 1;
    list.bottomIndex = ReportFields;
    // ToggleReportField draws at barRow but picks the flag by currentIndex, so the two must start
    // on the same line and move together.
    list.barRow = 10;
    list.currentIndex = 1;
    views::DrawLabelList(p, 1, ReportFields);
    views::HighlightLabel(p);
    for (int k = 1; k <= ReportFields; ++k) {
        WriteFlag(p, views::ListFirstRow + k - 1, p.shell.reportFieldFlags[std::size_t(k - 1)]);
    }
}

void ToggleReportField(state::Program& p)
{
    const int row = p.shell.list.barRow;
    console::PrintAt(p.con, "   ", row, views::MarkColumn, p.con.C(Colour::BrightWhite),
                     p.con.C(Colour::Blue));
    // The index counts from 1 and the flags from 0: field 11 is slot 10. The clamp keeps a stray
    // index inside the array.
    const int k = std::clamp<int>(p.shell.list.currentIndex, 1, ReportFields);
    auto& flag = p.shell.reportFieldFlags[std::size_t(k - 1)];
    flag = flag == ReportFlag::Off ? ReportFlag::On : ReportFlag::Off;
    WriteFlag(p, row, flag);
    ReportBarDown(p);
    p.shell.helpTopic = state::PageOf(console::Panel::Report);
}

void ReportBarDown(state::Program& p)
{
    lists::LabelBarDown(p, ReportFields);
}

void CloseReportFieldList(state::Program& p)
{
    p.shell.fieldListShown = false;
    views::ShowPlace(p, console::Panel::PrintMode);
    p.shell.codes = state::ListPosition{};
    views::DrawHeader(p);
    // The position still describes the labels here, so it is reset before the records are drawn
    // from it.
    p.shell.list = state::ListPosition{};
    views::DrawRecordList(p);
    views::DrawBar(p);
}

void PrintReport(state::Program& p)
{
    p.shell.helpTopic = state::PageOf(console::Panel::PrintMode);
    PrintCustomReport(p);
    p.shell.list = state::ListPosition{};
    views::ShowPanel(p, console::Panel::PrintMode);
    views::DrawRecordList(p);
    views::DrawBar(p);
    p.shell.fieldListShown = false;
}

} // namespace print_screen
