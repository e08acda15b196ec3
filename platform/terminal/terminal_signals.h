// The terminal backend's signal handlers and what they need to put the terminal back. The
// handlers only set flags and write a byte to a pipe that the keyboard's wait watches too; a
// crash or an uncaught exception puts the terminal back from the record before the program
// ends.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>
#include <exception>
#include <termios.h>

namespace platform::terminal {

// What the signal, terminate and exit handlers need to put the terminal back. Written
// before `active` is set; read by the handlers only while it is.
struct RestoreRecord {
    volatile std::sig_atomic_t active = 0;
    int ttyFd = -1;
    int outFd = -1;
    termios saved{};
    std::array<char, 256> reset{};
    std::size_t resetLength = 0;
};

extern RestoreRecord g_restore;
extern volatile std::sig_atomic_t g_stopRequested; // SIGINT, SIGTERM or SIGHUP came
extern volatile std::sig_atomic_t g_resized;       // SIGWINCH came
extern volatile std::sig_atomic_t g_suspend;       // SIGTSTP came
extern volatile int g_wakeFd;                      // the pipe's write end
extern std::terminate_handler g_previousTerminate;

inline constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
inline constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Wakes the keyboard's wait: a byte to the pipe.
void WakeLoop();
extern "C" void OnStopSignal(int);
extern "C" void OnResizeSignal(int);
extern "C" void OnSuspendSignal(int);
// Async-signal-safe: the saved modes and the precomputed reset strings only.
void RestoreInHaste();
extern "C" void OnCrashSignal(int sig);
void OnTerminate();
void Install(int signal, void (*handler)(int), int flags, struct sigaction* previous);

} // namespace platform::terminal
