#include "shell/run_program.h"

#include "console/screen_writer.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "shell/command_loop.h"
#include "shell/screen_switches.h"
#include "shell/start_up.h"
#include "views/main_frame.h"

#include <cstdio>
#include <string>

namespace shell {

namespace {

constexpr const char* RescuePrefix = "RESCUE";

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
        if (!records::SaveRecords(store, records::SetPath(m, name, ".cif"),
                                  records::SaveMode::Replace) ||
            !records::SaveCodes(store, records::SetPath(m, name, ".mgr"),
                                records::SaveMode::Replace)) {
            return;
        }
        m.unsavedChanges = false;
        if (m.fileCount < records::MaxRecords) {
            m.fileCount = std::int16_t(m.fileCount + 1);
            auto& entry = m.catalogue[std::size_t(m.fileCount)];
            entry.name.Assign(name);
            entry.order.Assign(records::OrderWord(m.nameOrder));
            // Nobody can be told of a failure now; the rescued set is on disk either way.
            static_cast<void>(records::WriteCatalogue(store));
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
    SaveToRescueSet(p);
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
        if (SaveIfChanged(p)) {
            break;
        }
        // The last save failed (its box has been shown): the program stays on the edit
        // screen with the records in memory, so the user can free space and leave again.
        p.shell.quit = false;
        views::DrawMainScreen(p);
    }
    ExitPath(p);
    return 0;
}

} // namespace shell
