// flock(2) locks belong to an open file description, so two opens of the lock file conflict
// even within one process, and the lock goes when the descriptor is closed.
#include "platform/set_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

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

FileStatus SetLock::Acquire(const std::string& hostPath)
{
    if (held_ && held_->path == hostPath) {
        return Status::Ok;
    }
    Release();
    int fd = ::open(hostPath.c_str(),
                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0666);
    if (fd < 0) {
        // A directory that cannot be written in (or does not exist), or a lock file that is a
        // link: the saves fail there on their own, and the loads report what is missing. A
        // link is never followed, so nothing is created outside the data directory.
        return Status::Ok;
    }
    int r = 0;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Status::AccessDenied : Status::Ok;
    }
    auto held = std::make_shared<Held>();
    held->fd = fd;
    held->path = hostPath;
    held_ = std::move(held);
    return Status::Ok;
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
