// The quick sort code panel: the keyboard loop that takes over the code list beside the
// records, to browse, add, edit, delete and sort codes, to pick a code for the record being
// edited, and to start a quick sort.
#pragma once

#include "state/command_table.h"
#include "state/program.h"

namespace codes {

// The panel loop. Pre: CodeListFromList set by the caller (FromList from the record list,
// FromEditor from the record editor). Returns when the user leaves the panel, after a quick
// sort or after picking a code; PickedCode then holds the code to insert, or is empty.
void RunCodePanel(state::Program& p);

// Whether the panel serves a command of the command table (those of its two places).
bool ServesCommand(state::Command command);

} // namespace codes
