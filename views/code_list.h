// The quick sort code list window: rows 10..21, columns 42..80.
#pragma once

#include "state/program.h"

namespace views {

// Draws the 12-row window from CodeCurrentIndex and CodeBarRow (no highlight) and sets
// CodeTopIndex and CodeBottomIndex; during a custom sort selection each code shows its mark.
void ShowCodeList(state::Program& p);

} // namespace views
