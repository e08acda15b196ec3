// The context of one running program: the machine, the toolkit state, the record model and
// the shell state. Every feature operation takes it; a test makes a fresh one in one line.
// This header and the state headers it includes are data only, so every layer may include
// it without depending on the code above it.
#pragma once

#include "console/console.h"
#include "platform/machine.h"
#include "records/record_model.h"
#include "shell/shell_state.h"

#include <array>
#include <string>

namespace shell {

// The twelve labels of the category list and the report field list, 37 characters each.
using FieldLabelTable = std::array<std::string, 13>; // entries 1..12

struct Program {
    explicit Program(platform::Machine& m) : machine(m), con(m) {}

    platform::Machine& machine;
    console::Console con;
    records::RecordModel model;
    ShellState shell;
    FieldLabelTable fieldLabels{};
    std::array<std::string, 9> editBuffers{}; // the record editor's field texts 1..8
};

} // namespace shell
