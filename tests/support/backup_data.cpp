/*
 * Fills a data directory with files of known size, content and age, and fixes the free space the
 * host reports, so that tests can compare a backup with exact figures. The directory comes from
 * the derived class, while the free space goes through the hook of the shared FaultyIo object. A
 * snapshot taken before and after an operation shows whether the source files were touched.
 */
#include "support/backup_data.h"

#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

// DataDirectory must not be called from here: the derived part that supplies it does not exist
// yet.
BackupData::BackupData()
{
    SetFreeBytes(FreeBytes);
}

BackupData::~BackupData() = default;

void BackupData::SetFreeBytes(std::int64_t bytes)
{
    // With units of one byte the unit counts are byte counts: 4096000 gives that much free on a
    // disk of 8192000. A negative value would turn into a huge unsigned one.
    io->fsInfo = [bytes](platform::HostFsInfo& info) {
        info.fragmentBytes = 1;
        info.availableUnits = std::uint64_t(bytes);
        info.totalUnits = std::uint64_t(bytes) * 2;
    };
}

void BackupData::WriteData(const std::string& name, const std::string& bytes) const
{
    const fs::path p = DataDirectory() / name;
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, before the stamp is set; a
    // later flush would renew the stamp.
    std::ofstream(p, std::ios::binary) << bytes;
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));
}

// Each file has its own fill letter, so mixed-up copies show. The six set files hold 4286 bytes
// together.
void BackupData::WriteTwoSets() const
{
    WriteData("ANN.CIF", std::string(296 * 3, 'a'));
    WriteData("ANN.MGR", std::string(37 * 2, 'm'));
    WriteData("ANN.INF", std::string(997, 'i'));
    WriteData("BOB.CIF", std::string(296, 'b'));
    WriteData("BOB.MGR", std::string(37, 'n'));
    WriteData("BOB.INF", std::string(997 * 2, 'j'));
    WriteData("ANN.BAK", "left from a rebuild");
    WriteData("README.TXT", "not a data file");
    // Recovery journals: the changes never saved are no data file to back up.
    WriteData("ANN.jnl", "changes never saved");
    WriteData("BOB.jnl.old", "a journal kept aside");
    WriteData("UNNAMED~.jnl", "a list without a name");
}

std::string BackupData::ReadHost(const fs::path& path)
{
    return ReadHostFile(path);
}

std::string BackupData::Listing(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(directory)) {
        names.push_back(e.path().filename().string());
    }
    // A directory is read in no particular order.
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names) {
        out += n + "\n";
    }
    return out;
}

std::string BackupData::DataSnapshot() const
{
    std::string out;
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(DataDirectory())) {
        paths.push_back(e.path());
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        out += path.filename().string() + " ";
        if (fs::is_regular_file(path)) {
            // The stamp reveals a file rewritten with the same bytes. A subdirectory adds only its
            // name.
            out += ReadHost(path) + " " +
                   std::to_string(fs::last_write_time(path).time_since_epoch().count());
        }
        out += "\n";
    }
    return out;
}

} // namespace testsupport
