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
#include "support/faulty_io.h"
#include "support/rig.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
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

// What the rig is made on: the fault seam and the display that keeps every frame.
struct BackupDevices {
    std::shared_ptr<testsupport::FaultyIo> io = std::make_shared<testsupport::FaultyIo>();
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
    static constexpr std::int64_t FreeBytes = 4096000;

    BackupTest() : Rig(Options()), cDrive(dir.path()), dDrive(dir.path() / "DDRIVE")
    {
        fs::create_directories(cDrive / "DATA");
        SetFreeBytes(FreeBytes);
        program->model.dataPath = "C:\\DATA";
        // What the exit question saved: the main screen.
        console::PrintAt(program->con, "MAIN SCREEN", 1, 1, 15, 1);
        console::SaveScreen(program->con, console::ScreenSlot::Message);
    }

    // Free bytes (and size) of every file system as the service sees it.
    void SetFreeBytes(std::int64_t bytes)
    {
        io->fsInfo = [bytes](platform::HostFsInfo& info) {
            info.fragmentBytes = 1;
            info.availableUnits = std::uint64_t(bytes);
            info.totalUnits = std::uint64_t(bytes) * 2;
        };
    }

    // Writes a data file into C:\DATA with a stamp of its own, so a copy's stamp can be told
    // apart from the time of the copy.
    void WriteData(const std::string& name, const std::string& bytes)
    {
        fs::path p = dir.Write("DATA/" + name, bytes);
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));
    }

    // Two sets and a leftover .bak, plus a file of another kind.
    void WriteTwoSets()
    {
        WriteData("ANN.CIF", std::string(296 * 3, 'a'));
        WriteData("ANN.MGR", std::string(37 * 2, 'm'));
        WriteData("ANN.INF", std::string(997, 'i'));
        WriteData("BOB.CIF", std::string(296, 'b'));
        WriteData("BOB.MGR", std::string(37, 'n'));
        WriteData("BOB.INF", std::string(997 * 2, 'j'));
        WriteData("ANN.BAK", "left from a rebuild");
        WriteData("README.TXT", "not a data file");
    }

    static std::string ReadHost(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The sorted names in a directory, one per line.
    static std::string Listing(const fs::path& directory)
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(directory)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        std::string out;
        for (const auto& n : names) {
            out += n + "\n";
        }
        return out;
    }

    // Every file of C:\DATA with its bytes and stamp, to show that nothing changed.
    std::string DataSnapshot() const
    {
        std::string out;
        std::vector<fs::path> paths;
        for (const auto& e : fs::directory_iterator(cDrive / "DATA")) {
            paths.push_back(e.path());
        }
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths) {
            out += path.filename().string() + " ";
            if (fs::is_regular_file(path)) {
                out += ReadHost(path) + " " +
                       std::to_string(fs::last_write_time(path).time_since_epoch().count());
            }
            out += "\n";
        }
        return out;
    }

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
