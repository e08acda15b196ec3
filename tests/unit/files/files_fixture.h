// A file service over a fresh temporary directory (drive C:), talking to the real system
// through a seam that can be told to fail: a disk that fills after some bytes, writes cut
// short or interrupted, and calls that fail with a chosen error.
#pragma once

#include "platform/file_service.h"
#include "platform/host_io.h"
#include "support/rig.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace filestest {

namespace fs = std::filesystem;

class FaultyIo : public platform::PosixHostIo {
public:
    // Bytes that still fit on the disk; negative: no limit.
    std::int64_t spaceLeft = -1;
    // Largest piece one write call takes (a short write); 0: no limit.
    std::size_t writePiece = 0;
    // Every other read and write call is first interrupted by a signal.
    bool interrupt = false;
    int writeError = 0;
    int fsyncError = 0;
    int closeError = 0; // for descriptors of files being written
    int renameError = 0;
    bool noReplaceUnsupported = false;
    // An error for Open of a path that contains the text.
    std::string openFailsFor;
    int openError = 0;
    int statError = 0;
    std::string statFailsFor;
    // Replaces what the file system reports, when set.
    std::function<void(platform::HostFsInfo&)> fsInfo;

    int fsyncCalls = 0;
    int renameCalls = 0;

    int Open(const std::string& path, platform::HostOpen how, unsigned permissions) override
    {
        if (openError != 0 && path.find(openFailsFor) != std::string::npos) {
            return -openError;
        }
        return PosixHostIo::Open(path, how, permissions);
    }
    std::int64_t Read(int fd, void* buffer, std::size_t count) override
    {
        if (interrupt && (flip_ = !flip_)) {
            return -EINTR;
        }
        return PosixHostIo::Read(fd, buffer, count);
    }
    std::int64_t Write(int fd, const void* buffer, std::size_t count) override
    {
        if (interrupt && (flip_ = !flip_)) {
            return -EINTR;
        }
        if (writeError != 0) {
            return -writeError;
        }
        if (writePiece != 0 && count > writePiece) {
            count = writePiece;
        }
        if (spaceLeft >= 0) {
            if (spaceLeft == 0) {
                return -ENOSPC;
            }
            count = std::min<std::size_t>(count, std::size_t(spaceLeft));
        }
        std::int64_t n = PosixHostIo::Write(fd, buffer, count);
        if (n > 0 && spaceLeft >= 0) {
            spaceLeft -= n;
        }
        return n;
    }
    int Fsync(int fd) override
    {
        ++fsyncCalls;
        return fsyncError != 0 ? -fsyncError : PosixHostIo::Fsync(fd);
    }
    int Close(int fd) override
    {
        int r = PosixHostIo::Close(fd);
        return closeError != 0 && r == 0 ? -closeError : r;
    }
    int Rename(const std::string& from, const std::string& to) override
    {
        ++renameCalls;
        return renameError != 0 ? -renameError : PosixHostIo::Rename(from, to);
    }
    int RenameNoReplace(const std::string& from, const std::string& to) override
    {
        return noReplaceUnsupported ? -EINVAL : PosixHostIo::RenameNoReplace(from, to);
    }
    int Stat(const std::string& path, platform::HostStat& out) override
    {
        if (statError != 0 && path == statFailsFor) {
            return -statError;
        }
        return PosixHostIo::Stat(path, out);
    }
    int StatFs(const std::string& path, platform::HostFsInfo& out) override
    {
        int r = PosixHostIo::StatFs(path, out);
        if (r == 0 && fsInfo) {
            fsInfo(out);
        }
        return r;
    }

private:
    bool flip_ = false;
};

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
    std::string Listing(const std::string& relative = "") const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path() / relative)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        std::string out;
        for (const auto& n : names) {
            out += n + "\n";
        }
        return out;
    }

    // Writes a whole file through the service: create, one write, close.
    platform::FileStatus Save(const std::string& dosPath, const std::string& bytes)
    {
        platform::FileHandle h = 0;
        platform::FileStatus s = files->CreateFile(dosPath, 0, h);
        if (s != 0) {
            return s;
        }
        std::uint32_t moved = 0;
        platform::FileStatus w = 0;
        files->WriteBlock(h, bytes.data(), std::uint32_t(bytes.size()), moved, w);
        platform::FileStatus c = files->CloseFile(h);
        return w != 0 ? w : c;
    }

    testsupport::TempDir dir;
    std::shared_ptr<FaultyIo> io = std::make_shared<FaultyIo>();
    std::unique_ptr<platform::FileService> files;
};

} // namespace filestest
