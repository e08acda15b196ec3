// The program's standard box for a failed file operation. Reading to the end of a file is
// not a failure: a short read shows nothing, and so does success.
#pragma once

#include "console/console.h"
#include "platform/file_service.h"

#include <string>

namespace records {

namespace Direction {
constexpr int Read = 0;
constexpr int Write = 1;
} // namespace Direction

// Shows the error box for `status` at row 7 and waits for a key; the screen is saved before
// and restored after. A status without lines of its own shows the heading line alone.
void ReportFileError(console::Console& con, const std::string& path, platform::FileStatus status,
                     int direction);

} // namespace records
