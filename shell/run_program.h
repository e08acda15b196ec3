// The whole run of the program on a machine.
#pragma once

#include "state/program.h"

namespace shell {

// Start-up, the command loop and the exit path. When the input goes away (the terminal was
// closed, a terminating signal) the loop ends without a prompt and the exit path runs.
// Returns the process exit code.
int RunProgram(state::Program& p);

} // namespace shell
