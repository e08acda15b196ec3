// Start-up: from a bare text screen to the main screen.
#pragma once

#include "shell/program.h"

namespace shell {

// Colour table, bright backgrounds, colour scheme, field labels, program defaults, title
// screen, start files, key wait, wipe, editor options, shell state, main screen.
void StartUp(Program& p);
void ShowTitleScreen(Program& p);
void FillFieldLabels(Program& p);
// The six colour table entries of the monochrome scheme.
void SetMonochromeColours(console::Console& con);
// The main screen of the edit screen, drawn in full.
void DrawMainScreen(Program& p);

} // namespace shell
