// The record list window: rows 10..21, columns 1..40, a 12-row view of the record table
// with a highlight bar; and the short label lists that take its place. The bar's moves are
// lists/list_moves.
#pragma once

#include "state/program.h"

namespace views {

// Recomputes TopIndex and BottomIndex, draws rows 10..21 and blanks row 22; no bar.
void DrawRecordList(state::Program& p);
// Draws slot CurrentIndex at BarRow as the bar.
void DrawBar(state::Program& p);
// Draws one row: the name layer, the attention marker and the mark column.
void DrawRecordRow(state::Program& p, int row, int slot, bool asBar = false);

// The label lists (category list, report field list) in the record window.
void DrawLabelList(state::Program& p, int first, int last);
void HighlightLabel(state::Program& p);
// Draws label `label` at `row`, as the bar or plain.
void DrawLabelRow(state::Program& p, int row, int label, bool asBar);

} // namespace views
