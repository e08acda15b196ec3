#include "views/file_error_box.h"

#include "console/boxes.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "views/layout.h"

namespace views {

namespace {

constexpr const char* Heading = " File Error -  ";
constexpr const char* CheckNameAndPath = " Please Check The Name and Path and try again.          ";

} // namespace

console::MessageText FileErrorText(const std::string& path, platform::FileStatus status,
                                   records::Direction direction)
{
    namespace St = platform::Status;
    const std::string name = console::UpperCased(path);
    console::MessageText text;
    text.line[1] = Heading + name;
    switch (status) {
    case St::FileNotFound:
        text.line[3] = " Cannot find the File " + name;
        text.line[4] = CheckNameAndPath;
        break;
    case St::PathNotFound:
        text.line[3] = " Cannot find the Path " + name;
        text.line[4] = CheckNameAndPath;
        break;
    case St::TooManyOpenFiles:
        text.line[3] = " Cannot open the File " + name;
        text.line[4] = " Please Check The FILES statement in your config.sys    ";
        text.line[5] = " file. You may need to increase the number of files.    ";
        break;
    case St::AccessDenied:
        text.line[3] = " Access Denied for File" + name;
        text.line[4] = " Cannot use this File while it is in use";
        text.line[5] = " by another User.    ";
        break;
    case St::InvalidHandle:
        text.line[3] = " File could not be Opened.";
        break;
    case St::InvalidDrive:
        text.line[3] = " Invalid Drive Specified.";
        break;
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
    if (status == St::Ok || (status == St::Short && direction == records::Direction::Read)) {
        return;
    }
    console::MessageText text = FileErrorText(path, status, direction);
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageBox(con, text, FileErrorBoxRow, console::MessageMode::WaitForKey);
    console::RestoreScreen(con, console::ScreenSlot::Message);
}

} // namespace views
