/*
 * Shows the box for a full file and waits for a key, saving the screen before and restoring it
 * after. ShowFileLimit adds only the test for the edit screen.
 */
#include "views/file_limit.h"

#include "console/boxes.h"
#include "console/screen_writer.h"
#include "views/layout.h"

namespace views {

namespace {
constexpr const char* FileLimitTitle = " File Limit Exceeded ";
constexpr const char* FileLimitLine = " This File is at the Maximum Number of Records ";
} // namespace

void ShowFileLimit(state::Program& p)
{
    if (p.shell.screen == state::Screen::Edit) {
        ShowFileLimitBox(p.con);
    }
}

void ShowFileLimitBox(console::Console& con)
{
    // Must come before the box is drawn, or the restore would bring back the box itself.
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageText text;
    text.title = FileLimitTitle;
    text.line[2] = FileLimitLine;
    console::MessageBox(con, text, BoxRow, console::MessageMode::WaitForKey);
    console::RestoreScreen(con, console::ScreenSlot::Message);
}

} // namespace views
