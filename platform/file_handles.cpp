// Handles are small numbers from 5 up (DOS keeps 0..4 for its standard devices), each over
// one host descriptor. A file opened in place is read and written through its handle; one
// made by CreateFile takes its real name at CloseFile (safe_replace.cpp).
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

#include "platform/file_service_impl.h"
#include "platform/host_paths.h"

#include <cerrno>
#include <limits>

namespace platform {

namespace {

constexpr FileHandle FirstHandle = 5;
constexpr FileStatus InvalidAccessCode = Status::InvalidAccessCode;

} // namespace

FileError FileService::Impl::FailureAt(std::int64_t negatedError, const std::string& hostPath) const
{
    int error = int(-negatedError);
    bool directoryMissing = false;
    if (error == ENOENT) {
        HostStat st;
        directoryMissing =
            io->Stat(ParentOf(hostPath), st) != 0 || st.kind != HostStat::Kind::Directory;
    }
    return FileError::FromHost(error, directoryMissing);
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

Result<std::size_t> FileService::Impl::ReadFully(int fd, void* destination, std::size_t count)
{
    auto* bytes = static_cast<unsigned char*>(destination);
    std::size_t done = 0;
    while (done < count) {
        std::int64_t r = io->Read(fd, bytes + done, count - done);
        if (r == -EINTR) {
            continue;
        }
        if (r < 0) {
            return FileError::FromHost(int(-r));
        }
        if (r == 0) {
            break;
        }
        done += std::size_t(r);
    }
    return done;
}

FileService::Impl::Written FileService::Impl::WriteFully(int fd, const void* source,
                                                         std::size_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(source);
    Written out;
    while (out.bytes < count) {
        std::int64_t r = io->Write(fd, bytes + out.bytes, count - out.bytes);
        if (r == -EINTR) {
            continue;
        }
        if (r < 0) {
            out.error = int(-r);
            break;
        }
        if (r == 0) {
            out.error = ENOSPC;
            break;
        }
        out.bytes += std::size_t(r);
    }
    return out;
}

Result<int> FileService::Impl::OpenRegular(const std::string& host, HostOpen how, HostStat& st)
{
    // Looked at before the open, so that no device is even opened; and after it, on what was
    // really opened.
    if (io->Stat(host, st) == 0 && st.kind != HostStat::Kind::Regular) {
        return FileError::Refused(Status::AccessDenied);
    }
    const int fd = io->Open(host, how, 0);
    if (fd < 0) {
        return FailureAt(fd, host);
    }
    const int r = io->Fstat(fd, st);
    if (r != 0 || st.kind != HostStat::Kind::Regular) {
        io->Close(fd);
        return r != 0 ? FileError::FromHost(-r) : FileError::Refused(Status::AccessDenied);
    }
    return fd;
}

Result<std::string> FileService::Impl::FollowWithinDirectory(const std::string& link) const
{
    std::string followed;
    const int r = FollowLinkWithinDirectory(*io, link, followed);
    if (r == -EXDEV || r == -ENOENT || r == -ELOOP || r == -ENOTDIR) {
        return FileError{Status::AccessDenied, -r};
    }
    if (r != 0) {
        return FileError::FromHost(-r);
    }
    const std::string name = BaseName(followed);
    if (IsTemporaryName(name) || IsJournalName(name)) {
        return FileError::Refused(Status::AccessDenied);
    }
    return followed;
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

Result<FileHandle> FileService::OpenFile(const std::string& path, Access access, int /*sharing*/)
{
    Impl::Resolved r = impl_->Resolve(path);
    if (r.status != Status::Ok) {
        return FileError::Refused(r.status);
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
        return FileError::Refused(InvalidAccessCode);
    }
    HostIo& io = *impl_->io;
    std::string host = r.host;
    HostStat st;
    const bool writes = access != Access::Read;
    if (writes && io.Lstat(r.host, st) == 0 && st.kind == HostStat::Kind::Link &&
        io.Stat(r.host, st) == 0) {
        // Written in place only within the link's own directory, as a save is (a link to
        // nothing finds no file below).
        const Result<std::string> followed = impl_->FollowWithinDirectory(r.host);
        if (!followed) {
            return followed.Error();
        }
        host = *followed;
    }
    const Result<int> opened = impl_->OpenRegular(host, how, st);
    if (!opened) {
        return opened.Error();
    }
    const int fd = *opened;
    if (writes) {
        // What was opened must still be the file under that name, not one a link swapped in
        // meanwhile led to: nothing has been written yet.
        HostStat named;
        if (io.Lstat(host, named) != 0 || named.kind != HostStat::Kind::Regular ||
            named.device != st.device || named.inode != st.inode) {
            io.Close(fd);
            return FileError::Refused(Status::AccessDenied);
        }
    }
    FileHandle h = 0;
    if (!impl_->Allocate(h)) {
        impl_->io->Close(fd);
        return FileError::Refused(Status::TooManyOpenFiles);
    }
    Impl::OpenEntry entry;
    entry.fd = fd;
    entry.access = access;
    impl_->handles[h] = entry;
    return h;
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
    const Result<std::size_t> read = impl_->ReadFully(entry->fd, destination, count);
    if (!read) {
        moved = count;
        status = read.Status();
        return;
    }
    moved = std::uint32_t(*read);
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
    const Impl::Written written = impl_->WriteFully(entry->fd, source, count);
    FileStatus result = written.error == 0 ? Status::Ok : StatusForHostError(written.error);
    if (result == Status::Short) {
        moved = std::uint32_t(written.bytes); // the disk is full: what did go out is counted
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

Result<std::uint32_t> FileService::FileSize(FileHandle handle)
{
    Impl::OpenEntry* entry = impl_->Find(handle);
    if (entry == nullptr) {
        return FileError::Refused(Status::InvalidHandle);
    }
    HostStat st;
    if (const int r = impl_->io->Fstat(entry->fd, st); r != 0) {
        return FileError::FromHost(-r);
    }
    if (st.size < 0) {
        return FileError::Refused(Status::DeviceError);
    }
    return std::uint32_t(
        std::min<std::int64_t>(st.size, std::numeric_limits<std::uint32_t>::max()));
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

} // namespace platform
