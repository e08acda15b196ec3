// flock(2) locks belong to an open file description, so two opens of the lock file conflict
// even within one process, and the lock goes when the descriptor is closed.
#include "platform/set_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Opens of the lock file tried when its name changes between the look and the open.
constexpr int OpenAttempts = 3;
constexpr int OpenFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;

// What a failed create of a missing lock file says about its directory.
LockOutcome CreateFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return LockOutcome::NoDirectory;
    case EROFS:
    case EACCES:
    case EPERM:
    case ENOSPC:
    case EDQUOT:
        return LockOutcome::ReadOnly;
    default:
        return LockOutcome::Denied;
    }
}

// Opens the lock file for locking: an existing one only when it is a regular file, a missing
// one made anew. Returns the descriptor, or -1 with the outcome that stands instead.
int OpenLockFile(const std::string& path, LockOutcome& outcome)
{
    outcome = LockOutcome::Denied;
    for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) {
                return -1; // a link, a directory, a device, a FIFO: never opened
            }
            const int fd = ::open(path.c_str(), OpenFlags);
            if (fd >= 0) {
                return fd;
            }
            if (errno == EROFS) {
                outcome = LockOutcome::ReadOnly;
                return -1;
            }
            if (errno != ENOENT) {
                return -1; // not ours to open (another user's file), or turned into a link
            }
            continue; // removed in between: look again
        }
        if (errno != ENOENT) {
            outcome = errno == ENOTDIR ? LockOutcome::NoDirectory : LockOutcome::Denied;
            return -1;
        }
        const int fd = ::open(path.c_str(), OpenFlags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            return fd;
        }
        if (errno != EEXIST) {
            outcome = CreateFailure(errno);
            return -1;
        }
        // Made by someone else in between: look again.
    }
    return -1;
}

} // namespace

struct SetLock::Held {
    int fd = -1;
    std::string path;
    ~Held()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

LockOutcome SetLock::Take(const std::string& hostPath)
{
    if (held_ && held_->path == hostPath) {
        return LockOutcome::Held;
    }
    LockOutcome outcome = LockOutcome::Denied;
    const int fd = OpenLockFile(hostPath, outcome);
    if (fd < 0) {
        return outcome;
    }
    // The name may have been replaced between the look and the open: what was opened must be
    // a regular file as well.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return LockOutcome::Denied;
    }
    int r = 0;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        // Held by another copy, or a file system that cannot lock: either way not ours.
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? LockOutcome::Busy : LockOutcome::Denied;
    }
    auto held = std::make_shared<Held>();
    held->fd = fd;
    held->path = hostPath;
    held_ = std::move(held);
    return LockOutcome::Held;
}

void SetLock::Release()
{
    held_.reset();
}

const std::string& SetLock::HeldPath() const
{
    static const std::string None;
    return held_ ? held_->path : None;
}

} // namespace platform
