// The command line's two commands about sheets of labels, answered on standard output
// before (and without) the terminal being touched:
//
//   tessaly --list-label-sheets [TEXT]   the label templates whose name or description has TEXT
//   tessaly --label-test-sheet [SHEET]   a PDF test sheet of the sheet tessaly.ini sets (or
//                                        SHEET), moved by its label offset
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Whether an argument is one of these commands.
bool IsLabelSheetCommand(std::string_view argument);

// Nothing when the arguments are not one of these commands; otherwise the exit status once
// it has run.
std::optional<int> RunLabelSheetCommand(int argc, char** argv);

} // namespace platform
