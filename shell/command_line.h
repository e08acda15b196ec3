// The command line of tessaly, read before the terminal is touched: what to do, and the
// working directory to do it in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

enum class CommandAction {
    Run,         // start the program
    Help,        // -h or --help: the usage on standard output
    Version,     // --version
    Refused,     // an argument not understood: the usage on standard error
    LabelSheets, // --list-label-sheets or --label-test-sheet (platform/label_commands.h)
};

struct CommandLine {
    CommandAction action = CommandAction::Run;
    // The working directory: --dir DIR (or --dir=DIR), else the TESSALY_DIR the environment
    // gives; empty: the directory the program was started in.
    std::string directory;
    std::string refusal; // what was wrong, for the message (Refused)
    // LabelSheets: the command and the arguments after it, which are its own.
    std::vector<std::string> labelCommand;
};

// Reads the arguments after the program's name; `environmentDirectory` is TESSALY_DIR's
// value, nullptr when it is not set (an empty value counts as not set).
CommandLine ReadCommandLine(const std::vector<std::string_view>& arguments,
                            const char* environmentDirectory);

// The usage that -h and --help show.
extern const std::string_view Usage;

} // namespace shell
