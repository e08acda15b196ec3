#include "shell/command_loop.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/screen_writer.h"
#include "platform/keyboard.h"
#include "records/data_files.h"
#include "shell/main_screen.h"

#include <string>

namespace shell {

using console::Colour;

namespace {

bool IsScan(const std::string& key, unsigned char scan)
{
    return console::IsExtended(key) && console::ScanOf(key) == scan;
}

} // namespace

// Saves the open data file when it has unsaved changes. False when a save was due and
// failed: its box has been shown and the changes stay marked unsaved.
bool SaveIfChanged(Program& p)
{
    return !p.model.unsavedChanges.IsOn() || records::SaveFileSet(p);
}

void ReloadOpenFile(Program& /*p*/) {}

void ShowMemoryBox(Program& p)
{
    console::SaveScreen(p.con, console::ScreenSlot::Message);
    console::MessageText text;
    text.title = " Memory ";
    const std::int64_t bytes = p.machine.system.FreeMemoryBytes();
    text.line[3] =
        " Free Memory Left  " + std::string(bytes >= 0 ? " " : "") + std::to_string(bytes);
    console::MessageBox(p.con, text, 10, console::MessageMode::WaitForKey);
    console::RestoreScreen(p.con, console::ScreenSlot::Message);
}

void ExitPrompt(Program& p)
{
    auto& con = p.con;
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageText text;
    text.line[2] = " Do You Wish to Backup Data Files Before Exiting ";
    text.line[3] = " this Program ?                                  ";
    text.line[4] = "( Y / N )";
    console::MessageBox(con, text, 10, console::MessageMode::NoWait);
    // The backup copy behind Y arrives with the backup feature; until then only N and ESC
    // answer the question.
    const char answer = console::WaitKeyIn(con, "N\x1b");
    if (answer == 'N') {
        p.shell.loopState = "quit";
        return;
    }
    console::RestoreScreen(con, console::ScreenSlot::Message);
}

void DispatchKey(Program& p, const std::string& key)
{
    const auto& mode = p.shell.screenMode;
    if (IsScan(key, platform::Scan::AltF1)) {
        ShowMemoryBox(p);
        return;
    }
    if (key == "\x1b" && mode.Is("edit")) {
        ExitPrompt(p);
        return;
    }
}

bool RunOneTurn(Program& p)
{
    auto& con = p.con;
    console::SetCursor(con, 1, 1, false, 6, 7);
    std::string key = console::WaitKey(con);
    if (key.empty()) {
        return false;
    }
    console::FlushKeyboard(con);
    DispatchKey(p, key);
    ShowPosition(p);
    return true;
}

void RunCommandLoop(Program& p)
{
    while (!p.shell.loopState.Is("quit")) {
        if (!RunOneTurn(p)) {
            return;
        }
    }
}

void ExitPath(Program& p)
{
    auto& con = p.con;
    SaveIfChanged(p);
    console::ClearScreen(con);
    console::SetBlinking(con, true);
    console::SetCursor(con, 1, 1, true, 6, 7);
    p.machine.Present();
}

} // namespace shell
