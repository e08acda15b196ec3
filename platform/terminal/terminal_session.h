// The real terminal for the whole run: the screen drawn with ncurses, the keyboard read as
// raw bytes. One session may be open at a time.
//
// While the session is open the terminal is in raw mode (no echo, no line editing, no
// signals from Ctrl-C or Ctrl-Z, no flow control from Ctrl-S and Ctrl-Q: all of them arrive
// as keys) and on its alternate screen. The destructor puts it back exactly as it was.
// SIGINT, SIGTERM and SIGHUP from outside do not stop the program: they make the keyboard
// report HungUp(), so the program saves what it must and ends through the destructor. A
// crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) restores the terminal modes and resets
// the screen before the default action runs; exit() and std::terminate restore it too.
#pragma once

#include "platform/display.h"
#include "platform/keyboard.h"

#include <memory>
#include <string>

namespace platform::terminal {

class TerminalSession {
public:
    // The session on standard input and output; nullptr with a message in `error` when
    // they are not a terminal or the terminal cannot be used.
    static std::unique_ptr<TerminalSession> Open(bool forceMonochrome, std::string& error);
    // The session on the given terminal descriptors (both must be terminals); `term` names
    // the terminal type, nullptr for $TERM.
    static std::unique_ptr<TerminalSession> OpenOn(int inFd, int outFd, const char* term,
                                                   bool forceMonochrome, std::string& error);

    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    platform::Display& display();
    platform::Keyboard& keyboard();

    struct Impl;

private:
    explicit TerminalSession(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The text shown instead of the screen while the terminal is smaller than 80 x 25.
std::string SizeNotice(int columns, int rows);

} // namespace platform::terminal
