#include "files/backup_dialog.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/path_text.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "platform/directory_identity.h"
#include "records/backup.h"
#include "records/file_sets.h"
#include "views/file_error_box.h"
#include "views/layout.h"

#include <array>
#include <string>

namespace files {

namespace {

using console::Colour;

constexpr const char* Prompt = "Enter Drive:\\Path to Copy Data Files to";
constexpr int PromptRow = 17;
constexpr int FieldRow = 19;
constexpr int FieldColumn = 20;
constexpr int FieldWidth = 34;

constexpr const char* Unreadable = " Unformatted or Bad Disk !";
constexpr const char* NotReady = " Disk Drive Door is Open or or Disk is not in the Drive !";
constexpr const char* NotFound = " Can not find that Drive or Path !    ";
constexpr const char* IsDataDirectory = " That is where the Data Files are !";
constexpr const char* NotWritable = " Can not write to that Drive or Path !";
constexpr const char* CheckName = " Please Check The Drive Name and Path ";
constexpr const char* TryAgain = " and try again.                       ";

constexpr std::array<const char*, 3> Patterns = {"*.cif", "*.mgr", "*.inf"};

const char* DriveCheckLine(platform::DriveState state)
{
    switch (state) {
    case platform::DriveState::Unreadable:
        return Unreadable;
    case platform::DriveState::NotReady:
        return NotReady;
    case platform::DriveState::Missing:
        return NotFound;
    case platform::DriveState::Usable:
        break;
    }
    return "";
}

// The first line of the refusal box for a destination that cannot be used; nullptr when
// the destination is accepted.
const char* Refusal(state::Program& p, const std::string& destination)
{
    auto& files = p.machine.files;
    if (destination.empty() || console::HasForbiddenPathBytes(destination)) {
        return NotFound;
    }
    if (!files.DirectoryExists(destination) || !files.DiskGeometry(destination).Ok()) {
        return DriveCheckLine(files.DriveCheck(destination));
    }
    if (records::ReachesDataDirectory(files, p.model.dataPath, destination)) {
        return IsDataDirectory;
    }
    if (!platform::DirectoryWritable(files, destination)) {
        return NotWritable;
    }
    return nullptr;
}

void ShowRefusal(state::Program& p, const char* reason)
{
    console::MessageText text;
    text.line[2] = reason;
    text.line[4] = CheckName;
    text.line[5] = TryAgain;
    console::MessageBox(p.con, text, views::BoxRow, console::MessageMode::WaitForKey);
}

constexpr const char* NoDataFiles = " No Data Files Found ! ";
constexpr const char* SavingHeadings = " Saving             File Size        Free Disk Space";
constexpr const char* DiskFull = " Disk is Full - Please Insert Another Disk.";
constexpr const char* DiskFullKeys = " Any Key to Try Again  -  ESC to End the Backup ";
constexpr std::size_t BoxWidthCells = views::BoxLineCells;
constexpr std::size_t PathTrailCells = 8;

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

// The words, a path and the blanks after it, the path shortened where even without the
// blanks the line would not fit.
std::string PathLine(const std::string& words, const std::string& path)
{
    return FitBox(views::LineWithPath(words, path) + std::string(PathTrailCells, ' '));
}

// What the copy shows: the boxes drawn over each other at the same place, the last one
// staying on the screen when the program ends.
class BackupBoxes : public records::BackupProgress {
public:
    BackupBoxes(state::Program& p, const std::string& destination)
        : p_(p), destination_(destination)
    {
    }

    void NoFilesFound() override
    {
        console::MessageText text;
        text.line[5] = NoDataFiles;
        console::MessageBox(p_.con, text, views::BoxRow, console::MessageMode::NoWait);
        p_.machine.PresentDuringPause();
        console::RestoreScreen(p_.con, console::ScreenSlot::Message);
    }

    void Saving(const std::string& name, std::int64_t sizeBytes, std::int64_t freeBytes) override
    {
        console::MessageText text;
        text.line[1] = SavingHeadings;
        text.line[3] = FitBox(console::UpperCased(name) + std::string(7, ' ') + Number(sizeBytes) +
                              std::string(11, ' ') + Number(freeBytes) + std::string(10, ' '));
        text.line[7] = PathLine(" Source ", p_.model.dataPath);
        text.line[9] = PathLine(" Destination ", destination_);
        console::MessageBox(p_.con, text, views::BoxRow, console::MessageMode::NoWait);
        // Shown while the copy runs, as the program does not wait for a key here.
        p_.machine.PresentDuringPause();
    }

    bool RetryAfterDiskFull() override
    {
        console::MessageText text;
        text.line[5] = DiskFull;
        text.line[7] = DiskFullKeys;
        console::MessageBox(p_.con, text, views::BoxRow, console::MessageMode::NoWait);
        const std::string key = console::WaitKey(p_.con);
        return !key.empty() && key != "\x1b";
    }

    // The file error box saves and restores the screen through the message slot, which still
    // holds the screen from before the exit question; that screen is kept for later.
    void CopyFailed(const std::string& path, platform::FileStatus status,
                    records::Direction direction) override
    {
        const platform::CellArray kept = p_.con.slots[std::size_t(console::ScreenSlot::Message)];
        views::ShowFileError(p_.con, path, status, direction);
        p_.con.slots[std::size_t(console::ScreenSlot::Message)] = kept;
    }

private:
    state::Program& p_;
    const std::string& destination_;
};

} // namespace

bool AskBackupAndCopy(state::Program& p)
{
    auto& con = p.con;
    console::PrintAt(con, Prompt, PromptRow, FieldColumn, con.C(Colour::BrightWhite),
                     con.C(Colour::LightBlue));
    console::PrintAt(con, std::string(FieldWidth + 2, ' '), FieldRow, FieldColumn,
                     con.C(Colour::BrightWhite), con.C(Colour::BrightWhite));
    std::string typed(FieldWidth, ' ');
    if (console::LineEditor::Edit(con, typed, FieldWidth, FieldRow, FieldColumn,
                                  console::CharClass::Text) == console::ExitCode::Escape) {
        return false;
    }
    // As typed: of two directories whose names differ only in case, the one typed.
    const std::string destination = records::TypedPath(typed, p.shell.homeDirectory);
    if (const char* reason = Refusal(p, destination)) {
        ShowRefusal(p, reason);
        return false;
    }
    BackupBoxes boxes(p, destination);
    for (const char* pattern : Patterns) {
        const records::BackupOutcome outcome = records::BackupDataFiles(
            p.machine.files, p.model.dataPath, destination, pattern, boxes);
        if (outcome == records::BackupOutcome::Refused) {
            ShowRefusal(p, IsDataDirectory);
            return false;
        }
        if (outcome == records::BackupOutcome::Stopped) {
            break;
        }
    }
    return true;
}

} // namespace files
