/*
 * Brings the screen up to date and then blocks on the machine's clock; a count of zero or less
 * returns at once and does neither.
 */
#include "console/timing.h"

namespace console {

void DelayTicks(Console& con, int n)
{
    if (n <= 0) {
        return;
    }
    con.machine.Present();
    auto& clock = con.machine.clock;
    for (int changes = 0; changes < n; ++changes) {
        // Tested before each wait, so a hang-up also ends a long pause early.
        if (con.machine.keyboard.HungUp()) {
            return; // the terminal is gone: nobody is watching the pause
        }
        clock.WaitNextTick();
    }
}

void DelaySeconds(Console& con, int n)
{
    if (n <= 0) {
        return;
    }
    DelayTicks(con, n * 18);
}

void RetraceDelay(Console& con, std::uint32_t n)
{
    if (n == 0) {
        return;
    }
    con.machine.PresentDuringPause();
    con.machine.clock.WaitRetraces(n);
}

} // namespace console
