// The command loop: one key at a time, looked up in the key table of the current screen.
#pragma once

#include "shell/program.h"

#include <string>

namespace shell {

// Runs until LoopState is "quit" or the input is gone.
void RunCommandLoop(Program& p);
// One turn: park the cursor, wait for a key, discard keys typed ahead, dispatch, show the
// position. Returns false when the input is gone (no key could be read).
bool RunOneTurn(Program& p);
// Carries out the action the key table gives for the key on the current screen.
void DispatchKey(Program& p, const std::string& key);

void ShowMemoryBox(Program& p);
void ExitPrompt(Program& p);

// After the loop and the last save: clear the screen, blinking on, cursor shown.
void ExitPath(Program& p);

// Saves the open data file when UnsavedChanges is "on"; false when the save failed (the
// failure has been shown), so the command that wanted it stops.
bool SaveIfChanged(Program& p);
// Loads CurrentFile again from disk into the table (LoadFileSet and BlankTail).
void ReloadOpenFile(Program& p);

} // namespace shell
