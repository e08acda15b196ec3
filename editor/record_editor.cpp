#include "editor/record_editor.h"

#include "console/keys.h"
#include "console/line_editor.h"
#include "console/menu_panel.h"
#include "console/utilities.h"
#include "editor/info_panel.h"
#include "manual/help_viewer.h"
#include "ordering/name_order.h"
#include "platform/keyboard.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "records/recovery_journal.h"
#include "state/command_table.h"
#include "state/scoped_change.h"
#include "views/code_list.h"
#include "views/info_lines.h"
#include "views/layout.h"
#include "views/main_frame.h"
#include "views/record_detail.h"

#include <algorithm>
#include <string>

namespace editor {

using records::FieldWidth;
using records::MaxRecords;

namespace {

constexpr int InfoLineWidth = 79;
constexpr int TabStep = 5;
constexpr int LastTabPosition = 75;

// This field bounds the edit: Down stops here, and Enter here finishes it.
int LastFieldOf(Variant v)
{
    switch (v) {
    case Variant::Address:
        return 5;
    case Variant::InfoPage:
        return records::InfoLineCount;
    case Variant::Record:
        break;
    }
    return records::FieldCount;
}

bool LastNameFirst(const state::Program& p)
{
    return p.model.nameOrder == records::NameOrder::Last;
}

// TAB in the record variant: the code picked in the code panel is added to field f.
void InsertCode(state::Program& p, int f)
{
    p.shell.codeListFrom = console::CodeListEntry::FromEditor;
    {
        const state::ScopedChange<bool> open(p.shell.codeListOpen, true);
        views::ShowCodeList(p);
        views::DrawHeader(p);
        p.shell.pickedCode.clear();
        if (p.hooks.runCodePanel) {
            p.hooks.runCodePanel(p);
        }
        p.shell.helpTopic = state::PageOf(console::Panel::Editor);
    }
    const int slot = p.shell.list.currentIndex;
    if (InTable(slot) && records::IsInfoEntry(p.model.records[std::size_t(slot)])) {
        views::DrawInfoLines(p);
        views::ShowInfoKeyRow(p);
    }
    ShowEditorMenu(p);
    std::string& buffer = p.editBuffers[std::size_t(f)];
    buffer = console::Trimmed(buffer) + " " + p.shell.pickedCode;
    if (buffer.size() > std::size_t(FieldWidth)) {
        buffer.resize(std::size_t(FieldWidth));
    }
}

// The buffer holds the page that belongs to slot's key: its own page on disk when it has
// one, else the page of the copy source when that has one, else blank lines.
void LoadPageForEditing(state::Program& p, int slot, int copySource)
{
    const std::string& setName = p.model.currentFile;
    if (int own = records::FindInfoPage(p.model, records::InfoKeyOf(p.model, slot)); own != 0) {
        ReadInfoPage(p, own, setName);
        return;
    }
    // A slot outside 1..MaxRecords stands for no copy source and leads to blank lines.
    if (InTable(copySource)) {
        if (int source = records::FindInfoPage(p.model, records::InfoKeyOf(p.model, copySource));
            source != 0) {
            ReadInfoPage(p, source, setName);
            return;
        }
    }
    records::ClearInfoLines(p.model);
}

} // namespace

bool InTable(int slot)
{
    return slot >= 1 && slot <= MaxRecords;
}

void ShowEditorMenu(state::Program& p)
{
    views::ShowPanel(p, console::Panel::Editor);
}

void ShowRecordDetail(state::Program& p)
{
    const int slot = p.shell.list.currentIndex;
    views::DrawRecordDetail(p, slot);
    for (int k = 1; k <= records::FieldCount; ++k) {
        p.editBuffers[std::size_t(k)] = records::FieldText(p.model, slot, k);
    }
}

records::ContactRecord EditedRecord(const state::Program& p)
{
    records::ContactRecord record;
    for (int k = 1; k <= records::FieldCount; ++k) {
        record.FieldText(k).Assign(p.editBuffers[std::size_t(k)]);
    }
    return record;
}

// The target is the slot current at the time of the call, not the one shown earlier: adding and
// copying move currentIndex to the new slot before calling this.
void StoreEditBuffers(state::Program& p)
{
    const int slot = p.shell.list.currentIndex;
    for (int k = 1; k <= records::FieldCount; ++k) {
        records::SetField(p.model, slot, k, p.editBuffers[std::size_t(k)]);
    }
}

int EditOneField(state::Program& p, Variant variant, int field, int startPosition, bool& finished)
{
    auto& con = p.con;
    console::LineEditorOptions options;
    options.extendedKeysEnd = true;
    options.tabEnds = variant != Variant::Address;
    int exitCode = 0;
    if (variant == Variant::InfoPage) {
        options.startPosition = startPosition;
        options.keepLeadingBlanks = true; // the indentation a TAB gave a line is the line's
        auto& line = p.model.infoPage.lines[std::size_t(field - 1)];
        std::string text = console::TrimmedRight(line.View());
        exitCode = console::LineEditor::Edit(con, text, InfoLineWidth, views::HeaderRow + field, 1,
                                             console::CharClass::RecordText, options);
        line.Assign(text);
        if (exitCode == console::ExitCode::Enter && field == records::InfoLineCount) {
            finished = true;
        }
    } else {
        std::string& buffer = p.editBuffers[std::size_t(field)];
        const bool nameField = field == records::PrimaryName && LastNameFirst(p);
        if (nameField) {
            // The name is edited in natural order: what the buffer holds (the stored name,
            // or what was typed earlier in this edit) is brought back to it.
            buffer = ordering::NaturalFormOf(buffer);
        }
        // The return address of the envelopes is stored between double quotes.
        const int classes = variant == Variant::Address
                                ? console::CharClass::RecordText | console::CharClass::NoDoubleQuote
                                : console::CharClass::RecordText;
        exitCode = console::LineEditor::Edit(con, buffer, FieldWidth, field, views::FieldTextColumn,
                                             classes, options);
        if (nameField) {
            buffer = ordering::LastNameFirstFormOf(buffer);
        }
        if (exitCode == console::ExitCode::Enter && field == LastFieldOf(variant)) {
            finished = true;
        }
    }
    return exitCode;
}

// Each pass first acts on the key that ended the previous field, then edits field f. The starting
// exit code 0 matches no key, so the first pass goes straight to the first field. Up stops at
// `first`: with firstField 2, the primary name cannot be reached.
EditorResult RunRecordEditor(state::Program& p, Variant variant, int firstField)
{
    const int last = LastFieldOf(variant);
    const int first = std::clamp(firstField, 1, last);
    bool finished = false;
    int f = first;
    int exitCode = 0;
    int tabPosition = 0;
    do {
        if (exitCode == -int(platform::Scan::Up)) {
            f = std::max(f - 1, first);
        } else if (exitCode == -int(platform::Scan::Down) || exitCode == console::ExitCode::Enter) {
            // Down on the last field edits that field again; Enter there never gets this far,
            // since `finished` has already ended the loop.
            f = std::min(f + 1, last);
        } else if (exitCode == -int(platform::Scan::F1)) {
            manual::ShowManual(p);
        } else if (exitCode == console::ExitCode::Tab) {
            if (variant == Variant::Record && !p.shell.codeListOpen) {
                InsertCode(p, f);
            } else {
                // The start position runs 0, 5, 10 up to 75; the next step gives 80, which goes
                // back to 0. Only page lines use it, and it is kept when moving to another line.
                tabPosition += TabStep;
                if (tabPosition > LastTabPosition) {
                    tabPosition = 0;
                }
            }
        }
        exitCode = EditOneField(p, variant, f, tabPosition, finished);
    } while (exitCode != console::ExitCode::Escape && !finished);
    return exitCode == console::ExitCode::Escape ? EditorResult::Abandoned : EditorResult::Saved;
}

void EditInfoPage(state::Program& p, int copySource)
{
    if (p.shell.screen != state::Screen::Edit) {
        return;
    }
    const state::ScopedChange<state::Screen> info(p.shell.screen, state::Screen::Info);
    const int slot = p.shell.list.currentIndex;
    LoadPageForEditing(p, slot, copySource);
    views::DrawInfoLines(p);
    ShowEditorMenu(p);
    p.model.infoPage.key.Assign(records::InfoKeyOf(p.model, slot));
    // A record renamed in the editor still holds its old name in the slot while its page is
    // edited; the page follows it to the new key, which is the one shown.
    views::ShowInfoKeyRow(p, records::InfoKeyOfRecord(EditedRecord(p), p.model.nameOrder));
    // The record editor's panel, but a manual page of its own for information pages.
    p.shell.helpTopic = state::HelpTopic::InfoPageEditor;
    if (RunRecordEditor(p, Variant::InfoPage, 1) == EditorResult::Saved) {
        // A failed write was told; the page stays in the buffer. A page kept in memory (a list
        // without a name) goes to the recovery journal.
        if (records::SaveInfoRecord(p.Store(), slot)) {
            records::NoteChange(p.Store(), records::UnsavedChange::PageKept(p.model.infoPage));
        }
    }
}

} // namespace editor
