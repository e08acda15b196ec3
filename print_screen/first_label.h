// The question of the label a run of labels starts at, for a sheet of labels that is partly
// used already.
#pragma once

#include "state/program.h"

#include <optional>

namespace print_screen {

// The " First Label " box: the label of the sheet, 1..`labels`, the run starts at (1 is
// offered). Nothing when the user gave up with ESC.
std::optional<int> AskFirstLabel(state::Program& p, int labels);

} // namespace print_screen
