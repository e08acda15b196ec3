// The program's standard box for a failed file operation. Reading to the end of a file is
// not a failure: a short read shows nothing, and so does success.
#pragma once

#include "console/boxes.h"
#include "console/console.h"
#include "platform/file_service.h"
#include "records/notices.h"

#include <string>

namespace views {

// The lines of the box for `status`; a status without lines of its own has the heading line
// alone.
console::MessageText FileErrorText(const std::string& path, platform::FileStatus status,
                                   records::Direction direction);
// Shows the error box for `status` at row 7 and waits for a key; the screen is saved before
// and restored after.
void ShowFileError(console::Console& con, const std::string& path, platform::FileStatus status,
                   records::Direction direction);

} // namespace views
