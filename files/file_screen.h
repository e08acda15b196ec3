// The file screen: the catalogue of data files shown in the record list, and its commands
// (open, create, delete, merge, default file and data path, back to the edit screen).
//
// While the file screen is shown the record table holds the catalogue's names (slot i the
// name of entry i), RecordCount counts them and CurrentFile still names the open file, which
// was saved on the way in. Every command that leaves the screen loads a data file again.
//
// The operations of the screen's keys return true when the command ended on the edit screen
// (the caller then redraws it: header, list, bar, main menu).
#pragma once

#include "state/program.h"

#include <string>

namespace files {

// F on the edit screen. Saves the open file when it has changes; when that save fails the
// file list is not shown and true is returned (still the edit screen). Otherwise the
// catalogue's names fill the list, the screen becomes the file screen and false is returned.
bool ShowFileList(state::Program& p);

// Enter, C and Q open a data file: when its recovery journal holds changes never saved, a box
// asks what to do with them (editor/recovery_box.h); ESC there opens nothing, and the file
// screen stays as it was (false).
//
// Enter: opens the highlighted file. An entry that is not a usable name is refused with a
// box (false, the list stays); an empty list leaves as Q does.
bool OpenHighlightedFile(state::Program& p);
// C: asks for a new name and opens that file (a name that exists opens with its content as
// it is); after Esc the open file is loaded again.
bool CreateNewFile(state::Program& p);
// D: deletes the highlighted data file set after a Y: its catalogue entries and the files of
// that name in the data directory. The list stays (false).
bool DeleteFileSet(state::Program& p);
// M: merges the highlighted file into the open one after the checks and a Y. True when the
// open file was loaded again (merged, or after a failure part way).
bool MergeHighlightedFile(state::Program& p);
// F: the default file (the highlighted name), then the data drive and directory.
bool FileDefaults(state::Program& p);
// The drive and directory field of F, over a box the caller drew: the typed text is tested as
// a data directory, and one that cannot serve is refused with a box. True with the directory
// in its stored form in `path`; false (and `path` empty) after Esc or a refusal.
bool AskDataDirectory(state::Program& p, std::string& path);
// Q: loads the open file again (an empty table when no file is open).
bool LeaveFileList(state::Program& p);

} // namespace files
