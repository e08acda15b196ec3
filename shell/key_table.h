// The shell's half of the command table (state/command_table): the function that serves each
// command of the loop's screens. Dispatch finds the key's row for the current place there and
// runs the function bound here to its command.
#pragma once

#include "state/command_table.h"
#include "state/program.h"

namespace shell {

using Action = void (*)(state::Program&);

// The function that serves a command of the loop's screens; null for the commands of other
// places (the code panel's, and the keys other loops read themselves).
Action ActionOf(state::Command command);

// What a key does at a place of the loop; null when it does nothing there.
Action FindAction(state::Place place, state::Key key);

} // namespace shell
