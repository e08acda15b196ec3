// The record list window: rows 10..21, columns 1..40, a 12-row view of the record table
// with a highlight bar; and the short label lists that take its place.
#pragma once

#include "state/program.h"

namespace views {

// Recomputes TopIndex and BottomIndex, draws rows 10..21 and blanks row 22; no bar.
void DrawRecordList(state::Program& p);
// Draws slot CurrentIndex at BarRow as the bar.
void DrawBar(state::Program& p);
// Draws one row: the name layer, the attention marker and the mark column.
void DrawRecordRow(state::Program& p, int row, int slot, bool asBar = false);

// One row up or down, scrolling at the window's edges; the bar never rests below the last
// record.
void BarUp(state::Program& p);
void BarDown(state::Program& p);
// Ten records down or up; nothing happens when that would pass the end or the start.
void PageDown(state::Program& p);
void PageUp(state::Program& p);

// The label lists (category list, report field list) in the record window.
void DrawLabelList(state::Program& p, int first, int last);
void HighlightLabel(state::Program& p);
void LabelBarUp(state::Program& p);
void LabelBarDown(state::Program& p, int highest);

} // namespace views
