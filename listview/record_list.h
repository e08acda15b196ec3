// The record list window: rows 10..21, columns 1..40, a 12-row view of the record table
// with a highlight bar; and the short label lists that take its place.
#pragma once

#include "shell/program.h"

namespace listview {

// Recomputes TopIndex and BottomIndex, draws rows 10..21 and blanks row 22; no bar.
void DrawRecordList(shell::Program& p);
// Draws slot CurrentIndex at BarRow as the bar.
void DrawBar(shell::Program& p);
// Draws one row: the name layer, the attention marker and the mark column.
void DrawRecordRow(shell::Program& p, int row, int slot, bool asBar = false);

// One row up or down, scrolling at the window's edges; the bar never rests below the last
// record.
void BarUp(shell::Program& p);
void BarDown(shell::Program& p);
// Ten records down or up; nothing happens when that would pass the end or the start.
void PageDown(shell::Program& p);
void PageUp(shell::Program& p);

// The label lists (category list, report field list) in the record window.
void DrawLabelList(shell::Program& p, int first, int last);
void HighlightLabel(shell::Program& p);
void LabelBarUp(shell::Program& p);
void LabelBarDown(shell::Program& p, int highest);

// PrintCounts of slots 1..RecordCount, or of every slot, to 0.
void ClearPrintCounts(shell::Program& p);
void ClearAllPrintCounts(shell::Program& p);

} // namespace listview
