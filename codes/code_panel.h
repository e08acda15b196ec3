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

// The switch to the sort view that both kinds of sort use: pending changes saved, the open
// file parked as the source of a search result, label counts cleared. A list without a name
// asks the save question first. A failed save or ESC at the question stops it: false, nothing
// switched, so the changes are never dropped by the reload that ends the sort view.
[[nodiscard]] bool EnterSortView(state::Program& p);

} // namespace codes
