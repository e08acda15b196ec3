// The file screen: the catalogue of data files shown in the record list, and its commands
// (open, create, delete, merge, default file and data path, back to the edit screen); the
// name prompt that gives a table without a file name a name; saving a search result as a
// new data file.
//
// While the file screen is shown the record table holds the catalogue's names (slot i the
// name of entry i), RecordCount counts them and CurrentFile still names the open file, which
// was saved on the way in. Every command that leaves the screen loads a data file again.
//
// The operations of the screen's keys return true when the command ended on the edit screen
// (the caller then redraws it: header, list, bar, main menu).
#pragma once

#include "shell/program.h"

#include <string>

namespace records {

// How the name prompt ended.
enum class NameOutcome {
    NoName,   // Esc, N to the overwrite question or a full catalogue: nothing changed
    Named,    // CurrentFile holds the name; on the file screen the tables were cleared for it
    Saved,    // outside the file screen: the table was written under the name
    NotSaved, // outside the file screen: named, but the writing failed (the box was shown)
};

// F on the edit screen. Saves the open file when it has changes; when that save fails the
// file list is not shown and true is returned (still the edit screen). Otherwise the
// catalogue's names fill the list, ScreenMode becomes "file" and false is returned.
bool ShowFileList(shell::Program& p);

// Enter: opens the highlighted file. An entry that is not a usable name is refused with a
// box (false, the list stays); an empty list leaves as Q does.
bool OpenHighlightedFile(shell::Program& p);
// C: asks for a new name and opens that file (a name that exists opens with its content as
// it is); after Esc the open file is loaded again.
bool CreateNewFile(shell::Program& p);
// D: deletes the highlighted data file set after a Y: its catalogue entries and the files of
// that name in the data directory. The list stays (false).
bool DeleteFileSet(shell::Program& p);
// M: merges the highlighted file into the open one after the checks and a Y. True when the
// open file was loaded again (merged, or after a failure part way).
bool MergeHighlightedFile(shell::Program& p);
// The merge itself: `mergeName`'s records (their names brought to the open file's order)
// and codes are added at the end of the open file's .cif and .mgr, its information pages at
// the end of the .inf; the open file is then loaded, its codes made unique, records and
// codes sorted, and the set counts as changed. Returns true when the source's records
// reached the open file. Pre: the tables may be overwritten; the capacity checks are done.
bool MergeFile(shell::Program& p, const std::string& mergeName);
// F: the default file (the highlighted name), then the data drive and directory.
bool FileDefaults(shell::Program& p);
// Q: loads the open file again (an empty table when no file is open).
bool LeaveFileList(shell::Program& p);

// The name prompt at row 14, column 35, over a box the caller drew; with the save question it
// draws its own box first and restores the screen afterwards. A name already in the
// catalogue, or one whose files are in the data directory, asks before it is taken.
NameOutcome AskFileName(shell::Program& p, bool withSaveQuestion);

// S on the sort screen: the search result is saved under a new name with the information
// pages of its records; SourceFile becomes that name. Returns true when it was saved.
bool SaveSearchResult(shell::Program& p);

} // namespace records
