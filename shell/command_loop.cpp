/*
 * Feeds the program one key at a time until quit is set or no key can be read. A turn translates
 * the key text into a key and the shell state into a place, then runs the action bound to that
 * pair. The exit question is such an action too: it ends the loop just by setting quit, and
 * RunProgram saves the list afterwards.
 */
#include "shell/command_loop.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/screen_writer.h"
#include "files/backup_dialog.h"
#include "shell/key_table.h"
#include "views/layout.h"
#include "views/main_frame.h"

#include <string>

namespace shell {

void ShowMemoryBox(state::Program& p)
{
    console::SaveScreen(p.con, console::ScreenSlot::Message);
    console::MessageText text;
    text.title = " Memory ";
    const std::int64_t bytes = p.machine.system.FreeMemoryBytes();
    // The blank takes the column of a minus sign: 2048 is shown as " 2048", -1 as "-1".
    text.line[3] =
        " Free Memory Left  " + std::string(bytes >= 0 ? " " : "") + std::to_string(bytes);
    console::MessageBox(p.con, text, views::BoxRow, console::MessageMode::WaitForKey);
    console::RestoreScreen(p.con, console::ScreenSlot::Message);
}

void ExitPrompt(state::Program& p)
{
    auto& con = p.con;
    // The two ways out that set quit leave this slot unrestored on purpose: RunProgram copies it
    // and brings the screen back from it when the save at the exit is cancelled.
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageText text;
    text.line[2] = " Do You Wish to Backup Data Files Before Exiting ";
    text.line[3] = " this Program ?                                  ";
    text.line[4] = "( Y / N )";
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::NoWait);
    const char answer = console::WaitKeyIn(con, "YN\x1b");
    if (answer == 'N') {
        p.shell.quit = true;
        return;
    }
    if (answer == 'Y' && files::AskBackupAndCopy(p)) {
        p.shell.quit = true; // the last backup box stays on the screen
        return;
    }
    // Reached for ESC and for a Y whose backup returned false; quit stays off, so the loop goes
    // on.
    console::RestoreScreen(con, console::ScreenSlot::Message);
}

void DispatchKey(state::Program& p, const std::string& keyText)
{
    const std::optional<state::Key> key = state::KeyOf(keyText);
    const std::optional<state::Place> place = state::CurrentLoopPlace(p.shell);
    if (!key || !place) {
        return;
    }
    if (const Action action = FindAction(*place, *key); action != nullptr) {
        action(p);
    }
}

bool RunOneTurn(state::Program& p)
{
    auto& con = p.con;
    console::SetCursor(con, 1, 1, false, 6, 7);
    std::string key = console::WaitKey(con);
    if (key.empty()) {
        return false;
    }
    // Done before the action runs, so that keys already waiting cannot answer a question the
    // action opens.
    console::FlushKeyboard(con);
    DispatchKey(p, key);
    views::ShowPosition(p);
    return true;
}

void RunCommandLoop(state::Program& p)
{
    // quit is tested between turns, so an action that sets it still finishes and the position is
    // drawn once more. RunProgram clears it before it enters the loop again.
    while (!p.shell.quit) {
        if (!RunOneTurn(p)) {
            return;
        }
    }
}

void ExitPath(state::Program& p)
{
    auto& con = p.con;
    console::ClearScreen(con);
    console::SetBlinking(con, true);
    console::SetCursor(con, 1, 1, true, 6, 7);
    p.machine.Present();
}

} // namespace shell
