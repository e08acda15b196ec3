// The POSIX side of the file service. Each call is one system call (or a short fixed
// sequence, for listing a directory); errors come back negated and nothing is retried here:
// resuming short transfers and EINTR is the service's job, so a test seam sees every call.
#include "platform/host_io.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// Must be called straight after the failing call, before anything else can change errno. A failure
// that left errno at 0 becomes -EIO, because 0 would read as success.
int Fail()
{
    return errno != 0 ? -errno : -EIO;
}

HostTime FromTimespec(const timespec& t)
{
    return HostTime{std::int64_t(t.tv_sec), t.tv_nsec};
}

void FromStat(const struct stat& st, HostStat& out)
{
    out.device = std::uint64_t(st.st_dev);
    out.inode = std::uint64_t(st.st_ino);
    // Stat follows links and so never yields Link; Lstat does. Pipes, sockets and devices come out
    // as Other.
    if (S_ISREG(st.st_mode)) {
        out.kind = HostStat::Kind::Regular;
    } else if (S_ISDIR(st.st_mode)) {
        out.kind = HostStat::Kind::Directory;
    } else if (S_ISLNK(st.st_mode)) {
        out.kind = HostStat::Kind::Link;
    } else {
        out.kind = HostStat::Kind::Other;
    }
    // The mask drops the file type but keeps the set-ID and sticky bits beside the nine access
    // bits.
    out.permissions = unsigned(st.st_mode & 07777);
    out.owner = std::uint32_t(st.st_uid);
    out.group = std::uint32_t(st.st_gid);
    out.size = std::int64_t(st.st_size);
    out.accessed = FromTimespec(st.st_atim);
    out.modified = FromTimespec(st.st_mtim);
}

std::string ParentDirectory(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // A slash at position 0 needs its own case: "/a" gives "/", where the substring would be
    // empty. "/a/b" gives "/a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

// Resolves the link and its directory separately and compares real paths, so a directory that is
// itself reached through a link still matches. With /a leading to /data/a and /a/x to /data/a/y,
// both sides are /data/a and the target becomes /a/y. The target is written only on success.
int FollowLinkWithinDirectory(HostIo& io, const std::string& link, std::string& target)
{
    std::string resolved;
    if (const int r = io.RealPath(link, resolved); r != 0) {
        return r;
    }
    const std::string directory = ParentDirectory(link);
    std::string realDirectory;
    if (const int r = io.RealPath(directory, realDirectory); r != 0) {
        return r;
    }
    if (ParentDirectory(resolved) != realDirectory) {
        return -EXDEV;
    }
    const std::string name = resolved.substr(resolved.find_last_of('/') + 1);
    // The name goes behind the directory as the caller spelled it, not as resolved. The root is
    // joined apart, or the path would begin with two slashes.
    target = directory == "/" ? "/" + name : directory + "/" + name;
    return 0;
}

int PosixHostIo::Open(const std::string& path, HostOpen how, unsigned permissions)
{
    // O_NONBLOCK keeps an open of a FIFO from hanging the program; it changes nothing for
    // regular files. O_NOCTTY keeps a terminal device from becoming the controlling one.
    int flags = O_CLOEXEC | O_NOCTTY;
    switch (how) {
    case HostOpen::Read:
        flags |= O_RDONLY | O_NONBLOCK;
        break;
    case HostOpen::Write:
        flags |= O_WRONLY | O_NONBLOCK;
        break;
    case HostOpen::ReadWrite:
        flags |= O_RDWR | O_NONBLOCK;
        break;
    case HostOpen::CreateNew:
        // With O_EXCL an existing name, even a dangling link, makes the open fail with EEXIST, so
        // no present file is ever opened here.
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    case HostOpen::Directory:
        flags |= O_RDONLY | O_DIRECTORY;
        break;
    }
    int fd = ::open(path.c_str(), flags, mode_t(permissions));
    return fd >= 0 ? fd : Fail();
}

std::int64_t PosixHostIo::Read(int fd, void* buffer, std::size_t count)
{
    ssize_t n = ::read(fd, buffer, count);
    return n >= 0 ? std::int64_t(n) : Fail();
}

std::int64_t PosixHostIo::Write(int fd, const void* buffer, std::size_t count)
{
    ssize_t n = ::write(fd, buffer, count);
    return n >= 0 ? std::int64_t(n) : Fail();
}

std::int64_t PosixHostIo::Seek(int fd, std::int64_t offset, HostSeek whence)
{
    int w = whence == HostSeek::Start     ? SEEK_SET
            : whence == HostSeek::Current ? SEEK_CUR
                                          : SEEK_END;
    off_t pos = ::lseek(fd, off_t(offset), w);
    return pos >= 0 ? std::int64_t(pos) : Fail();
}

int PosixHostIo::Fsync(int fd)
{
    return ::fsync(fd) == 0 ? 0 : Fail();
}

int PosixHostIo::Fdatasync(int fd)
{
    return ::fdatasync(fd) == 0 ? 0 : Fail();
}

int HostIo::FsyncAll(const std::vector<int>& fds)
{
    int first = 0;
    for (const int fd : fds) {
        const int r = Fsync(fd);
        first = first == 0 ? r : first;
    }
    return first;
}

int PosixHostIo::FsyncAll(const std::vector<int>& fds)
{
    // A few threads, each syncing every k-th file: the file system joins syncs that wait at
    // the same time into one commit of its journal.
    constexpr std::size_t Threads = 8;
    // Each worker gets at least two files: 3 files give 1 and take the plain loop, 5 give 2, and
    // from 16 on it stays at 8.
    const std::size_t count = std::min(Threads, fds.size() / 2);
    if (count < 2) {
        return HostIo::FsyncAll(fds);
    }
    std::vector<int> results(fds.size(), 0);
    // With 5 files and 2 workers, worker 0 takes files 0, 2 and 4, worker 1 takes 1 and 3. Each
    // result slot has a single writer, so no lock is needed.
    auto work = [this, &fds, &results](std::size_t from, std::size_t step) {
        for (std::size_t k = from; k < fds.size(); k += step) {
            // Naming the class bypasses virtual dispatch: an Fsync overridden in a derived class
            // is not reached from here.
            results[k] = PosixHostIo::Fsync(fds[k]);
        }
    };
    std::vector<std::thread> threads;
    try {
        for (std::size_t t = 1; t < count; ++t) {
            threads.emplace_back(work, t, count);
        }
    } catch (const std::system_error&) {
        // No thread to be had: the files the missing threads would have synced are synced here.
        for (std::size_t t = threads.size() + 1; t < count; ++t) {
            // The started threads hold shares 1 to threads.size(), so the first share left over is
            // the one after that; share 0 is the caller's own.
            work(t, count);
        }
    }
    work(0, count);
    // All threads must be joined before the results are read, and destroying a thread that is
    // still joinable would end the program.
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The error returned is that of the earliest failed file in the list, not the first to fail in
    // time.
    for (const int r : results) {
        if (r != 0) {
            return r;
        }
    }
    return 0;
}

int PosixHostIo::StartWriteback(int fd)
{
#ifdef SYNC_FILE_RANGE_WRITE
    // Offset 0 with length 0 covers the file to its end. This only starts the writing and makes
    // nothing durable, so an Fsync must still follow.
    return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0 ? 0 : Fail();
#else
    (void)fd;
    return 0;
#endif
}

int PosixHostIo::Close(int fd)
{
    return ::close(fd) == 0 ? 0 : Fail();
}

int PosixHostIo::Fstat(int fd, HostStat& out)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return Fail();
    }
    FromStat(st, out);
    return 0;
}

int PosixHostIo::Fchmod(int fd, unsigned permissions)
{
    return ::fchmod(fd, mode_t(permissions)) == 0 ? 0 : Fail();
}

int PosixHostIo::Fchown(int fd, std::uint32_t owner, std::uint32_t group)
{
    return ::fchown(fd, uid_t(owner), gid_t(group)) == 0 ? 0 : Fail();
}

int PosixHostIo::SetTimes(int fd, const HostTime& accessed, const HostTime& modified)
{
    timespec times[2];
    times[0].tv_sec = time_t(accessed.seconds);
    times[0].tv_nsec = accessed.nanoseconds;
    times[1].tv_sec = time_t(modified.seconds);
    times[1].tv_nsec = modified.nanoseconds;
    return ::futimens(fd, times) == 0 ? 0 : Fail();
}

int PosixHostIo::Stat(const std::string& path, HostStat& out)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return Fail();
    }
    FromStat(st, out);
    return 0;
}

int PosixHostIo::Lstat(const std::string& path, HostStat& out)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return Fail();
    }
    FromStat(st, out);
    return 0;
}

int PosixHostIo::RealPath(const std::string& path, std::string& out)
{
    // Given a null buffer, realpath allocates the result itself, so no fixed path length applies
    // and the string has to be freed here once copied.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return Fail();
    }
    out = resolved;
    std::free(resolved);
    return 0;
}

int PosixHostIo::ListDirectory(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        return Fail();
    }
    for (;;) {
        // readdir returns null both at the end and on an error, and only the error sets errno.
        // Clearing it before each call tells the two apart.
        errno = 0;
        dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            break;
        }
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(std::move(name));
        }
    }
    // Saved before closedir, which may change errno. On an error the names read so far stay in the
    // list.
    int error = errno;
    ::closedir(dir);
    return error != 0 ? -error : 0;
}

int PosixHostIo::StatFs(const std::string& path, HostFsInfo& out)
{
    struct statvfs vfs {};
    if (::statvfs(path.c_str(), &vfs) != 0) {
        return Fail();
    }
    // The block counts are in f_frsize units; f_bsize steps in only where that is 0. With
    // 4096-byte units, 1000 available units are 4096000 bytes.
    out.fragmentBytes =
        vfs.f_frsize != 0 ? std::uint64_t(vfs.f_frsize) : std::uint64_t(vfs.f_bsize);
    out.totalUnits = std::uint64_t(vfs.f_blocks);
    out.availableUnits = std::uint64_t(vfs.f_bavail);
    return 0;
}

int PosixHostIo::Rename(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : Fail();
}

int PosixHostIo::RenameNoReplace(const std::string& from, const std::string& to)
{
#ifdef RENAME_NOREPLACE
    // The check for an existing name and the rename are one step in the kernel, so no other
    // program can create the name in between.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0
               ? 0
               : Fail();
#else
    (void)from;
    (void)to;
    return -ENOSYS;
#endif
}

int PosixHostIo::Link(const std::string& from, const std::string& to)
{
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : Fail();
}

int PosixHostIo::Unlink(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 ? 0 : Fail();
}

} // namespace platform
