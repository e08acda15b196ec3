/*
 * Passes each host call on to the real system unless an injected fault applies, and returns
 * failures as negative errno values, as the base class does. The overrides first note what was
 * asked, then ask Hit whether to fail; for Close the real call comes first. Descriptors carry no
 * path, so Open records one for each, which lets faults chosen by path also reach reads, writes
 * and syncs. The counters and fault settings are shared by all calls on one object, so the order
 * of calls decides which one fails.
 */
#include "support/faulty_io.h"

#include <algorithm>
#include <filesystem>

namespace testsupport {

const char* CallName(Call call)
{
    switch (call) {
    case Call::Open:
        return "open";
    case Call::Read:
        return "read";
    case Call::Write:
        return "write";
    case Call::Seek:
        return "seek";
    case Call::Fsync:
        return "fsync";
    case Call::Close:
        return "close";
    case Call::Stat:
        return "stat";
    case Call::List:
        return "list";
    case Call::Rename:
        return "rename";
    case Call::Link:
        return "link";
    case Call::Unlink:
        return "unlink";
    }
    return "?";
}

// An unknown descriptor gives an empty path, which only faults without a path part match.
std::string FaultyIo::PathOf(int fd) const
{
    const auto it = paths_.find(fd);
    return it == paths_.end() ? std::string() : it->second;
}

// Returns a positive errno value, which the callers negate. The count is checked before the list:
// with failAt = 3 the third call fails and leaves the listed faults unused; with failFromThenOn
// the fourth and later ones fail too.
int FaultyIo::Hit(Call call, const std::string& path)
{
    ++calls;
    if (failAt > 0 && (calls == failAt || (failFromThenOn && calls > failAt))) {
        ++fired;
        return failError;
    }
    for (std::size_t i = 0; i < faults.size(); ++i) {
        const Fault& f = faults[i];
        if (f.call == call && path.find(f.pathPart) != std::string::npos) {
            ++fired;
            // Copied first, because the erase below invalidates f.
            const int e = f.error;
            if (!f.persist) {
                faults.erase(faults.begin() + std::ptrdiff_t(i));
            }
            return e;
        }
    }
    return 0;
}

bool FaultyIo::Interrupted()
{
    // The flag turns only while interrupt is set. Reads and writes share it: the first call is
    // interrupted, the repeated one passes.
    return interrupt && (flip_ = !flip_);
}

int FaultyIo::Open(const std::string& path, platform::HostOpen how, unsigned permissions)
{
    if (int e = Hit(Call::Open, path)) {
        return -e;
    }
    // Only new files directly in that directory are refused; files in its subdirectories and the
    // opening of existing ones are not.
    if (how == platform::HostOpen::CreateNew && !noCreateDirectory.empty() &&
        std::filesystem::path(path).parent_path() == std::filesystem::path(noCreateDirectory)) {
        return -EACCES;
    }
    const int fd = PosixHostIo::Open(path, how, permissions);
    if (fd >= 0) {
        paths_[fd] = path;
    }
    return fd;
}

std::int64_t FaultyIo::Read(int fd, void* buffer, std::size_t count)
{
    if (int e = Hit(Call::Read, PathOf(fd))) {
        return -e;
    }
    if (Interrupted()) {
        return -EINTR;
    }
    return PosixHostIo::Read(fd, buffer, count);
}

std::int64_t FaultyIo::Write(int fd, const void* buffer, std::size_t count)
{
    const std::string path = PathOf(fd);
    // With bytesFirst = 100, writes of 60 bytes give 60, then 40; the next one finds 0 left and
    // fails through Hit. Writes let through here are not counted in calls and skip the limits
    // below.
    for (Fault& f : faults) {
        if (f.call == Call::Write && f.bytesFirst > 0 &&
            path.find(f.pathPart) != std::string::npos) {
            // The disk takes this much more before it is full.
            const auto n = PosixHostIo::Write(
                fd, buffer, std::min<std::size_t>(count, std::size_t(f.bytesFirst)));
            if (n > 0) {
                f.bytesFirst -= n;
            }
            return n;
        }
    }
    if (int e = Hit(Call::Write, path)) {
        return -e;
    }
    if (Interrupted()) {
        return -EINTR;
    }
    // Both limits can apply: with pieces of 10 and 25 bytes left, writes take 10, 10 and 5, then
    // fail with ENOSPC. Neither this failure nor an interruption adds to fired.
    if (writePiece != 0 && count > writePiece) {
        count = writePiece;
    }
    if (spaceLeft >= 0) {
        if (spaceLeft == 0) {
            return -ENOSPC;
        }
        count = std::min<std::size_t>(count, std::size_t(spaceLeft));
    }
    const std::int64_t n = PosixHostIo::Write(fd, buffer, count);
    if (n > 0 && spaceLeft >= 0) {
        spaceLeft -= n;
    }
    return n;
}

std::int64_t FaultyIo::Seek(int fd, std::int64_t offset, platform::HostSeek whence)
{
    if (int e = Hit(Call::Seek, PathOf(fd))) {
        return -e;
    }
    return PosixHostIo::Seek(fd, offset, whence);
}

int FaultyIo::Fsync(int fd)
{
    ++fsyncCalls;
    if (int e = Hit(Call::Fsync, PathOf(fd))) {
        return -e;
    }
    return PosixHostIo::Fsync(fd);
}

int FaultyIo::Fdatasync(int fd)
{
    ++fsyncCalls;
    if (int e = Hit(Call::Fsync, PathOf(fd))) {
        return -e;
    }
    return PosixHostIo::Fdatasync(fd);
}

int FaultyIo::Close(int fd)
{
    // The path is looked up before its entry goes, as the fault check below needs it. The host may
    // give the same number to the next file opened.
    const std::string path = PathOf(fd);
    paths_.erase(fd);
    // The descriptor is closed whatever the call reports, as on the host.
    const int r = PosixHostIo::Close(fd);
    if (int e = Hit(Call::Close, path)) {
        return -e;
    }
    return r;
}

int FaultyIo::Fstat(int fd, platform::HostStat& out)
{
    if (int e = Hit(Call::Stat, PathOf(fd))) {
        return -e;
    }
    return PosixHostIo::Fstat(fd, out);
}

int FaultyIo::Stat(const std::string& path, platform::HostStat& out)
{
    if (int e = Hit(Call::Stat, path)) {
        return -e;
    }
    return PosixHostIo::Stat(path, out);
}

int FaultyIo::Lstat(const std::string& path, platform::HostStat& out)
{
    // Counted before the fault check, so failed attempts are included.
    ++lstats[path];
    if (int e = Hit(Call::Stat, path)) {
        return -e;
    }
    return PosixHostIo::Lstat(path, out);
}

int FaultyIo::ListDirectory(const std::string& path, std::vector<std::string>& names)
{
    ++listCalls;
    if (int e = Hit(Call::List, path)) {
        return -e;
    }
    return PosixHostIo::ListDirectory(path, names);
}

int FaultyIo::StatFs(const std::string& path, platform::HostFsInfo& out)
{
    statFsPaths.push_back(path);
    if (int e = Hit(Call::Stat, path)) {
        return -e;
    }
    const int r = PosixHostIo::StatFs(path, out);
    // Only a successful answer is replaced, so a real error still reaches the caller.
    if (r == 0 && fsInfo) {
        fsInfo(out);
    }
    return r;
}

int FaultyIo::Rename(const std::string& from, const std::string& to)
{
    ++renameCalls;
    // Faults match the old path, not the new one.
    if (int e = Hit(Call::Rename, from)) {
        return -e;
    }
    return PosixHostIo::Rename(from, to);
}

int FaultyIo::RenameNoReplace(const std::string& from, const std::string& to)
{
    ++renameCalls;
    if (int e = Hit(Call::Rename, from)) {
        return -e;
    }
    // Linux reports EINVAL when a file system does not support the flag, so callers can test their
    // other way of renaming.
    if (noReplaceUnsupported) {
        return -EINVAL;
    }
    return PosixHostIo::RenameNoReplace(from, to);
}

int FaultyIo::Link(const std::string& from, const std::string& to)
{
    if (int e = Hit(Call::Link, from)) {
        return -e;
    }
    return PosixHostIo::Link(from, to);
}

int FaultyIo::Unlink(const std::string& path)
{
    if (int e = Hit(Call::Unlink, path)) {
        return -e;
    }
    return PosixHostIo::Unlink(path);
}

} // namespace testsupport
