// The backup offered by the exit question: after Y, the destination is asked for, checked,
// and the data files are copied there.
#pragma once

#include "state/program.h"

namespace files {

// Asks for the destination ("Enter Drive:\Path to Copy Data Files to") and, when it is a
// directory that can take the copies and is not the data directory, backs up the .cif, .mgr
// and .inf files in that order. Returns true when the program should now end (the backup
// ran; its last box stays on the screen). Returns false when the loop goes on: ESC at the
// prompt, or a refused destination after its box; the caller then restores the screen saved
// in ScreenSlot::Message.
bool AskBackupAndCopy(state::Program& p);

} // namespace files
