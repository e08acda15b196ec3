// Start-up: from a bare text screen to the main screen.
#pragma once

#include "state/program.h"

namespace shell {

// What the program needs before it runs: the notices storage reports through and the hook
// between the record editor and the code panel.
void InstallServices(state::Program& p);
// Colour table, bright backgrounds, colour scheme, field labels, program defaults, title
// screen, start files, key wait, wipe, shell state, main screen.
void StartUp(state::Program& p);
void ShowTitleScreen(state::Program& p);
void FillFieldLabels(state::Program& p);
// The six colour table entries of the monochrome scheme.
void SetMonochromeColours(console::Console& con);

} // namespace shell
