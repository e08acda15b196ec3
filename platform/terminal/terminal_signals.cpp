#include "platform/terminal/terminal_signals.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace platform::terminal {

RestoreRecord g_restore;
volatile std::sig_atomic_t g_stopRequested = 0; // SIGINT, SIGTERM or SIGHUP came
volatile std::sig_atomic_t g_resized = 0;       // SIGWINCH came
volatile std::sig_atomic_t g_suspend = 0;       // SIGTSTP came
volatile int g_wakeFd = -1;                     // the pipe's write end
std::terminate_handler g_previousTerminate = nullptr;

void WakeLoop()
{
    int fd = g_wakeFd;
    if (fd >= 0) {
        char byte = 1;
        ssize_t ignored = write(fd, &byte, 1); // a full pipe is awake already
        (void)ignored;
    }
}

extern "C" void OnStopSignal(int)
{
    int savedErrno = errno;
    g_stopRequested = 1;
    WakeLoop();
    errno = savedErrno;
}

extern "C" void OnResizeSignal(int)
{
    int savedErrno = errno;
    g_resized = 1;
    WakeLoop();
    errno = savedErrno;
}

extern "C" void OnSuspendSignal(int)
{
    int savedErrno = errno;
    g_suspend = 1;
    WakeLoop();
    errno = savedErrno;
}

void RestoreInHaste()
{
    if (!g_restore.active) {
        return;
    }
    tcsetattr(g_restore.ttyFd, TCSANOW, &g_restore.saved);
    std::size_t done = 0;
    while (done < g_restore.resetLength) {
        ssize_t n =
            write(g_restore.outFd, g_restore.reset.data() + done, g_restore.resetLength - done);
        if (n <= 0 && errno != EINTR) {
            break;
        }
        done += n > 0 ? std::size_t(n) : 0;
    }
}

extern "C" void OnCrashSignal(int sig)
{
    RestoreInHaste();
    g_restore.active = 0;
    // The handler was reset to the default on entry (SA_RESETHAND): the signal raised
    // again is delivered with its default action once this handler returns.
    raise(sig);
}

void OnTerminate()
{
    RestoreInHaste();
    g_restore.active = 0;
    if (g_previousTerminate) {
        g_previousTerminate();
    }
    std::abort();
}

void Install(int signal, void (*handler)(int), int flags, struct sigaction* previous)
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, previous);
}

} // namespace platform::terminal
