// The record tables over a fresh temporary directory (drive C:, also the working
// directory), with notices that record what storage said: for the tests of the record layer,
// which link nothing above it.
#pragma once

#include "records/record_model.h"
#include "records/storage.h"
#include "support/machine_rig.h"
#include "support/recording_notices.h"

#include <string>
#include <vector>

namespace testsupport {

class StorageRig : public MachineRig {
public:
    explicit StorageRig(RigOptions options = {}) : MachineRig(std::move(options)) {}

    records::RecordModel model;
    RecordingNotices notices;

    records::Storage store() { return {model, *files, notices, clock}; }
};

// A record for fixtures: the fields in order, the rest blank.
records::ContactRecord MakeRecord(const std::vector<std::string>& fields);
// The bytes of a .cif holding the records.
std::string CifBytes(const std::vector<records::ContactRecord>& records);
// The bytes of a catalogue of (name, order) entries.
std::string CatalogueBytes(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace testsupport
