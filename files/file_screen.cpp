/*
 * Handles the keys of the file list. The list has no table of its own: FillListFromCatalogue
 * writes the catalogue's names into the record table, which is why ShowFileList saves the open
 * file first, and why the ways back to editing load or merge the table anew. Opening a file,
 * making one and leaving the list meet in OpenCurrentFile, which loads what currentFile names and
 * settles its recovery journal. For the handlers of keys in the list, true means that the edit
 * screen is now current, false that the list stays. A KeptScreen is made before a box is drawn.
 */
#include "files/file_screen.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/menu_panel.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "editor/open_file.h"
#include "editor/recovery_box.h"
#include "files/kept_screen.h"
#include "files/name_prompt.h"
#include "platform/set_lock.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records/file_sets.h"
#include "records/program_defaults.h"
#include "records/record_table.h"
#include "views/file_error_box.h"
#include "views/layout.h"
#include "views/main_frame.h"
#include "views/record_list.h"

#include <algorithm>
#include <functional>

namespace files {

namespace St = platform::Status;
using console::Colour;
using console::MessageText;
using records::CatalogueEntry;
using records::MaxRecords;
using records::RecordModel;

namespace {

constexpr int PathPromptRow = 17;
constexpr int PathRow = 19;
constexpr int PathColumn = 26;
constexpr int PathWidth = 34;
constexpr int CurrentPathRow = 12;
// The current data path as stored, with a blank either side, up to the box's right edge.
constexpr auto CurrentPathCells = std::size_t(views::BoxLastColumn - PathColumn + 1 - 2);
constexpr const char* MergeNotAllowed = "CODEMGR";

constexpr const char* YesNo = "( Y / N )";

constexpr const char* DeleteTitle = "Delete File";
constexpr const char* Delete2 = " Delete  -  ";

constexpr const char* MergeTitle = " Merge Files ";
constexpr const char* Itself3 = " can not be merged into itself.";
constexpr const char* Itself6 = " Move the highlight bar over the file you want to merge";
constexpr const char* Itself7Tail = " and press M.             ";
constexpr const char* Exceed2 = " The Merged File will Exceed the maximum Number of    ";
constexpr const char* ExceedCodes3 = " Quick Sort Codes (40).                               ";

constexpr const char* DefaultTitle = " Default File ";
constexpr const char* Default2 = " Change Default File to   -   ";
constexpr const char* PathTitle = " Data Drive:\\Path ";
constexpr const char* Path1 = "              Current Data Drive:\\Path is                  ";
constexpr const char* Path4 = "              Change Data Drive:\\Path                      ";
constexpr const char* Path5 = "                      ( Y / N )                            ";
constexpr const char* PathPrompt = "Enter new data drive:\\path";
constexpr const char* NoPath2 = " Can not find that Drive or Path !    ";
constexpr const char* NoWrite2 = " Can not write in that Drive or Path !";
constexpr const char* NoPath4 = " Please Check The Drive Name and Path ";
constexpr const char* NoPath5 = " and try again.                       ";

constexpr const char* DamagedTitle = " File List ";
constexpr const char* Damaged3 = " This entry is not a File Name of 1 to 8 letters   ";
constexpr const char* Damaged4 = " and digits, so it can not be used. (D) removes it.";

std::string TrimmedEnd(std::string text)
{
    console::TrimText(text, console::TrimSides::Trailing);
    return text;
}

// The box stays on the screen after the answer, so the caller has to hold a KeptScreen made before
// the call.
char AskYesNo(console::Console& con, MessageText& text)
{
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::NoWait);
    return console::WaitKeyIn(con, "YN"); // Esc when the input is gone: taken as no
}

void ShowNotice(console::Console& con, MessageText& text)
{
    KeptScreen kept(con);
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::WaitForKey);
    kept.Restore();
}

void ShowDamagedEntry(console::Console& con)
{
    MessageText text;
    text.title = DamagedTitle;
    text.line[3] = Damaged3;
    text.line[4] = Damaged4;
    ShowNotice(con, text);
}

void ShowMergeRefused(console::Console& con, records::Capacity capacity)
{
    MessageText text;
    text.title = MergeTitle;
    text.line[2] = Exceed2;
    if (capacity == records::Capacity::TooManyCodes) {
        text.line[3] = ExceedCodes3;
    }
    ShowNotice(con, text);
}

// Needed when the table gets new contents, since an index kept from the old list could lie beyond
// the end of the new one.
void ResetPositions(state::Program& p)
{
    p.shell.list = state::ListPosition{};
    p.shell.codes = state::ListPosition{};
}

// The catalogue's names in the record list: slot i shows entry i, nothing else.
void FillListFromCatalogue(RecordModel& m)
{
    // Cut to the table's slots, as the same number drives indexes into both the catalogue and the
    // records; Highlighted cuts it alike, so the bar can not reach an entry that is not listed.
    const int count = std::clamp<int>(m.fileCount, 0, MaxRecords);
    for (int s = 1; s <= MaxRecords; ++s) {
        // Slots beyond the count are blanked too: a shorter catalogue would otherwise leave
        // records or names of the earlier contents standing.
        m.records[std::size_t(s)].Blank();
        if (s <= count) {
            m.records[std::size_t(s)].PrimaryNameText().Assign(
                m.catalogue[std::size_t(s)].name.View());
        }
    }
    m.recordCount = std::int16_t(count);
}

void DrawList(state::Program& p)
{
    views::DrawRecordList(p);
    views::DrawBar(p);
}

// The entry under the bar; none when the list is empty.
const CatalogueEntry* Highlighted(const state::Program& p)
{
    // Slots start at 1, and 0 or less means no entry. The pointer leads into the model's
    // catalogue, so callers copy the name before anything that changes the catalogue, as
    // DeleteFileSet does before DeleteSet.
    const int slot = p.shell.list.currentIndex;
    if (slot < 1 || slot > std::clamp<int>(p.model.fileCount, 0, MaxRecords)) {
        return nullptr;
    }
    return &p.model.catalogue[std::size_t(slot)];
}

// One item of the defaults file changed, the others as the file holds them now (where it
// cannot be read: no default file, this run's data path and start count); a failed write is
// shown.
void ChangeDefaults(state::Program& p, const std::function<void(records::ProgramDefaults&)>& change)
{
    const records::ProgramDefaults current{"", p.model.dataPath, p.shell.startCount};
    records::ProgramDefaults written;
    const platform::FileStatus status =
        records::ChangeProgramDefaults(p.machine.files, p.machine.clock, current, change, written);
    if (status == St::Ok) {
        // Taken back from what was written, as the file may hold another start count than this
        // run. After a failure the run keeps its own.
        p.shell.startCount = written.startCount;
    } else {
        views::ShowFileError(p.con, records::DefaultsFileName, status, records::Direction::Write);
    }
}

// Loads CurrentFile for the edit screen, with the question its recovery journal raises, if it
// has one. False after ESC there: no file is open, CurrentFile names `previous` again (the file
// open before, saved on the way in), and the file screen shows the catalogue as before.
bool OpenCurrentFile(state::Program& p, const std::string& previous)
{
    editor::LoadOpenFile(p);
    if (editor::OfferRecovery(p) == editor::RecoveryAnswer::Closed) {
        // Closing empties both the name and the table, so previous and the catalogue's names go in
        // after it. The bar's position is not reset on this path and stays where it was.
        editor::CloseOpenFile(p);
        p.model.currentFile = previous;
        FillListFromCatalogue(p.model);
        DrawList(p);
        return false;
    }
    ResetPositions(p);
    p.shell.screen = state::Screen::Edit;
    return true;
}

} // namespace

bool ShowFileList(state::Program& p)
{
    RecordModel& m = p.model;
    // Saving comes first because FillListFromCatalogue below overwrites the records. When it does
    // not go through, the catalogue is not read and the screen setting is unchanged.
    if (m.unsavedChanges && !GoesOn(SaveOpenFile(p))) {
        return true; // not saved: the table must not be replaced
    }
    views::ShowPlace(p, console::Panel::FileMode);
    // Another copy of the program may have changed the catalogue since it was read.
    records::RefreshCatalogue(p.Store());
    FillListFromCatalogue(m);
    p.shell.list = state::ListPosition{};
    p.shell.screen = state::Screen::File;
    DrawList(p);
    return false;
}

bool OpenHighlightedFile(state::Program& p)
{
    const CatalogueEntry* entry = Highlighted(p);
    if (entry == nullptr) {
        return LeaveFileList(p);
    }
    const std::string name = records::CatalogueName(*entry);
    if (!records::IsUsableFileName(name)) {
        ShowDamagedEntry(p.con);
        return false;
    }
    const std::string previous = p.model.currentFile;
    p.model.currentFile = console::UpperCased(name);
    return OpenCurrentFile(p, previous);
}

bool CreateNewFile(state::Program& p)
{
    // Copied before the prompt: afterwards currentFile is the name to open, and this one goes back
    // in if the recovery question is answered with ESC.
    const std::string previous = p.model.currentFile;
    KeptScreen kept(p.con);
    ShowCreateBox(p.con);
    AskFileName(p, NameFor::NewFile);
    kept.Restore();
    return OpenCurrentFile(p, previous);
}

// Stays in the file list whatever happens, so the result is false on each path. The order is
// question, lock, deletion, then the list: a refusal at one of the first three leaves the
// catalogue, the table and currentFile as they were.
bool DeleteFileSet(state::Program& p)
{
    RecordModel& m = p.model;
    const auto store = p.Store();
    const CatalogueEntry* entry = Highlighted(p);
    if (entry == nullptr) {
        return false;
    }
    const std::string name = records::CatalogueName(*entry);
    KeptScreen kept(p.con);
    MessageText text;
    text.title = DeleteTitle;
    text.line[2] = Delete2 + console::UpperCased(TrimmedEnd(entry->name.Text()));
    text.line[4] = YesNo;
    if (AskYesNo(p.con, text) != 'Y') {
        kept.Restore();
        return false;
    }
    // A damaged entry names no files: only the entry goes.
    const bool usable = records::IsUsableFileName(name);
    // Left empty for a damaged entry, whose name must not be made into a path; the lock is then
    // not asked for either.
    const std::string base =
        usable ? records::SetPath(m, console::UpperCased(name), "") : std::string();
    // Declared outside the test so that it lives until the function returns: the set stays locked
    // while DeleteSet works.
    platform::SetLock lock;
    if (usable && !records::LockForDeletion(store, base, lock)) {
        kept.Restore();
        return false;
    }
    // The files and the entry go in one commit; a failure (told) leaves both.
    if (!records::DeleteSet(store, name)) {
        kept.Restore();
        return false;
    }
    FillListFromCatalogue(m);
    // currentFile moves to the first entry left, whichever one was deleted: of A, B and C,
    // deleting B gives A. When the list is now empty it takes the deleted name, or stays as it was
    // if that entry was damaged.
    if (m.fileCount > 0) {
        m.currentFile = console::UpperCased(records::CatalogueName(m.catalogue[1]));
    } else if (usable) {
        m.currentFile = console::UpperCased(name);
    }
    p.shell.list = state::ListPosition{};
    // Restored before drawing: the kept screen still shows the deleted entry and would cover the
    // new list.
    kept.Restore();
    DrawList(p);
    return false;
}

bool MergeHighlightedFile(state::Program& p)
{
    RecordModel& m = p.model;
    const auto store = p.Store();
    const std::string open = console::UpperCased(console::Trimmed(m.currentFile));
    const CatalogueEntry* entry = Highlighted(p);
    if (!records::IsUsableFileName(open) || entry == nullptr) {
        return false;
    }
    const std::string merge = console::UpperCased(records::CatalogueName(*entry));
    if (merge == open || merge == MergeNotAllowed) {
        MessageText text;
        text.title = MergeTitle;
        text.line[3] = " " + open + Itself3;
        text.line[6] = Itself6;
        text.line[7] = " into " + open + Itself7Tail;
        ShowNotice(p.con, text);
        return false;
    }
    if (!records::IsUsableFileName(merge)) {
        ShowDamagedEntry(p.con);
        return false;
    }
    KeptScreen kept(p.con);
    MessageText text;
    text.title = MergeTitle;
    text.line[4] = " Merge " + merge + " into " + open + " ?";
    text.line[6] = YesNo;
    char answer = AskYesNo(p.con, text);
    kept.Restore();

    const std::string openBase = records::SetPath(m, open, "");
    const std::string mergeBase = records::SetPath(m, merge, "");
    const records::Capacity capacity = records::MergeCapacity(store, openBase, mergeBase);
    if (capacity == records::Capacity::TooManyRecords ||
        capacity == records::Capacity::TooManyCodes) {
        ShowMergeRefused(p.con, capacity);
    }
    // Besides the two limits this also covers a capacity that could not be settled either way;
    // merging goes on with Fits alone, whatever the answer was.
    if (capacity != records::Capacity::Fits) {
        answer = 'N';
    }
    if (answer != 'Y') {
        return false;
    }
    // The last way out that leaves the list whole: tested before ClearTables, as after it the
    // catalogue's names are gone from the table and the function can only go on to the edit
    // screen.
    if (!p.machine.files.FileExists(mergeBase + ".cif")) {
        records::ReportFailure(store, mergeBase + ".cif", St::FileNotFound,
                               records::Direction::Read);
        return false;
    }
    // Up to here the table holds the catalogue's names, which must go before the merge or they
    // would stand among the records. currentFile is not reassigned here, so it goes on naming the
    // file that was merged into.
    records::ClearTables(m);
    records::MergeFile(store, merge);
    state::ClearEditBuffers(p);
    ResetPositions(p);
    p.shell.screen = state::Screen::Edit;
    return true;
}

bool FileDefaults(state::Program& p)
{
    RecordModel& m = p.model;
    auto& con = p.con;
    KeptScreen kept(con);
    // Two separate questions follow: the default file, asked only when the bar is on a usable
    // entry, then the data path. An N to the first, or a failed write, still leads to the second.
    const CatalogueEntry* entry = Highlighted(p);
    if (entry != nullptr && records::IsUsableFileName(records::CatalogueName(*entry))) {
        MessageText text;
        text.title = DefaultTitle;
        text.line[2] = Default2 + console::UpperCased(TrimmedEnd(entry->name.Text()));
        text.line[4] = YesNo;
        if (AskYesNo(con, text) == 'Y') {
            const std::string name = console::UpperCased(records::CatalogueName(*entry));
            ChangeDefaults(p, [&name](records::ProgramDefaults& d) { d.defaultFile = name; });
        }
    }
    MessageText text;
    text.title = PathTitle;
    text.line[1] = Path1;
    text.line[4] = Path4;
    text.line[5] = Path5;
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::NoWait);
    // Drawn after the box, whose own lines would otherwise cover it; the path is shortened to fit
    // between its two blanks.
    console::PrintAt(con, " " + views::ShortenedPath(m.dataPath, CurrentPathCells) + " ",
                     CurrentPathRow, PathColumn, con.C(Colour::Black), con.C(Colour::BrightWhite));
    if (console::WaitKeyIn(con, "YN") != 'Y') {
        kept.Restore();
        return false;
    }
    std::string path;
    if (AskDataDirectory(p, path)) {
        // The defaults file keeps its default file name; only the data path changes. It serves
        // this run even when it cannot be remembered.
        m.dataPath = path;
        ChangeDefaults(p, [&m](records::ProgramDefaults& d) { d.dataPath = m.dataPath; });
    }
    kept.Restore();
    return false;
}

bool AskDataDirectory(state::Program& p, std::string& path)
{
    auto& con = p.con;
    // Emptied first, so that a false result leaves no path behind for the caller.
    path.clear();
    console::PrintAt(con, PathPrompt, PathPromptRow, PathColumn, con.C(Colour::BrightWhite),
                     con.C(Colour::LightBlue));
    console::PrintWhiteField(con, PathWidth, PathRow, PathColumn);
    std::string typed(PathWidth, ' ');
    if (console::LineEditor::Edit(con, typed, PathWidth, PathRow, PathColumn,
                                  console::CharClass::Text) == console::ExitCode::Escape) {
        return false;
    }
    const std::string given = records::TypedPath(typed, p.shell.homeDirectory);
    const records::PathCheck check = records::CheckDataPath(p.machine.files, given);
    if (check == records::PathCheck::Accepted) {
        path = records::StoredDataPath(given);
        return true;
    }
    MessageText text;
    text.line[2] = check == records::PathCheck::NotWritable ? NoWrite2 : NoPath2;
    text.line[4] = NoPath4;
    text.line[5] = NoPath5;
    // Neither the prompt nor this box is taken off the screen here: the KeptScreen in FileDefaults
    // does that.
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::WaitForKey);
    return false;
}

bool LeaveFileList(state::Program& p)
{
    return OpenCurrentFile(p, p.model.currentFile);
}

} // namespace files
