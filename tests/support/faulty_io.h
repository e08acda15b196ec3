// The host system calls of the file service with faults put in between, for every suite that
// tests what a failing disk does: calls of one kind (on paths holding a text) that fail once
// or every time, the k-th host call failing (once, or it and every call after it), a disk
// that fills after some bytes, writes cut short or interrupted, a directory where nothing can
// be created, and the free space the file system reports.
#pragma once

#include "platform/host_io.h"

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

enum class Call { Open, Read, Write, Seek, Fsync, Close, Stat, List, Rename, Link, Unlink };

const char* CallName(Call call);

// One injected failure: calls of that kind on a host path containing `pathPart` fail with
// `error`, once or every time. A write fault with `bytesFirst` > 0 lets that many bytes
// through before it fails (a short write: the disk fills up part way).
struct Fault {
    Fault(Call c, int e, bool lasts = false, std::string part = "", std::int64_t first = -1)
        : call(c), error(e), persist(lasts), pathPart(std::move(part)), bytesFirst(first)
    {
    }
    Call call;
    int error;
    bool persist;
    std::string pathPart;
    std::int64_t bytesFirst;
};

class FaultyIo : public platform::PosixHostIo {
public:
    // Faults by kind and path, tried in order.
    std::vector<Fault> faults;
    // How many injected failures have happened.
    int fired = 0;

    // Every host call is counted from 1; with failAt = k the k-th fails with failError, and
    // with failFromThenOn every later one too (the disk went away). 0: none.
    int failAt = 0;
    bool failFromThenOn = false;
    int failError = EIO;
    int calls = 0;

    // Bytes that still fit on the disk; negative: no limit.
    std::int64_t spaceLeft = -1;
    // Largest piece one write call takes (a short write); 0: no limit.
    std::size_t writePiece = 0;
    // Every other read and write call is first interrupted by a signal.
    bool interrupt = false;
    // The host cannot rename without replacing (older kernels, some file systems).
    bool noReplaceUnsupported = false;
    // Host path of a directory where no file can be created (as without write permission; the
    // tests may run as root, whom permissions do not stop).
    std::string noCreateDirectory;
    // Replaces what the file system reports, when set.
    std::function<void(platform::HostFsInfo&)> fsInfo;

    // What was asked.
    int fsyncCalls = 0;
    int listCalls = 0;
    int renameCalls = 0;
    std::map<std::string, int> lstats; // by host path
    std::vector<std::string> statFsPaths;

    // The path a descriptor was opened with.
    std::string PathOf(int fd) const;

    int Open(const std::string& path, platform::HostOpen how, unsigned permissions) override;
    std::int64_t Read(int fd, void* buffer, std::size_t count) override;
    std::int64_t Write(int fd, const void* buffer, std::size_t count) override;
    std::int64_t Seek(int fd, std::int64_t offset, platform::HostSeek whence) override;
    int Fsync(int fd) override;
    // Counted and failed as a Fsync.
    int Fdatasync(int fd) override;
    // One after another, through Fsync: every sync is a counted call, in a fixed order.
    int FsyncAll(const std::vector<int>& fds) override { return HostIo::FsyncAll(fds); }
    int Close(int fd) override;
    int Fstat(int fd, platform::HostStat& out) override;
    int Stat(const std::string& path, platform::HostStat& out) override;
    int Lstat(const std::string& path, platform::HostStat& out) override;
    int ListDirectory(const std::string& path, std::vector<std::string>& names) override;
    int StatFs(const std::string& path, platform::HostFsInfo& out) override;
    int Rename(const std::string& from, const std::string& to) override;
    int RenameNoReplace(const std::string& from, const std::string& to) override;
    int Link(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;

private:
    // The error to fail this call with, or 0.
    int Hit(Call call, const std::string& path);
    bool Interrupted();

    std::map<int, std::string> paths_;
    bool flip_ = false;
};

} // namespace testsupport
