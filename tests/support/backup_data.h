// The data files a backup copies, for the tests of the backup and of its dialog: two sets with
// the files that are no data files beside them, written with a stamp of their own, and the free
// space every file system reports fixed, so that the figures told are known.
#pragma once

#include "support/faulty_io.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace testsupport {

class BackupData {
public:
    static constexpr std::int64_t FreeBytes = 4096000;

    BackupData();
    virtual ~BackupData();
    BackupData(const BackupData&) = delete;
    BackupData& operator=(const BackupData&) = delete;

    // Free bytes (and size) of every file system as the file service sees it.
    void SetFreeBytes(std::int64_t bytes);

    // Writes a data file below the data directory with a stamp of its own (a month old), so a
    // copy's stamp can be told apart from the time of the copy.
    void WriteData(const std::string& name, const std::string& bytes) const;

    // Two sets and a leftover .bak, a file of another kind and recovery journals.
    void WriteTwoSets() const;

    static std::string ReadHost(const std::filesystem::path& path);

    // The sorted names in a host directory, one per line.
    static std::string Listing(const std::filesystem::path& directory);

    // Every file of the data directory with its bytes and stamp, to show that nothing changed.
    std::string DataSnapshot() const;

    // The host calls of the rig the test makes, with the free space fixed.
    std::shared_ptr<FaultyIo> io = std::make_shared<FaultyIo>();

protected:
    // The host path of the data directory of the rig.
    virtual std::filesystem::path DataDirectory() const = 0;
};

} // namespace testsupport
