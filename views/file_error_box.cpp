/*
 * Builds and shows the message box for a failed file operation. ShowFileError drops the outcomes
 * that are no failure, has FileErrorText choose the lines for the status, and puts the box over a
 * saved screen. Lines that name the file go through LineWithPath, which gives the path whatever
 * width the words leave and has ShortenedPath cut it to that.
 */
#include "views/file_error_box.h"

#include "console/boxes.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "views/layout.h"

namespace views {

namespace {

constexpr const char* Heading = " File Error -  ";
constexpr const char* CheckNameAndPath = " Please Check The Name and Path and try again.          ";
constexpr std::string_view Dots = "...";

bool IsSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

} // namespace

std::string ShortenedPath(std::string_view path, std::size_t width)
{
    if (path.size() <= width) {
        return std::string(path);
    }
    // There is no room for the dots and a character of the path, so the start is simply cut off at
    // the width.
    if (width <= Dots.size()) {
        return std::string(path.substr(0, width));
    }
    const std::size_t room = width - Dots.size();
    // The last component with the separator before it.
    std::size_t last = path.size();
    // Stops just behind the last separator, or at 0 when the path has none.
    while (last > 0 && !IsSeparator(path[last - 1])) {
        --last;
    }
    // Counts the separator too. For C:\DATA\LISTS\CLIENTS.CIF at width 20, room is 17 and tail 12,
    // leaving 5 for the start: C:\DA...\CLIENTS.CIF.
    std::size_t tail = last > 0 ? path.size() - (last - 1) : 0;
    // A tail as long as room would leave nothing of the start, and a longer one would wrap the
    // unsigned room - tail below.
    if (tail == 0 || tail >= room) {
        // No file name to keep whole: as much of the start as of the end.
        tail = room / 2;
    }
    return std::string(path.substr(0, room - tail)) + std::string(Dots) +
           std::string(path.substr(path.size() - tail));
}

std::string LineWithPath(std::string_view words, std::string_view path)
{
    // The comparison keeps the unsigned difference from wrapping. The heading's 15 characters
    // leave 46 of the 61 cells for the path; words that fill the box leave 0 and the path is
    // dropped.
    const std::size_t room =
        std::size_t(BoxLineCells) > words.size() ? std::size_t(BoxLineCells) - words.size() : 0;
    return std::string(words) + ShortenedPath(path, room);
}

console::MessageText FileErrorText(const std::string& path, platform::FileStatus status,
                                   records::Direction direction)
{
    namespace St = platform::Status;
    const std::string name = console::UpperCased(path);
    console::MessageText text;
    text.line[1] = LineWithPath(Heading, name);
    switch (status) {
    case St::FileNotFound:
        text.line[3] = LineWithPath(" Cannot find the File ", name);
        text.line[4] = CheckNameAndPath;
        break;
    case St::PathNotFound:
        text.line[3] = LineWithPath(" Cannot find the Path ", name);
        text.line[4] = CheckNameAndPath;
        break;
    case St::TooManyOpenFiles:
        text.line[3] = LineWithPath(" Cannot open the File ", name);
        text.line[4] = " Please Check The FILES statement in your config.sys    ";
        text.line[5] = " file. You may need to increase the number of files.    ";
        break;
    case St::AccessDenied:
        text.line[3] = LineWithPath(" Access Denied for File", name);
        text.line[4] = " Cannot use this File while it is in use";
        text.line[5] = " by another User.    ";
        break;
    case St::InvalidHandle:
        text.line[3] = " File could not be Opened.";
        break;
    case St::InvalidDrive:
        text.line[3] = " Invalid Drive Specified.";
        break;
    // Only a short write means a full disk; a short read adds no lines here.
    case St::Short:
        if (direction == records::Direction::Write) {
            text.line[3] = " Tried to write file to disk, but disk is full.         ";
            text.line[4] = " Check your disk and try again.                         ";
        }
        break;
    default:
        break;
    }
    return text;
}

void ShowFileError(console::Console& con, const std::string& path, platform::FileStatus status,
                   records::Direction direction)
{
    namespace St = platform::Status;
    // Returns before the screen is saved, so success and the end of a file cause no flicker and no
    // wait for a key.
    if (status == St::Ok || (status == St::Short && direction == records::Direction::Read)) {
        return;
    }
    console::MessageText text = FileErrorText(path, status, direction);
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageBox(con, text, FileErrorBoxRow, console::MessageMode::WaitForKey);
    console::RestoreScreen(con, console::ScreenSlot::Message);
}

} // namespace views
