// Directory search (FindFirst, FindNext) over the 8.3 names of a directory, and the figures
// of a disk: its free bytes, its geometry and whether a drive can be used.

#include "platform/ascii.h"
#include "platform/dos_paths.h"
#include "platform/file_service_impl.h"
#include "platform/host_paths.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>

namespace platform {

namespace {

constexpr FileStatus NoMoreFiles = Status::NoMoreFiles;

std::string UpperCopy(std::string s)
{
    for (char& c : s) {
        c = UpperAscii(c);
    }
    return s;
}

// The local date and time in the steps a DOS directory entry holds them.
void SetDosStamp(FoundEntry& entry, std::int64_t seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // A time the host cannot convert, or one before 1980, becomes the first moment a DOS date can
    // hold.
    if (localtime_r(&t, &local) == nullptr || local.tm_year + 1900 < 1980) {
        entry.year = 1980, entry.month = 1, entry.day = 1;
        entry.hours = 0, entry.minutes = 0, entry.seconds = 0;
        return;
    }
    // DOS keeps the year as seven bits counted from 1980, so 2107 is the last.
    if (local.tm_year + 1900 > 2107) {
        entry.year = 2107, entry.month = 12, entry.day = 31;
        entry.hours = 23, entry.minutes = 59, entry.seconds = 58;
        return;
    }
    entry.year = local.tm_year + 1900;
    entry.month = local.tm_mon + 1;
    entry.day = local.tm_mday;
    entry.hours = local.tm_hour;
    entry.minutes = local.tm_min;
    // Seconds go in steps of two: 37 becomes 36. The limit turns a leap second, 60, into 58.
    entry.seconds = std::min(local.tm_sec / 2 * 2, 58);
}

} // namespace

// Empty text or a bare drive asks about the drive's root directly, whatever its current directory;
// other text is resolved as a path first.
Result<HostFsInfo> FileService::Impl::FsInfo(const std::string& text) const
{
    std::string host;
    if (!text.empty() && !IsDriveText(text)) {
        const Resolved r = Resolve(text);
        if (r.status != Status::Ok) {
            return FileError::Refused(r.status);
        }
        host = r.host;
    } else {
        const char drive = text.empty() ? currentDrive : UpperAscii(text[0]);
        const auto root = roots.find(drive);
        if (root == roots.end()) {
            return FileError::Refused(Status::InvalidDrive);
        }
        host = root->second;
    }
    HostFsInfo info;
    if (const int r = io->StatFs(host, info); r != 0) {
        return FileError::FromHost(-r, true);
    }
    return info;
}

// Gathers and sorts all matches at once, then hands out the first through FindNext, so files made
// later do not show up. There is one list for the service: a new search, even a failing one, drops
// the one before.
FileStatus FileService::FindFirst(const std::string& pattern, int /*attributeMask*/)
{
    impl_->results.clear();
    impl_->nextResult = 0;
    if (pattern.empty()) {
        return Status::PathNotFound;
    }
    // Only the last component is a pattern; the directory is taken as it is written.
    std::size_t cut = pattern.find_last_of("\\/");
    std::string directory;
    std::string last;
    if (cut != std::string::npos) {
        // The separator stays with the directory, so "\*.*" searches "\" and not an empty path,
        // which Resolve would refuse.
        directory = pattern.substr(0, cut + 1);
        last = pattern.substr(cut + 1);
    } else if (pattern.size() >= 2 && pattern[1] == ':') {
        // With a drive but no separator, as in "C:*.TXT", the search is in that drive's current
        // directory.
        directory = pattern.substr(0, 2);
        last = pattern.substr(2);
    } else {
        directory = ".";
        last = pattern;
    }
    Impl::Resolved r = impl_->Resolve(directory);
    if (r.status != Status::Ok) {
        return r.status;
    }
    std::vector<std::string> names;
    int listed = impl_->io->ListDirectory(r.host, names);
    if (listed < 0) {
        return listed == -ENOENT ? Status::PathNotFound : StatusForHostError(-listed, true);
    }
    for (const std::string& name : names) {
        // Fits83 is needed before the match, because MatchesPattern looks at only 8 + 3 characters
        // and would let a longer name match by its start. It also drops "." and "..".
        if (!Fits83(name) || !MatchesPattern(last, name)) {
            continue;
        }
        HostStat st;
        // A file that went away since the listing is passed over and does not end the search.
        if (impl_->io->Stat(JoinHost(r.host, name), st) != 0 ||
            st.kind != HostStat::Kind::Regular) {
            continue;
        }
        FoundEntry entry;
        entry.name = name;
        // The entry holds 32 bits, so a file of 5 GB shows as 4294967295 bytes and not as the
        // remainder.
        entry.size = std::uint32_t(
            std::clamp<std::int64_t>(st.size, 0, std::numeric_limits<std::uint32_t>::max()));
        entry.attributes = (st.permissions & WriteBits) == 0 ? 0x01 : 0x20;
        SetDosStamp(entry, st.modified.seconds);
        impl_->results.push_back(entry);
    }
    // Names that differ only in case are ordered by their bytes, "A.TXT" before "a.txt", so the
    // result does not depend on the order the host lists them in.
    std::sort(impl_->results.begin(), impl_->results.end(),
              [](const FoundEntry& a, const FoundEntry& b) {
                  std::string ua = UpperCopy(a.name);
                  std::string ub = UpperCopy(b.name);
                  return ua != ub ? ua < ub : a.name < b.name;
              });
    return FindNext();
}

// At the end of the list the entry found last stays in place, so Found() is new only after Ok.
FileStatus FileService::FindNext()
{
    if (impl_->nextResult >= impl_->results.size()) {
        return NoMoreFiles;
    }
    impl_->found = impl_->results[impl_->nextResult++];
    return Status::Ok;
}

const FoundEntry& FileService::Found() const
{
    return impl_->found;
}

Result<std::int64_t> FileService::DiskFreeBytes(const std::string& pathOrDrive)
{
    const Result<HostFsInfo> info = impl_->FsInfo(pathOrDrive);
    if (!info) {
        return info.Error();
    }
    // A unit of 0 counts as 1, which keeps the division below valid.
    std::uint64_t unit = std::max<std::uint64_t>(info->fragmentBytes, 1);
    constexpr auto Max = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    // Dividing the limit avoids an overflow in the product. With units of 4096 bytes, more than
    // 2251799813685247 of them give the largest value instead.
    if (info->availableUnits > Max / unit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return std::int64_t(info->availableUnits * unit);
}

Result<DiskGeometryInfo> FileService::DiskGeometry(const std::string& pathOrDrive)
{
    const Result<HostFsInfo> info = impl_->FsInfo(pathOrDrive);
    if (!info) {
        return info.Error();
    }
    // The host's allocation unit as a cluster of 512-byte sectors where it divides evenly.
    std::uint64_t unit = std::max<std::uint64_t>(info->fragmentBytes, 1);
    // A unit of 4096 gives 8 sectors of 512 bytes; a unit of 1000 gives one sector of 1000.
    std::uint64_t sector = unit % 512 == 0 ? 512 : unit;
    constexpr auto Max = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    DiskGeometryInfo geometry;
    geometry.bytesPerSector = std::int64_t(sector);
    geometry.sectorsPerCluster = std::int64_t(unit / sector);
    // Capped so that clusters times cluster size still fits a signed 64-bit number.
    geometry.totalClusters = std::int64_t(std::min(info->totalUnits, Max / unit));
    return geometry;
}

// Goes from the drive inwards: the letter must be mapped, its root must be a directory that opens,
// and only then is a path on it looked at. A fault of the drive is thus reported ahead of a
// missing path.
DriveState FileService::DriveCheck(const std::string& pathOrDrive)
{
    using enum DriveState;
    char drive = impl_->currentDrive;
    bool hasPath = false;
    if (!pathOrDrive.empty()) {
        if (pathOrDrive.size() >= 2 && pathOrDrive[1] == ':') {
            if (!IsAsciiLetter(pathOrDrive[0])) {
                return Missing;
            }
            drive = UpperAscii(pathOrDrive[0]);
            hasPath = !IsDriveText(pathOrDrive);
        } else if (pathOrDrive.size() == 1 && IsAsciiLetter(pathOrDrive[0])) {
            drive = UpperAscii(pathOrDrive[0]);
        } else {
            // Text without a drive is a path on the current drive.
            hasPath = true;
        }
    }
    auto root = impl_->roots.find(drive);
    if (root == impl_->roots.end()) {
        return Missing;
    }
    HostIo& io = *impl_->io;
    HostStat st;
    int r = io.Stat(root->second, st);
    if (r == -EIO || r == -EACCES) {
        return Unreadable;
    }
    if (r < 0 || st.kind != HostStat::Kind::Directory) {
        return NotReady;
    }
    // The root is opened because stat can succeed on a directory that may not be read.
    int fd = io.Open(root->second, HostOpen::Directory, 0);
    if (fd < 0) {
        return fd == -ENOENT || fd == -ENOMEDIUM ? NotReady : Unreadable;
    }
    io.Close(fd);
    if (hasPath) {
        Impl::Resolved resolved = impl_->Resolve(pathOrDrive);
        if (resolved.status != Status::Ok) {
            return Missing;
        }
        r = io.Stat(resolved.host, st);
        // Only an input/output error makes the path unreadable; another failure, or a path that is
        // no directory, counts as missing.
        if (r == -EIO) {
            return Unreadable;
        }
        if (r < 0 || st.kind != HostStat::Kind::Directory) {
            return Missing;
        }
    }
    return Usable;
}

} // namespace platform
