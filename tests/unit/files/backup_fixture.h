// A program on the headless machine for the backup: drive C: is the rig's temporary directory
// (the program's own files in C:\PROG, the working directory, and the data files in
// C:\DATA), drive D: is a folder of its own below it, and drive E: is mapped to a directory
// that does not exist. The file service talks to the disk through the fault seam; the free
// space it reports is fixed, so the numbers in the boxes are known. Every frame the program
// presents is kept, so a box that is up only for an instant is still seen.
#pragma once

#include "console/screen_writer.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "state/program.h"
#include "support/backup_data.h"
#include "support/rig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace backuptest {

namespace fs = std::filesystem;

class RecordingDisplay : public platform::HeadlessDisplay {
public:
    void Present(const platform::VideoState& video, bool urgent) override
    {
        HeadlessDisplay::Present(video, urgent);
        frames.push_back(video.cells);
    }
    std::vector<platform::CellArray> frames;
};

// What the rig is made on: the fault seam (with the data files and the free space) and the
// display that keeps every frame.
struct BackupDevices : testsupport::BackupData {
    RecordingDisplay recorder;

    testsupport::RigOptions Options()
    {
        testsupport::RigOptions options;
        options.workingSubdirectory = "PROG";
        options.io = io;
        options.extraDrives = {{'D', "DDRIVE"}, {'E', "!NO-SUCH-DISK"}};
        options.display = &recorder;
        return options;
    }
};

// The characters of one row of the cells.
inline std::string RowOf(const platform::CellArray& cells, int row)
{
    std::string out;
    for (int c = 0; c < platform::ScreenColumns; ++c) {
        out += char(cells[std::size_t((row - 1) * platform::ScreenColumns + c)].ch);
    }
    return out;
}

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class BackupTest : public ::testing::Test, protected BackupDevices, protected testsupport::Rig {
protected:
    BackupTest() : Rig(Options()), cDrive(dir.path()), dDrive(dir.path() / "DDRIVE")
    {
        fs::create_directories(cDrive / "DATA");
        program->model.dataPath = "C:\\DATA";
        // What the exit question saved: the main screen.
        console::PrintAt(program->con, "MAIN SCREEN", 1, 1, 15, 1);
        console::SaveScreen(program->con, console::ScreenSlot::Message);
    }

    fs::path DataDirectory() const override { return cDrive / "DATA"; }

    std::string Row(int row) const { return RowOf(machine->video.cells, row); }

    // Whether any frame presented from `firstFrame` on shows the text on the row.
    bool Shown(std::size_t firstFrame, int row, const std::string& text) const
    {
        for (std::size_t k = firstFrame; k < recorder.frames.size(); ++k) {
            if (Contains(RowOf(recorder.frames[k], row), text)) {
                return true;
            }
        }
        return false;
    }

    // Host paths of the roots of drives C: and D:.
    const fs::path cDrive;
    const fs::path dDrive;
};

} // namespace backuptest
