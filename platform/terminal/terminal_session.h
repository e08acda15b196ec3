// The program's display and keyboard on a real terminal, described by its terminfo entry.
//
// The session owns the terminal for the whole run: raw mode (Ctrl-C, Ctrl-Z, Ctrl-S and
// Ctrl-Q arrive as keys, flow control is off), no echo, the alternate screen. Keys are read
// with read(2) and decoded here (InputDecoder), not through ncurses' keypad. The 80 x 25
// screen is drawn at the top left of a larger terminal, the rest left blank; a terminal
// smaller than 80 x 25 shows a notice in place of the screen until it is large enough.
// The cursor takes two shapes, a block (a cursor from the cell's top scan line: insert) and
// an underline (any other), through the terminal's cursor-shape control where its
// description has one; the terminal's own shape is given back at the end.
//
// The terminal is put back as it was by the destructor, and also on a crash (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT: the saved modes and precomputed reset strings are
// written, then the signal's default action runs), on std::terminate and at exit().
// SIGINT, SIGTERM and SIGHUP only raise a flag: the keyboard then reports HungUp() and
// stops waiting, so the program saves its data and returns through the destructor.
// SIGWINCH is acted on in the loop, on the next Present; so is SIGTSTP from outside, which
// gives the terminal back until the program continues. Only one session can be open.
#pragma once

#include "platform/display.h"
#include "platform/keyboard.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::terminal {

class TerminalSession {
public:
    // Opens the terminal on standard input and output. Returns nullptr, with the reason in
    // `error`, when they are not a terminal or ncurses cannot set it up.
    static std::unique_ptr<TerminalSession> Open(bool forceMonochrome, std::string& error);
    // Opens a session on the given descriptors (which stay the caller's) with the terminal
    // type `term` (nullptr: $TERM). Pre: inFd is a terminal; outFd is one too.
    static std::unique_ptr<TerminalSession> OpenOn(int inFd, int outFd, const char* term,
                                                   bool forceMonochrome, std::string& error);

    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    platform::Display& DisplayPort();
    platform::Keyboard& KeyboardPort();

    struct State;

private:
    explicit TerminalSession(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The text shown in place of the screen on a terminal smaller than 80 x 25: one line when it
// fits the width, else two.
std::vector<std::string> SizeNoticeLines(int widthCells, int heightCells);

} // namespace platform::terminal
