/*
 * Asks where to copy the data files, checks the answer and runs the backup one file pattern at a
 * time. The typed text passes through Destination, which normalises it, and then Refusal, which
 * returns a reason or nullptr. A reason is shown in a box and ends the attempt with false, leaving
 * the caller to decide what comes next. Nothing is copied before all the checks have passed.
 */
#include "shell/exit_backup.h"

#include "console/boxes.h"
#include "console/line_editor.h"
#include "console/path_text.h"
#include "console/screen_writer.h"
#include "platform/directory_identity.h"
#include "records/backup.h"

#include <array>
#include <string>

namespace shell {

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

// Each pattern is a separate BackupDataFiles call, made in this order.
constexpr std::array<const char*, 3> Patterns = {"*.cif", "*.mgr", "*.inf"};

// The typed text trimmed and in capitals; a drive letter alone, or with its colon, stands
// for that drive's root.
std::string Destination(std::string typed)
{
    // The edit field arrives padded with blanks: "a:" plus 32 blanks gives first 0 and last 1, so
    // "a:" is kept and becomes "A:" before the drive expansion. All-blank text finds no position,
    // and substr would throw on npos, hence the separate empty case.
    const auto first = typed.find_first_not_of(' ');
    const auto last = typed.find_last_not_of(' ');
    typed = first == std::string::npos ? std::string() : typed.substr(first, last - first + 1);
    for (char& c : typed) {
        // Only ASCII a to z change; other bytes pass through untouched.
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
    return console::ExpandBareDrive(typed);
}

const char* DriveCheckLine(int result)
{
    switch (result) {
    case 1:
        return Unreadable;
    case 2:
        return NotReady;
    case 3:
        return NotFound;
    default:
        // An unlisted result gives an empty text, not nullptr, so Refusal still counts as a
        // refusal and the box shows just the general advice.
        return "";
    }
}

// The first line of the refusal box for a destination that cannot be used; nullptr when
// the destination is accepted.
const char* Refusal(Program& p, const std::string& destination)
{
    auto& files = p.machine.files;
    // Text that cannot be a path is turned away before the file system is asked about it.
    if (destination.empty() || console::HasForbiddenPathBytes(destination)) {
        return NotFound;
    }
    // The geometry is queried only for a directory that exists; a negative size counts as an
    // unusable disk. DriveCheck then picks the wording.
    if (!files.DirectoryExists(destination) || files.DiskGeometry(destination).SizeBytes() < 0) {
        return DriveCheckLine(files.DriveCheck(destination));
    }
    // Compared before the write test, so the data directory is named as the reason even when it is
    // writable.
    if (records::ReachesDataDirectory(p, destination)) {
        return IsDataDirectory;
    }
    if (!platform::DirectoryWritable(files, destination)) {
        return NotWritable;
    }
    return nullptr;
}

void ShowRefusal(Program& p, const char* reason)
{
    console::MessageText text;
    text.line[2] = reason;
    text.line[4] = CheckName;
    text.line[5] = TryAgain;
    console::MessageBox(p.con, text, 10, console::MessageMode::WaitForKey);
}

} // namespace

bool AskBackupAndCopy(Program& p)
{
    auto& con = p.con;
    console::PrintAt(con, Prompt, PromptRow, FieldColumn, con.C(Colour::BrightWhite),
                     con.C(Colour::LightBlue));
    // Draws a solid bar of 36 cells from column 20, two wider than the 34-cell field edited on top
    // of it.
    console::PrintAt(con, std::string(FieldWidth + 2, ' '), FieldRow, FieldColumn,
                     con.C(Colour::BrightWhite), con.C(Colour::BrightWhite));
    console::LineEditor::SetOptions(con, " ", false, false, false, false);
    std::string typed(FieldWidth, ' ');
    // Only Escape cancels; any other way out of the editor accepts the text.
    if (console::LineEditor::Edit(con, typed, FieldWidth, FieldRow, FieldColumn,
                                  console::CharClass::Text) == console::ExitCode::Escape) {
        return false;
    }
    const std::string destination = Destination(typed);
    if (const char* reason = Refusal(p, destination)) {
        ShowRefusal(p, reason);
        return false;
    }
    for (const char* pattern : Patterns) {
        const records::BackupOutcome outcome = records::BackupDataFiles(p, destination, pattern);
        // The copy can still refuse after the check above has passed, and earlier patterns may
        // have been copied by then.
        if (outcome == records::BackupOutcome::Refused) {
            ShowRefusal(p, IsDataDirectory);
            return false;
        }
        if (outcome == records::BackupOutcome::Stopped) {
            // Stopping skips the remaining patterns but still returns true, so the caller sees it
            // as finished, not as a refusal.
            break;
        }
    }
    return true;
}

} // namespace shell
