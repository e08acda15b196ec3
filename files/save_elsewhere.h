// Saving the open list as a new data file set in another drive and directory: the way out
// when it cannot be saved where it belongs (a full disk, files that cannot be written).
#pragma once

#include "state/program.h"

namespace files {

// Asks for the drive and directory as F on the file screen does and for a name as the name
// prompt does, then saves the table there (with the information pages of the open set) and
// gives it a catalogue entry. The screen is restored. True when the set was written there;
// otherwise every failure was told, and DataPath and CurrentFile are as they were.
bool SaveInAnotherDirectory(state::Program& p);

} // namespace files
