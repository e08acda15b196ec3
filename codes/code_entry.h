// A code list entry and the two-field form that edits one: a description of up to 31
// characters and a code word of up to five.
#pragma once

#include "state/program.h"

#include <string>
#include <string_view>

namespace codes {

constexpr int DescriptionWidth = 31;
constexpr int CodeWidth = 5;

// The 37-character entry: the description trimmed and filled with "-" to 31 characters, a
// blank, and the code right-aligned in five. Longer parts are cut.
std::string FormatCodeEntry(std::string_view description, std::string_view code);

// The form inside the add or edit box: the description at row 12 and the code at row 14,
// column 32. Up goes to the description, Down and Enter to the code, Enter on the code
// accepts, ESC cancels. Returns Enter or ESC (console::ExitCode); an empty description is
// reported as ESC. The texts come back as typed, trimmed.
int EditCodeEntry(state::Program& p, std::string& description, std::string& code);

} // namespace codes
