// The safe replace: a handle from CreateFile writes into a temporary file in the target's
// directory; CloseFile commits it (fsync, close, permissions of the file it replaces, rename
// over the real name, fsync of the directory) only when every write was complete. Any
// failure on that road removes the temporary file and leaves the old file untouched. A copy
// is a save of the source's bytes; CreatePending makes a file that waits for its group.

#include "platform/file_service_impl.h"
#include "platform/host_paths.h"

#include <algorithm>
#include <cerrno>

namespace platform {

// Gives up an unfinished save. The descriptor is set to -1 so that a later call does not close the
// same number again, which might by then belong to another file.
void FileService::Impl::Abandon(OpenEntry& entry)
{
    if (entry.fd >= 0) {
        io->Close(entry.fd);
        entry.fd = -1;
    }
    io->Unlink(entry.tempPath);
}

// The lenient sync after a rename: a directory that cannot even be opened counts as Ok here, while
// SyncDirectoryStrictly reports it.
FileStatus FileService::Impl::SyncDirectory(const std::string& directory)
{
    int fd = io->Open(directory, HostOpen::Directory, 0);
    if (fd < 0) {
        return Status::Ok;
    }
    int r = io->Fsync(fd);
    io->Close(fd);
    // Some file systems cannot sync a directory at all; that is no failure of the save.
    if (r < 0 && r != -EINVAL && r != -EOPNOTSUPP && r != -EBADF) {
        return StatusForHostError(-r);
    }
    return Status::Ok;
}

// Does for a waiting file what Abandon does for an open one. The entry stays in `pending`;
// DropPending erases it.
void FileService::Impl::Release(Pending& p)
{
    if (p.fd >= 0) {
        io->Close(p.fd);
        p.fd = -1;
    }
    io->Unlink(p.tempPath);
}

// Brings the temporary file to the state in which it can be renamed. On every failure it has
// already called Abandon, so the caller has nothing left to clean up. With `keepOpen` it only
// starts the writeback and returns with the descriptor open, leaving the sync and the close still
// to be done.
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
        // A link under the name is accepted only when links are not followed; the rename then
        // replaces the link itself.
        if (!replacing && !(old.kind == HostStat::Kind::Link && !entry.followLinks)) {
            Abandon(entry);
            return Status::AccessDenied;
        }
    }
    HostStat temp;
    if (io->Fstat(entry.fd, temp) != 0) {
        temp.permissions = 0644;
    }
    // The file replaced passes its mode on: replacing a 0600 file gives 0600, whatever mode the
    // temporary file was created with.
    unsigned permissions = replacing ? old.permissions : temp.permissions;
    if (entry.readOnlyAttribute) {
        permissions &= ~WriteBits;
    }
    // The owner is changed before the mode because a change of owner can clear set-ID bits. Its
    // result is not checked, so a save goes on without it.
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
    // The data must be on disk before the rename; otherwise a crash could leave the real name on a
    // file whose contents were never written.
    int r = io->Fsync(entry.fd);
    if (r < 0) {
        Abandon(entry);
        return StatusForHostError(-r);
    }
    r = io->Close(entry.fd);
    // Cleared before the result is looked at, so that Abandon does not close it a second time.
    entry.fd = -1;
    if (r < 0) {
        Abandon(entry);
        return StatusForHostError(-r);
    }
    return Status::Ok;
}

// The rename swaps the new file in as one step, so a reader finds either the old contents or the
// new. When only the directory sync after it fails, that failure is returned although the new
// contents already stand under the real name.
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
    return SyncDirectory(ParentOf(entry.finalPath));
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

// Uses the lowest 40 bits, four for each digit and the lowest digit first: 0x1a gives "a1"
// followed by eight zeros.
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

Result<int> FileService::Impl::CreateTemporary(const std::string& directory, unsigned permissions,
                                               std::string& path)
{
    // Starting at -EEXIST lets the loop run the first time. After that only a name already taken
    // leads to another try, up to 100; any other error ends it at once.
    int fd = -EEXIST;
    for (int attempt = 0; attempt < 100 && fd == -EEXIST; ++attempt) {
        path = JoinHost(directory, RandomName(TempSuffix));
        fd = io->Open(path, HostOpen::CreateNew, permissions);
    }
    if (fd < 0) {
        // A file about to be created cannot itself be missing, so ENOENT here means its directory
        // is.
        return FileError::FromHost(-fd, fd == -ENOENT);
    }
    return fd;
}

// Settles which file will be replaced, then opens a temporary file beside it and files both under
// a handle; the target is not touched before the commit. `refusedKind` is set when the target is
// refused for what it is rather than for a failure, which lets Copy tell the two apart.
Result<FileHandle> FileService::Impl::Create(const std::string& path, int attributes,
                                             bool followLinks, bool pendingCommit,
                                             bool& refusedKind)
{
    refusedKind = false;
    Resolved r = Resolve(path);
    if (r.status != Status::Ok) {
        return FileError::Refused(r.status);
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
            return FileError::Refused(Status::AccessDenied);
        }
        if (looked == 0 && st.kind == HostStat::Kind::Regular) {
            const Result<std::string> followed = FollowWithinDirectory(r.host);
            if (!followed) {
                refusedKind = followed.Status() == Status::AccessDenied;
                return followed.Error();
            }
            // The temporary file and the rename now go to the file the link leads to, so the link
            // itself survives.
            finalPath = *followed;
        }
    }
    if (looked == 0) {
        const bool replaceable =
            st.kind == HostStat::Kind::Regular || (!followLinks && st.kind == HostStat::Kind::Link);
        if (!replaceable) {
            refusedKind = true;
            return FileError::Refused(Status::AccessDenied);
        }
        // A rename asks for write permission on the directory, not on the file, so a read-only
        // file would be replaced without this check.
        if (st.kind == HostStat::Kind::Regular && (st.permissions & WriteBits) == 0) {
            return FileError::Refused(Status::AccessDenied);
        }
    } else if (looked != -ENOENT) {
        return FailureAt(looked, finalPath);
    }

    std::string tempPath;
    // Made in the target's own directory because a rename cannot cross file systems.
    const Result<int> created = CreateTemporary(ParentOf(finalPath), 0666, tempPath);
    if (!created) {
        return created.Error();
    }
    const int fd = *created;
    FileHandle h = 0;
    if (!Allocate(h)) {
        // No entry owns the temporary file yet, so it has to be closed and removed here.
        io->Close(fd);
        io->Unlink(tempPath);
        return FileError::Refused(Status::TooManyOpenFiles);
    }
    OpenEntry entry;
    entry.fd = fd;
    entry.created = true;
    entry.readOnlyAttribute = (attributes & 0x01) != 0;
    entry.followLinks = followLinks;
    entry.pending = pendingCommit;
    entry.tempPath = tempPath;
    entry.finalPath = finalPath;
    // The path before a link was followed; it differs from `finalPath` when one was.
    entry.requested = r.host;
    handles[h] = entry;
    return h;
}

FileStatus FileService::Impl::Copy(const std::string& source, const std::string& destination,
                                   bool followLinks)
{
    Resolved from = Resolve(source);
    if (from.status != Status::Ok) {
        return from.status;
    }
    HostStat sourceStat;
    const Result<int> opened = OpenRegular(from.host, HostOpen::Read, sourceStat);
    if (!opened) {
        return opened.Status();
    }
    const int in = *opened;
    Resolved to = Resolve(destination);
    if (to.status != Status::Ok) {
        io->Close(in);
        return Status::Short;
    }
    HostStat targetStat;
    const int looked = followLinks ? io->Stat(to.host, targetStat) : io->Lstat(to.host, targetStat);
    // Device and inode together also catch the same file under a second name, such as a hard link.
    // Without following, a link to the source has its own inode and passes.
    if (looked == 0 && targetStat.device == sourceStat.device &&
        targetStat.inode == sourceStat.inode) {
        io->Close(in);
        return Status::AccessDenied;
    }
    bool refusedKind = false;
    const Result<FileHandle> out = Create(destination, 0, followLinks, false, refusedKind);
    if (!out) {
        io->Close(in);
        // A target that is not a regular file is refused as such; any other failure on the
        // target's side is told as a short write.
        return refusedKind ? Status::AccessDenied : Status::Short;
    }
    OpenEntry& entry = handles[*out];
    bool ok = true;
    for (;;) {
        const Result<std::size_t> read = ReadFully(in, copyBuffer.data(), CopyBufferBytes);
        if (!read) {
            ok = false;
            break;
        }
        const std::size_t got = *read;
        if (got == 0) {
            break;
        }
        if (WriteFully(entry.fd, copyBuffer.data(), got).error != 0) {
            ok = false;
            break;
        }
        // A short read means the end of the source. A source of exactly two buffers takes a third
        // read, which returns 0.
        if (got < CopyBufferBytes) {
            break;
        }
    }
    // The stamp goes on after the data, since every write moves the modification time.
    if (ok && io->SetTimes(entry.fd, sourceStat.accessed, sourceStat.modified) < 0) {
        ok = false;
    }
    io->Close(in);
    if (!ok) {
        // With a failure noted, Commit removes the temporary file and leaves the target as it was.
        entry.failure = Status::Short;
    }
    // Copied out first, since `entry` refers into the map and is gone after the erase.
    OpenEntry committed = entry;
    handles.erase(*out);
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
            // The erase gives the next position, so the iterator is advanced only in the other
            // branch.
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
}

Result<FileHandle> FileService::CreateFile(const std::string& path, int attributes)
{
    bool refusedKind = false;
    return impl_->Create(path, attributes, true, false, refusedKind);
}

Result<FileHandle> FileService::CreatePending(const std::string& path, int attributes)
{
    bool refusedKind = false;
    return impl_->Create(path, attributes, true, true, refusedKind);
}

FileStatus FileService::CopyFile(const std::string& source, const std::string& destination)
{
    return impl_->Copy(source, destination, true);
}

FileStatus FileService::CopyFileNoFollow(const std::string& source, const std::string& destination)
{
    return impl_->Copy(source, destination, false);
}

} // namespace platform
