// The two-field form that edits a code list entry (records/code_entry.h): a description of up
// to 31 characters and a code word of up to five.
#pragma once

#include "records/code_entry.h"
#include "state/program.h"

#include <string>
#include <string_view>

namespace codes {

// The form inside the add or edit box: the description at row 12 and the code at row 14,
// column 32. Up goes to the description, Down and Enter to the code, Enter on the code
// accepts, ESC cancels. Returns Enter or ESC (console::ExitCode); an empty description is
// reported as ESC. The texts come back as typed, trimmed.
int EditCodeEntry(state::Program& p, std::string& description, std::string& code);

} // namespace codes
