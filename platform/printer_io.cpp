/*
 * Opens printer descriptors without waiting and writes to them until the bytes are all taken or a
 * call fails. Failures reach the caller as return values. SIGPIPE is blocked on the calling thread
 * for the length of one WriteWhole call, after which the previous signal mask is put back.
 */
#include "platform/printer_io.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace platform {

namespace {

// Blocks SIGPIPE on this thread while it lives; Swallow() takes back the one a failed write
// raised, unless one was already waiting before.
class SigpipeHold {
public:
    SigpipeHold()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        // Asked before blocking: a SIGPIPE already pending did not come from our write, and
        // Swallow has to leave it there.
        waitingBefore_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        held_ = pthread_sigmask(SIG_BLOCK, &pipe_, &previous_) == 0;
    }
    ~SigpipeHold()
    {
        if (held_) {
            pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        }
    }
    SigpipeHold(const SigpipeHold&) = delete;
    SigpipeHold& operator=(const SigpipeHold&) = delete;

    void Swallow()
    {
        if (held_ && !waitingBefore_) {
            // A zero timeout takes a pending signal without waiting for one. This has to happen
            // before the destructor restores the mask, which would let the signal through.
            const timespec now{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
    }

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool waitingBefore_ = false;
    bool held_ = false;
};

} // namespace

int OpenPrinterDescriptor(const char* path, int extraFlags)
{
    int fd = -1;
    do {
        fd = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | extraFlags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    // O_NONBLOCK was for the open alone; left on, writes to a full device would fail with EAGAIN.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        // close may overwrite errno, which the caller is to see.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool WriteWhole(int fd, std::string_view bytes)
{
    SigpipeHold hold;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EPIPE) {
                hold.Swallow();
            }
            return false;
        }
        // Going on after a write of 0 bytes could loop without end.
        if (n == 0) {
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

} // namespace platform
