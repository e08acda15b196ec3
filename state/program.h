// The context of one running program: the machine, the toolkit state, the record model, the
// shell state, the notices storage reports through and the one hook between two features.
// Every feature operation takes it; a test makes a fresh one in one line. This layer is data
// only: it holds state and draws nothing.
#pragma once

#include "console/console.h"
#include "platform/machine.h"
#include "records/notices.h"
#include "records/record_model.h"
#include "records/storage.h"
#include "state/shell_state.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace state {

// The twelve labels of the category list and the report field list, 37 characters each.
using FieldLabelTable = std::array<std::string, 13>; // entries 1..12
// The record editor's field texts 1..8.
using EditBuffers = std::array<std::string, 9>;

struct Program;

// Where two features call each other, they meet here: the shell fills these in at start-up.
struct Hooks {
    // The code panel, opened by TAB in the record editor; it leaves the picked code (or
    // nothing) in PickedCode.
    std::function<void(Program&)> runCodePanel;
};

struct Program {
    explicit Program(platform::Machine& m) : machine(m), con(m) {}

    platform::Machine& machine;
    console::Console con;
    records::RecordModel model;
    ShellState shell;
    FieldLabelTable fieldLabels{};
    EditBuffers editBuffers{};
    // How storage tells the user of failures; installed before the program runs.
    std::unique_ptr<records::Notices> notices;
    Hooks hooks;

    // The record layer's view of this program. Pre: the notices are installed.
    records::Storage Store() { return {model, machine.files, *notices, machine.clock}; }
};

// The eight edit buffers to empty texts.
inline void ClearEditBuffers(Program& p)
{
    for (auto& buffer : p.editBuffers) {
        buffer.clear();
    }
}

} // namespace state
