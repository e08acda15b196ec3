/*
 * Wraps another HostIo and answers repeated directory listings from memory while at least one hold
 * is open. ListDirectory stores a directory's names on the first request, and later requests get
 * copies of that entry. Calls that succeed in creating, moving, linking or removing a name pass
 * its path through Split to Added or Removed, which edit only entries already in the map. The
 * other calls go to the inner interface unchanged, and the last Release empties the map.
 */
#include "platform/kept_listings.h"

#include <algorithm>

namespace platform {

namespace {

// The directory and the name of a host path, split as the file service joins them.
std::pair<std::string, std::string> Split(const std::string& path)
{
    // The directory part is the map key, compared as plain text, so it has to match what
    // ListDirectory is asked for: "/data/a.dat" gives "/data" and "a.dat", "/a.dat" gives "/" and
    // "a.dat", and "a.dat" gives "." and "a.dat".
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

void KeptListingsIo::Release()
{
    // A Release without a matching Keep changes nothing, so the count cannot go below zero.
    if (holds_ > 0 && --holds_ == 0) {
        listings_.clear();
    }
}

void KeptListingsIo::Added(const std::string& path)
{
    auto [directory, name] = Split(path);
    // A directory not yet listed gets no entry here: ListDirectory would take a one-name entry for
    // the whole directory.
    if (auto it = listings_.find(directory); it != listings_.end()) {
        // A rename onto an existing name finds it listed already, and it must not appear twice.
        if (std::find(it->second.begin(), it->second.end(), name) == it->second.end()) {
            it->second.push_back(name);
        }
    }
}

void KeptListingsIo::Removed(const std::string& path)
{
    auto [directory, name] = Split(path);
    if (auto it = listings_.find(directory); it != listings_.end()) {
        std::erase(it->second, name);
    }
}

int KeptListingsIo::Open(const std::string& path, HostOpen how, unsigned permissions)
{
    const int fd = inner_->Open(path, how, permissions);
    if (fd >= 0 && how == HostOpen::CreateNew) {
        Added(path);
    }
    return fd;
}

std::int64_t KeptListingsIo::Read(int fd, void* buffer, std::size_t count)
{
    return inner_->Read(fd, buffer, count);
}

std::int64_t KeptListingsIo::Write(int fd, const void* buffer, std::size_t count)
{
    return inner_->Write(fd, buffer, count);
}

std::int64_t KeptListingsIo::Seek(int fd, std::int64_t offset, HostSeek whence)
{
    return inner_->Seek(fd, offset, whence);
}

int KeptListingsIo::Fsync(int fd)
{
    return inner_->Fsync(fd);
}

int KeptListingsIo::FsyncAll(const std::vector<int>& fds)
{
    return inner_->FsyncAll(fds);
}

int KeptListingsIo::StartWriteback(int fd)
{
    return inner_->StartWriteback(fd);
}

int KeptListingsIo::Close(int fd)
{
    return inner_->Close(fd);
}

int KeptListingsIo::Fstat(int fd, HostStat& out)
{
    return inner_->Fstat(fd, out);
}

int KeptListingsIo::Fchmod(int fd, unsigned permissions)
{
    return inner_->Fchmod(fd, permissions);
}

int KeptListingsIo::Fchown(int fd, std::uint32_t owner, std::uint32_t group)
{
    return inner_->Fchown(fd, owner, group);
}

int KeptListingsIo::SetTimes(int fd, const HostTime& accessed, const HostTime& modified)
{
    return inner_->SetTimes(fd, accessed, modified);
}

int KeptListingsIo::Stat(const std::string& path, HostStat& out)
{
    return inner_->Stat(path, out);
}

int KeptListingsIo::Lstat(const std::string& path, HostStat& out)
{
    return inner_->Lstat(path, out);
}

int KeptListingsIo::RealPath(const std::string& path, std::string& out)
{
    return inner_->RealPath(path, out);
}

int KeptListingsIo::ListDirectory(const std::string& path, std::vector<std::string>& names)
{
    if (holds_ == 0) {
        return inner_->ListDirectory(path, names);
    }
    auto it = listings_.find(path);
    if (it == listings_.end()) {
        // Listed into a local first, so that a failure leaves `names` untouched and stores
        // nothing; the next call asks the host again.
        std::vector<std::string> listed;
        if (const int r = inner_->ListDirectory(path, listed); r != 0) {
            return r;
        }
        it = listings_.emplace(path, std::move(listed)).first;
    }
    names = it->second;
    return 0;
}

int KeptListingsIo::StatFs(const std::string& path, HostFsInfo& out)
{
    return inner_->StatFs(path, out);
}

int KeptListingsIo::Moved(int result, const std::string& from, const std::string& to)
{
    if (result == 0) {
        // Removal comes first so that renaming a name to itself keeps it listed; the other way
        // round, Added would find it present and Removed would then drop it.
        Removed(from);
        Added(to);
    }
    return result;
}

int KeptListingsIo::Rename(const std::string& from, const std::string& to)
{
    return Moved(inner_->Rename(from, to), from, to);
}

int KeptListingsIo::RenameNoReplace(const std::string& from, const std::string& to)
{
    return Moved(inner_->RenameNoReplace(from, to), from, to);
}

int KeptListingsIo::Link(const std::string& from, const std::string& to)
{
    const int r = inner_->Link(from, to);
    // The old name stays in place after a link, so only the new one is entered.
    if (r == 0) {
        Added(to);
    }
    return r;
}

int KeptListingsIo::Unlink(const std::string& path)
{
    const int r = inner_->Unlink(path);
    if (r == 0) {
        Removed(path);
    }
    return r;
}

} // namespace platform
