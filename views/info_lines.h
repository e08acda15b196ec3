// An information page over the list window: its key on row 9, its twelve lines at rows
// 10..21 and a blank row 22.
#pragma once

#include "state/program.h"

#include <string_view>

namespace views {

// The twelve lines of the info page buffer at rows 10..21 and a blank row 22.
void DrawInfoLines(state::Program& p);
// 80 blanks on row 9 and the info page buffer's key there in capitals.
void ShowInfoKeyRow(state::Program& p);
// The same with another key: the one the page is to be saved under.
void ShowInfoKeyRow(state::Program& p, std::string_view key);
// 79 blanks at column 1 of rows 10..22, bright white on bright white.
void ClearInfoArea(state::Program& p);

} // namespace views
