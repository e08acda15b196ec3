// A whole program on the headless machine over a fresh temporary directory, with the boxes
// storage reports through installed as the program installs them: for the tests of the
// views and the features.
#pragma once

#include "state/program.h"
#include "support/machine_rig.h"
#include "support/storage_rig.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class Rig : public MachineRig {
public:
    explicit Rig(RigOptions options = {});
    ~Rig() override;

    std::unique_ptr<state::Program> program;
    console::Console& con() { return program->con; }
};

// Writes a data set NAME.cif (and a catalogue entry with the name order) in the rig's root
// (drive C:), and a defaults file that opens it at start.
void WriteStartSet(MachineRig& rig, const std::string& name,
                   const std::vector<records::ContactRecord>& records,
                   const std::string& order = "first");

} // namespace testsupport
