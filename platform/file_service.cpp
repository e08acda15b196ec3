// DOS file services over a POSIX file system.
//
// Drives are host directories. A DOS path is resolved one component at a time against the
// entries that exist: the exact spelling, else the first case-insensitive match in byte
// order, else the spelling asked for (so new files get the program's own spelling). ".."
// stops at the drive's root. The whole host path goes to the host; nothing is cut short.
//
// Handles are small numbers from 5 up (DOS keeps 0..4 for its standard devices), each over
// one host descriptor. A handle from CreateFile writes into a temporary file in the target's
// directory; CloseFile commits it (fsync, close, permissions of the file it replaces, rename
// over the real name, fsync of the directory) only when every write was complete. Any
// failure on that road removes the temporary file and leaves the old file untouched.
//
// Sharing modes are accepted and not enforced: the program opens a file, uses it and closes
// it within one operation, and a safe replace never exposes a half-written file.
#include "platform/file_service.h"

#include "platform/ascii.h"
#include "platform/host_io.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <ctime>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

namespace platform {

namespace {

constexpr FileHandle FirstHandle = 5;
constexpr FileStatus InvalidAccessCode = Status::InvalidAccessCode;
constexpr FileStatus NoMoreFiles = Status::NoMoreFiles;
constexpr std::size_t CopyBufferBytes = 2048;
constexpr unsigned WriteBits = 0222;

// Temporary files start with a dot, so they never fit 8.3 and no search lists them.
constexpr const char* TempPrefix = ".~tsy";
constexpr const char* TempSuffix = ".tmp";

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsLetter(char c)
{
    return IsAsciiLetter(c);
}

std::string UpperCopy(std::string s)
{
    for (char& c : s) {
        c = UpperAscii(c);
    }
    return s;
}

std::string ParentOf(const std::string& hostPath)
{
    std::size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string JoinHost(const std::string& directory, const std::string& name)
{
    return directory == "/" ? "/" + name : directory + "/" + name;
}

std::vector<std::string> SplitComponents(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (IsSeparator(c)) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

bool IsTemporaryName(const std::string& name)
{
    const std::string prefix = TempPrefix;
    const std::string suffix = TempSuffix;
    return name.size() > prefix.size() + suffix.size() &&
           name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// 1..8 characters, optionally a dot and 1..3 more, none of them a blank, a control
// character or one DOS reserves.
bool Fits83(const std::string& name)
{
    static const std::string Reserved = "\"*+,/:;<=>?[\\]|";
    std::size_t dot = name.find('.');
    std::size_t baseLength = dot == std::string::npos ? name.size() : dot;
    if (baseLength < 1 || baseLength > 8) {
        return false;
    }
    if (dot != std::string::npos) {
        std::size_t extLength = name.size() - dot - 1;
        if (extLength < 1 || extLength > 3 || name.find('.', dot + 1) != std::string::npos) {
            return false;
        }
    }
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (c == '.') {
            continue;
        }
        if (u <= 0x20 || u >= 0x7F || Reserved.find(c) != std::string::npos) {
            return false;
        }
    }
    return true;
}

// A name in the blank-padded 8 + 3 form DOS matches patterns in. In a pattern "*" fills
// the rest of its part with "?".
std::array<char, 11> Padded83(const std::string& text)
{
    std::array<char, 11> out;
    out.fill(' ');
    std::size_t dot = text.find('.');
    std::string base = text.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    auto fill = [&out](const std::string& part, std::size_t first, std::size_t width) {
        for (std::size_t k = 0; k < width && k < part.size(); ++k) {
            if (part[k] == '*') {
                for (std::size_t j = k; j < width; ++j) {
                    out[first + j] = '?';
                }
                return;
            }
            out[first + k] = UpperAscii(part[k]);
        }
    };
    fill(base, 0, 8);
    fill(ext, 8, 3);
    return out;
}

// "?" matches any character, also the padding after a short name or extension.
bool MatchesPattern(const std::string& pattern, const std::string& name)
{
    if (pattern.empty()) {
        return false;
    }
    std::array<char, 11> p = Padded83(pattern);
    std::array<char, 11> n = Padded83(name);
    for (std::size_t k = 0; k < p.size(); ++k) {
        if (p[k] != '?' && p[k] != n[k]) {
            return false;
        }
    }
    return true;
}

// The local date and time in the steps a DOS directory entry holds them.
void SetDosStamp(FoundEntry& entry, std::int64_t seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr || local.tm_year + 1900 < 1980) {
        entry.year = 1980, entry.month = 1, entry.day = 1;
        entry.hours = 0, entry.minutes = 0, entry.seconds = 0;
        return;
    }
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
    entry.seconds = std::min(local.tm_sec / 2 * 2, 58);
}

bool IsDriveText(const std::string& text)
{
    if (text.empty() || !IsLetter(text[0])) {
        return false;
    }
    return text.size() == 1 || (text.size() == 2 && text[1] == ':') ||
           (text.size() == 3 && text[1] == ':' && IsSeparator(text[2]));
}

} // namespace

struct FileService::Impl {
    struct OpenEntry {
        int fd = -1;
        Access access = Access::ReadWrite;
        bool created = false;
        bool written = false;
        bool readOnlyAttribute = false;
        FileStatus failure = Status::Ok; // the first failed or short write
        std::string tempPath;
        std::string finalPath;
    };

    struct Resolved {
        std::string host;
        FileStatus status = Status::Ok;
        std::string askedLast; // the last component as the caller spelled it
    };

    std::map<char, std::string> roots;
    std::map<char, std::vector<std::string>> currentDirs;
    char currentDrive = 'C';
    std::shared_ptr<HostIo> io;
    std::map<FileHandle, OpenEntry> handles;
    std::vector<FoundEntry> results;
    std::size_t nextResult = 0;
    FoundEntry found;
    std::array<unsigned char, CopyBufferBytes> copyBuffer{};
    std::mt19937_64 random{std::random_device{}()};

    Resolved Resolve(const std::string& dosPath) const;
    std::string ResolveComponent(const std::string& directory, const std::string& name) const;
    std::string JoinDrive(char drive, const std::vector<std::string>& components) const;
    FileStatus ErrorFor(std::int64_t negatedError, const std::string& hostPath) const;

    OpenEntry* Find(FileHandle handle);
    bool Allocate(FileHandle& handle) const;
    std::int64_t ReadFully(int fd, void* destination, std::size_t count);
    // Bytes written, or the negated error of the call that stopped it after none at all.
    std::int64_t WriteFully(int fd, const void* source, std::size_t count, int& error);
    FileStatus Commit(OpenEntry& entry);
    void Abandon(OpenEntry& entry);
    void SyncDirectory(const std::string& directory, FileStatus& status);
    // The host path whose file system answers for a drive text or a path.
    bool FsTarget(const std::string& text, std::string& host) const;
};

FileService::Impl::Resolved FileService::Impl::Resolve(const std::string& dosPath) const
{
    Resolved out;
    if (dosPath.empty()) {
        out.status = Status::PathNotFound;
        return out;
    }
    char drive = currentDrive;
    std::string rest = dosPath;
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        if (!IsLetter(dosPath[0])) {
            out.status = Status::InvalidDrive;
            return out;
        }
        drive = UpperAscii(dosPath[0]);
        rest = dosPath.substr(2);
    }
    if (roots.find(drive) == roots.end()) {
        out.status = Status::InvalidDrive;
        return out;
    }
    std::vector<std::string> components;
    if (rest.empty() || !IsSeparator(rest[0])) {
        auto dir = currentDirs.find(drive);
        if (dir != currentDirs.end()) {
            components = dir->second;
        }
    }
    for (const std::string& part : SplitComponents(rest)) {
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!components.empty()) {
                components.pop_back();
            }
            continue;
        }
        out.askedLast = part;
        components.push_back(ResolveComponent(JoinDrive(drive, components), part));
    }
    out.host = JoinDrive(drive, components);
    return out;
}

std::string FileService::Impl::ResolveComponent(const std::string& directory,
                                                const std::string& name) const
{
    HostStat st;
    int r = io->Lstat(JoinHost(directory, name), st);
    if (r == 0 || r == -ENAMETOOLONG) {
        return name;
    }
    std::vector<std::string> names;
    if (io->ListDirectory(directory, names) != 0) {
        return name;
    }
    std::vector<std::string> matches;
    for (const std::string& candidate : names) {
        if (EqualNoCase(candidate, name)) {
            matches.push_back(candidate);
        }
    }
    if (matches.empty()) {
        return name;
    }
    return *std::min_element(matches.begin(), matches.end());
}

std::string FileService::Impl::JoinDrive(char drive,
                                         const std::vector<std::string>& components) const
{
    std::string path = roots.at(drive);
    for (const std::string& c : components) {
        path = JoinHost(path, c);
    }
    return path;
}

FileStatus FileService::Impl::ErrorFor(std::int64_t negatedError, const std::string& hostPath) const
{
    int error = int(-negatedError);
    bool directoryMissing = false;
    if (error == ENOENT) {
        HostStat st;
        directoryMissing =
            io->Stat(ParentOf(hostPath), st) != 0 || st.kind != HostStat::Kind::Directory;
    }
    return StatusForHostError(error, directoryMissing);
}

FileService::Impl::OpenEntry* FileService::Impl::Find(FileHandle handle)
{
    auto it = handles.find(handle);
    return it == handles.end() ? nullptr : &it->second;
}

bool FileService::Impl::Allocate(FileHandle& handle) const
{
    FileHandle candidate = FirstHandle;
    for (const auto& [used, entry] : handles) {
        if (used != candidate) {
            break;
        }
        if (candidate == std::numeric_limits<FileHandle>::max()) {
            return false;
        }
        ++candidate;
    }
    handle = candidate;
    return true;
}

std::int64_t FileService::Impl::ReadFully(int fd, void* destination, std::size_t count)
{
    auto* bytes = static_cast<unsigned char*>(destination);
    std::size_t done = 0;
    while (done < count) {
        std::int64_t r = io->Read(fd, bytes + done, count - done);
        if (r == -EINTR) {
            continue;
        }
        if (r < 0) {
            return r;
        }
        if (r == 0) {
            break;
        }
        done += std::size_t(r);
    }
    return std::int64_t(done);
}

std::int64_t FileService::Impl::WriteFully(int fd, const void* source, std::size_t count,
                                           int& error)
{
    const auto* bytes = static_cast<const unsigned char*>(source);
    std::size_t done = 0;
    error = 0;
    while (done < count) {
        std::int64_t r = io->Write(fd, bytes + done, count - done);
        if (r == -EINTR) {
            continue;
        }
        if (r < 0) {
            error = int(-r);
            break;
        }
        if (r == 0) {
            error = ENOSPC;
            break;
        }
        done += std::size_t(r);
    }
    return std::int64_t(done);
}

void FileService::Impl::Abandon(OpenEntry& entry)
{
    if (entry.fd >= 0) {
        io->Close(entry.fd);
        entry.fd = -1;
    }
    io->Unlink(entry.tempPath);
}

void FileService::Impl::SyncDirectory(const std::string& directory, FileStatus& status)
{
    int fd = io->Open(directory, HostOpen::Directory, 0);
    if (fd < 0) {
        return;
    }
    int r = io->Fsync(fd);
    io->Close(fd);
    // Some file systems cannot sync a directory at all; that is no failure of the save.
    if (r < 0 && r != -EINVAL && r != -EOPNOTSUPP && r != -EBADF) {
        status = StatusForHostError(-r);
    }
}

FileStatus FileService::Impl::Commit(OpenEntry& entry)
{
    if (entry.failure != Status::Ok) {
        Abandon(entry);
        return entry.failure;
    }
    HostStat old;
    bool replacing = io->Stat(entry.finalPath, old) == 0 && old.kind == HostStat::Kind::Regular;
    HostStat temp;
    if (io->Fstat(entry.fd, temp) != 0) {
        temp.permissions = 0644;
    }
    unsigned permissions = replacing ? old.permissions : temp.permissions;
    if (entry.readOnlyAttribute) {
        permissions &= ~WriteBits;
    }
    if (replacing && (old.owner != temp.owner || old.group != temp.group)) {
        io->Fchown(entry.fd, old.owner, old.group); // only possible with privileges
    }
    if (permissions != temp.permissions) {
        int r = io->Fchmod(entry.fd, permissions);
        if (r < 0) {
            Abandon(entry);
            return StatusForHostError(-r);
        }
    }
    int r = io->Fsync(entry.fd);
    if (r < 0) {
        Abandon(entry);
        return StatusForHostError(-r);
    }
    r = io->Close(entry.fd);
    entry.fd = -1;
    if (r < 0) {
        Abandon(entry);
        return StatusForHostError(-r);
    }
    r = io->Rename(entry.tempPath, entry.finalPath);
    if (r < 0) {
        Abandon(entry);
        return ErrorFor(r, entry.finalPath);
    }
    FileStatus status = Status::Ok;
    SyncDirectory(ParentOf(entry.finalPath), status);
    return status;
}

bool FileService::Impl::FsTarget(const std::string& text, std::string& host) const
{
    char drive = currentDrive;
    if (!text.empty() && !IsDriveText(text)) {
        Resolved r = Resolve(text);
        host = r.host;
        return r.status == Status::Ok;
    }
    if (!text.empty()) {
        drive = UpperAscii(text[0]);
    }
    auto root = roots.find(drive);
    if (root == roots.end()) {
        return false;
    }
    host = root->second;
    return true;
}

FileService::FileService(DriveMap drives, std::string currentHostDirectory,
                         std::shared_ptr<HostIo> io)
    : impl_(std::make_unique<Impl>())
{
    impl_->io = io ? std::move(io) : std::make_shared<PosixHostIo>();
    for (auto& [letter, root] : drives.roots) {
        std::string clean = root;
        while (clean.size() > 1 && clean.back() == '/') {
            clean.pop_back();
        }
        impl_->roots[UpperAscii(letter)] = clean;
    }
    // The current drive is the one whose root holds the working directory most closely.
    std::size_t best = 0;
    bool found = false;
    for (const auto& [letter, root] : impl_->roots) {
        bool holds = root == "/" || currentHostDirectory == root ||
                     currentHostDirectory.compare(0, root.size() + 1, root + "/") == 0;
        if (holds && (!found || root.size() > best)) {
            found = true;
            best = root.size();
            impl_->currentDrive = letter;
        }
    }
    if (found) {
        std::string below =
            currentHostDirectory.substr(std::min(best, currentHostDirectory.size()));
        std::vector<std::string> components;
        for (const std::string& part : SplitComponents(below)) {
            if (part == "..") {
                if (!components.empty()) {
                    components.pop_back();
                }
            } else if (!part.empty() && part != ".") {
                components.push_back(part);
            }
        }
        impl_->currentDirs[impl_->currentDrive] = components;
    } else if (impl_->roots.count('C') == 0 && !impl_->roots.empty()) {
        impl_->currentDrive = impl_->roots.begin()->first;
    }
}

FileService::~FileService()
{
    for (auto& [handle, entry] : impl_->handles) {
        if (entry.created) {
            impl_->Abandon(entry);
        } else if (entry.fd >= 0) {
            impl_->io->Close(entry.fd);
        }
    }
}

std::string FileService::HostPath(const std::string& dosPath, FileStatus& status) const
{
    Impl::Resolved r = impl_->Resolve(dosPath);
    status = r.status;
    return r.status == Status::Ok ? r.host : std::string();
}

bool FileService::FileExists(const std::string& path)
{
    Impl::Resolved r = impl_->Resolve(path);
    if (r.status != Status::Ok) {
        return false;
    }
    HostStat st;
    if (impl_->io->Stat(r.host, st) != 0 || st.kind == HostStat::Kind::Directory) {
        return false;
    }
    int fd = impl_->io->Open(r.host, HostOpen::Read, 0);
    if (fd < 0) {
        return false;
    }
    impl_->io->Close(fd);
    return true;
}

bool FileService::DirectoryExists(const std::string& path)
{
    Impl::Resolved r = impl_->Resolve(path);
    if (r.status != Status::Ok) {
        return false;
    }
    HostStat st;
    return impl_->io->Stat(r.host, st) == 0 && st.kind == HostStat::Kind::Directory;
}

FileStatus FileService::OpenFile(const std::string& path, Access access, int /*sharing*/,
                                 FileHandle& handle)
{
    Impl::Resolved r = impl_->Resolve(path);
    if (r.status != Status::Ok) {
        return r.status;
    }
    HostOpen how;
    switch (access) {
    case Access::Read:
        how = HostOpen::Read;
        break;
    case Access::Write:
        how = HostOpen::Write;
        break;
    case Access::ReadWrite:
        how = HostOpen::ReadWrite;
        break;
    default:
        return InvalidAccessCode;
    }
    int fd = impl_->io->Open(r.host, how, 0);
    if (fd < 0) {
        return impl_->ErrorFor(fd, r.host);
    }
    HostStat st;
    if (impl_->io->Fstat(fd, st) == 0 && st.kind == HostStat::Kind::Directory) {
        impl_->io->Close(fd);
        return Status::AccessDenied;
    }
    FileHandle h = 0;
    if (!impl_->Allocate(h)) {
        impl_->io->Close(fd);
        return Status::TooManyOpenFiles;
    }
    Impl::OpenEntry entry;
    entry.fd = fd;
    entry.access = access;
    impl_->handles[h] = entry;
    handle = h;
    return Status::Ok;
}

FileStatus FileService::CreateFile(const std::string& path, int attributes, FileHandle& handle)
{
    Impl::Resolved r = impl_->Resolve(path);
    if (r.status != Status::Ok) {
        return r.status;
    }
    HostIo& io = *impl_->io;
    std::string finalPath = r.host;
    HostStat st;
    int found = io.Stat(finalPath, st);
    if (found == 0) {
        if (st.kind == HostStat::Kind::Directory || (st.permissions & WriteBits) == 0) {
            return Status::AccessDenied;
        }
        // A link keeps pointing at the file; the new contents replace the file it names.
        HostStat link;
        std::string target;
        if (io.Lstat(finalPath, link) == 0 && link.kind == HostStat::Kind::Link &&
            io.RealPath(finalPath, target) == 0) {
            finalPath = target;
        }
    } else if (found != -ENOENT) {
        return impl_->ErrorFor(found, finalPath);
    }

    std::string directory = ParentOf(finalPath);
    static const char* Hex = "0123456789abcdef";
    int fd = -EEXIST;
    std::string tempPath;
    for (int attempt = 0; attempt < 100 && fd == -EEXIST; ++attempt) {
        std::uint64_t bits = impl_->random();
        std::string name = TempPrefix;
        for (int k = 0; k < 10; ++k) {
            name += Hex[(bits >> (4 * k)) & 15];
        }
        name += TempSuffix;
        tempPath = JoinHost(directory, name);
        fd = io.Open(tempPath, HostOpen::CreateNew, 0666);
    }
    if (fd < 0) {
        return fd == -ENOENT ? Status::PathNotFound : StatusForHostError(-fd);
    }
    FileHandle h = 0;
    if (!impl_->Allocate(h)) {
        io.Close(fd);
        io.Unlink(tempPath);
        return Status::TooManyOpenFiles;
    }
    Impl::OpenEntry entry;
    entry.fd = fd;
    entry.created = true;
    entry.readOnlyAttribute = (attributes & 0x01) != 0;
    entry.tempPath = tempPath;
    entry.finalPath = finalPath;
    impl_->handles[h] = entry;
    handle = h;
    return Status::Ok;
}

FileStatus FileService::CloseFile(FileHandle handle)
{
    auto it = impl_->handles.find(handle);
    if (it == impl_->handles.end()) {
        return Status::InvalidHandle;
    }
    Impl::OpenEntry entry = it->second;
    impl_->handles.erase(it);
    if (entry.created) {
        return impl_->Commit(entry);
    }
    FileStatus status = Status::Ok;
    if (entry.written) {
        int r = impl_->io->Fsync(entry.fd);
        if (r < 0 && r != -EINVAL) {
            status = StatusForHostError(-r);
        }
    }
    int r = impl_->io->Close(entry.fd);
    if (r < 0 && r != -EINTR && status == Status::Ok) {
        status = StatusForHostError(-r);
    }
    return status;
}

void FileService::ReadBlock(FileHandle handle, void* destination, std::uint32_t count,
                            std::uint32_t& moved, FileStatus& status)
{
    if (count == 0) {
        return;
    }
    Impl::OpenEntry* entry = impl_->Find(handle);
    if (entry == nullptr || entry->access == Access::Write) {
        moved = count;
        status = entry == nullptr ? Status::InvalidHandle : Status::AccessDenied;
        return;
    }
    std::int64_t r = impl_->ReadFully(entry->fd, destination, count);
    if (r < 0) {
        moved = count;
        status = StatusForHostError(int(-r));
        return;
    }
    moved = std::uint32_t(r);
    status = moved == count ? Status::Ok : Status::Short;
}

void FileService::WriteBlock(FileHandle handle, const void* source, std::uint32_t count,
                             std::uint32_t& moved, FileStatus& status)
{
    if (count == 0) {
        return;
    }
    Impl::OpenEntry* entry = impl_->Find(handle);
    if (entry == nullptr || entry->access == Access::Read) {
        moved = count;
        status = entry == nullptr ? Status::InvalidHandle : Status::AccessDenied;
        return;
    }
    entry->written = true;
    int error = 0;
    std::int64_t done = impl_->WriteFully(entry->fd, source, count, error);
    FileStatus result = error == 0 ? Status::Ok : StatusForHostError(error);
    if (result == Status::Short) {
        moved = std::uint32_t(done); // the disk is full: what did go out is counted
    } else {
        moved = count;
    }
    status = result;
    if (status != Status::Ok && entry->failure == Status::Ok) {
        entry->failure = status;
    }
}

void FileService::ReadText(FileHandle handle, std::string& text, std::uint32_t& moved,
                           FileStatus& status)
{
    if (text.empty()) {
        moved = 0;
        status = Status::Short;
        return;
    }
    ReadBlock(handle, text.data(), std::uint32_t(text.size()), moved, status);
}

FileStatus FileService::SeekRecord(FileHandle handle, std::uint16_t recordLength,
                                   std::uint16_t recordNumber)
{
    Impl::OpenEntry* entry = impl_->Find(handle);
    if (entry == nullptr) {
        return Status::InvalidHandle;
    }
    std::uint32_t offset = std::uint32_t(std::uint16_t(recordNumber - 1)) * recordLength;
    std::int64_t r = impl_->io->Seek(entry->fd, std::int64_t(offset), HostSeek::Start);
    return r < 0 ? StatusForHostError(int(-r)) : Status::Ok;
}

FileStatus FileService::SeekEnd(FileHandle handle)
{
    Impl::OpenEntry* entry = impl_->Find(handle);
    if (entry == nullptr) {
        return Status::InvalidHandle;
    }
    std::int64_t r = impl_->io->Seek(entry->fd, 0, HostSeek::End);
    return r < 0 ? StatusForHostError(int(-r)) : Status::Ok;
}

FileStatus FileService::FileSize(FileHandle handle, std::uint32_t& size)
{
    size = 0;
    Impl::OpenEntry* entry = impl_->Find(handle);
    if (entry == nullptr) {
        return Status::InvalidHandle;
    }
    HostStat st;
    if (const int r = impl_->io->Fstat(entry->fd, st); r != 0) {
        return StatusForHostError(-r);
    }
    if (st.size < 0) {
        return Status::DeviceError;
    }
    size =
        std::uint32_t(std::min<std::int64_t>(st.size, std::numeric_limits<std::uint32_t>::max()));
    return Status::Ok;
}

FileStatus FileService::CopyFile(const std::string& source, const std::string& destination)
{
    HostIo& io = *impl_->io;
    Impl::Resolved from = impl_->Resolve(source);
    if (from.status != Status::Ok) {
        return from.status;
    }
    int in = io.Open(from.host, HostOpen::Read, 0);
    if (in < 0) {
        return impl_->ErrorFor(in, from.host);
    }
    HostStat sourceStat;
    int r = io.Fstat(in, sourceStat);
    if (r < 0 || sourceStat.kind == HostStat::Kind::Directory) {
        io.Close(in);
        return r < 0 ? StatusForHostError(-r) : Status::AccessDenied;
    }
    Impl::Resolved to = impl_->Resolve(destination);
    if (to.status != Status::Ok) {
        io.Close(in);
        return Status::Short;
    }
    HostStat targetStat;
    if (io.Stat(to.host, targetStat) == 0 && targetStat.device == sourceStat.device &&
        targetStat.inode == sourceStat.inode) {
        io.Close(in);
        return Status::AccessDenied;
    }
    FileHandle out = 0;
    if (CreateFile(destination, 0, out) != Status::Ok) {
        io.Close(in);
        return Status::Short;
    }
    Impl::OpenEntry& entry = impl_->handles[out];
    bool ok = true;
    for (;;) {
        std::int64_t got = impl_->ReadFully(in, impl_->copyBuffer.data(), CopyBufferBytes);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        int error = 0;
        if (impl_->WriteFully(entry.fd, impl_->copyBuffer.data(), std::size_t(got), error) != got) {
            ok = false;
            break;
        }
        if (std::size_t(got) < CopyBufferBytes) {
            break;
        }
    }
    // The stamp goes on after the data, since every write moves the modification time.
    if (ok && io.SetTimes(entry.fd, sourceStat.accessed, sourceStat.modified) < 0) {
        ok = false;
    }
    io.Close(in);
    if (!ok) {
        entry.failure = Status::Short;
    }
    return CloseFile(out) == Status::Ok ? Status::Ok : Status::Short;
}

FileStatus FileService::RenameFile(const std::string& oldPath, const std::string& newPath)
{
    HostIo& io = *impl_->io;
    Impl::Resolved from = impl_->Resolve(oldPath);
    if (from.status != Status::Ok) {
        return from.status;
    }
    Impl::Resolved to = impl_->Resolve(newPath);
    if (to.status != Status::Ok) {
        return to.status;
    }
    HostStat st;
    int r = io.Lstat(from.host, st);
    if (r < 0) {
        return impl_->ErrorFor(r, from.host);
    }
    if (to.host == from.host) {
        // The new name differs at most in case: rename to the spelling asked for.
        std::string respelled = JoinHost(ParentOf(from.host), to.askedLast);
        if (to.askedLast.empty() || respelled == from.host) {
            return Status::Ok;
        }
        to.host = respelled;
    }
    r = io.RenameNoReplace(from.host, to.host);
    if (r == -EINVAL || r == -ENOSYS || r == -EOPNOTSUPP) {
        // No atomic no-replace rename here: a hard link refuses an existing name just as well.
        r = io.Link(from.host, to.host);
        if (r == 0) {
            r = io.Unlink(from.host);
            if (r < 0) {
                io.Unlink(to.host);
            }
        } else if (r == -EPERM || r == -EOPNOTSUPP || r == -EINVAL || r == -EMLINK) {
            HostStat existing;
            r = io.Lstat(to.host, existing) == 0 ? -EEXIST : io.Rename(from.host, to.host);
        }
    }
    if (r < 0) {
        return impl_->ErrorFor(r, to.host);
    }
    return Status::Ok;
}

FileStatus FileService::DeleteFile(const std::string& path)
{
    Impl::Resolved r = impl_->Resolve(path);
    if (r.status != Status::Ok) {
        return r.status;
    }
    HostStat st;
    int result = impl_->io->Lstat(r.host, st);
    if (result < 0) {
        return impl_->ErrorFor(result, r.host);
    }
    if (st.kind == HostStat::Kind::Directory ||
        (st.kind == HostStat::Kind::Regular && (st.permissions & WriteBits) == 0)) {
        return Status::AccessDenied;
    }
    result = impl_->io->Unlink(r.host);
    return result < 0 ? impl_->ErrorFor(result, r.host) : Status::Ok;
}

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
        directory = pattern.substr(0, cut + 1);
        last = pattern.substr(cut + 1);
    } else if (pattern.size() >= 2 && pattern[1] == ':') {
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
        if (!Fits83(name) || !MatchesPattern(last, name)) {
            continue;
        }
        HostStat st;
        if (impl_->io->Stat(JoinHost(r.host, name), st) != 0 ||
            st.kind != HostStat::Kind::Regular) {
            continue;
        }
        FoundEntry entry;
        entry.name = name;
        entry.size = std::uint32_t(
            std::clamp<std::int64_t>(st.size, 0, std::numeric_limits<std::uint32_t>::max()));
        entry.attributes = (st.permissions & WriteBits) == 0 ? 0x01 : 0x20;
        SetDosStamp(entry, st.modified.seconds);
        impl_->results.push_back(entry);
    }
    std::sort(impl_->results.begin(), impl_->results.end(),
              [](const FoundEntry& a, const FoundEntry& b) {
                  std::string ua = UpperCopy(a.name);
                  std::string ub = UpperCopy(b.name);
                  return ua != ub ? ua < ub : a.name < b.name;
              });
    return FindNext();
}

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

std::int64_t FileService::DiskFreeBytes(const std::string& pathOrDrive)
{
    std::string host;
    HostFsInfo info;
    if (!impl_->FsTarget(pathOrDrive, host) || impl_->io->StatFs(host, info) != 0) {
        return -1;
    }
    std::uint64_t unit = std::max<std::uint64_t>(info.fragmentBytes, 1);
    constexpr auto Max = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    if (info.availableUnits > Max / unit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return std::int64_t(info.availableUnits * unit);
}

DiskGeometryInfo FileService::DiskGeometry(const std::string& pathOrDrive)
{
    DiskGeometryInfo geometry;
    std::string host;
    HostFsInfo info;
    if (!impl_->FsTarget(pathOrDrive, host) || impl_->io->StatFs(host, info) != 0) {
        return geometry;
    }
    // The host's allocation unit as a cluster of 512-byte sectors where it divides evenly.
    std::uint64_t unit = std::max<std::uint64_t>(info.fragmentBytes, 1);
    std::uint64_t sector = unit % 512 == 0 ? 512 : unit;
    constexpr auto Max = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    geometry.bytesPerSector = std::int64_t(sector);
    geometry.sectorsPerCluster = std::int64_t(unit / sector);
    geometry.totalClusters = std::int64_t(std::min(info.totalUnits, Max / unit));
    return geometry;
}

char FileService::CurrentDrive() const
{
    return impl_->currentDrive;
}

std::string FileService::CurrentDirectory() const
{
    std::string out;
    auto dir = impl_->currentDirs.find(impl_->currentDrive);
    if (dir == impl_->currentDirs.end()) {
        return out;
    }
    for (const std::string& c : dir->second) {
        if (!out.empty()) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

int FileService::DriveCheck(const std::string& pathOrDrive)
{
    constexpr int Usable = 0, Unreadable = 1, NotReady = 2, Missing = 3;
    char drive = impl_->currentDrive;
    bool hasPath = false;
    if (!pathOrDrive.empty()) {
        if (pathOrDrive.size() >= 2 && pathOrDrive[1] == ':') {
            if (!IsLetter(pathOrDrive[0])) {
                return Missing;
            }
            drive = UpperAscii(pathOrDrive[0]);
            hasPath = !IsDriveText(pathOrDrive);
        } else if (pathOrDrive.size() == 1 && IsLetter(pathOrDrive[0])) {
            drive = UpperAscii(pathOrDrive[0]);
        } else {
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
        if (r == -EIO) {
            return Unreadable;
        }
        if (r < 0 || st.kind != HostStat::Kind::Directory) {
            return Missing;
        }
    }
    return Usable;
}

void FileService::RemoveLeftoverTemporaries(const std::string& directory)
{
    Impl::Resolved r = impl_->Resolve(directory.empty() ? std::string(".") : directory);
    if (r.status != Status::Ok) {
        return;
    }
    std::vector<std::string> names;
    if (impl_->io->ListDirectory(r.host, names) != 0) {
        return;
    }
    for (const std::string& name : names) {
        if (!IsTemporaryName(name)) {
            continue;
        }
        std::string path = JoinHost(r.host, name);
        bool ours = std::any_of(impl_->handles.begin(), impl_->handles.end(),
                                [&path](const auto& h) { return h.second.tempPath == path; });
        // A temporary younger than a minute may belong to a save another copy of the program
        // is making right now; a crash's leftovers are older.
        HostStat st;
        if (!ours && impl_->io->Lstat(path, st) == 0 && st.kind == HostStat::Kind::Regular &&
            st.modified.seconds < std::int64_t(std::time(nullptr)) - 60) {
            impl_->io->Unlink(path);
        }
    }
}

std::ostream& operator<<(std::ostream& os, FileStatus status)
{
    return os << StatusNumber(status);
}

} // namespace platform
