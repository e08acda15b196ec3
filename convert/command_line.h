// The command line of tessaly-convert, read into the options of one command.
#pragma once

#include "convert/operations.h"
#include "convert/sync.h"

#include <optional>
#include <string>
#include <vector>

namespace convert {

extern const char* const UsageText;

struct Command {
    enum class Verb { Help, Version, Import, Export, Sync, Query } verb = Verb::Help;
    ImportOptions import;
    ExportOptions exportOptions;
    SyncOptions sync;
    std::string queryText;
};

// The command the arguments (after the program's name) give; nothing, with `error` set, for
// arguments that are not one.
std::optional<Command> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// Runs the command line: the exit code (2 for a bad command line).
int RunCommandLine(const std::vector<std::string>& args, Environment& env);

} // namespace convert
