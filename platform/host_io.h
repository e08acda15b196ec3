// The host system calls behind the file service, as one small interface so tests can put
// faults between the service and the disk (a full disk after some bytes, a failing fsync, a
// refused open or rename). Every call returns 0 or a count on success and the negated host
// error number on failure (-ENOSPC, -EIO); nothing here reads or keeps errno.
//
// The types are the service's own, so users of this header need no system headers.
#pragma once

#include "platform/file_service.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct HostTime {
    std::int64_t seconds = 0;
    long nanoseconds = 0;
};

struct HostStat {
    enum class Kind { Regular, Directory, Link, Other };
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    Kind kind = Kind::Other;
    unsigned permissions = 0; // the mode's permission bits (07777)
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::int64_t size = 0;
    HostTime accessed;
    HostTime modified;
};

struct HostFsInfo {
    std::uint64_t fragmentBytes = 0; // the unit the counts below are in
    std::uint64_t totalUnits = 0;
    std::uint64_t availableUnits = 0; // free to an ordinary user
};

enum class HostOpen {
    Read,      // an existing file for reading
    Write,     // an existing file for writing; never truncates
    ReadWrite, // an existing file for both
    CreateNew, // a new file for reading and writing; fails when the name exists
    Directory, // a directory, only to sync it
};

enum class HostSeek { Start, Current, End };

class HostIo {
public:
    virtual ~HostIo() = default;

    // Returns a descriptor. CreateNew makes the file with `permissions` less the umask.
    virtual int Open(const std::string& path, HostOpen how, unsigned permissions) = 0;
    virtual std::int64_t Read(int fd, void* buffer, std::size_t count) = 0;
    virtual std::int64_t Write(int fd, const void* buffer, std::size_t count) = 0;
    virtual std::int64_t Seek(int fd, std::int64_t offset, HostSeek whence) = 0;
    virtual int Fsync(int fd) = 0;
    // Syncs the file's data (and its length) but not the times: what an append needs to be
    // durable. Where the host has no such call, a full Fsync.
    virtual int Fdatasync(int fd) { return Fsync(fd); }
    // Fsync of every descriptor; 0, or the negated error of the first that failed (all are
    // tried). Here one after another; the real system syncs them side by side, so that their
    // waits for the disk overlap.
    virtual int FsyncAll(const std::vector<int>& fds);
    // Starts writing the file's data to the disk without waiting for it, so that a later
    // Fsync of many files waits once rather than file after file. Only a hint.
    virtual int StartWriteback(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Fstat(int fd, HostStat& out) = 0;
    virtual int Fchmod(int fd, unsigned permissions) = 0;
    virtual int Fchown(int fd, std::uint32_t owner, std::uint32_t group) = 0;
    // Sets the access and modification times of an open file.
    virtual int SetTimes(int fd, const HostTime& accessed, const HostTime& modified) = 0;

    virtual int Stat(const std::string& path, HostStat& out) = 0;  // follows links
    virtual int Lstat(const std::string& path, HostStat& out) = 0; // does not
    virtual int RealPath(const std::string& path, std::string& out) = 0;
    // The names in a directory, without "." and "..", in the order the host gives them.
    virtual int ListDirectory(const std::string& path, std::vector<std::string>& names) = 0;
    virtual int StatFs(const std::string& path, HostFsInfo& out) = 0;

    // Replaces an existing `to`.
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    // Fails with -EEXIST when `to` exists; -EINVAL or -ENOSYS where the host cannot do it.
    virtual int RenameNoReplace(const std::string& from, const std::string& to) = 0;
    virtual int Link(const std::string& from, const std::string& to) = 0;
    virtual int Unlink(const std::string& path) = 0;
};

// The real system.
class PosixHostIo : public HostIo {
public:
    int Open(const std::string& path, HostOpen how, unsigned permissions) override;
    std::int64_t Read(int fd, void* buffer, std::size_t count) override;
    std::int64_t Write(int fd, const void* buffer, std::size_t count) override;
    std::int64_t Seek(int fd, std::int64_t offset, HostSeek whence) override;
    int Fsync(int fd) override;
    int Fdatasync(int fd) override;
    int FsyncAll(const std::vector<int>& fds) override;
    int StartWriteback(int fd) override;
    int Close(int fd) override;
    int Fstat(int fd, HostStat& out) override;
    int Fchmod(int fd, unsigned permissions) override;
    int Fchown(int fd, std::uint32_t owner, std::uint32_t group) override;
    int SetTimes(int fd, const HostTime& accessed, const HostTime& modified) override;
    int Stat(const std::string& path, HostStat& out) override;
    int Lstat(const std::string& path, HostStat& out) override;
    int RealPath(const std::string& path, std::string& out) override;
    int ListDirectory(const std::string& path, std::vector<std::string>& names) override;
    int StatFs(const std::string& path, HostFsInfo& out) override;
    int Rename(const std::string& from, const std::string& to) override;
    int RenameNoReplace(const std::string& from, const std::string& to) override;
    int Link(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;
};

// Where a write through the link at `link` lands when a link is followed only within its own
// directory: the name there of the file the link finally leads to (both resolved whole, so that
// neither a chain of links nor a link among the directories above hides where the file is).
// 0 with `target` set; -EXDEV when the file is in another directory; -ENOENT (or -ELOOP,
// -ENOTDIR) when the link leads nowhere; else the negated error of a look that failed.
int FollowLinkWithinDirectory(HostIo& io, const std::string& link, std::string& target);

} // namespace platform
