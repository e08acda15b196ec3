/*
 * Runs the file list: it shows the catalogue through the record table and opens, creates, deletes
 * or merges file sets, or changes the stored default file and data path. Because the list borrows
 * the record table for its names, unsaved records are written first, and leaving the list loads
 * the set named by currentFile afresh. The list actions return true once the edit screen is in
 * force and false while the list stays. Typed names pass through AskFileName, ReadName and
 * TakeName, which save work outside the list and enter new names in the catalogue. Boxes are drawn
 * over a kept screen that must be restored by hand.
 */
#include "records/file_screen.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/menu_panel.h"
#include "console/path_text.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "listview/file_limit.h"
#include "listview/record_list.h"
#include "ordering/name_order.h"
#include "platform/set_lock.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records/file_errors.h"
#include "records/record_table.h"
#include "shell/program_defaults.h"

#include <algorithm>
#include <array>
#include <optional>

namespace records {

namespace St = platform::Status;
using console::Colour;
using console::MessageText;
using platform::FileHandle;
using platform::FileStatus;

namespace {

// The field positions are absolute and are painted over a box that starts at BoxRow, so moving the
// box means moving NameRow, PathPromptRow, PathRow and CurrentPathRow with it.
constexpr int BoxRow = 10;
constexpr int NameRow = 14;
constexpr int NameColumn = 35;
constexpr int NameWidth = 8;
constexpr int PathPromptRow = 17;
constexpr int PathRow = 19;
constexpr int PathColumn = 26;
constexpr int PathWidth = 34;
constexpr int CurrentPathRow = 12;
// Sizes the local buffer in AppendInfoPages: 120 pages travel as 50, 50 and 20.
constexpr int InfoPiecePages = 50;
constexpr int CodePieceEntries = 100;
// Case spellings of one file name that a deletion removes, at most.
constexpr int SpellingsDeleted = 8;
// With at most ten probes the number appended is a single digit, 0 to 9, which keeps the stem of
// the trial name at seven characters.
constexpr int WriteProbes = 10;
// Compared with an upper-cased name, so it has to stay in capitals. MergeHighlightedFile makes
// this test; MergeFile itself does not.
constexpr const char* MergeNotAllowed = "CODEMGR";

constexpr const char* SaveTitle = "Save New File";
constexpr const char* SaveQuestion2 = " File has not been saved. Do you wish to Save this ";
constexpr const char* SaveQuestion3 = " File ?                                            ";
constexpr const char* YesNoSpaced = " ( Y / N ) ";
constexpr const char* YesNo = "( Y / N )";
constexpr const char* Overwrite2 = " This File already Exists. Do you wish to Overwrite ";
constexpr const char* Overwrite3 = " this File ?                                        ";

constexpr const char* CreateTitle = " Create New File ";
constexpr const char* Create3 = " Enter a New File Name  ";
constexpr const char* Create6 = " (ENTER) To Create the New File.           ";
constexpr const char* Create7 = " (ESC) To Quit without Creating a New File.";

constexpr const char* DeleteTitle = "Delete File";
constexpr const char* Delete2 = " Delete  -  ";

constexpr const char* MergeTitle = " Merge Files ";
constexpr const char* Itself3 = " can not be merged into itself.";
constexpr const char* Itself6 = " Move the highlight bar over the file you want to merge";
constexpr const char* Itself7Tail = " and press M.             ";
constexpr const char* Exceed2 = " The Merged File will Exceed the maximum Number of    ";
// The 40 is fixed text, while the test behind it is CodeWords::Full against MaxRecords. A change
// to one does not reach the other.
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

constexpr const char* WriteProbeStem = "TSLYWR";
constexpr const char* WriteProbeExtension = ".TMP";

std::string TrimmedEnd(std::string text)
{
    console::TrimText(text, console::TrimSides::Trailing);
    return text;
}

// Padding and case are ignored, so "abc  " matches "ABC". Two blank names match as well, which is
// how DeleteFileSet can remove an entry without a name.
bool SameName(std::string_view a, std::string_view b)
{
    return console::UpperCased(console::Trimmed(a)) == console::UpperCased(console::Trimmed(b));
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The screen before a box, kept aside as well as in the message slot: a box shown in
// between (a file error, the file limit) saves into the same slot.
class KeptScreen {
public:
    explicit KeptScreen(console::Console& con) : con_(con)
    {
        console::SaveScreen(con, console::ScreenSlot::Message);
        cells_ = con.slots[std::size_t(console::ScreenSlot::Message)];
    }
    // No destructor does this, so each way out of a function that keeps the screen has to call
    // Restore itself. The copy goes back into the slot first, because RestoreScreen reads the slot
    // and a later box may have overwritten it.
    void Restore()
    {
        con_.slots[std::size_t(console::ScreenSlot::Message)] = cells_;
        console::RestoreScreen(con_, console::ScreenSlot::Message);
    }

private:
    console::Console& con_;
    platform::CellArray cells_;
};

// Leaves the box on the screen, so the caller needs a KeptScreen around it or around its own
// caller. Callers compare with 'Y', which makes any other result a no.
char AskYesNo(console::Console& con, MessageText& text)
{
    console::MessageBox(con, text, BoxRow, console::MessageMode::NoWait);
    return console::WaitKeyIn(con, "YN"); // Esc when the input is gone: taken as no
}

void ShowNotice(console::Console& con, MessageText& text)
{
    KeptScreen kept(con);
    console::MessageBox(con, text, BoxRow, console::MessageMode::WaitForKey);
    kept.Restore();
}

// Blanks with foreground and background both white give a solid bar that marks where typing will
// appear.
void PrintWhiteField(console::Console& con, int width, int row, int column)
{
    const int white = con.C(Colour::BrightWhite);
    console::PrintAt(con, std::string(std::size_t(width), ' '), row, column, white, white);
}

void ShowDamagedEntry(console::Console& con)
{
    MessageText text;
    text.title = DamagedTitle;
    text.line[3] = Damaged3;
    text.line[4] = Damaged4;
    ShowNotice(con, text);
}

// Needed whenever the table's contents are replaced, since an old position could point past the
// end of the new list.
void ResetPositions(shell::Program& p)
{
    p.shell.list = shell::ListPosition{};
    p.shell.codes = shell::ListPosition{};
}

// The catalogue's names in the record list: slot i shows entry i, nothing else.
void FillListFromCatalogue(RecordModel& m)
{
    // A count outside 0 to MaxRecords is pulled into range before it is used as an index. Slots
    // count from 1, so with three files slots 1 to 3 get names and the rest stay blank.
    const int count = std::clamp<int>(m.fileCount, 0, MaxRecords);
    for (int s = 1; s <= MaxRecords; ++s) {
        // Blanking comes before the name, so no other field of a record loaded earlier stays
        // behind a file name.
        m.records[std::size_t(s)].Blank();
        if (s <= count) {
            m.records[std::size_t(s)].primaryName().Assign(m.catalogue[std::size_t(s)].name.View());
        }
    }
    // From here the table describes files, not records. Saving it as a file set would write file
    // names as records, which is why TakeName treats the list screen separately.
    m.recordCount = std::int16_t(count);
}

void DrawList(shell::Program& p)
{
    listview::DrawRecordList(p);
    listview::DrawBar(p);
}

// The entry under the bar; none when the list is empty.
const CatalogueEntry* Highlighted(const shell::Program& p)
{
    // The bar's index works as a catalogue index because FillListFromCatalogue puts entry i in
    // slot i. The result points into the catalogue itself, so take what is needed from it before
    // entries are removed or sorted.
    const int slot = p.shell.list.currentIndex;
    if (slot < 1 || slot > std::clamp<int>(p.model.fileCount, 0, MaxRecords)) {
        return nullptr;
    }
    return &p.model.catalogue[std::size_t(slot)];
}

// The last entry of that name (case ignored), 0 when none.
int FindEntry(const RecordModel& m, std::string_view name)
{
    int found = 0;
    const int count = std::clamp<int>(m.fileCount, 0, MaxRecords);
    for (int i = 1; i <= count; ++i) {
        if (SameName(m.catalogue[std::size_t(i)].name.View(), name)) {
            found = i;
        }
    }
    return found;
}

// The name order a file's entry gives: "last", or "first" for anything else and for a file
// without an entry.
console::ModeWord EntryOrder(const RecordModel& m, std::string_view name)
{
    const int entry = FindEntry(m, name);
    if (entry != 0 && console::Trimmed(m.catalogue[std::size_t(entry)].order.View()) == "last") {
        return "last";
    }
    return "first";
}

// Reduces the mode to the same two words that EntryOrder returns, so that ConvertNames can compare
// them directly.
console::ModeWord OrderInForce(const RecordModel& m)
{
    return m.nameOrder.Is("last") ? "last" : "first";
}

// The caller sets currentFile first, as that names the set to load. The load replaces whatever the
// table held, catalogue names included, and the positions are reset afterwards to suit the new
// contents.
void OpenCurrentFile(shell::Program& p)
{
    LoadFileSet(p);
    BlankTail(p.model);
    ResetPositions(p);
    p.shell.screenMode = "edit";
}

// One file of the four is enough. A set that has files on disk but no catalogue entry therefore
// still gets the overwrite question in TakeName.
bool SetHasFiles(shell::Program& p, const std::string& name)
{
    auto& files = p.machine.files;
    for (const char* extension : {".cif", ".mgr", ".inf", ".bak"}) {
        const std::string path = SetPath(p.model, name, extension);
        if (files.FileExists(path)) {
            return true;
        }
    }
    return false;
}

// The name typed at the prompt, upper case; empty after Esc.
std::string ReadName(console::Console& con)
{
    console::LineEditor::SetOptions(con, " ", false, false, false, false);
    console::LineEditor::SetCaseAndTab(con, true, false);
    PrintWhiteField(con, NameWidth, NameRow, NameColumn);
    std::string name;
    int exit = 0;
    // Enter on an empty field asks again with a fresh blank field; Esc is the way out without a
    // name.
    do {
        std::string text(NameWidth, ' ');
        exit = console::LineEditor::Edit(con, text, NameWidth, NameRow, NameColumn,
                                         console::CharClass::FileName);
        name = console::UpperCased(console::Trimmed(text));
    } while (name.empty() && exit != console::ExitCode::Escape);
    // Set back ahead of both returns, so the setting made for file names does not carry over to a
    // field edited later.
    console::LineEditor::SetCaseAndTab(con, false, false);
    // An unusable name gives the same empty string as Esc, so AskFileName needs one test to arrive
    // at NoName.
    if (exit == console::ExitCode::Escape || !IsUsableFileName(name)) {
        return std::string();
    }
    return name;
}

// Takes a typed name as CurrentFile, entering it in the catalogue when it is new.
NameOutcome TakeName(shell::Program& p, const std::string& name, bool forFileScreen)
{
    RecordModel& m = p.model;
    // The limit and the overwrite question both come before the first change, so a NoName result
    // leaves currentFile and the catalogue as this function found them.
    const int entry = FindEntry(m, name);
    // The limit concerns new names alone: a name already in the catalogue takes no further slot
    // and can be used even when the catalogue is full.
    if (entry == 0 && m.fileCount >= MaxRecords) {
        // Told on every screen, so that a name that saves nothing never passes in silence.
        listview::ShowFileLimitBox(p);
        return NameOutcome::NoName;
    }
    if (entry != 0 || SetHasFiles(p, name)) {
        MessageText text;
        text.title = SaveTitle;
        text.line[2] = Overwrite2;
        text.line[3] = Overwrite3;
        text.line[4] = YesNoSpaced;
        if (AskYesNo(p.con, text) != 'Y') {
            return NameOutcome::NoName;
        }
    }
    const std::string order = OrderInForce(m).Text();
    m.currentFile = name;
    if (entry == 0) {
        const int slot = m.fileCount + 1;
        m.catalogue[std::size_t(slot)].name.Assign(name);
        m.catalogue[std::size_t(slot)].order.Assign(order);
        m.fileCount = std::int16_t(slot);
        // The new entry went in behind the last one, for example in slot 5 after four files.
        // Sorting may move it, so neither slot nor entry may be used as an index from here on.
        ordering::SortCatalogue(m);
        SaveCatalogue(p);
    } else if (!forFileScreen &&
               console::Trimmed(m.catalogue[std::size_t(entry)].order.View()) != order) {
        // The table is written over the file in the order it is in, so the entry must say so.
        m.catalogue[std::size_t(entry)].order.Assign(order);
        SaveCatalogue(p);
    }
    // On the list screen the table holds catalogue names, so it is emptied instead of saved. The
    // caller then opens the new name; CreateNewFile does this through OpenCurrentFile.
    if (forFileScreen) {
        ClearTables(m);
        return NameOutcome::Named;
    }
    return SaveFileSet(p) ? NameOutcome::Saved : NameOutcome::NotSaved;
}

void ShowCreateBox(console::Console& con)
{
    MessageText text;
    text.title = CreateTitle;
    text.line[3] = Create3;
    text.line[6] = Create6;
    text.line[7] = Create7;
    console::MessageBox(con, text, BoxRow, console::MessageMode::NoWait);
    PrintWhiteField(con, NameWidth, NameRow, NameColumn);
}

// Holds the lock of the set for the time of its deletion, so that a set open in another copy
// of the program is not deleted under it. The program's own lock on it goes first.
bool LockForDeletion(shell::Program& p, const std::string& base, platform::SetLock& lock)
{
    FileStatus status = St::Ok;
    const std::string host = p.machine.files.HostPath(base + ".lck", status);
    if (status != St::Ok) {
        return true; // no path on the host: the deletions report it
    }
    // The comparison uses host paths because the lock is acquired by host path, so the program
    // path in base would not be the same form.
    if (p.model.setLock.HeldPath() == host) {
        p.model.setLock.Release();
    }
    status = lock.Acquire(host);
    if (status != St::Ok) {
        // The box names the .cif, although the call that failed was for the .lck.
        ReportFileError(p.con, base + ".cif", status, Direction::Write);
        return false;
    }
    return true;
}

// Deletes the file in every case spelling the directory holds. Returns false when a
// deletion failed (reported when asked).
bool DeleteEverySpelling(shell::Program& p, const std::string& path, bool report)
{
    // The same path is deleted again and again, each success taking one matching spelling away.
    // With two spellings present, two calls succeed and the third finds nothing, which counts as
    // done. After eight successes the loop ends without looking again.
    for (int k = 0; k < SpellingsDeleted; ++k) {
        const FileStatus status = p.machine.files.DeleteFile(path);
        if (status == St::FileNotFound || status == St::PathNotFound) {
            return true;
        }
        if (status != St::Ok) {
            if (report) {
                ReportFileError(p.con, path, status, Direction::Write);
            }
            return false;
        }
    }
    return true;
}

// The results are not used: a failure on one file shows its own box and the next file is still
// tried. The .lck goes last and without a report, at a time when the caller's lock object still
// exists.
void DeleteSetFiles(shell::Program& p, const std::string& base)
{
    for (const char* extension : {".cif", ".inf", ".mgr", ".bak"}) {
        DeleteEverySpelling(p, base + extension, true);
    }
    DeleteEverySpelling(p, base + ".lck", false);
}

// Removes every entry of that name; returns how many there were.
int RemoveEntries(RecordModel& m, std::string_view name)
{
    int count = std::clamp<int>(m.fileCount, 0, MaxRecords);
    int removed = 0;
    // Working from the end down means that whatever moves into slot i has been examined already.
    // For A, B, B, C and the name B, slot 3 goes, then slot 2, leaving a count of 2 and a result
    // of 2. The slot freed at the end is blanked each time.
    for (int i = count; i >= 1; --i) {
        if (SameName(m.catalogue[std::size_t(i)].name.View(), name)) {
            RemoveSlot(m.catalogue, i, count);
            m.catalogue[std::size_t(count)] = CatalogueEntry{};
            --count;
            ++removed;
        }
    }
    m.fileCount = std::int16_t(count);
    return removed;
}

// The code word of an entry: its last word, case as stored; a blank for an empty entry.
std::string CodeWordOf(const CodeEntry& entry)
{
    std::string text = entry.Text();
    return ordering::SplitAtLastBlank(text).lastWord;
}

// The distinct code words of code files, counted up to one more than the list holds.
struct CodeWords {
    // The extra place holds the one word too many that proves the limit is passed.
    std::array<std::string, MaxRecords + 1> word;
    int count = 0;

    // True from one word above the limit, not at it: exactly MaxRecords distinct words still fit.
    // Offer tests this first, which also keeps its write inside the array.
    bool Full() const { return count > MaxRecords; }
    void Offer(const CodeEntry& entry)
    {
        if (Full()) {
            return;
        }
        std::string w = CodeWordOf(entry);
        // Words are compared exactly as stored, so "Ab" and "AB" count as two. The blank word of
        // empty entries counts too, but once however many there are.
        if (std::find(word.begin(), word.begin() + count, w) == word.begin() + count) {
            word[std::size_t(count++)] = std::move(w);
        }
    }
};

// Offers the entries of a code file; a missing file has none. False after a failure, which
// is reported.
bool CountCodeWords(shell::Program& p, const std::string& path, CodeWords& words)
{
    auto& files = p.machine.files;
    FileHandle h = 0;
    const FileStatus opened = files.OpenFile(path, platform::Access::Read, 0, h);
    if (opened == St::FileNotFound) {
        return true;
    }
    if (opened != St::Ok) {
        ReportFileError(p.con, path, opened, Direction::Read);
        return false;
    }
    // The division drops an incomplete entry at the end of the file.
    const std::uint32_t entries = files.FileSize(h) / CodeEntryBytes;
    std::array<CodeEntry, CodePieceEntries> piece;
    FileStatus status = St::Ok;
    // For 250 entries the pieces are 100, 100 and 50. A short read still offers the whole entries
    // it brought and then ends the loop, because its status is no longer Ok. Counting also stops
    // once the words are Full, as further entries could not change the answer.
    for (std::uint32_t done = 0; done < entries && status == St::Ok && !words.Full();) {
        const std::uint32_t want = std::min<std::uint32_t>(entries - done, CodePieceEntries);
        std::uint32_t moved = 0;
        files.ReadBlock(h, piece.data(), want * CodeEntryBytes, moved, status);
        if (status != St::Ok && status != St::Short) {
            break;
        }
        const std::uint32_t got = std::min(moved, want * CodeEntryBytes) / CodeEntryBytes;
        for (std::uint32_t i = 0; i < got; ++i) {
            words.Offer(piece[i]);
        }
        done += want;
    }
    files.CloseFile(h);
    if (status != St::Ok && status != St::Short) {
        ReportFileError(p.con, path, status, Direction::Read);
        return false;
    }
    return true;
}

// Whole records in a .cif (length div 296); a missing file has none. Nullopt after a
// failure, which is reported.
std::optional<std::uint32_t> RecordsInFile(shell::Program& p, const std::string& path)
{
    auto& files = p.machine.files;
    FileHandle h = 0;
    const FileStatus opened = files.OpenFile(path, platform::Access::Read, 0, h);
    if (opened == St::FileNotFound) {
        return 0;
    }
    if (opened != St::Ok) {
        ReportFileError(p.con, path, opened, Direction::Read);
        return std::nullopt;
    }
    // With records of 296 bytes, a file of 1000 bytes counts as 3 records and the last 112 bytes
    // are ignored.
    const std::uint32_t count = files.FileSize(h) / RecordBytes;
    files.CloseFile(h);
    return count;
}

// Unknown means a file could not be read and the user has been told, so the caller refuses the
// merge without a second box.
enum class Capacity { Fits, TooManyRecords, TooManyCodes, Unknown };

// Works from the files on disk, since during the list the record table holds file names. Records
// are simply added up, whereas codes are counted by distinct word, because MergeFile removes
// duplicate codes afterwards.
Capacity MergeCapacity(shell::Program& p, const std::string& openBase, const std::string& mergeBase)
{
    const auto openRecords = RecordsInFile(p, openBase + ".cif");
    const auto mergeRecords = RecordsInFile(p, mergeBase + ".cif");
    if (!openRecords || !mergeRecords) {
        return Capacity::Unknown;
    }
    // The sum is made in 64 bits so that two large 32-bit counts cannot wrap round to a small
    // total and pass.
    if (std::uint64_t(*openRecords) + *mergeRecords > std::uint64_t(MaxRecords)) {
        return Capacity::TooManyRecords;
    }
    // One collection serves both files, so shared words count once: 30 words in the open file and
    // 15 in the other, 10 of them shared, make 35.
    CodeWords words;
    if (!CountCodeWords(p, openBase + ".mgr", words) ||
        !CountCodeWords(p, mergeBase + ".mgr", words)) {
        return Capacity::Unknown;
    }
    return words.Full() ? Capacity::TooManyCodes : Capacity::Fits;
}

void ShowMergeRefused(console::Console& con, Capacity capacity)
{
    MessageText text;
    text.title = MergeTitle;
    text.line[2] = Exceed2;
    if (capacity == Capacity::TooManyCodes) {
        text.line[3] = ExceedCodes3;
    }
    ShowNotice(con, text);
}

// Moves an open file to the end of its whole records, over a partial one left there.
FileStatus SeekWholeEnd(platform::FileService& files, FileHandle h, std::uint16_t length)
{
    const std::uint32_t whole = files.FileSize(h) / length;
    // With records of 100 bytes and a file of 250, whole is 2 and the position becomes record 3,
    // so the next write covers the 50 bytes left over. SeekRecord takes a 16-bit number; where
    // whole + 1 would not fit, the plain end is used.
    if (files.FileSize(h) % length == 0 || whole + 1 > 65535) {
        return files.SeekEnd(h);
    }
    return files.SeekRecord(h, length, std::uint16_t(whole + 1));
}

// Copies the pages of one information file to the end of another (made when missing), in
// pieces of 50 pages.
void AppendInfoPages(shell::Program& p, const std::string& from, const std::string& to)
{
    auto& files = p.machine.files;
    FileHandle in = 0;
    FileStatus status = files.OpenFile(from, platform::Access::Read, 0, in);
    if (status == St::FileNotFound) {
        return;
    }
    if (status != St::Ok) {
        ReportFileError(p.con, from, status, Direction::Read);
        return;
    }
    const std::uint32_t pages = files.FileSize(in) / InfoRecordBytes;
    // Leaving here, before the target is opened, means that a source without a whole page neither
    // creates nor touches the target.
    if (pages == 0) {
        files.CloseFile(in);
        return;
    }
    FileHandle out = 0;
    status = files.OpenFile(to, platform::Access::Write, 0, out);
    if (status == St::FileNotFound) {
        // A new file is closed and opened again for writing, so the copying below starts from the
        // same kind of handle whether the target existed or not. A failure at any of the three
        // steps lands in the shared error exit, which also closes the source.
        status = files.CreateFile(to, 0, out);
        if (status == St::Ok) {
            status = files.CloseFile(out);
        }
        if (status == St::Ok) {
            status = files.OpenFile(to, platform::Access::Write, 0, out);
        }
    }
    if (status != St::Ok) {
        files.CloseFile(in);
        ReportFileError(p.con, to, status, Direction::Write);
        return;
    }
    FileStatus written = SeekWholeEnd(files, out, InfoRecordBytes);
    FileStatus read = St::Ok;
    std::array<InfoRecord, InfoPiecePages> piece;
    for (std::uint32_t s = 0; s < pages && written == St::Ok && read == St::Ok;
         s += InfoPiecePages) {
        const std::uint32_t want = std::min<std::uint32_t>(pages - s, InfoPiecePages);
        std::uint32_t moved = 0;
        files.ReadBlock(in, piece.data(), want * InfoRecordBytes, moved, read);
        if (read != St::Ok && read != St::Short) {
            break; // a failed read says nothing of the bytes it moved
        }
        // Only whole pages are passed on, so a source cut off within a page does not leave a
        // partial page in the target. The outer min keeps the count within the buffer.
        const std::uint32_t got = std::min(moved, want * InfoRecordBytes) / InfoRecordBytes;
        if (got > 0) {
            std::uint32_t wrote = 0;
            files.WriteBlock(out, piece.data(), got * InfoRecordBytes, wrote, written);
        }
    }
    files.CloseFile(in);
    const FileStatus closed = files.CloseFile(out);
    if (read != St::Ok && read != St::Short) {
        ReportFileError(p.con, from, read, Direction::Read);
    }
    // Called without a test because the report shows nothing on success. A write error takes
    // precedence over the close error.
    ReportFileError(p.con, to, written != St::Ok ? written : closed, Direction::Write);
}

// Works on the names in the table at the moment of the call, so MergeFile runs it after loading
// the merge file and before appending.
void ConvertNames(RecordModel& m, const console::ModeWord& from, const console::ModeWord& to)
{
    if (from == to) {
        return;
    }
    if (to.Is("last")) {
        ordering::ToLastNameFirst(m);
    } else {
        ordering::ToNaturalOrder(m);
    }
}

void ClearEditBuffers(shell::Program& p)
{
    for (auto& buffer : p.editBuffers) {
        buffer.clear();
    }
}

enum class PathCheck { Accepted, NotFound, NotWritable };

// A component of dots only ("." or ".."): a data path names its directory plainly.
bool HasDotComponent(std::string_view path)
{
    // The drive prefix is cut off first, otherwise "C:.." would be seen as one component that
    // contains other characters than dots.
    if (path.size() >= 2 && path[1] == ':') {
        path.remove_prefix(2);
    }
    std::size_t start = 0;
    // For "C:\A\..\B" the parts are an empty one, "A" and then "..", which gives true. Empty parts
    // from leading, doubled or closing separators are passed over, and a name such as "A.B" is not
    // caught.
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) {
            ++end;
        }
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part.find_first_not_of('.') == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// A directory ending in a colon gets no separator, so "D:" gives "D:NAME" while "D:\DATA" gives
// "D:\DATA\NAME".
std::string JoinPath(const std::string& directory, const std::string& name)
{
    if (!directory.empty() && (IsSeparator(directory.back()) || directory.back() == ':')) {
        return directory + name;
    }
    return directory + "\\" + name;
}

// A trial file made and removed again: a directory that cannot be written in is refused
// before it becomes the data directory.
bool CanWriteIn(shell::Program& p, const std::string& directory)
{
    auto& files = p.machine.files;
    for (int k = 0; k < WriteProbes; ++k) {
        const std::string probe =
            JoinPath(directory, WriteProbeStem + std::to_string(k) + WriteProbeExtension);
        // Names already in use are skipped, because the trial file is deleted afterwards and an
        // existing file of that name would be lost.
        if (files.FileExists(probe) || files.DirectoryExists(probe)) {
            continue;
        }
        FileHandle h = 0;
        FileStatus status = files.CreateFile(probe, 0, h);
        if (status != St::Ok) {
            return false;
        }
        // The close counts as part of the trial, since a write problem may show up there. The
        // result of the deletion that follows does not affect the answer.
        status = files.CloseFile(h);
        files.DeleteFile(probe);
        return status == St::Ok;
    }
    return true; // every trial name is taken: nothing to tell by
}

PathCheck CheckDataPath(shell::Program& p, const std::string& path)
{
    auto& files = p.machine.files;
    // The tests on the text come before the disk is asked anything, and CanWriteIn comes last
    // because it creates a file. An empty path, a forbidden byte or a dot component is reported as
    // NotFound.
    if (path.empty() || console::HasForbiddenPathBytes(path) || HasDotComponent(path)) {
        return PathCheck::NotFound;
    }
    if (!files.DirectoryExists(path) || files.DiskGeometry(path).SizeBytes() < 0) {
        return PathCheck::NotFound;
    }
    return CanWriteIn(p, path) ? PathCheck::Accepted : PathCheck::NotWritable;
}

// The form kept as DataPath: no separator at the end, a drive root as its letter and colon.
std::string StoredDataPath(std::string path)
{
    // "D:\DATA\" becomes "D:\DATA" and "C:\" becomes "C:". The size test keeps a lone separator
    // from being stripped to nothing.
    while (path.size() > 1 && IsSeparator(path.back())) {
        path.pop_back();
    }
    return path;
}

} // namespace

bool ShowFileList(shell::Program& p)
{
    RecordModel& m = p.model;
    if (m.unsavedChanges.IsOn()) {
        SaveFileSet(p);
        // The flag decides, not the return value of the save. While it is still on, the function
        // leaves before the table, the panel or the mode has been touched, and the user stays with
        // the unsaved records.
        if (m.unsavedChanges.IsOn()) {
            return true; // not saved: the table must not be replaced
        }
    }
    p.shell.helpTopic = 31;
    console::MenuPanel::Show(p.con, console::Panel::FileMode);
    FillListFromCatalogue(m);
    p.shell.list = shell::ListPosition{};
    p.shell.screenMode = "file";
    DrawList(p);
    return false;
}

bool OpenHighlightedFile(shell::Program& p)
{
    const CatalogueEntry* entry = Highlighted(p);
    // An empty list has nothing to open, so this acts like leaving the list: the current file is
    // loaded again.
    if (entry == nullptr) {
        return LeaveFileList(p);
    }
    const std::string name = CatalogueName(*entry);
    if (!IsUsableFileName(name)) {
        ShowDamagedEntry(p.con);
        return false;
    }
    p.model.currentFile = console::UpperCased(name);
    OpenCurrentFile(p);
    return true;
}

bool CreateNewFile(shell::Program& p)
{
    KeptScreen kept(p.con);
    ShowCreateBox(p.con);
    // The outcome is not needed: after a new name currentFile is that name, and after Esc it is
    // still the earlier file, which is then reloaded. The mode must still be "file" during the
    // call, so that TakeName clears the tables instead of saving them.
    AskFileName(p, false);
    kept.Restore();
    OpenCurrentFile(p);
    return true;
}

bool DeleteFileSet(shell::Program& p)
{
    RecordModel& m = p.model;
    const CatalogueEntry* entry = Highlighted(p);
    if (entry == nullptr) {
        return false;
    }
    const std::string name = CatalogueName(*entry);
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
    const bool usable = IsUsableFileName(name);
    const std::string base = usable ? SetPath(m, console::UpperCased(name), "") : std::string();
    platform::SetLock lock;
    if (usable && !LockForDeletion(p, base, lock)) {
        kept.Restore();
        return false;
    }
    // Copies for undoing the removal. The catalogue is saved before any file is deleted, so if
    // that save fails the model can be put back and the set is still complete on disk.
    const auto catalogue = m.catalogue;
    const auto fileCount = m.fileCount;
    const std::string openFile = m.currentFile;
    if (!name.empty()) {
        m.currentFile = console::UpperCased(name);
    }
    RemoveEntries(m, name);
    if (!SaveCatalogue(p)) {
        m.catalogue = catalogue;
        m.fileCount = fileCount;
        m.currentFile = openFile;
        kept.Restore();
        return false;
    }
    if (usable) {
        DeleteSetFiles(p, base);
    }
    FillListFromCatalogue(m);
    // While entries remain, the first becomes the current file. When none remain, currentFile
    // keeps the name just deleted, except that a damaged entry gives back the file that was
    // current before.
    if (m.fileCount > 0) {
        m.currentFile = console::UpperCased(CatalogueName(m.catalogue[1]));
    } else if (!usable) {
        m.currentFile = openFile;
    }
    p.shell.list = shell::ListPosition{};
    // The kept screen still shows the deleted entry, so the restore comes first and the list is
    // drawn over it.
    kept.Restore();
    DrawList(p);
    return false;
}

bool MergeHighlightedFile(shell::Program& p)
{
    RecordModel& m = p.model;
    const std::string open = console::UpperCased(console::Trimmed(m.currentFile));
    const CatalogueEntry* entry = Highlighted(p);
    if (!IsUsableFileName(open) || entry == nullptr) {
        return false;
    }
    const std::string merge = console::UpperCased(CatalogueName(*entry));
    if (merge == open || merge == MergeNotAllowed) {
        MessageText text;
        text.title = MergeTitle;
        text.line[3] = " " + open + Itself3;
        text.line[6] = Itself6;
        text.line[7] = " into " + open + Itself7Tail;
        ShowNotice(p.con, text);
        return false;
    }
    if (!IsUsableFileName(merge)) {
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

    const std::string openBase = SetPath(m, open, "");
    const std::string mergeBase = SetPath(m, merge, "");
    const Capacity capacity = MergeCapacity(p, openBase, mergeBase);
    if (capacity == Capacity::TooManyRecords || capacity == Capacity::TooManyCodes) {
        ShowMergeRefused(p.con, capacity);
    }
    // Every result but Fits turns the answer into no, Unknown included.
    if (capacity != Capacity::Fits) {
        answer = 'N';
    }
    if (answer != 'Y') {
        return false;
    }
    // MergeCapacity counts a missing .cif as zero records, so its absence has to be caught here,
    // before the tables are cleared.
    if (!p.machine.files.FileExists(mergeBase + ".cif")) {
        ReportFileError(p.con, mergeBase + ".cif", St::FileNotFound, Direction::Read);
        return false;
    }
    ClearTables(m);
    // The result is not tested because MergeFile loads the open file again either way, and the
    // edit screen then has a table to show.
    MergeFile(p, merge);
    ResetPositions(p);
    p.shell.screenMode = "edit";
    return true;
}

// Uses the model's tables as working space: the merge file is loaded into them, its names are
// brought into the order in force, and they are appended to the open file's data on disk. The open
// set is then loaded again with both parts. Whatever the tables held before is lost, so a caller
// must have saved it.
bool MergeFile(shell::Program& p, const std::string& mergeName)
{
    RecordModel& m = p.model;
    const std::string open = console::UpperCased(console::Trimmed(m.currentFile));
    const std::string merge = console::UpperCased(console::Trimmed(mergeName));
    if (!IsUsableFileName(open) || !IsUsableFileName(merge)) {
        return false;
    }
    const std::string openBase = SetPath(m, open, "");
    const std::string mergeBase = SetPath(m, merge, "");
    bool merged = false;
    if (LoadRecords(p, mergeBase + ".cif") == LoadResult::Loaded) {
        const LoadResult codes = LoadCodes(p, mergeBase + ".mgr");
        if (codes == LoadResult::Missing) {
            m.codeCount = 0; // the blank code a missing file shows is not one to add
        }
        if (codes != LoadResult::Failed) {
            ConvertNames(m, EntryOrder(m, merge), OrderInForce(m));
            if (SaveRecords(p, openBase + ".cif", SaveMode::Append)) {
                // The records decide whether the merge counts as done. An error with the codes or
                // information pages after this point does not take it back.
                merged = true;
                SaveCodes(p, openBase + ".mgr", SaveMode::Append);
                AppendInfoPages(p, mergeBase + ".inf", openBase + ".inf");
            }
        }
    }
    m.currentFile = open;
    LoadFileSet(p);
    BlankTail(m);
    // The append put records and codes behind the old ones unsorted, with codes possibly present
    // twice, so order and uniqueness are restored in memory. After a load that leaves unreadSet
    // filled, the table is neither changed nor marked for saving.
    if (merged && m.unreadSet.empty()) {
        RemoveDuplicateCodes(m);
        ordering::SortRecordsByName(p);
        ordering::SortCodes(m);
        // On disk the open file holds its records followed by the merged ones, and the codes
        // of both: the next save writes the set as it is now.
        m.unsavedChanges = "on";
    }
    ClearEditBuffers(p);
    return merged;
}

bool FileDefaults(shell::Program& p)
{
    RecordModel& m = p.model;
    auto& con = p.con;
    KeptScreen kept(con);
    const CatalogueEntry* entry = Highlighted(p);
    if (entry != nullptr && IsUsableFileName(CatalogueName(*entry))) {
        MessageText text;
        text.title = DefaultTitle;
        text.line[2] = Default2 + console::UpperCased(TrimmedEnd(entry->name.Text()));
        text.line[4] = YesNo;
        if (AskYesNo(con, text) == 'Y') {
            // The highlighted name is put in currentFile just for the save and taken out again, so
            // choosing a default does not change which file is open.
            const std::string openFile = m.currentFile;
            m.currentFile = console::UpperCased(CatalogueName(*entry));
            shell::SaveProgramDefaults(p);
            m.currentFile = openFile;
        }
    }
    MessageText text;
    text.title = PathTitle;
    text.line[1] = Path1;
    text.line[4] = Path4;
    text.line[5] = Path5;
    console::MessageBox(con, text, BoxRow, console::MessageMode::NoWait);
    // Printed after the box because it lies on top of it.
    console::PrintAt(con, " " + console::UpperCased(m.dataPath) + " ", CurrentPathRow, PathColumn,
                     con.C(Colour::Black), con.C(Colour::BrightWhite));
    if (console::WaitKeyIn(con, "YN") != 'Y') {
        kept.Restore();
        return false;
    }
    console::PrintAt(con, PathPrompt, PathPromptRow, PathColumn, con.C(Colour::BrightWhite),
                     con.C(Colour::LightBlue));
    PrintWhiteField(con, PathWidth, PathRow, PathColumn);
    console::LineEditor::SetOptions(con, " ", false, false, false, false);
    std::string typed(PathWidth, ' ');
    if (console::LineEditor::Edit(con, typed, PathWidth, PathRow, PathColumn,
                                  console::CharClass::Text) == console::ExitCode::Escape) {
        kept.Restore();
        return false;
    }
    const std::string path = console::ExpandBareDrive(console::UpperCased(console::Trimmed(typed)));
    const PathCheck check = CheckDataPath(p, path);
    if (check == PathCheck::Accepted) {
        const std::string openFile = m.currentFile;
        // The stored defaults are read first, so that saving changes the path and not the other
        // stored values. The new path has to be set after the read, which could replace it, and
        // currentFile is put back because the read can change that too.
        shell::ReadProgramDefaults(p);
        m.dataPath = StoredDataPath(path);
        shell::SaveProgramDefaults(p);
        m.currentFile = openFile;
    } else {
        text.line[2] = check == PathCheck::NotWritable ? NoWrite2 : NoPath2;
        text.line[4] = NoPath4;
        text.line[5] = NoPath5;
        console::MessageBox(con, text, BoxRow, console::MessageMode::WaitForKey);
    }
    kept.Restore();
    return false;
}

bool LeaveFileList(shell::Program& p)
{
    OpenCurrentFile(p);
    return true;
}

NameOutcome AskFileName(shell::Program& p, bool withSaveQuestion)
{
    // The screen is kept here only when this function draws the box. Without the save question the
    // caller has drawn its own box and restores the screen itself.
    std::optional<KeptScreen> kept;
    if (withSaveQuestion) {
        kept.emplace(p.con);
        MessageText text;
        text.title = SaveTitle;
        text.line[2] = SaveQuestion2;
        text.line[3] = SaveQuestion3;
        text.line[4] = YesNoSpaced;
        console::MessageBox(p.con, text, BoxRow, console::MessageMode::NoWait);
    }
    const std::string name = ReadName(p.con);
    // Both conditions are needed: in the list without a question the table holds file names, while
    // with the question there are records to be saved.
    const bool forFileScreen = !withSaveQuestion && p.shell.screenMode.Is("file");
    const NameOutcome outcome =
        name.empty() ? NameOutcome::NoName : TakeName(p, name, forFileScreen);
    if (kept) {
        kept->Restore();
    }
    return outcome;
}

bool SaveSearchResult(shell::Program& p)
{
    RecordModel& m = p.model;
    KeptScreen kept(p.con);
    ShowCreateBox(p.con);
    const NameOutcome outcome = AskFileName(p, false);
    kept.Restore();
    if (outcome == NameOutcome::NotSaved) {
        // The table stays the search result of its source file.
        m.currentFile.clear();
    }
    // NoName and Named also end here; nothing was written for them, so there is no file to receive
    // information pages.
    if (outcome != NameOutcome::Saved) {
        return false;
    }
    // The pages are copied while sourceFile still names the file the search came from; setting it
    // first would make source and target the same.
    CopyInfoRecords(p, m.sourceFile, m.currentFile);
    m.sourceFile = m.currentFile;
    return true;
}

} // namespace records
