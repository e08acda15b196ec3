#include "shell/run_program.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "files/save_elsewhere.h"
#include "platform/told.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "shell/command_loop.h"
#include "shell/screen_switches.h"
#include "shell/start_up.h"
#include "views/layout.h"
#include "views/main_frame.h"

#include <cstdio>
#include <string>

namespace shell {

namespace {

constexpr const char* RescuePrefix = "RESCUE";

constexpr const char* UnsavedTitle = " List Not Saved ";
constexpr const char* Unsaved2 = " The List could not be saved.                     ";
constexpr const char* Unsaved3 = " Leave the Program without Saving it ?            ";
constexpr const char* Unsaved4 = "( Y / N )";
constexpr const char* Unsaved6 = " (T) Try to Save it Again.                        ";
constexpr const char* Unsaved7 = " (S) Save it as a New File in another Drive:\\Path.";

// True when the open list is the set whose load failed: the table holds nothing of it.
bool OpenSetUnread(const records::RecordModel& m)
{
    const std::string name = console::Trimmed(m.currentFile);
    return !name.empty() &&
           records::LoadFailed(m.AccessTo(console::UpperCased(records::SetPath(m, name, ""))));
}

// Records of a set without a name cannot be saved without asking for one; when nobody can be
// asked they go into the first free set RESCUE01..RESCUE99 of the data directory, with a
// catalogue entry so the file screen lists it.
void SaveToRescueSet(state::Program& p)
{
    auto& m = p.model;
    auto& files = p.machine.files;
    const auto store = p.Store();
    for (int n = 1; n <= 99; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%02d", RescuePrefix, n);
        if (files.FileExists(records::SetPath(m, name, ".cif"))) {
            continue;
        }
        // The set and its entry in one commit; when the catalogue cannot take the entry (full,
        // or not to be written), the set alone: nobody can be told of a failure now, and the
        // records are on disk either way.
        m.currentFile = name;
        records::CatalogueChange catalogue = records::CatalogueChange::Saved;
        if (records::SaveFileSetAndCatalogue(store, records::AddingFile(name, m.nameOrder),
                                             catalogue) == records::SaveResult::Failed &&
            catalogue != records::CatalogueChange::Saved) {
            platform::AlreadyTold(records::SaveFileSet(store));
        }
        return;
    }
}

// The terminal is gone: save what the edit screen holds, without any question.
void SaveOnHangUp(state::Program& p)
{
    auto& m = p.model;
    if (!m.unsavedChanges || p.shell.screen != state::Screen::Edit) {
        // Other screens hold a search result or the catalogue: the open file was saved when
        // the edit screen was left.
        return;
    }
    if (!m.currentFile.empty() && records::SaveFileSet(p.Store()) == records::SaveResult::Saved) {
        return;
    }
    if (OpenSetUnread(m)) {
        return; // not a copy of the set: it was never loaded
    }
    SaveToRescueSet(p);
}

// The save at the exit failed (its box has been shown). True when the program is to end: the
// user leaves without saving, or the list was saved after all. False: back to the edit
// screen, with the records still in memory.
bool LeaveUnsaved(state::Program& p)
{
    auto& con = p.con;
    for (;;) {
        console::MessageText text;
        text.title = UnsavedTitle;
        text.line[2] = Unsaved2;
        text.line[3] = Unsaved3;
        text.line[4] = Unsaved4;
        text.line[6] = Unsaved6;
        text.line[7] = Unsaved7;
        console::MessageBox(con, text, views::BoxRow, console::MessageMode::NoWait);
        const char answer = console::WaitKeyIn(con, "YNTS\x1b");
        if (p.machine.keyboard.HungUp()) {
            SaveOnHangUp(p);
            return true;
        }
        switch (answer) {
        case 'Y':
            return true;
        case 'T':
            if (files::GoesOn(SaveIfChanged(p))) {
                return true;
            }
            break;
        case 'S':
            if (files::SaveInAnotherDirectory(p)) {
                return true;
            }
            break;
        default:
            return false;
        }
    }
}

} // namespace

int RunProgram(state::Program& p)
{
    StartUp(p);
    for (;;) {
        RunCommandLoop(p);
        if (p.machine.keyboard.HungUp()) {
            SaveOnHangUp(p);
            break;
        }
        // The screen from before the exit question, which the question saved.
        const platform::CellArray beforeExit =
            p.con.slots[std::size_t(console::ScreenSlot::Message)];
        const files::SaveOutcome saved = SaveIfChanged(p);
        if (p.machine.keyboard.HungUp()) {
            // The terminal went away while the save asked or told something.
            SaveOnHangUp(p);
            break;
        }
        if (files::GoesOn(saved) || (saved == files::SaveOutcome::Failed && LeaveUnsaved(p))) {
            break;
        }
        // The user went back (ESC at the save question, or not leaving without saving): the
        // program stays on the edit screen with the records in memory, so that they can be
        // saved another way and the program left again.
        p.shell.quit = false;
        if (saved == files::SaveOutcome::Cancelled) {
            p.con.slots[std::size_t(console::ScreenSlot::Message)] = beforeExit;
            console::RestoreScreen(p.con, console::ScreenSlot::Message);
        } else {
            views::DrawMainScreen(p);
        }
    }
    ExitPath(p);
    return 0;
}

} // namespace shell
