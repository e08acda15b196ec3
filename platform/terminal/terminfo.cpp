#include "platform/terminal/terminfo.h"

#include <cstdlib>
#include <cstring>

namespace platform::terminal {

// A terminfo string, or nullptr when the terminal has none.
const char* StringCapability(const char* name)
{
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
        return nullptr;
    }
    return value;
}

// Appends a terminfo string without its padding marks ($<5>).
void AppendWithoutPadding(std::string& out, const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
}

// What gives the terminal its own cursor shape back: its Se string, else shape 0 (the
// terminal's default) through Ss; empty when it has no cursor-shape control.
std::string ShapeResetString()
{
    std::string out;
    const char* set = StringCapability("Ss");
    if (set == nullptr) {
        return out;
    }
    if (const char* reset = StringCapability("Se")) {
        AppendWithoutPadding(out, reset);
    } else if (const char* zero = tiparm(set, 0)) {
        AppendWithoutPadding(out, zero);
    }
    return out;
}

std::string Plain(const char* name)
{
    std::string out;
    if (const char* value = StringCapability(name)) {
        AppendWithoutPadding(out, value);
    }
    return out;
}

// What puts the screen back after a crash: attributes off, the cursor shown in the
// terminal's own shape, the normal screen in place of the alternate one.
std::string ResetStrings()
{
    std::string out = Plain("sgr0");
    if (out.empty()) {
        out = "\x1b[m";
    }
    const std::string cnorm = Plain("cnorm");
    out += cnorm.empty() ? "\x1b[?25h" : cnorm;
    out += ShapeResetString();
    out += Plain("rmcup");
    return out;
}

// Reads the description of the terminal type (nullptr: $TERM) and keeps it as the current
// one; nullptr, with the reason, when it is unknown or cannot place the cursor anywhere (a
// full screen drawn on such a terminal would never show).
TERMINAL* LoadTerminalType(const char* term, int outFd, std::string& error)
{
    const char* name = term ? term : std::getenv("TERM");
    const std::string quoted = std::string("\"") + (name ? name : "") + "\"";
    TERMINAL* before = cur_term;
    int status = 0;
    if (setupterm(const_cast<char*>(term), outFd, &status) != 0) {
        error = "cannot use the terminal type " + quoted;
        return nullptr;
    }
    if (StringCapability("cup") == nullptr) {
        error = "the terminal type " + quoted +
                " cannot place the cursor; Tessaly needs a full-screen terminal such as xterm";
        del_curterm(set_curterm(before));
        return nullptr;
    }
    return cur_term;
}

} // namespace platform::terminal
