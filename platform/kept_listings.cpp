/*
 * Passes file operations on to another HostIo and, while at least one hold is open, remembers
 * directory listings, directory lookups and one resolved prefix. A listing is read on first need;
 * the other two are stored when a caller hands in what it found. A change of names goes to the
 * host first, and only on success do Added and Removed bring the memories up to date. Ending the
 * last hold forgets them.
 */
#include "platform/kept_listings.h"

#include "platform/ascii.h"

#include <algorithm>

namespace platform {

namespace {

// The directory and the name of a host path, split as the file service joins them.
std::pair<std::string, std::string> Split(const std::string& path)
{
    // Listings are kept under the exact text of the directory, so the split must match the
    // spelling callers pass: "a.dat" gives "." and "a.dat", "/a.dat" gives "/" and "a.dat",
    // "/d/a.dat" gives "/d" and "a.dat".
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

void KeptListingsIo::Release()
{
    if (holds_ > 0 && --holds_ == 0) {
        listings_.clear();
        found_.clear();
        prefixDrive_ = 0;
    }
}

// The pointer handed out leads into the kept map entry: it stays good until the last Release, but
// Added and Removed change the names and their order under it.
int KeptListingsIo::Listing(const std::string& directory, const std::vector<std::string>*& listing)
{
    listing = nullptr;
    if (holds_ == 0) {
        return 0;
    }
    auto it = listings_.find(directory);
    if (it == listings_.end()) {
        Listed listed;
        // A failed listing is not kept, so the next call asks the host again.
        if (const int r = inner_->ListDirectory(directory, listed.names); r != 0) {
            return r;
        }
        for (std::size_t k = 0; k < listed.names.size(); ++k) {
            listed.at.emplace(listed.names[k], k);
        }
        it = listings_.emplace(directory, std::move(listed)).first;
    }
    listing = &it->second.names;
    return 0;
}

const std::string* KeptListingsIo::FoundDirectory(const std::string& parent,
                                                  const std::string& asked) const
{
    // No check for a hold is needed: entries are stored only while one is open and cleared with
    // the last.
    const auto in = found_.find(parent);
    if (in == found_.end()) {
        return nullptr;
    }
    const auto it = in->second.find(asked);
    return it == in->second.end() ? nullptr : &it->second.name;
}

void KeptListingsIo::KeepFoundDirectory(const std::string& parent, const std::string& asked,
                                        const std::string& found)
{
    if (holds_ > 0) {
        // The root is joined without a second slash, since Removed compares this path character by
        // character.
        found_[parent][asked] = {found, parent == "/" ? "/" + found : parent + "/" + found};
    }
}

const KeptListingsIo::Prefix* KeptListingsIo::FoundPrefix(char drive,
                                                          std::string_view dosDirectory) const
{
    return holds_ > 0 && drive == prefixDrive_ && dosDirectory == prefixDos_ ? &prefix_ : nullptr;
}

void KeptListingsIo::KeepFoundPrefix(char drive, std::string_view dosDirectory,
                                     const Prefix& prefix)
{
    if (holds_ > 0) {
        prefixDrive_ = drive;
        prefixDos_.assign(dosDirectory);
        prefix_ = prefix;
    }
}

void KeptListingsIo::Added(const std::string& path)
{
    auto [directory, name] = Split(path);
    // A name that was looked for without regard to case may now be found otherwise.
    if (auto in = found_.find(directory); in != found_.end()) {
        if (std::erase_if(in->second, [&name = name](const auto& entry) {
                return EqualNoCase(entry.first, name);
            }) > 0) {
            // The prefix does not record which lookups it was built from, so dropping one lookup
            // drops it too.
            prefixDrive_ = 0;
        }
    }
    if (auto it = listings_.find(directory); it != listings_.end()) {
        it->second.Add(name);
    }
}

void KeptListingsIo::Listed::Add(const std::string& name)
{
    // A name already listed is left alone; otherwise its index is the size before the push, the
    // place it then takes.
    if (at.emplace(name, names.size()).second) {
        names.push_back(name);
    }
}

void KeptListingsIo::Listed::Remove(const std::string& name)
{
    const auto it = at.find(name);
    if (it == at.end()) {
        return;
    }
    // The last name takes the place of the one removed.
    const std::size_t k = it->second;
    at.erase(it);
    // Removing A from A, B, C moves C to index 0 and leaves C, B, without shifting the rest. When
    // the removed name is itself the last, this step must be skipped, or the index would gain it
    // again.
    if (k + 1 != names.size()) {
        names[k] = std::move(names.back());
        at[names[k]] = k;
    }
    names.pop_back();
}

void KeptListingsIo::Removed(const std::string& path)
{
    auto [directory, name] = Split(path);
    if (auto it = listings_.find(directory); it != listings_.end()) {
        it->second.Remove(name);
    }
    // A directory found at the path, or below it, is looked up again.
    for (auto& [parent, found] : found_) {
        // Only whole path parts count: removing "/d/AB" drops "/d/AB" and "/d/AB/X" but not
        // "/d/ABC", whose next character is no slash.
        if (std::erase_if(found, [&path](const auto& entry) {
                const std::string& at = entry.second.path;
                return at.compare(0, path.size(), path) == 0 &&
                       (at.size() == path.size() || at[path.size()] == '/');
            }) > 0) {
            prefixDrive_ = 0;
        }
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

// Asked of the host even during a hold, so it can report a file that another program made and the
// kept listing lacks.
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
    const std::vector<std::string>* listing = nullptr;
    if (const int r = Listing(path, listing); r != 0 || listing == nullptr) {
        return listing == nullptr && r == 0 ? inner_->ListDirectory(path, names) : r;
    }
    names = *listing;
    return 0;
}

int KeptListingsIo::StatFs(const std::string& path, HostFsInfo& out)
{
    return inner_->StatFs(path, out);
}

int KeptListingsIo::Moved(int result, const std::string& from, const std::string& to)
{
    // The old name goes before the new one comes: with both paths equal, the reverse order would
    // leave the name out of the listing. A failed rename changes nothing.
    if (result == 0) {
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
