// The custom sort: while the code panel has the keyboard, C opens a selection in the tall box
// on the left, Space and "!" add the highlighted code as a step (records must carry it, or
// must not), R adds a step that starts again from the whole file, and Enter runs the steps
// one after the other on the sort screen, with an optional printed summary report.
#pragma once

#include "state/program.h"

#include <string>
#include <vector>

namespace codes {

// The steps of a selection, kept while the code panel runs.
struct CustomSelection {
    static constexpr std::size_t MaxItems = 80;
    std::vector<std::string> items; // a code, "!" and a code, or "RESET"
    int displayColumn = 2;          // where the first 20 items are shown: 2, then 3
};

// A selection begins (true) or ends (false): the shell's flag, and the message boxes shown as
// the tall panel on the left while it lasts.
void SetSelecting(state::Program& p, bool on);
// C: the custom sort menu and the selection box (drawn again on a second C, the items kept).
void BeginSelection(state::Program& p, CustomSelection& selection);
// Space (exclusive false) or "!" and "1" (exclusive true): the highlighted code as a step.
void SelectCode(state::Program& p, CustomSelection& selection, bool exclusive);
// R: a step that brings back every record of the file.
void AddResetStep(state::Program& p, CustomSelection& selection);
// ESC: the box closes, the steps and marks are dropped, the code panel menu comes back.
void CancelSelection(state::Program& p, CustomSelection& selection);
// TAB or Left during a selection: the box closes and the steps are dropped; the panel ends.
void DropSelection(state::Program& p, CustomSelection& selection);
// Enter: the summary questions, the sort view, each step in order, the result shown.
void RunCustomSort(state::Program& p, CustomSelection& selection);

} // namespace codes
