// The highlight bar's moves in the record list and in the label lists that take its place: the
// list position follows the key, and the rows it touches are drawn again.
#pragma once

#include "state/program.h"

namespace lists {

// One row up or down, scrolling at the window's edges; the bar never rests below the last
// record.
void BarUp(state::Program& p);
void BarDown(state::Program& p);
// Ten records down or up; nothing happens when that would pass the end or the start.
void PageDown(state::Program& p);
void PageUp(state::Program& p);

// The bar in a label list (category list, report field list), between label 1 and `highest`.
void LabelBarUp(state::Program& p);
void LabelBarDown(state::Program& p, int highest);

} // namespace lists
