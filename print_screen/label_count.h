// Label quantities on the print screen: Enter asks how many labels to print for the
// highlighted record, or (F) one number for every record.
#pragma once

#include "state/program.h"

#include <string>

namespace print_screen {

// Enter on the print screen.
void AskLabelCount(state::Program& p);

// The two boxes in which the quantity is asked. Each saves the screen into the message
// slot, shows its box and blanks the 4-cell quantity field at row 14, column 37; the caller
// edits the quantity and restores.
void ShowLabelCountBox(console::Console& con);
void ShowFillCountBox(console::Console& con);

// BASIC-style value of the number at the start of a text: blanks are skipped, reading stops
// at the first character that is not a digit; 0 when there is none.
long LeadingNumber(const std::string& text);

} // namespace print_screen
