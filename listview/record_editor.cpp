/*
 * Edits, adds, copies and deletes records of the table in memory, together with the information
 * page a record may have. The add, edit and copy functions fill the edit buffers, run
 * RunRecordEditor, and only on a saved result move the buffers into a slot and sort. The screen
 * mode decides what that one loop edits: record fields, address fields or page lines. Pages are
 * found by a key built from the stored record, so an old key must be taken before new fields are
 * stored. The current index of the list is shared by nearly all of this and is put back before the
 * list is redrawn.
 */
#include "listview/record_editor.h"

#include "codes/code_list.h"
#include "codes/info_panel.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/menu_panel.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "listview/file_limit.h"
#include "listview/record_detail.h"
#include "listview/record_list.h"
#include "ordering/name_order.h"
#include "platform/keyboard.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "shell/main_screen.h"

#include <algorithm>
#include <string>
#include <utility>

namespace listview {

using console::Colour;
using records::FieldWidth;
using records::MaxRecords;

namespace {

constexpr int EditorHelpTopic = 16;
constexpr int EditScreenHelpTopic = 4;
constexpr int FoundEntryHelpTopic = 26;
constexpr int InfoLineWidth = 79;
constexpr int TabStep = 5;
constexpr int LastTabPosition = 75;

constexpr const char* DeleteTitle = "Delete Record";
constexpr const char* DeleteLinePrefix = " Delete  -  ";
constexpr const char* YesNoLine = "( Y / N )";
constexpr const char* EditQuestion = "Edit      (Y/N) ? ";

enum class Variant { Record, Address, InfoPage };

// Modes other than "info" and "print" edit the record fields. Callers that switch between fields
// and page therefore set the screen mode before RunRecordEditor, which reads it once at its start,
// while EditOneField reads it again for each field.
Variant VariantOf(const shell::Program& p)
{
    if (p.shell.screenMode.Is("info")) {
        return Variant::InfoPage;
    }
    if (p.shell.screenMode.Is("print")) {
        return Variant::Address;
    }
    return Variant::Record;
}

int LastFieldOf(Variant v)
{
    switch (v) {
    // An address is the first five fields of a record. EditOneField tests for the same 5 when it
    // decides whether Enter finishes the edit, so the two must change together.
    case Variant::Address:
        return 5;
    case Variant::InfoPage:
        return records::InfoLineCount;
    case Variant::Record:
        break;
    }
    return records::FieldCount;
}

std::string TrimmedRight(std::string_view text)
{
    // TrimText's result serves as the length to cut to, and only the trailing side is asked for,
    // so the indent of a page line is kept.
    std::string out(text);
    out.resize(console::TrimText(out, console::TrimSides::Trailing));
    return out;
}

// The bound is MaxRecords and not the record count, so a blank slot below the last record passes
// too.
bool InTable(int slot)
{
    return slot >= 1 && slot <= MaxRecords;
}

// The slot number is used as the index without a check; a caller must have it within 1 to
// MaxRecords first.
records::ContactRecord& SlotRecord(shell::Program& p, int slot)
{
    return p.model.records[std::size_t(slot)];
}

bool LastNameFirst(const shell::Program& p)
{
    return p.model.nameOrder.Is("last");
}

void ShowEditorMenu(shell::Program& p)
{
    console::MenuPanel::Show(p.con, console::Panel::Editor, shell::CurrentPanelConditions(p));
}

void ShowMainMenu(shell::Program& p)
{
    console::MenuPanel::Show(p.con, console::Panel::Main, shell::CurrentPanelConditions(p));
}

// The code panel is not built yet; until it is, TAB in a field picks no code and the field
// keeps its text.
void RunCodePanelFromEditor(shell::Program& p)
{
    p.shell.pickedCode.clear();
}

// The manual viewer is not built yet; until it is, F1 in a field does nothing.
void OpenManualFromEditor(shell::Program& /*p*/) {}

// TAB in the record variant: the code picked in the code panel is added to field f.
void InsertCode(shell::Program& p, int f)
{
    p.shell.codeListFromList = "off";
    p.shell.codeListOpen = "on";
    codes::ShowCodeList(p);
    shell::DrawHeader(p);
    RunCodePanelFromEditor(p);
    p.shell.helpTopic = EditorHelpTopic;
    p.shell.codeListOpen = "off";
    const int slot = p.shell.list.currentIndex;
    if (InTable(slot) && records::IsInfoEntry(SlotRecord(p, slot))) {
        DrawInfoLines(p);
        ShowInfoKeyRow(p);
    }
    ShowEditorMenu(p);
    std::string& buffer = p.editBuffers[std::size_t(f)];
    buffer = console::Trimmed(buffer) + " " + p.shell.pickedCode;
    // The picked code stands at the end of the joined text, so in a nearly full field it is the
    // code that gets cut.
    if (buffer.size() > std::size_t(FieldWidth)) {
        buffer.resize(std::size_t(FieldWidth));
    }
}

// The buffer holds the page that belongs to slot's key: its own page on disk when it has
// one, else the page of the copy source when that has one, else blank lines.
void LoadPageForEditing(shell::Program& p, int slot, int copySource)
{
    const std::string& setName = p.model.currentFile;
    if (int own = FindInfoPage(p, records::InfoKeyOf(p, slot)); own != 0) {
        ReadInfoPage(p, own, setName);
        return;
    }
    // A copy source outside 1 to MaxRecords is passed over before its key is built.
    if (InTable(copySource)) {
        if (int source = FindInfoPage(p, records::InfoKeyOf(p, copySource)); source != 0) {
            ReadInfoPage(p, source, setName);
            return;
        }
    }
    // Neither key has a page. Without this, the lines of the page shown last would be edited as if
    // they were this record's.
    records::ClearInfoLines(p.model);
}

// After a record was stored with a new name or attention, its page takes the new key.
void FollowPage(shell::Program& p, const std::string& oldKey, int slot)
{
    // The new key comes from the record as it is stored now, so the caller must take oldKey before
    // storing the fields and call this after.
    const std::string newKey = records::InfoKeyOf(p, slot);
    // Keys that SameInfoKey takes as equal already lead to the same page, so there is nothing to
    // move.
    if (!records::SameInfoKey(oldKey, newKey)) {
        records::FollowInfoKey(p, oldKey, newKey);
    }
}

// The slot EditRecord and DeleteRecord work on: a record of the table, or slot 1 of an
// empty table. The empty row below the last record is none of these.
bool OnEditableSlot(const shell::Program& p)
{
    const int slot = p.shell.list.currentIndex;
    // With 5 records slots 1 to 5 pass and 6 does not. With no records the maximum gives 1, so
    // slot 1 passes and a first record can be typed there.
    return slot >= 1 && slot <= std::max<int>(p.model.recordCount, 1) && slot <= MaxRecords;
}

// A name of blanks only counts as empty; AddRecord and CopyRecord use this to take back a record
// they have just stored.
bool NameEmpty(const records::ContactRecord& record)
{
    return console::Trimmed(record.primaryName().View()).empty();
}

} // namespace

// Draws the current record and fills the edit buffers from the same stored text, so it has to run
// before RunRecordEditor when an existing record is edited. With last names first, only the drawn
// name is turned into natural order; the buffer keeps the stored form, which EditOneField converts
// by itself.
void ShowRecordDetail(shell::Program& p)
{
    auto& con = p.con;
    const int slot = p.shell.list.currentIndex;
    for (int k = 1; k <= records::FieldCount; ++k) {
        std::string field = records::FieldText(p.model, slot, k);
        std::string shown = field;
        if (k == records::PrimaryName && LastNameFirst(p)) {
            shown = ordering::NaturalFormOf(field);
            // Brought to the full field width, so the blanks cover a longer name drawn on the row
            // before.
            shown.resize(std::size_t(FieldWidth), ' ');
        }
        // The field number is also the screen row. The leading blank puts the text at column 13,
        // where EditOneField places its input.
        console::PrintAt(con, " " + shown + "  ", k, 12, con.C(Colour::Black),
                         con.C(Colour::BrightWhite));
        p.editBuffers[std::size_t(k)] = field;
    }
}

void ClearEditBuffers(shell::Program& p)
{
    for (auto& buffer : p.editBuffers) {
        buffer.clear();
    }
}

// Writes all the fields over the current slot, so the list's current index must already point at
// the target. AddRecord and CopyRecord get here only after their limit test, as the slot is not
// checked again.
void StoreEditBuffers(shell::Program& p)
{
    const int slot = p.shell.list.currentIndex;
    for (int k = 1; k <= records::FieldCount; ++k) {
        records::SetField(p.model, slot, k, p.editBuffers[std::size_t(k)]);
    }
}

// The first page line goes on row 10, which must agree with the row 9 + field that EditOneField
// edits on.
void DrawInfoLines(shell::Program& p)
{
    auto& con = p.con;
    const int black = con.C(Colour::Black);
    const int white = con.C(Colour::BrightWhite);
    for (int j = 0; j < records::InfoLineCount; ++j) {
        console::PrintAt(con, p.model.infoPage.lines[std::size_t(j)].View(), 10 + j, 1, black,
                         white);
    }
    console::PrintAt(con, std::string(80, ' '), 22, 1, white, white);
}

// Shows the key held in the page buffer, so that key must be set first. The row is filled before
// the text is written, so a shorter key leaves nothing of a longer one; upper case is for the
// screen only.
void ShowInfoKeyRow(shell::Program& p)
{
    auto& con = p.con;
    const int cyan = con.C(Colour::Cyan);
    console::PrintAt(con, std::string(80, ' '), 9, 1, cyan, cyan);
    console::PrintAt(con, console::UpperCased(p.model.infoPage.key.Text()), 9, 1,
                     con.C(Colour::Black), cyan);
}

// Gives the number of the first index entry with this key, counted from 1, or 0 when there is
// none. The same number selects the page in ReadInfoPage.
int FindInfoPage(const shell::Program& p, std::string_view key)
{
    // Held within the index, so a count out of range cannot lead the loop past its end.
    const int count = std::clamp<int>(p.model.infoCount, 0, MaxRecords);
    for (int i = 1; i <= count; ++i) {
        if (records::SameInfoKey(p.model.infoIndex[std::size_t(i)].View(), key)) {
            return i;
        }
    }
    return 0;
}

void ReadInfoPage(shell::Program& p, int index, const std::string& setName)
{
    // A read lays the file's bytes over the buffer and leaves the rest as it was. Clearing first
    // keeps lines of the previous page from showing after a short or empty read.
    records::ClearInfoLines(p.model);
    records::ReadInfoRecord(p, index, records::SetPath(p.model, setName, ".inf"));
}

// Edits one field or page line and returns the code of the key that ended it. The finish word
// becomes "okay" only for Enter on the last field. The text is written back to the buffer or page
// line after Escape as well, so an edit is abandoned only because the callers then do not store or
// save it.
int EditOneField(shell::Program& p, int field, console::ModeWord& finishWord)
{
    auto& con = p.con;
    console::LineEditor::SetOptions(con, " ", true, false, false, false);
    const Variant v = VariantOf(p);
    int exitCode = 0;
    if (v == Variant::InfoPage) {
        auto& line = p.model.infoPage.lines[std::size_t(field - 1)];
        std::string text = TrimmedRight(line.View());
        exitCode = console::LineEditor::Edit(con, text, InfoLineWidth, 9 + field, 1,
                                             console::CharClass::Text);
        line.Assign(text);
        if (exitCode == console::ExitCode::Enter && field == records::InfoLineCount) {
            finishWord = "okay";
        }
    } else {
        std::string& buffer = p.editBuffers[std::size_t(field)];
        const bool nameField = field == records::PrimaryName && LastNameFirst(p);
        if (nameField) {
            // The name is edited in natural order: what the buffer holds (the stored name,
            // or what was typed earlier in this edit) is brought back to it.
            buffer = ordering::NaturalFormOf(buffer);
        }
        exitCode =
            console::LineEditor::Edit(con, buffer, FieldWidth, field, 13, console::CharClass::Text);
        // Done whichever key ended the edit, so between fields the buffer is back in the form that
        // is stored.
        if (nameField) {
            buffer = ordering::LastNameFirstFormOf(buffer);
        }
        const bool last = field == records::FieldCount || (v == Variant::Address && field == 5);
        if (exitCode == console::ExitCode::Enter && last) {
            finishWord = "okay";
        }
    }
    console::LineEditor::SetOptions(con, " ", false, false, false, false);
    return exitCode;
}

// Runs EditOneField from field to field until Escape, or Enter on the last field. Each pass first
// acts on the key that ended the pass before; the exit code starts at 0, so the first pass moves
// nowhere. Up stops at the starting field and not at 1, which keeps the name out of reach when
// EditFoundEntry starts at 2.
EditorResult RunRecordEditor(shell::Program& p, int firstField)
{
    auto& con = p.con;
    const Variant v = VariantOf(p);
    const int last = LastFieldOf(v);
    const int first = std::clamp(firstField, 1, last);
    console::ModeWord finishWord;
    int f = first;
    int exitCode = 0;
    int tabPosition = 0;
    if (v != Variant::Address) {
        console::LineEditor::SetCaseAndTab(con, false, true);
    }
    do {
        if (exitCode == -int(platform::Scan::Up)) {
            f = std::max(f - 1, first);
        } else if (exitCode == -int(platform::Scan::Down) || exitCode == console::ExitCode::Enter) {
            // Enter on the last field has ended the loop before this is reached, so the limit
            // matters for Down, which stays on the last field.
            f = std::min(f + 1, last);
        } else if (exitCode == -int(platform::Scan::F1)) {
            OpenManualFromEditor(p);
        } else if (exitCode == console::ExitCode::Tab) {
            // Tab opens the code list only for record fields while that list is not open already;
            // otherwise it moves the tab position, which is used for page lines.
            if (v == Variant::Record && !p.shell.codeListOpen.IsOn()) {
                InsertCode(p, f);
            } else {
                tabPosition += TabStep;
                // Repeated tabs give 5, 10 and so on up to 75; the next would be 80 and goes back
                // to 0.
                if (tabPosition > LastTabPosition) {
                    tabPosition = 0;
                }
            }
        }
        if (v == Variant::InfoPage) {
            // Set again before each line. Up, Down and Enter leave the tab position alone, so the
            // next line starts at the same column.
            console::LineEditor::SetStart(con, tabPosition, false);
        }
        exitCode = EditOneField(p, f, finishWord);
    } while (exitCode != console::ExitCode::Escape && !finishWord.Is("okay"));
    // Both ways out pass here, so settings made for this editor do not carry over into later input
    // lines.
    console::LineEditor::SetCaseAndTab(con, false, false);
    console::LineEditor::SetStart(con, 1, false);
    return exitCode == console::ExitCode::Escape ? EditorResult::Abandoned : EditorResult::Saved;
}

// Edits the page of the current record, and saves it only when the editor was not left with
// Escape. It works from the "edit" mode alone: the mode becomes "info" for the run, so that the
// editor takes page lines, and is "edit" again afterwards. A copy source supplies the starting
// text when the record has no page of its own.
void EditInfoPage(shell::Program& p, int copySource)
{
    if (!p.shell.screenMode.Is("edit")) {
        return;
    }
    p.shell.screenMode = "info";
    const int slot = p.shell.list.currentIndex;
    LoadPageForEditing(p, slot, copySource);
    DrawInfoLines(p);
    ShowEditorMenu(p);
    // Must follow the loading: a page read from the copy source brings that record's key into the
    // buffer, and the page has to be saved under this record's key.
    p.model.infoPage.key.Assign(records::InfoKeyOf(p, slot));
    ShowInfoKeyRow(p);
    p.shell.helpTopic = EditorHelpTopic;
    if (RunRecordEditor(p, 1) == EditorResult::Saved) {
        records::SaveInfoRecord(p);
    }
    p.shell.screenMode = "edit";
}

// Edits the current record and, once saved, stores it again as the last record and sorts the
// table. A name left blank removes the record instead. The current index returns to the old slot
// number, which may hold another record after the sort.
void EditRecord(shell::Program& p)
{
    if (!OnEditableSlot(p)) {
        return;
    }
    auto& m = p.model;
    auto& list = p.shell.list;
    ShowRecordDetail(p);
    ShowEditorMenu(p);
    // Taken before the edit: whether the page is edited and follows a new key depends on the
    // record as it was, not on what is typed.
    const bool wasInfoEntry = records::IsInfoEntry(SlotRecord(p, list.currentIndex));
    if (wasInfoEntry) {
        codes::RefreshInfoPanel(p, list.currentIndex);
    }
    p.shell.helpTopic = EditorHelpTopic;
    if (RunRecordEditor(p, 1) == EditorResult::Saved) {
        // Saving on the empty table makes slot 1 a counted record, which the removal and the
        // storing below rely on.
        if (m.recordCount == 0) {
            m.recordCount = 1;
        }
        m.unsavedChanges = "on";
        const int r = list.currentIndex;
        if (!console::Trimmed(p.editBuffers[std::size_t(records::PrimaryName)]).empty()) {
            // The slot still holds the old record here. After the removal and StoreEditBuffers the
            // old key could no longer be built from it.
            const std::string oldKey = records::InfoKeyOf(p, r);
            // Edited while the record is still in slot r under its old key, so EditInfoPage finds
            // the existing page; FollowPage moves it to the new key later.
            if (wasInfoEntry) {
                EditInfoPage(p);
            }
            // With 5 records and r = 2, records 3 to 5 close up into slots 2 to 4 and the edited
            // one goes into slot 5. The count stays at 5.
            records::RemoveSlot(m.records, r, m.recordCount);
            list.currentIndex = m.recordCount;
            StoreEditBuffers(p);
            if (wasInfoEntry) {
                FollowPage(p, oldKey, list.currentIndex);
            }
            ordering::SortRecordsByName(p);
        } else {
            records::RemoveSlot(m.records, r, m.recordCount);
            // The count is lowered before BlankTail, which works from the model's count, so that
            // the slot given up belongs to the tail.
            m.recordCount = std::int16_t(std::max(m.recordCount - 1, 0));
            records::BlankTail(m);
        }
        list.currentIndex = std::int16_t(r);
        if (m.recordCount >= MaxRecords) {
            ShowFileLimit(p);
        }
    }
    DrawRecordList(p);
    DrawBar(p);
    shell::DrawHeader(p);
    ShowMainMenu(p);
    p.shell.helpTopic = EditScreenHelpTopic;
}

// Runs the editor on empty buffers and stores the result behind the last record, then sorts.
// Escape changes no record. The old current index comes back at the end, so the bar stays on its
// row and does not follow the new record.
void AddRecord(shell::Program& p)
{
    auto& m = p.model;
    auto& list = p.shell.list;
    ClearDetailArea(p);
    ShowEditorMenu(p);
    ClearEditBuffers(p);
    const int r = list.currentIndex;
    // A new file shows one blank record to type into; a record added to it takes its place,
    // so no blank record is left in the file.
    const bool placeholder = m.recordCount == 1 && SlotRecord(p, 1) == records::ContactRecord{};
    if (placeholder) {
        m.recordCount = 0;
    }
    // With 5 records this is slot 6; with the blank placeholder the count is 0 by now, so the new
    // record takes slot 1.
    list.currentIndex = std::int16_t(m.recordCount + 1);
    p.shell.helpTopic = EditorHelpTopic;
    if (RunRecordEditor(p, 1) == EditorResult::Saved) {
        m.unsavedChanges = "on";
        m.recordCount = std::int16_t(m.recordCount + 1);
        // The limit shows only after the count is raised: from 40 it becomes 41, the message is
        // shown and the count returns to 40. Nothing is stored, as there is no slot 41.
        if (m.recordCount > MaxRecords) {
            ShowFileLimit(p);
            m.recordCount = MaxRecords;
        } else {
            StoreEditBuffers(p);
            auto& added = SlotRecord(p, list.currentIndex);
            // Without a name the record is not kept: the count goes back and the slot just filled
            // is blanked.
            if (NameEmpty(added)) {
                m.recordCount = std::int16_t(m.recordCount - 1);
                records::BlankTail(m);
            } else {
                // The page comes before the sort, while the current index still names the new
                // record; after sorting it could name another.
                if (records::IsInfoEntry(added)) {
                    EditInfoPage(p);
                }
                ordering::SortRecordsByName(p);
            }
        }
    }
    if (placeholder && m.recordCount == 0) {
        m.recordCount = 1; // nothing was added: the blank record is shown again
    }
    list.currentIndex = std::int16_t(r);
    shell::DrawHeader(p);
    DrawRecordList(p);
    DrawBar(p);
    p.shell.helpTopic = EditScreenHelpTopic;
    ShowMainMenu(p);
}

// Opens the editor on the current record's text and stores the result as a new last record,
// leaving the source slot unchanged until the sort. As in AddRecord, a full table or a blank name
// adds nothing.
void CopyRecord(shell::Program& p)
{
    auto& m = p.model;
    auto& list = p.shell.list;
    ShowRecordDetail(p);
    ShowEditorMenu(p);
    const int source = list.currentIndex;
    if (InTable(source) && records::IsInfoEntry(SlotRecord(p, source))) {
        codes::RefreshInfoPanel(p, source);
    }
    p.shell.helpTopic = EditorHelpTopic;
    if (RunRecordEditor(p, 1) == EditorResult::Saved) {
        m.unsavedChanges = "on";
        m.recordCount = std::int16_t(m.recordCount + 1);
        list.currentIndex = m.recordCount;
        if (m.recordCount > MaxRecords) {
            ShowFileLimit(p);
            m.recordCount = MaxRecords;
        } else {
            StoreEditBuffers(p);
            auto& copy = SlotRecord(p, list.currentIndex);
            if (NameEmpty(copy)) {
                m.recordCount = std::int16_t(m.recordCount - 1);
                records::BlankTail(m);
            } else {
                // A copy under the same key as its source shares the source's page. A copy
                // made on the empty slot below the list has no source record.
                const bool ownKey = !InTable(source) || source == m.recordCount ||
                                    !records::SameInfoKey(records::InfoKeyOf(p, source),
                                                          records::InfoKeyOf(p, m.recordCount));
                p.shell.copyInProgress = "on";
                if (records::IsInfoEntry(copy) && ownKey) {
                    // When the copy's key has no page yet, the source's page serves as the
                    // starting text and is saved under the new key.
                    EditInfoPage(p, source);
                }
                p.shell.copyInProgress = "off";
                ordering::SortRecordsByName(p);
                ClearEditBuffers(p);
            }
        }
        // Needed only after a save, since on Escape the index has not moved. After the sort this
        // slot may hold a record other than the source.
        list.currentIndex = std::int16_t(source);
    }
    shell::DrawHeader(p);
    DrawRecordList(p);
    DrawBar(p);
    ShowMainMenu(p);
    p.shell.helpTopic = EditScreenHelpTopic;
}

// Asks first, and deletes only on Y. A slot that holds no record is turned away before the box
// appears, except slot 1 of an empty table.
void DeleteRecord(shell::Program& p)
{
    if (!OnEditableSlot(p)) {
        return;
    }
    auto& con = p.con;
    const int slot = p.shell.list.currentIndex;
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageText text;
    text.title = DeleteTitle;
    text.line[2] = DeleteLinePrefix +
                   console::UpperCased(TrimmedRight(SlotRecord(p, slot).primaryName().View()));
    text.line[4] = YesNoLine;
    console::MessageBox(con, text, 10, console::MessageMode::NoWait);
    const char answer = console::WaitKeyIn(con, "YN");
    if (answer != 'Y') {
        console::RestoreScreen(con, console::ScreenSlot::Message);
        return;
    }
    records::DeleteCurrentRecord(p);
    // The saved screen still shows the deleted record, so it is put back before the list is
    // redrawn; the other way round the old list would return.
    console::RestoreScreen(con, console::ScreenSlot::Message);
    DrawRecordList(p);
    DrawBar(p);
}

// Shows a record found by a search with the matched word marked, and on Y edits its fields and
// then, for a record that had a page, the page. Field changes go into the table and to the record
// on disk. The result is 'Y' or 'N' for the question alone: it is 'Y' even when the edit is then
// left with Escape.
char EditFoundEntry(shell::Program& p, int slot, int fieldRow, std::string_view fieldText,
                    std::string_view word)
{
    auto& con = p.con;
    auto& m = p.model;
    auto& list = p.shell.list;
    const int remembered = list.currentIndex;
    list.currentIndex = std::int16_t(slot);
    // The search keeps no current file, so the source file's name stands in while pages are looked
    // up and read, and is cleared again at the end.
    m.currentFile = m.sourceFile;

    ShowRecordDetail(p);
    codes::RefreshInfoPanel(p, slot);
    // Both texts are lowered so the match ignores case. For "High Street" and "street", find gives
    // 5 and the position is 6, so the word is drawn at column 18, over the sixth character of a
    // text that starts at column 13.
    const std::string f = console::LowerCased(console::Trimmed(fieldText));
    const std::string w = console::LowerCased(console::Trimmed(word));
    const std::size_t found = f.find(w);
    const int position = found == std::string::npos ? 0 : int(found) + 1;
    console::PrintAt(con, console::UpperCased(w), fieldRow, 12 + position,
                     con.C(Colour::BrightWhite), con.C(Colour::Black));
    console::PrintAt(con, EditQuestion, 1, 53, con.C(Colour::Black), con.C(Colour::LightCyan));
    char answer = console::WaitKeyIn(con, "YN");
    if (answer != 'Y') {
        answer = 'N';
    }

    if (answer == 'Y' && InTable(slot)) {
        ShowRecordDetail(p);
        ShowEditorMenu(p);
        // Selects the record fields in the editor. Starting at field 2 keeps the name from being
        // edited, and the storing loop below leaves field 1 out as well.
        p.shell.screenMode = "edit";
        p.shell.helpTopic = FoundEntryHelpTopic;
        const EditorResult result = RunRecordEditor(p, 2);
        p.shell.screenMode = "sort";
        if (result == EditorResult::Saved) {
            // A copy, not a reference: the slot is overwritten next, while UpdateRecordOnDisk and
            // the page test still need the record as it was.
            const records::ContactRecord before = SlotRecord(p, slot);
            const std::string oldKey = records::InfoKeyOf(p, slot);
            for (int k = 2; k <= records::FieldCount; ++k) {
                records::SetField(m, slot, k, p.editBuffers[std::size_t(k)]);
            }
            records::UpdateRecordOnDisk(p, slot, before);
            if (records::IsInfoEntry(before)) {
                // The table holds a search result: with CurrentFile empty the page is moved
                // only when no record of the file on disk still has the old key.
                const std::string parked = std::exchange(m.currentFile, std::string());
                FollowPage(p, oldKey, slot);
                // Put back before ReadInfoPage, which builds the path of the page file from this
                // name.
                m.currentFile = parked;
            }
            // The page editor works on the page of the record's key when it has one, so the
            // lines shown never overwrite another record's page.
            if (int own = FindInfoPage(p, records::InfoKeyOf(p, slot)); own != 0) {
                ReadInfoPage(p, own, m.currentFile);
            }
            // Set whether or not a page was read, so the lines are shown and saved under the key
            // of the record just stored.
            m.infoPage.key.Assign(records::InfoKeyOf(p, slot));
            ShowInfoKeyRow(p);
            DrawInfoLines(p);
            p.shell.screenMode = "info";
            p.shell.helpTopic = FoundEntryHelpTopic;
            if (RunRecordEditor(p, 1) == EditorResult::Saved) {
                records::SaveInfoRecord(p);
            }
            const int white = con.C(Colour::BrightWhite);
            for (int row = 10; row <= 22; ++row) {
                console::PrintAt(con, std::string(InfoLineWidth, ' '), row, 1, white, white);
            }
        }
    }

    // Reached after Y, N and Escape alike, so the caller finds the "sort" mode, an empty current
    // file and its own list position again.
    p.shell.screenMode = "sort";
    m.currentFile.clear();
    list.currentIndex = std::int16_t(remembered);
    console::MenuPanel::Clear(con);
    shell::DrawHeader(p);
    DrawRecordList(p);
    DrawBar(p);
    codes::ShowCodeList(p);
    return answer;
}

} // namespace listview
