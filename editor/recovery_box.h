// The question a data file's recovery journal raises when the file is opened (at start, and
// from the file screen: Enter, C, Q): its changes were never saved (the program was killed,
// the machine lost its power). The box tells what the journal holds ("12 changes from
// 2027-01-03 18:40: 9 records added, 2 edited, 1 deleted") and asks:
//
//   Y    puts the changes back into the list as the file is on disk (a change whose record the
//        file no longer holds as it was is left out, and listed); the list then has unsaved
//        changes, saved as usual;
//   N    keeps the journal aside as NAME.jnl.old (.old2 ... .old9 while the earlier ones are
//        there) and opens the file as it was last saved;
//   ESC  opens nothing: the caller closes the file and shows the file screen.
//
// A journal that cannot be used (damaged, from a newer version of the program, of another set)
// is told and kept aside, and the file is opened as last saved. One that cannot be read (a disk
// error, told) leaves the file closed, as ESC does, and stays where it is.
#pragma once

#include "state/program.h"

namespace editor {

enum class RecoveryAnswer {
    Nothing,   // no journal to tell of: the file is open as loaded
    PutBack,   // Y: the changes are in the table
    KeptAside, // N, or a journal that could not be used: the file is open as last saved
    Closed,    // ESC: nothing is to be opened (the caller closes the file)
};

// Pre: the open file (or the list without a name) was just loaded (LoadOpenFile) and the screen
// under the box is drawn.
RecoveryAnswer OfferRecovery(state::Program& p);

// Leaves no file open: the table empty and without a name, the set's lock given back.
void CloseOpenFile(state::Program& p);

} // namespace editor
