/*
 * Matches an argument against the two commands exactly, case included.
 */
#include "platform/label_commands.h"

namespace platform {

bool IsLabelSheetCommand(std::string_view argument)
{
    return argument == ListCommand || argument == TestSheetCommand;
}

} // namespace platform
