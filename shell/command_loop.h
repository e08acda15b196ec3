// The command loop: one key at a time, looked up in the key table of the current screen.
#pragma once

#include "state/program.h"

#include <string>

namespace shell {

// Runs until the exit question ends it or the input is gone.
void RunCommandLoop(state::Program& p);
// One turn: park the cursor, wait for a key, discard keys typed ahead, dispatch, show the
// position. Returns false when the input is gone (no key could be read).
bool RunOneTurn(state::Program& p);
// Carries out the action the key table gives for the key on the current screen.
void DispatchKey(state::Program& p, const std::string& key);

// Alt+F1: the memory still free.
void ShowMemoryBox(state::Program& p);
// ESC on the edit screen: whether to back up the data files before leaving. Y asks for the
// destination and copies; N ends the loop; ESC goes back.
void ExitPrompt(state::Program& p);

// After the loop and the last save: clear the screen, blinking on, cursor shown.
void ExitPath(state::Program& p);

} // namespace shell
