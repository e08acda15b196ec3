// The command line's commands about sheets of labels (platform/label_commands.h), run.
#pragma once

#include <optional>

namespace platform {

// Nothing when the arguments (argv[1] the command, the rest its own) are not one of these
// commands; otherwise the exit status once it has run.
std::optional<int> RunLabelSheetCommand(int argc, char** argv);

} // namespace platform
