// Pauses measured in clock ticks and display retrace periods. The screen is brought up to
// date while the program pauses.
#pragma once

#include "console/console.h"

#include <cstdint>

namespace console {

// Waits until the tick count has changed n x 18 times (about n seconds).
void DelaySeconds(Console& con, int n);
// Waits until the tick count has changed n times.
void DelayTicks(Console& con, int n);
// Waits n display retrace periods.
void RetraceDelay(Console& con, std::uint32_t n);

} // namespace console
