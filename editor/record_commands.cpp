#include "editor/record_commands.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/menu_panel.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "editor/info_panel.h"
#include "editor/record_editor.h"
#include "platform/told.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "records/recovery_journal.h"
#include "records/search_result.h"
#include "records/table_order.h"
#include "state/command_table.h"
#include "state/scoped_change.h"
#include "views/code_list.h"
#include "views/file_limit.h"
#include "views/info_lines.h"
#include "views/layout.h"
#include "views/main_frame.h"
#include "views/record_detail.h"
#include "views/record_list.h"

#include <algorithm>
#include <string>
#include <vector>

namespace editor {

using console::Colour;
using records::MaxRecords;
using state::HelpTopic;
using state::Screen;

namespace {

constexpr const char* DeleteTitle = "Delete Record";
constexpr const char* DeleteLinePrefix = " Delete  -  ";
constexpr const char* YesNoLine = "( Y / N )";
constexpr const char* EditQuestion = "Edit      (Y/N) ? ";
constexpr int EditQuestionColumn = 53;

records::ContactRecord& SlotRecord(state::Program& p, int slot)
{
    return p.model.records[std::size_t(slot)];
}

// The main menu, and the manual back at the edit screen's page.
void ShowMainMenu(state::Program& p)
{
    views::ShowPlace(p, console::Panel::Main);
}

void SortByName(state::Program& p)
{
    records::SortRecordsByName(p.model, *p.notices);
}

// A change of the table is complete: it goes to the recovery journal before the next key.
void Journal(state::Program& p, const records::UnsavedChange& change)
{
    records::NoteChange(p.Store(), change);
}

// After a record was stored with a new name or attention, its page takes the new key.
void FollowPage(state::Program& p, const std::string& oldKey, int slot, bool searchResult)
{
    const std::string newKey = records::InfoKeyOf(p.model, slot);
    if (!records::SameInfoKey(oldKey, newKey)) {
        // A failure was told; the page keeps its old key.
        platform::AlreadyTold(records::FollowInfoKey(p.Store(), oldKey, newKey, searchResult));
    }
}

// The slot EditRecord and DeleteRecord work on: a record of the table, or slot 1 of an
// empty table. The empty row below the last record is none of these.
bool OnEditableSlot(const state::Program& p)
{
    const int slot = p.shell.list.currentIndex;
    return slot >= 1 && slot <= records::EditableSlotCount(p.model) && slot <= MaxRecords;
}

// Whether the record the edit buffers hold is an information entry.
bool BuffersMakeInfoEntry(const state::Program& p)
{
    return records::IsInfoEntry(EditedRecord(p));
}

bool NameEmpty(const records::ContactRecord& record)
{
    return console::TrimmedView(record.PrimaryNameText().View()).empty();
}

} // namespace

void EditRecord(state::Program& p)
{
    if (!OnEditableSlot(p)) {
        return;
    }
    auto& m = p.model;
    auto& list = p.shell.list;
    ShowRecordDetail(p);
    ShowEditorMenu(p);
    const bool wasInfoEntry = records::IsInfoEntry(SlotRecord(p, list.currentIndex));
    if (wasInfoEntry) {
        RefreshInfoPanel(p, list.currentIndex);
    }
    p.shell.helpTopic = state::PageOf(console::Panel::Editor);
    if (RunRecordEditor(p, Variant::Record, 1) == EditorResult::Saved) {
        if (records::ContentsOf(m) == records::ListContents::NoRecord) {
            m.recordCount = 1; // the empty list was edited as its blank record
        }
        m.unsavedChanges = true;
        const int r = list.currentIndex;
        const records::ContactRecord before = SlotRecord(p, r);
        if (!console::TrimmedView(p.editBuffers[std::size_t(records::PrimaryName)]).empty()) {
            const std::string oldKey = records::InfoKeyOf(m, r);
            // The page is edited while the slot still holds the record as it was, so a record
            // that had a page works on that page, under its key before the edit.
            const bool pageEdited = wasInfoEntry || BuffersMakeInfoEntry(p);
            if (pageEdited) {
                EditInfoPage(p);
            }
            records::RemoveSlot(m.records, r, m.recordCount);
            list.currentIndex = m.recordCount;
            StoreEditBuffers(p);
            const records::ContactRecord after = SlotRecord(p, list.currentIndex);
            if (pageEdited) {
                FollowPage(p, oldKey, list.currentIndex, records::HoldsSearchResult(m));
            }
            SortByName(p);
            Journal(p, records::UnsavedChange::Edited(r, before, after));
        } else {
            records::RemoveSlot(m.records, r, m.recordCount);
            m.recordCount = std::int16_t(std::max(m.recordCount - 1, 0));
            records::BlankTail(m);
            Journal(p, records::UnsavedChange::Deleted(r, before));
        }
        list.currentIndex = std::int16_t(r);
        if (m.recordCount >= MaxRecords) {
            views::ShowFileLimit(p);
        }
    }
    views::DrawRecordList(p);
    views::DrawBar(p);
    views::DrawHeader(p);
    ShowMainMenu(p);
}

void AddRecord(state::Program& p)
{
    auto& m = p.model;
    auto& list = p.shell.list;
    views::ClearDetailArea(p);
    ShowEditorMenu(p);
    state::ClearEditBuffers(p);
    const int r = list.currentIndex;
    // A new file shows one blank record to type into; a record added to it takes its place,
    // so no blank record is left in the file.
    const bool placeholder = records::ContentsOf(m) == records::ListContents::BlankRecord;
    if (placeholder) {
        m.recordCount = 0;
    }
    list.currentIndex = std::int16_t(m.recordCount + 1);
    p.shell.helpTopic = state::PageOf(console::Panel::Editor);
    if (RunRecordEditor(p, Variant::Record, 1) == EditorResult::Saved) {
        m.unsavedChanges = true;
        m.recordCount = std::int16_t(m.recordCount + 1);
        if (m.recordCount > MaxRecords) {
            views::ShowFileLimit(p);
            m.recordCount = MaxRecords;
        } else {
            StoreEditBuffers(p);
            auto& added = SlotRecord(p, list.currentIndex);
            if (NameEmpty(added)) {
                m.recordCount = std::int16_t(m.recordCount - 1);
                records::BlankTail(m);
            } else {
                Journal(p, records::UnsavedChange::Added(added));
                if (records::IsInfoEntry(added)) {
                    EditInfoPage(p);
                }
                SortByName(p);
            }
        }
    }
    if (placeholder && records::ContentsOf(m) == records::ListContents::NoRecord) {
        m.recordCount = 1; // nothing was added: the blank record is shown again
    }
    list.currentIndex = std::int16_t(r);
    views::DrawHeader(p);
    views::DrawRecordList(p);
    views::DrawBar(p);
    ShowMainMenu(p);
}

void CopyRecord(state::Program& p)
{
    auto& m = p.model;
    auto& list = p.shell.list;
    ShowRecordDetail(p);
    ShowEditorMenu(p);
    const int source = list.currentIndex;
    if (InTable(source) && records::IsInfoEntry(SlotRecord(p, source))) {
        RefreshInfoPanel(p, source);
    }
    p.shell.helpTopic = state::PageOf(console::Panel::Editor);
    if (RunRecordEditor(p, Variant::Record, 1) == EditorResult::Saved) {
        m.unsavedChanges = true;
        m.recordCount = std::int16_t(m.recordCount + 1);
        list.currentIndex = m.recordCount;
        if (m.recordCount > MaxRecords) {
            views::ShowFileLimit(p);
            m.recordCount = MaxRecords;
        } else {
            StoreEditBuffers(p);
            auto& copy = SlotRecord(p, list.currentIndex);
            if (NameEmpty(copy)) {
                m.recordCount = std::int16_t(m.recordCount - 1);
                records::BlankTail(m);
            } else {
                Journal(p, records::UnsavedChange::Copied(copy));
                // A copy under the same key as its source shares the source's page. A copy
                // made on the empty slot below the list has no source record.
                const bool ownKey = !InTable(source) || source == m.recordCount ||
                                    !records::SameInfoKey(records::InfoKeyOf(m, source),
                                                          records::InfoKeyOf(m, m.recordCount));
                if (records::IsInfoEntry(copy) && ownKey) {
                    const state::ScopedChange<bool> copying(p.shell.copyInProgress, true);
                    EditInfoPage(p, source);
                }
                SortByName(p);
                state::ClearEditBuffers(p);
            }
        }
        list.currentIndex = std::int16_t(source);
    }
    views::DrawHeader(p);
    views::DrawRecordList(p);
    views::DrawBar(p);
    ShowMainMenu(p);
}

void DeleteRecord(state::Program& p)
{
    if (!OnEditableSlot(p)) {
        return;
    }
    auto& con = p.con;
    const int slot = p.shell.list.currentIndex;
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageText text;
    text.title = DeleteTitle;
    text.line[2] =
        DeleteLinePrefix +
        console::UpperCased(console::TrimmedRight(SlotRecord(p, slot).PrimaryNameText().View()));
    text.line[4] = YesNoLine;
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::NoWait);
    const char answer = console::WaitKeyIn(con, "YN");
    if (answer != 'Y') {
        console::RestoreScreen(con, console::ScreenSlot::Message);
        return;
    }
    const records::ContactRecord before = SlotRecord(p, slot);
    records::DeleteRecordAt(p.model, slot);
    Journal(p, records::UnsavedChange::Deleted(slot, before));
    console::RestoreScreen(con, console::ScreenSlot::Message);
    views::DrawRecordList(p);
    views::DrawBar(p);
}

void SwitchNameOrder(state::Program& p)
{
    auto& m = p.model;
    // What the table was, so a save that fails leaves everything as it was.
    const auto before = m.records;
    const auto beforeOrder = m.nameOrder;
    const auto beforeUnsaved = m.unsavedChanges;

    const records::NameOrder newOrder = m.nameOrder == records::NameOrder::Last
                                            ? records::NameOrder::First
                                            : records::NameOrder::Last;
    // The key each record's page has now, so the page can follow the name's new form.
    std::vector<records::PageKeyChange> pageKeys;
    for (int slot = 1; slot <= std::clamp<int>(m.recordCount, 0, MaxRecords); ++slot) {
        pageKeys.push_back({records::InfoKeyOf(m, slot), {}});
    }
    records::ConvertNames(m, m.nameOrder, newOrder);
    for (std::size_t k = 0; k < pageKeys.size(); ++k) {
        pageKeys[k].to = records::InfoKeyOfRecord(m.records[k + 1], newOrder);
    }
    SortByName(p);
    m.nameOrder = newOrder;
    m.unsavedChanges = true;

    // The file in its new form, its pages under their new keys and its catalogue entry's new
    // order are one commit: a failure (told) leaves all three as they were. A file without an
    // entry keeps the order for this run only.
    if (!m.currentFile.empty()) {
        records::CatalogueChange catalogue = records::CatalogueChange::Saved;
        if (records::SaveFileSetAndCatalogue(p.Store(),
                                             records::OrderingFile(m.currentFile, newOrder),
                                             catalogue, pageKeys) != records::SaveResult::Saved) {
            m.records = before;
            m.nameOrder = beforeOrder;
            m.unsavedChanges = beforeUnsaved;
        }
    } else {
        // A list without a file keeps its pages in memory: they follow there.
        records::RekeyUnnamedPages(m, pageKeys);
        Journal(p, records::UnsavedChange::OrderSwitched(newOrder));
    }
    p.shell.list = state::ListPosition{};
    views::DrawRecordList(p);
    views::DrawBar(p);
    ShowMainMenu(p);
    p.shell.screen = Screen::Edit;
}

namespace {

// The found record as the record editor left it written to the source file, then its
// information page offered to the page editor.
void SaveFoundRecord(state::Program& p, int slot)
{
    auto& m = p.model;
    const records::ContactRecord before = SlotRecord(p, slot);
    const std::string oldKey = records::InfoKeyOf(m, slot);
    for (int k = 2; k <= records::FieldCount; ++k) {
        records::SetField(m, slot, k, p.editBuffers[std::size_t(k)]);
    }
    // A failed write was told; the table keeps the record as the file holds it, so
    // that a later write finds its copy there rather than adding another.
    if (!records::UpdateRecordOnDisk(p.Store(), slot, before)) {
        m.records[std::size_t(slot)] = before;
    } else if (records::IsInfoEntry(before)) {
        // The table holds a search result: the page is moved only when no record of
        // the file on disk still has the old key.
        FollowPage(p, oldKey, slot, true);
    }
    // The page editor works on the page of the record's key when it has one, so the
    // lines shown never overwrite another record's page.
    if (int own = records::FindInfoPage(m, records::InfoKeyOf(m, slot)); own != 0) {
        ReadInfoPage(p, own, m.currentFile);
    }
    m.infoPage.key.Assign(records::InfoKeyOf(m, slot));
    views::ShowInfoKeyRow(p);
    views::DrawInfoLines(p);
    // The record editor's panel, but a manual page of its own for information pages.
    p.shell.helpTopic = HelpTopic::InfoPageEditor;
    const state::ScopedChange<Screen> info(p.shell.screen, Screen::Info);
    if (RunRecordEditor(p, Variant::InfoPage, 1) == EditorResult::Saved) {
        platform::AlreadyTold(records::SaveInfoRecord(p.Store(), slot));
    }
    views::ClearInfoArea(p);
}

} // namespace

char EditFoundEntry(state::Program& p, int slot, int fieldRow, std::string_view fieldText,
                    std::string_view word)
{
    auto& con = p.con;
    auto& m = p.model;
    auto& list = p.shell.list;
    // The table is a search result: what this changes goes to the disk at once.
    const records::RecoveryPause notJournaled(m);
    const int remembered = list.currentIndex;
    list.currentIndex = std::int16_t(slot);
    // The page and the record are read from and written to the search's source file.
    m.currentFile = m.sourceFile;
    // Codes added or changed in the code panel (TAB) during the edit belong to that file too.
    const auto codesBefore = m.codes;
    const auto codeCountBefore = m.codeCount;
    const bool unsavedBefore = m.unsavedChanges;

    ShowRecordDetail(p);
    RefreshInfoPanel(p, slot);
    const std::string f = console::LowerLetters(console::Trimmed(fieldText));
    const std::string w = console::LowerLetters(console::Trimmed(word));
    const std::size_t found = f.find(w);
    const int position = found == std::string::npos ? 0 : int(found) + 1;
    console::PrintAt(con, console::UpperLetters(w), fieldRow, views::DetailColumn + position,
                     con.C(Colour::BrightWhite), con.C(Colour::Black));
    console::PrintAt(con, EditQuestion, 1, EditQuestionColumn, con.C(Colour::Black),
                     con.C(Colour::LightCyan));
    char answer = console::WaitKeyIn(con, "YN");
    if (answer != 'Y') {
        answer = 'N';
    }

    if (answer == 'Y' && InTable(slot)) {
        ShowRecordDetail(p);
        ShowEditorMenu(p);
        // A record of a search result is edited in place: the sort screen's page.
        p.shell.helpTopic = state::PageOf(console::Panel::SortMode);
        EditorResult result = EditorResult::Abandoned;
        {
            const state::ScopedChange<Screen> editing(p.shell.screen, Screen::Edit);
            result = RunRecordEditor(p, Variant::Record, 2);
        }
        if (result == EditorResult::Saved) {
            SaveFoundRecord(p, slot);
        }
    }

    if (m.codes != codesBefore || m.codeCount != codeCountBefore ||
        m.unsavedChanges != unsavedBefore) {
        // The table is a search result, never saved over the source: its codes go to the
        // source's code file now. After a failure (told) they stay marked unsaved.
        m.unsavedChanges =
            !records::RewriteCodeFile(p.Store(), m.currentFile, true) || unsavedBefore;
    }
    p.shell.screen = Screen::Sort;
    m.currentFile.clear();
    list.currentIndex = std::int16_t(remembered);
    console::MenuPanel::Clear(con);
    views::DrawHeader(p);
    views::DrawRecordList(p);
    views::DrawBar(p);
    views::ShowCodeList(p);
    return answer;
}

} // namespace editor
