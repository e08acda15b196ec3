#include "shell/run_program.h"

#include "console/screen_writer.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "shell/command_loop.h"
#include "shell/start_up.h"

#include <cstdio>
#include <string>

namespace shell {

namespace {

constexpr const char* RescuePrefix = "RESCUE";

// Records of a set without a name cannot be saved without asking for one; when nobody can be
// asked they go into the first free set RESCUE01..RESCUE99 of the data directory, with a
// catalogue entry so the file screen lists it.
void SaveToRescueSet(Program& p)
{
    auto& m = p.model;
    auto& files = p.machine.files;
    for (int n = 1; n <= 99; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%02d", RescuePrefix, n);
        if (files.FileExists(records::SetPath(m, name, ".cif"))) {
            continue;
        }
        if (!records::SaveRecords(p, records::SetPath(m, name, ".cif"),
                                  records::SaveMode::Replace) ||
            !records::SaveCodes(p, records::SetPath(m, name, ".mgr"), records::SaveMode::Replace)) {
            return;
        }
        m.unsavedChanges = "off";
        if (m.fileCount < records::MaxRecords) {
            m.fileCount = std::int16_t(m.fileCount + 1);
            auto& entry = m.catalogue[std::size_t(m.fileCount)];
            entry.name.Assign(name);
            entry.order.Assign(m.nameOrder.IsEmpty() ? "first" : m.nameOrder.Text());
            const std::string open = m.currentFile;
            m.currentFile = name; // the catalogue is written only while a file is named
            records::SaveCatalogue(p);
            m.currentFile = open;
        }
        return;
    }
}

// The terminal is gone: save what the edit screen holds, without any question.
void SaveOnHangUp(Program& p)
{
    auto& m = p.model;
    if (!m.unsavedChanges.IsOn() || !p.shell.screenMode.Is("edit")) {
        // Other screens hold a search result or the catalogue: the open file was saved when
        // the edit screen was left.
        return;
    }
    if (!m.currentFile.empty() && records::SaveFileSet(p)) {
        return;
    }
    SaveToRescueSet(p);
}

} // namespace

int RunProgram(Program& p)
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
        p.shell.loopState = "ok";
        DrawMainScreen(p);
    }
    ExitPath(p);
    return 0;
}

} // namespace shell
