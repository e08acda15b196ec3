// The terminal's description, read through terminfo (the strings only: ncurses' own screen is
// not used).
#pragma once

#include <string>
#include <term.h>

namespace platform::terminal {

// A terminfo string, or nullptr when the terminal has none.
const char* StringCapability(const char* name);
// Appends a terminfo string without its padding marks ($<5>).
void AppendWithoutPadding(std::string& out, const char* text);
// What gives the terminal its own cursor shape back: its Se string, else shape 0 (the
// terminal's default) through Ss; empty when it has no cursor-shape control.
std::string ShapeResetString();
// A terminfo string without its padding marks; empty when the terminal has none.
std::string Plain(const char* name);
// What puts the screen back after a crash: attributes off, the cursor shown in the
// terminal's own shape, the normal screen in place of the alternate one.
std::string ResetStrings();
// Reads the description of the terminal type (nullptr: $TERM) and keeps it as the current
// one; nullptr, with the reason, when it is unknown or cannot place the cursor anywhere (a
// full screen drawn on such a terminal would never show).
TERMINAL* LoadTerminalType(const char* term, int outFd, std::string& error);

} // namespace platform::terminal
