#include "records/backup.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/path_text.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "platform/directory_identity.h"
#include "records/file_errors.h"

#include <cstdint>

namespace records {

namespace {

constexpr int BoxRow = 10;
// Interior columns 10..70 of a message box.
constexpr std::size_t BoxWidthCells = 61;

constexpr const char* NoDataFiles = " No Data Files Found ! ";
constexpr const char* SavingHeadings = " Saving             File Size        Free Disk Space";
constexpr const char* DiskFull = " Disk is Full - Please Insert Another Disk.";
constexpr const char* DiskFullKeys = " Any Key to Try Again  -  ESC to End the Backup ";

// A number in decimal, with a leading blank when it is not negative.
std::string Number(std::int64_t n)
{
    return (n >= 0 ? " " : "") + std::to_string(n);
}

// The blanks at the end of a line only erase what an earlier, longer line left; they go
// where the line would otherwise run over the frame of the box.
std::string FitBox(std::string line)
{
    while (line.size() > BoxWidthCells && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

void ShowSaving(shell::Program& p, const std::string& destination, const std::string& name,
                std::int64_t sizeBytes, std::int64_t freeBytes)
{
    console::MessageText text;
    text.line[1] = SavingHeadings;
    text.line[3] = FitBox(console::UpperCased(name) + std::string(7, ' ') + Number(sizeBytes) +
                          std::string(11, ' ') + Number(freeBytes) + std::string(10, ' '));
    text.line[7] = FitBox(" Source " + p.model.dataPath + std::string(8, ' '));
    text.line[9] = FitBox(" Destination " + destination + std::string(8, ' '));
    console::MessageBox(p.con, text, BoxRow, console::MessageMode::NoWait);
    // Shown while the copy runs, as the program does not wait for a key here.
    p.machine.PresentDuringPause();
}

// True when the user asks to try again, false when the backup ends.
bool AskAfterDiskFull(shell::Program& p)
{
    console::MessageText text;
    text.line[5] = DiskFull;
    text.line[7] = DiskFullKeys;
    console::MessageBox(p.con, text, BoxRow, console::MessageMode::NoWait);
    const std::string key = console::WaitKey(p.con);
    return !key.empty() && key != "\x1b";
}

// The file error box saves and restores the screen through ScreenSlot::Message, which still
// holds the screen from before the exit question; that screen is kept for later.
void ReportCopyFailure(shell::Program& p, const std::string& source, const std::string& target,
                       platform::FileStatus status)
{
    const platform::CellArray kept = p.con.slots[std::size_t(console::ScreenSlot::Message)];
    if (p.machine.files.FileExists(source)) {
        ReportFileError(p.con, target, status, Direction::Write);
    } else {
        ReportFileError(p.con, source, status, Direction::Read);
    }
    p.con.slots[std::size_t(console::ScreenSlot::Message)] = kept;
}

} // namespace

bool ReachesDataDirectory(const shell::Program& p, const std::string& destination)
{
    return platform::SameDirectory(p.machine.files, p.model.dataPath + "\\", destination);
}

std::string BackupTarget(const std::string& destination, const std::string& name)
{
    return console::IsDriveRoot(destination) ? destination + name : destination + "\\" + name;
}

BackupOutcome BackupDataFiles(shell::Program& p, const std::string& destination,
                              const std::string& pattern)
{
    auto& files = p.machine.files;
    // Decided before anything is created: a copy onto the data directory could only damage
    // the data files.
    if (ReachesDataDirectory(p, destination)) {
        return BackupOutcome::Refused;
    }
    if (files.FindFirst(p.model.dataPath + "\\" + pattern, 0) != platform::Status::Ok) {
        console::MessageText text;
        text.line[5] = NoDataFiles;
        console::MessageBox(p.con, text, BoxRow, console::MessageMode::NoWait);
        p.machine.PresentDuringPause();
        console::RestoreScreen(p.con, console::ScreenSlot::Message);
        return BackupOutcome::Finished;
    }
    do {
        // The entry is copied: the file error box below may use the file service.
        const platform::FoundEntry found = files.Found();
        const auto sizeBytes = std::int64_t(found.size);
        for (;;) {
            const std::int64_t freeBytes = files.DiskFreeBytes(destination);
            ShowSaving(p, destination, found.name, sizeBytes, freeBytes);
            if (sizeBytes <= freeBytes) {
                break;
            }
            if (!AskAfterDiskFull(p)) {
                return BackupOutcome::Stopped;
            }
        }
        const std::string source = p.model.dataPath + "\\" + found.name;
        const std::string target = BackupTarget(destination, found.name);
        const platform::FileStatus status = files.CopyFile(source, target);
        if (status != platform::Status::Ok) {
            ReportCopyFailure(p, source, target, status);
        }
    } while (files.FindNext() == platform::Status::Ok);
    return BackupOutcome::Finished;
}

} // namespace records
