// Time as the program counts it: clock ticks at about 18.2 a second, and display retrace
// periods for short pacing (one horizontal retrace of a VGA text display, about 32 us).
#pragma once

#include <cstdint>

namespace platform {

constexpr double TicksPerSecond = 1193182.0 / 65536.0; // 18.2065
constexpr int RetracePeriodNanoseconds = 31778;        // one VGA horizontal line

class Clock {
public:
    virtual ~Clock() = default;
    // The tick counter; it changes about 18.2 times a second.
    virtual std::uint32_t Ticks() = 0;
    // Sleeps until Ticks() has changed at least once.
    virtual void WaitNextTick() = 0;
    // Sleeps for the given number of display retrace periods.
    virtual void WaitRetraces(std::uint32_t periods) = 0;
};

} // namespace platform
