// The quick sort code list window: rows 10..21, columns 42..80.
#pragma once

#include "shell/program.h"

namespace codes {

// Draws the 12-row window from CodeCurrentIndex and CodeBarRow (no highlight) and sets
// CodeTopIndex and CodeBottomIndex.
void ShowCodeList(shell::Program& p);

} // namespace codes
