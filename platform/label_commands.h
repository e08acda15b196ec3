// The command line's two commands about sheets of labels, answered on standard output
// before (and without) the terminal being touched, by the printing program
// (platform/print/label_sheet_commands.h):
//
//   tessaly --list-label-sheets [TEXT]   the label templates whose name or description has TEXT
//   tessaly --label-test-sheet [SHEET]   a PDF test sheet of the sheet tessaly.ini sets (or
//                                        SHEET), moved by its label offset
#pragma once

#include <string_view>

namespace platform {

constexpr std::string_view ListCommand = "--list-label-sheets";
constexpr std::string_view TestSheetCommand = "--label-test-sheet";

// Whether an argument is one of these commands.
bool IsLabelSheetCommand(std::string_view argument);

} // namespace platform
