// The record detail area: rows 1..8, columns 12..51.
#pragma once

#include "shell/program.h"

namespace listview {

// 40 blanks at column 12 of rows 1..8, bright white on bright white.
void ClearDetailArea(shell::Program& p);

} // namespace listview
