// The printer check made before and during every print run, and the print fields a record
// is printed from.
#pragma once

#include "platform/printer_port.h"
#include "state/program.h"

#include <string_view>

namespace print_output {

// The code `abort` is given when the user gives up printing.
constexpr int AbortCode = 27;

// True when the printer on the port (1..3) is selected and reports no time-out, I/O error
// or lack of paper; false for any other port without asking.
bool PrinterReady(console::Console& con, int port);

// Asks printer port 1 until it is ready or the user gives up with ESC at the
// " Printer Not Ready " box. `ready` tells the last answer of the printer; `abort` becomes
// AbortCode when the user gave up and is left as it was otherwise.
void PrinterCheck(console::Console& con, bool& ready, int& abort);

// What the " Printer Not Ready " box says of a problem the printer port tells, on a line of
// its own; empty for none.
std::string_view ProblemText(platform::PrinterProblem problem);

// The " Printer Not Ready " box over the screen (saved in the alert slot and restored), with
// the port's problem when it tells one, and a key. False when that key was ESC (or the input
// is gone): the user gives up.
bool AskPrinterRetry(console::Console& con);

// The eight fields of slot `index`, each trimmed, into the edit buffers 1..8; the name in
// natural order in a last-name-first file. A slot outside the table gives empty texts.
void LoadPrintFields(state::Program& p, int index);

} // namespace print_output
