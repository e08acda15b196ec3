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
//
// Only regular files are replaced, opened or copied from. Opens are checked with stat before
// and fstat after (the host opens without waiting), and a save looks at the name again when
// it is closed, so a FIFO, a device, a socket or a directory put under a data file's name is
// refused rather than read, written through or replaced. A link to a regular file is followed
// by reads wherever it leads, and by writes (saves, pending files, copies, opens for writing)
// only when the file it leads to, resolved whole, is in the link's own directory; the write
// then goes to that file's name there. An open for writing checks after the open that the name
// still holds what was opened. A copy told not to follow links replaces a link at its target
// instead.
//
// A group commit (CreatePending ... CommitPending) writes, syncs and closes every temporary
// first and looks at each file it is to delete, then writes a journal (platform/commit_journal.h
// gives its text) through a temporary, synced and renamed into place, so it is whole or absent.
// Its name is ".~tsy<10 hex digits>.jnl", a dot-name like the temporaries that no search lists.
// A group in one directory keeps its journal there; a group over several directories (a set's
// files and the catalogue of the working directory) keeps it in the working directory, the
// current directory of the current drive, which every start rolls forward before it reads
// anything. RollForward of a directory completes the journals there and those of the working
// directory that name a file in it.
//
// Once the journal and its directory are synced the commit is decided: each temporary is
// renamed over its real name, each file to delete that is still the file the commit saw (its
// device, inode, size and modification time) is removed, the directories are synced and the
// journal is removed. A journal found later (after a crash) is rolled forward the same way: the
// temporaries still there take their names, the files still there go. A journal that does not
// read back exactly in its form names nothing and is removed; its temporaries are left to the
// usual clean-up of old ones. Only journals owned by the user running the program are acted on,
// and only temporaries with the program's names that sit in the same directory as their real
// names are renamed, never over anything but a regular file.
#include "platform/file_service.h"

#include "platform/ascii.h"
#include "platform/commit_journal.h"
#include "platform/host_io.h"
#include "platform/host_paths.h"
#include "platform/kept_listings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <ctime>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

constexpr FileHandle FirstHandle = 5;
constexpr FileStatus InvalidAccessCode = Status::InvalidAccessCode;
constexpr FileStatus NoMoreFiles = Status::NoMoreFiles;
constexpr std::size_t CopyBufferBytes = 2048;
constexpr unsigned WriteBits = 0222;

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
        bool followLinks = true;         // false: a link at the real name is replaced, not followed
        bool pending = false;            // waits for CommitPending after the close
        FileStatus failure = Status::Ok; // the first failed or short write
        std::string tempPath;
        std::string finalPath;
        std::string requested; // the host path asked for, before a link was followed
    };

    // A file written under its temporary name, waiting for its group. It stays open so that
    // the commit syncs the whole group at once.
    struct Pending {
        std::string requested;
        std::string tempPath;
        std::string finalPath;
        int fd = -1;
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
    std::shared_ptr<KeptListingsIo> listings; // the same as io
    std::map<FileHandle, OpenEntry> handles;
    std::vector<Pending> pending;
    std::vector<FoundEntry> results;
    std::size_t nextResult = 0;
    FoundEntry found;
    std::array<unsigned char, CopyBufferBytes> copyBuffer{};
    std::mt19937_64 random{std::random_device{}()};

    Resolved Resolve(const std::string& dosPath) const;
    // The spelling of `name` in the host directory; `exists` tells that it is there.
    std::string ResolveComponent(const std::string& directory, const std::string& name,
                                 bool& exists) const;
    FileStatus ErrorFor(std::int64_t negatedError, const std::string& hostPath) const;

    OpenEntry* Find(FileHandle handle);
    bool Allocate(FileHandle& handle) const;
    std::int64_t ReadFully(int fd, void* destination, std::size_t count);
    // Bytes written, or the negated error of the call that stopped it after none at all.
    std::int64_t WriteFully(int fd, const void* source, std::size_t count, int& error);
    // A fresh temporary name in the directory, opened new; the descriptor or a negated error.
    int CreateTemporary(const std::string& directory, unsigned permissions, std::string& path);
    std::string RandomName(const char* suffix);
    // CreateFile and CreatePending; `refusedKind` tells that the name was not a regular file.
    FileStatus Create(const std::string& path, int attributes, bool followLinks, bool pendingCommit,
                      FileHandle& handle, bool& refusedKind);
    // Opens a regular file (or a link to one) for a host open mode; anything else is refused.
    FileStatus OpenRegular(const std::string& host, HostOpen how, int& fd, HostStat& st);
    // Where a write through the link at `link` lands: the name, in the link's own directory, of
    // the file the link finally leads to. AccessDenied when that file is in another directory
    // (or is one of the service's own temporaries or journals), or when the link leads nowhere.
    FileStatus FollowWithinDirectory(const std::string& link, std::string& target) const;
    FileStatus Copy(const std::string& source, const std::string& destination, bool followLinks);
    // Permissions, fsync and close of a created file's temporary, after checking that the
    // real name is still one it may replace. With `keepOpen` the data is only started on
    // its way to the disk and the descriptor stays open, for the sync of its group.
    FileStatus Prepare(OpenEntry& entry, bool keepOpen = false);
    // Gives a pending file up: closes it and removes its temporary.
    void Release(Pending& p);
    FileStatus Commit(OpenEntry& entry);
    void Abandon(OpenEntry& entry);
    void SyncDirectory(const std::string& directory, FileStatus& status);
    // Like SyncDirectory, but a directory that cannot be opened is a failure too.
    FileStatus SyncDirectoryStrictly(const std::string& directory);
    bool IsOwnTemporary(const std::string& hostPath) const;

    // Group commits.
    FileStatus CommitGroup(const std::vector<std::string>& paths,
                           const std::vector<std::string>& deletes, bool& decided,
                           std::string& refused);
    // The files a group deletes: every spelling of each name's case its directory holds that
    // is not a directory, with its identity. One that cannot be deleted refuses the group, and
    // `refused` names the path it was asked by.
    FileStatus FilesToDelete(const std::vector<std::string>& paths, std::vector<JournalDelete>& out,
                             std::string& refused);
    // A temporary made and removed again: names can be made and removed in the directory.
    FileStatus ProbeDirectory(const std::string& hostDirectory);
    FileStatus WriteJournal(const std::string& journalPath, const std::string& text, bool& placed);
    // Does what the journal names, syncs, removes the journal; nothing while one of the
    // directories it names is not there. With `verify`, renames whose temporary is gone, not a
    // regular file of `owner`, or whose real name is not a regular file are passed over. A
    // delete is made only while the file is the one the journal names. `done` tells that
    // nothing failed.
    FileStatus FinishJournal(const std::string& journalPath, const JournalContent& content,
                             bool verify, std::uint32_t owner, bool& done);
    bool ReadJournal(const std::string& journalPath, std::string& text);
    // The working directory as a host path: the current directory of the current drive.
    std::string WorkingDirectory() const;
    bool IsDirectory(const std::string& hostPath) const;
    // Rolls forward the journals among `names` in the host directory (only those that name a
    // file in `naming`, when it is given); `kept` receives the temporaries of journals still
    // waiting, which the clean-up must not remove. Returns the first failure of a journal of
    // this user that names something still to do and could not be completed.
    FileStatus RollForwardIn(const std::string& hostDirectory,
                             const std::vector<std::string>& names, const std::string& naming,
                             std::set<std::string>& kept);
    // The journals of the host directory (listed as `names`), then those of the working
    // directory that name a file in it.
    FileStatus RollForwardAt(const std::string& hostDirectory,
                             const std::vector<std::string>& names, std::set<std::string>& kept);
    void DropPending(const std::string& requested);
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
    std::string_view rest = dosPath;
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        if (!IsLetter(dosPath[0])) {
            out.status = Status::InvalidDrive;
            return out;
        }
        drive = UpperAscii(dosPath[0]);
        rest.remove_prefix(2);
    }
    const auto root = roots.find(drive);
    if (root == roots.end()) {
        out.status = Status::InvalidDrive;
        return out;
    }
    // The host path grows a component at a time (a component holds no '/').
    std::string& host = out.host;
    host = root->second;
    const std::size_t rootSize = host.size();
    const auto append = [&host](std::string_view name) {
        if (host != "/") {
            host += '/';
        }
        host += name;
    };
    const bool absolute = !rest.empty() && IsSeparator(rest[0]);
    if (!absolute) {
        if (auto dir = currentDirs.find(drive); dir != currentDirs.end()) {
            for (const std::string& component : dir->second) {
                append(component);
            }
        }
    }
    // An absolute directory whose every directory was found is resolved once while the
    // listings are kept; a path in it resolves only its last part.
    std::string_view directory;
    if (absolute) {
        const auto last = std::find_if(rest.rbegin(), rest.rend(), IsSeparator);
        directory = rest.substr(0, rest.size() - std::size_t(last - rest.rbegin()));
        if (const KeptListingsIo::Prefix* kept = listings->FoundPrefix(drive, directory)) {
            // Room for the last part at once.
            host.reserve(kept->host.size() + 1 + rest.size() - directory.size());
            host.assign(kept->host);
            out.askedLast = kept->askedLast;
            rest.remove_prefix(directory.size());
            directory = {};
        }
    }
    bool allFound = true;
    std::string part;
    bool more = true;
    while (more) {
        const auto separator = std::find_if(rest.begin(), rest.end(), IsSeparator);
        part.assign(rest.begin(), separator);
        more = separator != rest.end();
        rest.remove_prefix(std::size_t(separator - rest.begin()) + (more ? 1 : 0));
        if (!more && !directory.empty() && allFound) {
            listings->KeepFoundPrefix(drive, directory, {host, out.askedLast});
        }
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (host.size() > rootSize) {
                host.resize(std::max(host.rfind('/'), rootSize));
            }
            continue;
        }
        out.askedLast = part;
        // A directory on the way to a file is looked up once while the listings are kept.
        if (const std::string* kept = more ? listings->FoundDirectory(host, part) : nullptr) {
            append(*kept);
            continue;
        }
        bool exists = false;
        const std::string name = ResolveComponent(host, part, exists);
        if (more && exists) {
            listings->KeepFoundDirectory(host, part, name);
        }
        allFound = allFound && (exists || !more);
        append(name);
    }
    return out;
}

std::string FileService::Impl::ResolveComponent(const std::string& directory,
                                                const std::string& name, bool& exists) const
{
    HostStat st;
    int r = io->Lstat(JoinHost(directory, name), st);
    exists = r == 0;
    if (r == 0 || r == -ENAMETOOLONG) {
        return name;
    }
    // The kept listing when there is one, else the directory listed now.
    const std::vector<std::string>* names = nullptr;
    std::vector<std::string> listed;
    if (listings->Listing(directory, names) != 0) {
        return name;
    }
    if (names == nullptr) {
        if (io->ListDirectory(directory, listed) != 0) {
            return name;
        }
        names = &listed;
    }
    // Ties between spellings resolve to the first in byte order.
    const std::string* match = nullptr;
    for (const std::string& candidate : *names) {
        if (EqualNoCase(candidate, name) && (match == nullptr || candidate < *match)) {
            match = &candidate;
        }
    }
    exists = match != nullptr;
    return exists ? *match : name;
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

void FileService::Impl::Release(Pending& p)
{
    if (p.fd >= 0) {
        io->Close(p.fd);
        p.fd = -1;
    }
    io->Unlink(p.tempPath);
}

FileStatus FileService::Impl::Prepare(OpenEntry& entry, bool keepOpen)
{
    if (entry.failure != Status::Ok) {
        Abandon(entry);
        return entry.failure;
    }
    // Checked again now: something else may have been put under the name since the create.
    HostStat old;
    bool replacing = false;
    if (io->Lstat(entry.finalPath, old) == 0) {
        replacing = old.kind == HostStat::Kind::Regular;
        if (!replacing && !(old.kind == HostStat::Kind::Link && !entry.followLinks)) {
            Abandon(entry);
            return Status::AccessDenied;
        }
    }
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
    if (keepOpen) {
        io->StartWriteback(entry.fd);
        return Status::Ok;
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
    return Status::Ok;
}

FileStatus FileService::Impl::Commit(OpenEntry& entry)
{
    if (const FileStatus prepared = Prepare(entry); prepared != Status::Ok) {
        return prepared;
    }
    const int r = io->Rename(entry.tempPath, entry.finalPath);
    if (r < 0) {
        Abandon(entry);
        return ErrorFor(r, entry.finalPath);
    }
    FileStatus status = Status::Ok;
    SyncDirectory(ParentOf(entry.finalPath), status);
    return status;
}

FileStatus FileService::Impl::SyncDirectoryStrictly(const std::string& directory)
{
    const int fd = io->Open(directory, HostOpen::Directory, 0);
    if (fd < 0) {
        return StatusForHostError(-fd, true);
    }
    const int r = io->Fsync(fd);
    io->Close(fd);
    if (r < 0 && r != -EINVAL && r != -EOPNOTSUPP && r != -EBADF) {
        return StatusForHostError(-r);
    }
    return Status::Ok;
}

std::string FileService::Impl::RandomName(const char* suffix)
{
    static const char* Hex = "0123456789abcdef";
    const std::uint64_t bits = random();
    std::string name = TempPrefix;
    for (int k = 0; k < 10; ++k) {
        name += Hex[(bits >> (4 * k)) & 15];
    }
    return name + suffix;
}

int FileService::Impl::CreateTemporary(const std::string& directory, unsigned permissions,
                                       std::string& path)
{
    int fd = -EEXIST;
    for (int attempt = 0; attempt < 100 && fd == -EEXIST; ++attempt) {
        path = JoinHost(directory, RandomName(TempSuffix));
        fd = io->Open(path, HostOpen::CreateNew, permissions);
    }
    return fd;
}

FileStatus FileService::Impl::OpenRegular(const std::string& host, HostOpen how, int& fd,
                                          HostStat& st)
{
    // Looked at before the open, so that no device is even opened; and after it, on what was
    // really opened.
    if (io->Stat(host, st) == 0 && st.kind != HostStat::Kind::Regular) {
        return Status::AccessDenied;
    }
    fd = io->Open(host, how, 0);
    if (fd < 0) {
        return ErrorFor(fd, host);
    }
    const int r = io->Fstat(fd, st);
    if (r != 0 || st.kind != HostStat::Kind::Regular) {
        io->Close(fd);
        fd = -1;
        return r != 0 ? StatusForHostError(-r) : Status::AccessDenied;
    }
    return Status::Ok;
}

FileStatus FileService::Impl::FollowWithinDirectory(const std::string& link,
                                                    std::string& target) const
{
    std::string followed;
    const int r = FollowLinkWithinDirectory(*io, link, followed);
    if (r == -EXDEV || r == -ENOENT || r == -ELOOP || r == -ENOTDIR) {
        return Status::AccessDenied;
    }
    if (r != 0) {
        return StatusForHostError(-r);
    }
    const std::string name = BaseName(followed);
    if (IsTemporaryName(name) || IsJournalName(name)) {
        return Status::AccessDenied;
    }
    target = followed;
    return Status::Ok;
}

FileStatus FileService::Impl::Create(const std::string& path, int attributes, bool followLinks,
                                     bool pendingCommit, FileHandle& handle, bool& refusedKind)
{
    refusedKind = false;
    Resolved r = Resolve(path);
    if (r.status != Status::Ok) {
        return r.status;
    }
    std::string finalPath = r.host;
    HostStat st;
    int looked = io->Lstat(finalPath, st);
    if (looked == 0 && st.kind == HostStat::Kind::Link && followLinks) {
        // A link to a regular file beside it keeps pointing at it; the new contents replace
        // that file.
        looked = io->Stat(finalPath, st);
        if (looked == -ENOENT) {
            // A link to nothing: following it would make a file wherever it points.
            refusedKind = true;
            return Status::AccessDenied;
        }
        if (looked == 0 && st.kind == HostStat::Kind::Regular) {
            if (const FileStatus followed = FollowWithinDirectory(r.host, finalPath);
                followed != Status::Ok) {
                refusedKind = followed == Status::AccessDenied;
                return followed;
            }
        }
    }
    if (looked == 0) {
        const bool replaceable =
            st.kind == HostStat::Kind::Regular || (!followLinks && st.kind == HostStat::Kind::Link);
        if (!replaceable) {
            refusedKind = true;
            return Status::AccessDenied;
        }
        if (st.kind == HostStat::Kind::Regular && (st.permissions & WriteBits) == 0) {
            return Status::AccessDenied;
        }
    } else if (looked != -ENOENT) {
        return ErrorFor(looked, finalPath);
    }

    std::string tempPath;
    const int fd = CreateTemporary(ParentOf(finalPath), 0666, tempPath);
    if (fd < 0) {
        return fd == -ENOENT ? Status::PathNotFound : StatusForHostError(-fd);
    }
    FileHandle h = 0;
    if (!Allocate(h)) {
        io->Close(fd);
        io->Unlink(tempPath);
        return Status::TooManyOpenFiles;
    }
    OpenEntry entry;
    entry.fd = fd;
    entry.created = true;
    entry.readOnlyAttribute = (attributes & 0x01) != 0;
    entry.followLinks = followLinks;
    entry.pending = pendingCommit;
    entry.tempPath = tempPath;
    entry.finalPath = finalPath;
    entry.requested = r.host;
    handles[h] = entry;
    handle = h;
    return Status::Ok;
}

FileStatus FileService::Impl::Copy(const std::string& source, const std::string& destination,
                                   bool followLinks)
{
    Resolved from = Resolve(source);
    if (from.status != Status::Ok) {
        return from.status;
    }
    int in = -1;
    HostStat sourceStat;
    if (const FileStatus opened = OpenRegular(from.host, HostOpen::Read, in, sourceStat);
        opened != Status::Ok) {
        return opened;
    }
    Resolved to = Resolve(destination);
    if (to.status != Status::Ok) {
        io->Close(in);
        return Status::Short;
    }
    HostStat targetStat;
    const int looked = followLinks ? io->Stat(to.host, targetStat) : io->Lstat(to.host, targetStat);
    if (looked == 0 && targetStat.device == sourceStat.device &&
        targetStat.inode == sourceStat.inode) {
        io->Close(in);
        return Status::AccessDenied;
    }
    FileHandle out = 0;
    bool refusedKind = false;
    if (Create(destination, 0, followLinks, false, out, refusedKind) != Status::Ok) {
        io->Close(in);
        // A target that is not a regular file is refused as such; any other failure on the
        // target's side is told as a short write.
        return refusedKind ? Status::AccessDenied : Status::Short;
    }
    OpenEntry& entry = handles[out];
    bool ok = true;
    for (;;) {
        std::int64_t got = ReadFully(in, copyBuffer.data(), CopyBufferBytes);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        int error = 0;
        if (WriteFully(entry.fd, copyBuffer.data(), std::size_t(got), error) != got) {
            ok = false;
            break;
        }
        if (std::size_t(got) < CopyBufferBytes) {
            break;
        }
    }
    // The stamp goes on after the data, since every write moves the modification time.
    if (ok && io->SetTimes(entry.fd, sourceStat.accessed, sourceStat.modified) < 0) {
        ok = false;
    }
    io->Close(in);
    if (!ok) {
        entry.failure = Status::Short;
    }
    OpenEntry committed = entry;
    handles.erase(out);
    return Commit(committed) == Status::Ok ? Status::Ok : Status::Short;
}

bool FileService::Impl::IsOwnTemporary(const std::string& hostPath) const
{
    return std::any_of(handles.begin(), handles.end(),
                       [&hostPath](const auto& h) { return h.second.tempPath == hostPath; }) ||
           std::any_of(pending.begin(), pending.end(),
                       [&hostPath](const Pending& p) { return p.tempPath == hostPath; });
}

void FileService::Impl::DropPending(const std::string& requested)
{
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->requested == requested) {
            Release(*it);
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
}

// Group commits: the journal written, done and rolled forward.

namespace {

FileIdentity IdentityOf(const HostStat& st)
{
    return {st.device, st.inode, st.size, st.modified.seconds, st.modified.nanoseconds};
}

// Whether the journal names a file (or a temporary) in the host directory.
bool NamesFileIn(const JournalContent& content, const std::string& hostDirectory)
{
    return std::any_of(content.renames.begin(), content.renames.end(),
                       [&](const JournalRename& r) { return ParentOf(r.real) == hostDirectory; }) ||
           std::any_of(content.deletes.begin(), content.deletes.end(),
                       [&](const JournalDelete& d) { return ParentOf(d.path) == hostDirectory; });
}

} // namespace

FileStatus FileService::Impl::CommitGroup(const std::vector<std::string>& paths,
                                          const std::vector<std::string>& deletePaths,
                                          bool& decided, std::string& refused)
{
    decided = false;
    refused.clear();
    // The group leaves the pending list now: whatever happens, none of it stays pending.
    std::vector<Pending> group;
    bool missing = false;
    std::unordered_map<std::string_view, std::size_t> pendingAt; // the first of each name
    for (std::size_t k = pending.size(); k-- > 0;) {
        pendingAt[pending[k].requested] = k;
    }
    std::vector<bool> taken(pending.size());
    for (const std::string& path : paths) {
        const Resolved r = Resolve(path);
        const auto it = r.status == Status::Ok ? pendingAt.find(r.host) : pendingAt.end();
        if (it == pendingAt.end() || taken[it->second]) {
            missing = true;
            continue;
        }
        taken[it->second] = true;
        group.push_back(pending[it->second]);
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < pending.size(); ++k) {
        if (!taken[k]) {
            pending[kept++] = std::move(pending[k]);
        }
    }
    pending.resize(kept);
    auto giveUp = [&group, this](FileStatus status) {
        for (Pending& p : group) {
            Release(p);
        }
        return status;
    };
    if (missing) {
        return giveUp(Status::InvalidHandle);
    }
    JournalContent content;
    if (const FileStatus listed = FilesToDelete(deletePaths, content.deletes, refused);
        listed != Status::Ok) {
        return giveUp(listed);
    }
    for (const JournalDelete& d : content.deletes) {
        for (const Pending& p : group) {
            if (d.path == p.finalPath || d.path == p.requested) {
                refused = p.requested;
                return giveUp(Status::InvalidFunction); // a file both written and deleted
            }
        }
    }
    if (group.size() > JournalMaxRenames || content.deletes.size() > JournalMaxDeletes) {
        return giveUp(Status::InvalidFunction);
    }
    if (group.empty() && content.deletes.empty()) {
        decided = true; // nothing to do: the group is as new as it will be
        return Status::Ok;
    }
    // Every file's data on the disk before any name changes: their writing was started at
    // their close, and they are synced side by side.
    std::vector<int> fds;
    for (const Pending& p : group) {
        fds.push_back(p.fd);
    }
    if (const int r = io->FsyncAll(fds); r < 0) {
        return giveUp(StatusForHostError(-r));
    }
    for (Pending& p : group) {
        const int r = io->Close(p.fd);
        p.fd = -1;
        if (r < 0) {
            return giveUp(StatusForHostError(-r));
        }
    }
    std::set<std::string> directories;
    for (const Pending& p : group) {
        directories.insert(ParentOf(p.requested));
        // Only regular files are replaced; looked at before the commit is decided.
        HostStat st;
        const int r = io->Lstat(p.finalPath, st);
        if (r == 0 && st.kind != HostStat::Kind::Regular) {
            return giveUp(Status::AccessDenied);
        }
        if (r != 0 && r != -ENOENT) {
            return giveUp(ErrorFor(r, p.finalPath));
        }
        content.renames.push_back({p.tempPath, p.finalPath});
    }
    for (const JournalDelete& d : content.deletes) {
        directories.insert(ParentOf(d.path));
    }
    // One rename, or one removal, is all or nothing by itself.
    if (content.renames.size() == 1 && content.deletes.empty()) {
        const JournalRename& only = content.renames.front();
        if (const int r = io->Rename(only.temporary, only.real); r < 0) {
            return giveUp(ErrorFor(r, only.real));
        }
        decided = true;
        FileStatus status = Status::Ok;
        SyncDirectory(ParentOf(only.real), status);
        return status;
    }
    if (content.renames.empty() && content.deletes.size() == 1) {
        const JournalDelete& only = content.deletes.front();
        if (const int r = io->Unlink(only.path); r < 0 && r != -ENOENT) {
            return ErrorFor(r, only.path);
        }
        decided = true;
        FileStatus status = Status::Ok;
        SyncDirectory(ParentOf(only.path), status);
        return status;
    }
    const std::string journalDirectory =
        directories.size() == 1 ? *directories.begin() : WorkingDirectory();
    // A decided commit must be able to finish: where the group removes files but makes none
    // (not even its journal), a name is made and removed first.
    std::set<std::string> tried{journalDirectory};
    for (const Pending& p : group) {
        tried.insert(ParentOf(p.tempPath));
    }
    for (const JournalDelete& d : content.deletes) {
        const std::string directory = ParentOf(d.path);
        if (tried.insert(directory).second) {
            if (const FileStatus probed = ProbeDirectory(directory); probed != Status::Ok) {
                return giveUp(probed);
            }
        }
    }
    const std::string text = EncodeJournal(journalDirectory, content);
    if (std::int64_t(text.size()) > JournalMaxBytes) {
        return giveUp(Status::InvalidFunction);
    }
    // The temporaries' own names are on the disk before a journal names them (the journal's
    // directory is synced with the journal).
    std::set<std::string> elsewhere;
    for (const JournalRename& r : content.renames) {
        if (ParentOf(r.temporary) != journalDirectory) {
            elsewhere.insert(ParentOf(r.temporary));
        }
    }
    for (const std::string& other : elsewhere) {
        if (const FileStatus synced = SyncDirectoryStrictly(other); synced != Status::Ok) {
            return giveUp(synced);
        }
    }
    const std::string journalPath = JoinHost(journalDirectory, RandomName(JournalSuffix));
    bool placed = false;
    const FileStatus written = WriteJournal(journalPath, text, placed);
    // Not known to be on the disk: the commit is not decided, and is given up whole. A journal
    // in place that cannot be taken back may still be rolled forward: that decides it.
    if (written != Status::Ok && (!placed || io->Unlink(journalPath) == 0)) {
        return giveUp(written);
    }
    // Decided: from here on the group is new, now or at the roll-forward.
    decided = true;
    const auto user = std::uint32_t(::geteuid());
    bool done = false;
    FileStatus status = FinishJournal(journalPath, content, false, user, done);
    if (status != Status::Ok && !done) {
        // Something failed: once more for what is still to do, then the journal stays.
        status = FinishJournal(journalPath, content, true, user, done);
    }
    return written != Status::Ok ? written : status;
}

FileStatus FileService::Impl::FilesToDelete(const std::vector<std::string>& paths,
                                            std::vector<JournalDelete>& out, std::string& refused)
{
    out.clear();
    const auto user = std::uint32_t(::geteuid());
    // Each directory listed once, and looked at once.
    std::map<std::string, std::vector<std::string>> names;
    std::map<std::string, HostStat> directoryStats;
    for (const std::string& path : paths) {
        const Resolved r = Resolve(path);
        refused = path;
        if (r.status != Status::Ok) {
            return r.status;
        }
        const std::string directory = ParentOf(r.host);
        const std::string name = r.askedLast.empty() ? BaseName(r.host) : r.askedLast;
        auto listed = names.find(directory);
        if (listed == names.end()) {
            std::vector<std::string> entries;
            const int l = io->ListDirectory(directory, entries);
            if (l < 0 && l != -ENOENT && l != -ENOTDIR) {
                return StatusForHostError(-l, true);
            }
            HostStat st;
            if (l == 0 && io->Stat(directory, st) == 0) {
                directoryStats[directory] = st;
            }
            listed = names.emplace(directory, std::move(entries)).first;
        }
        for (const std::string& spelling : listed->second) {
            if (!EqualNoCase(spelling, name)) {
                continue;
            }
            const std::string host = JoinHost(directory, spelling);
            HostStat st;
            const int looked = io->Lstat(host, st);
            if (looked == -ENOENT) {
                continue;
            }
            if (looked != 0) {
                return ErrorFor(looked, host);
            }
            if (st.kind == HostStat::Kind::Directory) {
                continue; // no file of the name: nothing of it is deleted
            }
            if (st.kind == HostStat::Kind::Regular && (st.permissions & WriteBits) == 0) {
                return Status::AccessDenied; // a read-only file is not deleted
            }
            // In a directory where only a file's owner may remove it, another user's file
            // would stop the commit half-way.
            const auto dir = directoryStats.find(directory);
            if (user != 0 && dir != directoryStats.end() &&
                (dir->second.permissions & 01000) != 0 && st.owner != user &&
                dir->second.owner != user) {
                return Status::AccessDenied;
            }
            const bool seen = std::any_of(
                out.begin(), out.end(), [&host](const JournalDelete& d) { return d.path == host; });
            if (!seen) {
                out.push_back({host, IdentityOf(st)});
            }
        }
    }
    refused.clear();
    return Status::Ok;
}

FileStatus FileService::Impl::ProbeDirectory(const std::string& hostDirectory)
{
    std::string probe;
    const int fd = CreateTemporary(hostDirectory, 0600, probe);
    if (fd < 0) {
        return StatusForHostError(-fd, fd == -ENOENT);
    }
    io->Close(fd);
    if (const int r = io->Unlink(probe); r < 0) {
        io->Unlink(probe); // once more, so that no probe is left behind
        return StatusForHostError(-r);
    }
    return Status::Ok;
}

FileStatus FileService::Impl::WriteJournal(const std::string& journalPath, const std::string& text,
                                           bool& placed)
{
    placed = false;
    const std::string directory = ParentOf(journalPath);
    std::string tempPath;
    const int fd = CreateTemporary(directory, 0600, tempPath);
    if (fd < 0) {
        return StatusForHostError(-fd, fd == -ENOENT);
    }
    int error = 0;
    FileStatus status = Status::Ok;
    if (WriteFully(fd, text.data(), text.size(), error) != std::int64_t(text.size())) {
        status = StatusForHostError(error);
    } else if (const int synced = io->Fsync(fd); synced < 0) {
        status = StatusForHostError(-synced);
    }
    const int closed = io->Close(fd);
    if (status == Status::Ok && closed < 0) {
        status = StatusForHostError(-closed);
    }
    if (status == Status::Ok) {
        if (const int renamed = io->Rename(tempPath, journalPath); renamed < 0) {
            status = ErrorFor(renamed, journalPath);
        } else {
            placed = true;
            return SyncDirectoryStrictly(directory);
        }
    }
    io->Unlink(tempPath);
    return status;
}

FileStatus FileService::Impl::FinishJournal(const std::string& journalPath,
                                            const JournalContent& content, bool verify,
                                            std::uint32_t owner, bool& done)
{
    FileStatus status = Status::Ok;
    auto fail = [&status](FileStatus s) {
        if (status == Status::Ok) {
            status = s;
        }
    };
    std::set<std::string> directories;
    for (const JournalRename& e : content.renames) {
        directories.insert(ParentOf(e.real));
    }
    for (const JournalDelete& d : content.deletes) {
        directories.insert(ParentOf(d.path));
    }
    // A directory that is not there (a disk not mounted) holds part of the commit: nothing of
    // it is done until it is back, so that no part is done without the others.
    for (const std::string& directory : directories) {
        if (!IsDirectory(directory)) {
            done = false;
            return Status::PathNotFound;
        }
    }
    for (const JournalRename& e : content.renames) {
        if (verify) {
            HostStat st;
            const int r = io->Lstat(e.temporary, st);
            if (r == -ENOENT || r == -ENOTDIR) {
                continue; // it has its real name already
            }
            if (r != 0) {
                fail(StatusForHostError(-r));
                continue;
            }
            if (st.kind != HostStat::Kind::Regular || st.owner != owner) {
                continue; // not the file the journal's writer made
            }
            if (io->Lstat(e.real, st) == 0 && st.kind != HostStat::Kind::Regular) {
                continue; // only a regular file is ever replaced
            }
        }
        if (const int r = io->Rename(e.temporary, e.real); r < 0) {
            fail(ErrorFor(r, e.real));
        }
    }
    for (const JournalDelete& d : content.deletes) {
        HostStat st;
        const int r = io->Lstat(d.path, st);
        if (r == -ENOENT || r == -ENOTDIR) {
            continue; // gone already
        }
        if (r != 0) {
            fail(ErrorFor(r, d.path));
            continue;
        }
        if (st.kind == HostStat::Kind::Directory || !(IdentityOf(st) == d.identity)) {
            continue; // another file took the name since: it stays
        }
        if (const int removed = io->Unlink(d.path); removed < 0 && removed != -ENOENT) {
            fail(ErrorFor(removed, d.path));
        }
    }
    done = status == Status::Ok;
    if (!done) {
        return status;
    }
    // The new names are on the disk before the journal that could redo them goes.
    for (const std::string& directory : directories) {
        if (const FileStatus synced = SyncDirectoryStrictly(directory); synced != Status::Ok) {
            return synced;
        }
    }
    io->Unlink(journalPath); // a journal left behind names nothing still to do
    return Status::Ok;
}

bool FileService::Impl::ReadJournal(const std::string& journalPath, std::string& text)
{
    int fd = -1;
    HostStat st;
    if (OpenRegular(journalPath, HostOpen::Read, fd, st) != Status::Ok) {
        return false;
    }
    // One byte more than a journal may hold shows one that is too long.
    text.assign(std::size_t(std::clamp<std::int64_t>(st.size, 0, JournalMaxBytes) + 1), '\0');
    const std::int64_t got = ReadFully(fd, text.data(), text.size());
    io->Close(fd);
    if (got < 0) {
        return false;
    }
    text.resize(std::size_t(got));
    return true;
}

bool FileService::Impl::IsDirectory(const std::string& hostPath) const
{
    HostStat st;
    return io->Stat(hostPath, st) == 0 && st.kind == HostStat::Kind::Directory;
}

std::string FileService::Impl::WorkingDirectory() const
{
    const Resolved r = Resolve(".");
    return r.status == Status::Ok ? r.host : std::string();
}

FileStatus FileService::Impl::RollForwardIn(const std::string& hostDirectory,
                                            const std::vector<std::string>& names,
                                            const std::string& naming, std::set<std::string>& kept)
{
    const auto user = std::uint32_t(::geteuid());
    FileStatus status = Status::Ok;
    for (const std::string& name : names) {
        if (!IsJournalName(name)) {
            continue;
        }
        const std::string path = JoinHost(hostDirectory, name);
        HostStat st;
        std::string text;
        if (io->Lstat(path, st) != 0 || st.kind != HostStat::Kind::Regular ||
            !ReadJournal(path, text)) {
            continue; // not a journal that can be read now: nothing is done with it
        }
        JournalContent content;
        const bool whole = DecodeJournal(hostDirectory, text, content);
        if (!naming.empty() && !NamesFileIn(content, naming)) {
            continue; // another directory's business
        }
        auto keep = [&content, &kept] {
            for (const JournalRename& e : content.renames) {
                kept.insert(e.temporary);
            }
        };
        if (st.owner != user) {
            keep(); // another user's: neither followed nor removed, and what it names is kept
            continue;
        }
        if (!whole) {
            io->Unlink(path);
            continue;
        }
        bool done = false;
        if (const FileStatus finished = FinishJournal(path, content, true, st.owner, done);
            finished != Status::Ok) {
            keep();
            if (status == Status::Ok) {
                status = finished;
            }
        }
    }
    return status;
}

FileStatus FileService::Impl::RollForwardAt(const std::string& hostDirectory,
                                            const std::vector<std::string>& names,
                                            std::set<std::string>& kept)
{
    FileStatus status = RollForwardIn(hostDirectory, names, "", kept);
    const std::string working = WorkingDirectory();
    std::vector<std::string> workingNames;
    if (!working.empty() && working != hostDirectory &&
        io->ListDirectory(working, workingNames) == 0) {
        const FileStatus there = RollForwardIn(working, workingNames, hostDirectory, kept);
        if (status == Status::Ok) {
            status = there;
        }
    }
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
    impl_->listings =
        std::make_shared<KeptListingsIo>(io ? std::move(io) : std::make_shared<PosixHostIo>());
    impl_->io = impl_->listings;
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
    // Pending files never committed are given up with the service.
    for (Impl::Pending& p : impl_->pending) {
        impl_->Release(p);
    }
}

FileService::KeptListings::KeptListings(FileService& files) : files_(files)
{
    files_.impl_->listings->Keep();
}

FileService::KeptListings::~KeptListings()
{
    files_.impl_->listings->Release();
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
    // A FIFO or a device under the name is there, though it is never opened: reading or
    // writing it is refused.
    if (st.kind != HostStat::Kind::Regular) {
        return true;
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
    HostIo& io = *impl_->io;
    std::string host = r.host;
    HostStat st;
    const bool writes = access != Access::Read;
    if (writes && io.Lstat(r.host, st) == 0 && st.kind == HostStat::Kind::Link &&
        io.Stat(r.host, st) == 0) {
        // Written in place only within the link's own directory, as a save is (a link to
        // nothing finds no file below).
        if (const FileStatus followed = impl_->FollowWithinDirectory(r.host, host);
            followed != Status::Ok) {
            return followed;
        }
    }
    int fd = -1;
    if (const FileStatus opened = impl_->OpenRegular(host, how, fd, st); opened != Status::Ok) {
        return opened;
    }
    if (writes) {
        // What was opened must still be the file under that name, not one a link swapped in
        // meanwhile led to: nothing has been written yet.
        HostStat named;
        if (io.Lstat(host, named) != 0 || named.kind != HostStat::Kind::Regular ||
            named.device != st.device || named.inode != st.inode) {
            io.Close(fd);
            return Status::AccessDenied;
        }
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
    bool refusedKind = false;
    return impl_->Create(path, attributes, true, false, handle, refusedKind);
}

FileStatus FileService::CreatePending(const std::string& path, int attributes, FileHandle& handle)
{
    bool refusedKind = false;
    return impl_->Create(path, attributes, true, true, handle, refusedKind);
}

FileStatus FileService::CloseFile(FileHandle handle)
{
    auto it = impl_->handles.find(handle);
    if (it == impl_->handles.end()) {
        return Status::InvalidHandle;
    }
    Impl::OpenEntry entry = it->second;
    impl_->handles.erase(it);
    if (entry.created && !entry.pending) {
        return impl_->Commit(entry);
    }
    if (entry.created) {
        if (const FileStatus prepared = impl_->Prepare(entry, true); prepared != Status::Ok) {
            return prepared;
        }
        // A newer pending file of one name replaces an older one.
        impl_->DropPending(entry.requested);
        impl_->pending.push_back({entry.requested, entry.tempPath, entry.finalPath, entry.fd});
        return Status::Ok;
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

FileStatus FileService::SyncData(FileHandle handle)
{
    Impl::OpenEntry* entry = impl_->Find(handle);
    if (entry == nullptr || entry->created) {
        return Status::InvalidHandle; // a created file is synced when it takes its name
    }
    // One failed sync is a failure: the close does not sync again into a false success.
    entry->written = false;
    if (const int r = impl_->io->Fdatasync(entry->fd); r < 0 && r != -EINVAL) {
        return StatusForHostError(-r);
    }
    return Status::Ok;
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
    return impl_->Copy(source, destination, true);
}

FileStatus FileService::CopyFileNoFollow(const std::string& source, const std::string& destination)
{
    return impl_->Copy(source, destination, false);
}

FileStatus FileService::CommitPending(const std::vector<std::string>& paths)
{
    return CommitPending(paths, {}).status;
}

FileService::CommitResult FileService::CommitPending(const std::vector<std::string>& paths,
                                                     const std::vector<std::string>& deletes)
{
    CommitResult result;
    result.status = impl_->CommitGroup(paths, deletes, result.decided, result.refused);
    return result;
}

void FileService::DiscardPending(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        const Impl::Resolved r = impl_->Resolve(path);
        if (r.status == Status::Ok) {
            impl_->DropPending(r.host);
        }
    }
}

FileStatus FileService::RollForward(const std::string& directory)
{
    const Impl::Resolved r = impl_->Resolve(directory.empty() ? std::string(".") : directory);
    std::vector<std::string> names;
    if (r.status != Status::Ok || impl_->io->ListDirectory(r.host, names) != 0) {
        names.clear();
    }
    std::set<std::string> kept;
    return r.status != Status::Ok ? Status::Ok : impl_->RollForwardAt(r.host, names, kept);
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
    // Interrupted commits first: what their journals name is not a leftover.
    std::set<std::string> kept;
    impl_->RollForwardAt(r.host, names, kept);
    for (const std::string& name : names) {
        if (!IsTemporaryName(name)) {
            continue;
        }
        std::string path = JoinHost(r.host, name);
        if (kept.count(path) != 0 || impl_->IsOwnTemporary(path)) {
            continue;
        }
        // A temporary younger than a minute may belong to a save another copy of the program
        // is making right now; a crash's leftovers are older. Only regular files are removed
        // (a link is never followed nor removed).
        HostStat st;
        if (impl_->io->Lstat(path, st) == 0 && st.kind == HostStat::Kind::Regular &&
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
