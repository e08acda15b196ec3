// The message shown when a record or a catalogue entry would go beyond the 40 slots.
#pragma once

#include "state/program.h"

namespace views {

// On the edit screen only: " File Limit Exceeded " over the saved screen until a key is
// pressed, then the screen as it was. On any other screen nothing is shown.
void ShowFileLimit(state::Program& p);
// The same box on any screen (a full catalogue is always worth saying).
void ShowFileLimitBox(console::Console& con);

} // namespace views
