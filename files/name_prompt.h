// The name prompt that gives a table without a file name a name, saving the open data file
// (asking for a name when it has none), and saving a search result as a new data file.
#pragma once

#include "state/program.h"

namespace files {

// What the name is for.
enum class NameFor {
    SaveTable,  // the table has no name: the save question comes first; after Y a name saves it
    SaveResult, // the caller drew the create box; a name saves the table under it
    NewFile,    // the file screen's C: a name clears the tables for the new file
    // The caller drew the create box and changed DataPath to another directory: a name
    // saves the table there as a new set. Only files of that name there ask before they are
    // written over; the name gets a catalogue entry (for its name order) when it has none and
    // there is room, after the set was saved.
    SaveElsewhere,
};

// How the name prompt ended.
enum class NameOutcome {
    Declined, // N to the save question: the table is not to be saved
    NoName,   // Esc, N to the overwrite question or a full catalogue: nothing changed
    Named,    // CurrentFile holds the name; for a new file the tables were cleared for it
    Saved,    // the table was written under the name
    NotSaved, // named, but the writing failed (the box was shown)
};

// The name prompt at row 14, column 35. With the save question it draws its own box first,
// waits for Y, N or Esc (the name field opens on the row of the answers only after Y) and
// restores the screen afterwards; otherwise the caller has drawn the box. A name already in
// the catalogue, or one whose files are in the data directory, asks before it is taken.
NameOutcome AskFileName(state::Program& p, NameFor purpose);
// The " Create New File " box and the blank name field, over the screen.
void ShowCreateBox(console::Console& con);

// How saving the open data file ended, for the command that wanted it.
enum class SaveOutcome {
    Saved,     // the table was written
    Dropped,   // N to the save question: the changes are given up, the command goes on
    Cancelled, // ESC at the save question, or no name came of a Y: the command does not
               // happen; the table keeps its changes
    Failed,    // the writing failed (the box was shown); the changes are kept for the next save
};
// True when the command that wanted the save goes on.
constexpr bool GoesOn(SaveOutcome outcome)
{
    return outcome == SaveOutcome::Saved || outcome == SaveOutcome::Dropped;
}

// Saves the open data file; a table without a name asks the save question first. A name
// whose writing failed stays the table's name, for the next save.
SaveOutcome SaveOpenFile(state::Program& p);

// S on the sort screen: the search result is saved under a new name with the information
// pages of its records; SourceFile becomes that name. Returns true when it was saved.
bool SaveSearchResult(state::Program& p);

} // namespace files
