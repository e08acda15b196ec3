/*
 * Puts up a message box saying that the file has reached its record limit. ShowFileLimit does
 * nothing outside the "edit" screen mode; ShowFileLimitBox shows the box in any mode, waits for a
 * key and puts the screen back.
 */
#include "listview/file_limit.h"

#include "console/boxes.h"
#include "console/screen_writer.h"

namespace listview {

namespace {
constexpr const char* FileLimitTitle = " File Limit Exceeded ";
constexpr const char* FileLimitLine = " This File is at the Maximum Number of Records ";
} // namespace

void ShowFileLimit(shell::Program& p)
{
    if (p.shell.screenMode.Is("edit")) {
        ShowFileLimitBox(p);
    }
}

void ShowFileLimitBox(shell::Program& p)
{
    console::SaveScreen(p.con, console::ScreenSlot::Message);
    console::MessageText text;
    text.title = FileLimitTitle;
    text.line[2] = FileLimitLine;
    console::MessageBox(p.con, text, 10, console::MessageMode::WaitForKey);
    console::RestoreScreen(p.con, console::ScreenSlot::Message);
}

} // namespace listview
