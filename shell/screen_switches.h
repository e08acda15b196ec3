// The screen changes the command loop performs itself: between the edit, sort and print
// screens, and back to the edit screen from the file screen.
#pragma once

#include "state/program.h"

namespace shell {

// Edit screen to sort screen (S). Returns false, staying on the edit screen, when the open
// file had changes that could not be saved.
bool EditToSort(state::Program& p);
void PrintToSort(state::Program& p);
bool EditToPrint(state::Program& p);
void SortToPrint(state::Program& p);
// Q on the sort and print screens: the open data file is loaded again from disk.
void BackToEdit(state::Program& p);
// After a file-screen command that ended on the edit screen: code list window to the top,
// header, list, bar and main menu.
void BackFromFileScreen(state::Program& p);

// Saves the open data file when it has unsaved changes; false when the save failed (the
// failure has been shown), so the command that wanted it stops. A table without a name asks
// for one; declining to save lets the command go on.
bool SaveIfChanged(state::Program& p);

} // namespace shell
