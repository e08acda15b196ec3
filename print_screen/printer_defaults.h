// The two printer defaults dialogs: the label columns (P in the label menu) and the
// envelope settings asked before every envelope run and kept in "mlstfn.prn".
#pragma once

#include "records/printer_settings.h"
#include "state/program.h"

#include <optional>

namespace print_screen {

// The " Printer Defaults " box for the label columns: the second column tab and the label
// offset. Enter on the offset saves them (the third column at twice the second); ESC keeps
// the old values.
void EditLabelColumns(state::Program& p);

// The envelope dialog: the return address in the record editor, the trailer, then the
// offsets, spacing and pause. Nothing when the user gave up with ESC (in the return address
// or the settings); otherwise the settings to print with, which have been written to
// "mlstfn.prn" (a write that failed is told through the notices once the dialog is gone).
std::optional<records::EnvelopeSettings> AskEnvelopeSettings(state::Program& p);

} // namespace print_screen
