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

}  // namespace listview
