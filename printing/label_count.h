// The two boxes in which the print screen asks for a label quantity.
#pragma once

#include "shell/program.h"

namespace printing {

// Each saves the screen into the message slot, shows its box and blanks the 4-cell
// quantity field at row 14, column 37; the caller edits the quantity and restores.
void ShowLabelCountBox(shell::Program& p);
void ShowFillCountBox(shell::Program& p);

} // namespace printing
