// The record detail area: rows 1..8, columns 12..51.
#pragma once

#include "state/program.h"

namespace views {

// 40 blanks at column 12 of rows 1..8, bright white on bright white.
void ClearDetailArea(state::Program& p);
// Slot `slot` in the detail area, field k on row k as a blank, the 37 characters and two
// blanks (the name in natural order in a last-name-first file).
void DrawRecordDetail(state::Program& p, int slot);

} // namespace views
