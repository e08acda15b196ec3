// The program's standard box for a failed file operation. Reading to the end of a file is
// not a failure: a short read shows nothing, and so does success.
#pragma once

#include "console/boxes.h"
#include "console/console.h"
#include "platform/file_service.h"
#include "records/notices.h"

#include <string>
#include <string_view>

namespace views {

// The path in at most `width` characters: a longer one keeps its start and its last
// component (the file name), with "..." in place of the middle.
std::string ShortenedPath(std::string_view path, std::size_t width);
// The words of a box line followed by a path, the path shortened where the line would not
// fit the box.
std::string LineWithPath(std::string_view words, std::string_view path);

// The lines of the box for `status`, each fitting the box (a long path is shortened); a status
// without lines of its own has the heading line alone.
console::MessageText FileErrorText(const std::string& path, platform::FileStatus status,
                                   records::Direction direction);
// Shows the error box for `status` at row 7 and waits for a key; the screen is saved before
// and restored after.
void ShowFileError(console::Console& con, const std::string& path, platform::FileStatus status,
                   records::Direction direction);

} // namespace views
