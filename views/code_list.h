// The quick sort code list window: rows 10..21, columns 42..80, with the code panel's
// highlight and its position text on row 9.
#pragma once

#include "state/program.h"

namespace views {

// Draws the 12-row window from CodeCurrentIndex and CodeBarRow (no highlight) and sets
// CodeTopIndex and CodeBottomIndex; during a custom sort selection each code shows its mark.
void ShowCodeList(state::Program& p);
// Entry `index` at `row` without the highlight: its 37 characters at column 43, bright white
// on blue, then its mark.
void DrawCodeEntry(state::Program& p, int row, int index);
// Entry CodeCurrentIndex at CodeBarRow, black on bright white.
void HighlightCode(state::Program& p);
// Row 9 from column 70: nine blanks, then " 3 / 12" (the current entry and CodeCount).
void ShowCodePosition(state::Program& p);

} // namespace views
