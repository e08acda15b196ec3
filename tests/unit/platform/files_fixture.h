// A file service over a fresh temporary directory (drive C:), talking to the real system
// through the shared fault seam: a disk that fills after some bytes, writes cut short or
// interrupted, and calls that fail with a chosen error.
#pragma once

#include "platform/file_service.h"
#include "platform/host_io.h"
#include "support/faulty_io.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace filestest {

namespace fs = std::filesystem;

using testsupport::Call;
using testsupport::Fault;
using testsupport::FaultyIo;

class FilesTest : public ::testing::Test {
protected:
    FilesTest() { Remake(); }

    // A new service with C: on the temporary directory and the working directory below it.
    void Remake(const std::string& workingRelative = "")
    {
        platform::DriveMap drives;
        drives.roots['C'] = dir.path().string();
        files = std::make_unique<platform::FileService>(
            drives, (dir.path() / workingRelative).lexically_normal().string(), io);
    }

    // Names of the directory's entries, sorted, one per line: shows leftovers at once.
    std::string Listing(const std::string& relative = "") const { return dir.Listing(relative); }

    // Writes a whole file through the service: create, one write, close.
    platform::FileStatus Save(const std::string& dosPath, const std::string& bytes)
    {
        const platform::Result<platform::FileHandle> made = files->CreateFile(dosPath, 0);
        if (!made) {
            return made.Status();
        }
        const platform::FileHandle h = *made;
        std::uint32_t moved = 0;
        platform::FileStatus w = platform::Status::Ok;
        files->WriteBlock(h, bytes.data(), std::uint32_t(bytes.size()), moved, w);
        platform::FileStatus c = files->CloseFile(h);
        return w != platform::Status::Ok ? w : c;
    }

    testsupport::TempDir dir;
    std::shared_ptr<FaultyIo> io = std::make_shared<FaultyIo>();
    std::unique_ptr<platform::FileService> files;
};

} // namespace filestest
