// Time as the program counts it: clock ticks at about 18.2 a second, and display retrace
// periods for short pacing (one horizontal retrace of a VGA text display, about 32 us).
#pragma once

#include <cstdint>

namespace platform {

constexpr double TicksPerSecond = 1193182.0 / 65536.0; // 18.2065
constexpr int RetracePeriodNanoseconds = 31778;        // one VGA horizontal line

// A local date and time to the minute, as a journal of the changes not yet saved records when
// it began.
struct CalendarTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    friend bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    // The tick counter; it changes about 18.2 times a second.
    virtual std::uint32_t Ticks() = 0;
    // Sleeps until Ticks() has changed at least once.
    virtual void WaitNextTick() = 0;
    // Sleeps for the given number of display retrace periods.
    virtual void WaitRetraces(std::uint32_t periods) = 0;
    // The local date and time now.
    virtual CalendarTime Now() = 0;
};

} // namespace platform
