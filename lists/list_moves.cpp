/*
 * Moves the highlight bar by changing the shared list position, then redrawing what changed. The
 * slot under the bar and its screen row step together, so their difference tells which slot is on
 * the window's first row. Single steps leave the stored top and bottom slots alone; paging works
 * them out afresh from that difference.
 */
#include "lists/list_moves.h"

#include "console/screen_writer.h"
#include "views/layout.h"
#include "views/record_list.h"

namespace lists {

using views::DrawBar;
using views::DrawLabelRow;
using views::DrawRecordRow;
using views::HighlightLabel;
using views::ListColumn;
using views::ListFirstRow;
using views::ListLastColumn;
using views::ListLastRow;
using views::ListRows;

namespace {

// Rows come from topIndex, so it must be set first; the bar is drawn afterwards, over these plain
// rows.
void DrawWindowRows(state::Program& p)
{
    const auto& list = p.shell.list;
    for (int k = 1; k <= ListRows; ++k) {
        DrawRecordRow(p, ListFirstRow + k - 1, list.topIndex + k - 1);
    }
}

} // namespace

void BarUp(state::Program& p)
{
    auto& list = p.shell.list;
    // Redrawn plain while row and slot still name the old place; after the decrements the old
    // highlight would stay.
    DrawRecordRow(p, list.barRow, list.currentIndex);
    --list.barRow;
    --list.currentIndex;
    if (list.barRow >= ListFirstRow) {
        DrawBar(p);
    } else if (list.currentIndex > 0) {
        list.barRow = ListFirstRow;
        // Shifting the rows down frees the first one, which the bar's draw then fills.
        console::ScrollDown(p.con, ListFirstRow, ListColumn, ListLastRow, ListLastColumn, 1);
        DrawBar(p);
    } else {
        list.currentIndex = 1;
        list.barRow = ListFirstRow;
        DrawBar(p);
    }
}

void BarDown(state::Program& p)
{
    auto& list = p.shell.list;
    DrawRecordRow(p, list.barRow, list.currentIndex);
    ++list.barRow;
    ++list.currentIndex;
    if (list.barRow > ListLastRow) {
        list.barRow = ListLastRow;
        if (list.currentIndex > p.model.recordCount) {
            // The last record is already on the bottom row, so nothing scrolls.
            list.currentIndex = p.model.recordCount;
        } else {
            console::ScrollUp(p.con, ListFirstRow, ListColumn, ListLastRow, ListLastColumn, 1);
        }
        DrawBar(p);
    } else if (list.currentIndex > p.model.recordCount) {
        --list.barRow;
        --list.currentIndex;
        DrawBar(p);
    } else {
        DrawBar(p);
    }
}

void PageDown(state::Program& p)
{
    auto& list = p.shell.list;
    // With the first row at 10, slot 5 on row 14 gives top 11; slot 15 then lands on row 14 again.
    list.topIndex = std::int16_t(list.currentIndex - list.barRow + 20);
    list.bottomIndex = std::int16_t(list.topIndex + 11);
    if (list.currentIndex + 10 > p.model.recordCount) {
        return;
    }
    list.currentIndex = std::int16_t(list.currentIndex + 10);
    DrawWindowRows(p);
    DrawBar(p);
}

void PageUp(state::Program& p)
{
    auto& list = p.shell.list;
    list.topIndex = std::int16_t(list.currentIndex - list.barRow);
    list.bottomIndex = std::int16_t(list.topIndex + 11);
    if (list.currentIndex - 10 <= 0) {
        return;
    }
    // Slot 12 on row 15 gives top -3, so the window starts at slot 1 with the bar there.
    if (list.topIndex <= 0) {
        DrawRecordRow(p, list.barRow, list.currentIndex);
        list.currentIndex = 1;
        list.barRow = ListFirstRow;
        list.topIndex = 1;
        list.bottomIndex = 12;
    } else {
        list.currentIndex = std::int16_t(list.currentIndex - 10);
    }
    DrawWindowRows(p);
    DrawBar(p);
}

void LabelBarUp(state::Program& p)
{
    auto& list = p.shell.list;
    DrawLabelRow(p, list.barRow, list.currentIndex, false);
    --list.barRow;
    --list.currentIndex;
    if (list.barRow < ListFirstRow) {
        list.barRow = ListFirstRow;
    }
    if (list.currentIndex < 1) {
        list.currentIndex = 1;
    }
    HighlightLabel(p);
}

void LabelBarDown(state::Program& p, int highest)
{
    auto& list = p.shell.list;
    DrawLabelRow(p, list.barRow, list.currentIndex, false);
    ++list.barRow;
    ++list.currentIndex;
    // Past the last label both steps are undone, keeping row and label paired.
    if (list.currentIndex > highest) {
        --list.barRow;
        --list.currentIndex;
    }
    if (list.barRow > ListLastRow) {
        list.barRow = ListLastRow;
    }
    HighlightLabel(p);
}

} // namespace lists
