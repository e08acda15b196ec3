/*
 * Turns the machine's keyboard into polling, blocking and filtered reads; the blocking ones all go
 * through WaitKey, and so through PollKey, which refreshes the screen before any sleep.
 */
#include "console/keys.h"

#include "platform/ascii.h"

namespace console {

std::string PollKey(Console& con)
{
    std::string key = con.machine.keyboard.Poll();
    if (key.empty()) {
        con.machine.Present();
    }
    return key;
}

std::string WaitKey(Console& con)
{
    auto& keyboard = con.machine.keyboard;
    for (;;) {
        std::string key = PollKey(con);
        if (!key.empty()) {
            return key;
        }
        // Checked only after an empty poll, so keys still waiting are delivered before the hang-up
        // is reported.
        if (keyboard.HungUp()) {
            return {};
        }
        keyboard.WaitForInput(-1);
    }
}

void FlushKeyboard(Console& con)
{
    while (!con.machine.keyboard.Poll().empty()) {
    }
}

char WaitKeyIn(Console& con, std::string_view allowed)
{
    for (;;) {
        std::string key = WaitKey(con);
        if (key.empty()) {
            return '\x1b';
        }
        // Skipped before key[0] is used, since that byte is only the NUL prefix.
        if (IsExtended(key)) {
            continue;
        }
        const char ch = platform::UpperAscii(key[0]);
        if (allowed.empty() || allowed.find(ch) != std::string_view::npos) {
            return ch;
        }
    }
}

void WaitAnyKey(Console& con)
{
    WaitKey(con);
}

} // namespace console
