// The screen changes the command loop performs itself: between the edit, sort and print
// screens, and back to the edit screen from the file screen.
#pragma once

#include "files/name_prompt.h"
#include "state/program.h"

namespace shell {

// Edit screen to sort screen (S). Returns false, staying on the edit screen, when the open
// file had changes that were not saved (the save failed, or its question was cancelled).
bool EditToSort(state::Program& p);
void PrintToSort(state::Program& p);
bool EditToPrint(state::Program& p);
void SortToPrint(state::Program& p);
// Q on the sort and print screens: the open data file is loaded again from disk.
void BackToEdit(state::Program& p);
// After a file-screen command that ended on the edit screen: code list window to the top,
// header, list, bar and main menu.
void BackFromFileScreen(state::Program& p);
// Right or TAB with no list shown: the code panel has the keyboard; afterwards the menu of the
// screen it left (a quick sort leaves the sort screen) and the bar.
void EnterCodePanel(state::Program& p);

// Saves the open data file when it has unsaved changes (Saved when it has none). A table
// without a name asks the save question first. The command that wanted the save goes on
// when files::GoesOn says so; otherwise (a cancelled question, a failure that was shown) it
// stops and the table keeps its changes.
files::SaveOutcome SaveIfChanged(state::Program& p);

} // namespace shell
