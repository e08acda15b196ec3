#include "files/name_prompt.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "files/kept_screen.h"
#include "platform/told.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records/file_sets.h"
#include "records/record_table.h"
#include "records/recovery_journal.h"
#include "views/file_limit.h"
#include "views/layout.h"

#include <optional>

namespace files {

using console::Colour;
using console::MessageText;

namespace {

constexpr int NameRow = 14;
constexpr int NameColumn = 35;
constexpr int NameWidth = 8;

constexpr const char* SaveTitle = "Save New File";
constexpr const char* SaveQuestion2 = " File has not been saved. Do you wish to Save this ";
constexpr const char* SaveQuestion3 = " File ?                                            ";
constexpr const char* YesNoSpaced = " ( Y / N ) ";
constexpr const char* Overwrite2 = " This File already Exists. Do you wish to Overwrite ";
constexpr const char* Overwrite3 = " this File ?                                        ";

constexpr const char* CreateTitle = " Create New File ";
constexpr const char* Create3 = " Enter a New File Name  ";
constexpr const char* Create6 = " (ENTER) To Create the New File.           ";
constexpr const char* Create7 = " (ESC) To Quit without Creating a New File.";

// The name typed at the prompt, upper case; empty after Esc.
std::string ReadName(console::Console& con)
{
    console::LineEditorOptions options;
    options.upperCase = true;
    console::PrintWhiteField(con, NameWidth, NameRow, NameColumn);
    std::string name;
    int exit = 0;
    do {
        std::string text(NameWidth, ' ');
        exit = console::LineEditor::Edit(con, text, NameWidth, NameRow, NameColumn,
                                         console::CharClass::FileName, options);
        name = console::UpperCased(console::Trimmed(text));
    } while (name.empty() && exit != console::ExitCode::Escape);
    if (exit == console::ExitCode::Escape || !records::IsUsableFileName(name)) {
        return std::string();
    }
    return name;
}

// Asks whether files of the name may be written over; true for Y.
bool MayOverwrite(state::Program& p)
{
    MessageText text;
    text.title = SaveTitle;
    text.line[2] = Overwrite2;
    text.line[3] = Overwrite3;
    text.line[4] = YesNoSpaced;
    console::MessageBox(p.con, text, views::BoxRow, console::MessageMode::NoWait);
    return console::WaitKeyIn(p.con, "YN") == 'Y'; // Esc when the input is gone: no
}

// The table saved under CurrentFile with the catalogue's change in the same commit. When the
// catalogue cannot take it (full, or not to be locked or read: told), the set is saved alone,
// as a set the catalogue does not list, rather than not at all.
bool SaveWithEntry(const records::Storage& store, const records::CatalogueEdit& edit)
{
    records::CatalogueChange catalogue = records::CatalogueChange::Saved;
    const records::SaveResult saved = records::SaveFileSetAndCatalogue(store, edit, catalogue);
    if (saved == records::SaveResult::Failed && catalogue != records::CatalogueChange::Saved) {
        return records::SaveFileSet(store) == records::SaveResult::Saved;
    }
    return saved == records::SaveResult::Saved;
}

// The table saved under the name in the other directory DataPath names now.
NameOutcome TakeNameElsewhere(state::Program& p, const std::string& name)
{
    records::RecordModel& m = p.model;
    const auto store = p.Store();
    if (records::SetHasFiles(store, name) && !MayOverwrite(p)) {
        return NameOutcome::NoName;
    }
    m.currentFile = name;
    return SaveWithEntry(store, records::AddingFile(name, m.nameOrder)) ? NameOutcome::Saved
                                                                        : NameOutcome::NotSaved;
}

// Takes a typed name as CurrentFile, entering it in the catalogue when it is new.
NameOutcome TakeName(state::Program& p, const std::string& name, NameFor purpose)
{
    if (purpose == NameFor::SaveElsewhere) {
        return TakeNameElsewhere(p, name);
    }
    records::RecordModel& m = p.model;
    const auto store = p.Store();
    const int entry = records::FindCatalogueEntry(m, name);
    if (entry == 0 && m.fileCount >= records::MaxRecords) {
        // Told on every screen, so that a name that saves nothing never passes in silence.
        views::ShowFileLimitBox(p.con);
        return NameOutcome::NoName;
    }
    if ((entry != 0 || records::SetHasFiles(store, name)) && !MayOverwrite(p)) {
        return NameOutcome::NoName;
    }
    const records::NameOrder order = m.nameOrder;
    if (purpose == NameFor::NewFile) {
        // A failed write was told; the name still serves this run.
        if (entry == 0 &&
            records::AddCatalogueFile(store, name, order) == records::CatalogueChange::Full) {
            // Another copy of the program filled the catalogue meanwhile.
            views::ShowFileLimitBox(p.con);
            return NameOutcome::NoName;
        }
        m.currentFile = name;
        records::ClearTables(m);
        return NameOutcome::Named;
    }
    const std::string before = m.currentFile;
    m.currentFile = name;
    if (entry == 0) {
        // A new entry with the set, in one commit.
        records::CatalogueChange catalogue = records::CatalogueChange::Saved;
        const records::SaveResult saved =
            records::SaveFileSetAndCatalogue(store, records::AddingFile(name, order), catalogue);
        if (catalogue == records::CatalogueChange::Full) {
            // Another copy of the program filled the catalogue meanwhile.
            m.currentFile = before;
            views::ShowFileLimitBox(p.con);
            return NameOutcome::NoName;
        }
        if (saved == records::SaveResult::Failed && catalogue == records::CatalogueChange::Failed) {
            // The catalogue could not be changed (told): the name still serves this run.
            return records::SaveFileSet(store) == records::SaveResult::Saved
                       ? NameOutcome::Saved
                       : NameOutcome::NotSaved;
        }
        return saved == records::SaveResult::Saved ? NameOutcome::Saved : NameOutcome::NotSaved;
    }
    // The table is written over the file in the order it is in, so the entry says so: both in
    // one commit, or neither.
    records::CatalogueChange catalogue = records::CatalogueChange::Saved;
    return records::SaveFileSetAndCatalogue(store, records::OrderingFile(name, order), catalogue) ==
                   records::SaveResult::Saved
               ? NameOutcome::Saved
               : NameOutcome::NotSaved;
}

} // namespace

void ShowCreateBox(console::Console& con)
{
    MessageText text;
    text.title = CreateTitle;
    text.line[3] = Create3;
    text.line[6] = Create6;
    text.line[7] = Create7;
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::NoWait);
    console::PrintWhiteField(con, NameWidth, NameRow, NameColumn);
}

NameOutcome AskFileName(state::Program& p, NameFor purpose)
{
    std::optional<KeptScreen> kept;
    if (purpose == NameFor::SaveTable) {
        kept.emplace(p.con);
        MessageText text;
        text.title = SaveTitle;
        text.line[2] = SaveQuestion2;
        text.line[3] = SaveQuestion3;
        text.line[4] = YesNoSpaced;
        console::MessageBox(p.con, text, views::BoxRow, console::MessageMode::NoWait);
        // Esc when the input is gone: the list is kept for the save that follows a hang-up.
        const char answer = console::WaitKeyIn(p.con, "YN\x1b");
        if (answer != 'Y') {
            kept->Restore();
            return answer == 'N' ? NameOutcome::Declined : NameOutcome::NoName;
        }
    }
    const std::string name = ReadName(p.con);
    const NameOutcome outcome = name.empty() ? NameOutcome::NoName : TakeName(p, name, purpose);
    if (kept) {
        kept->Restore();
    }
    return outcome;
}

SaveOutcome SaveOpenFile(state::Program& p)
{
    switch (records::SaveFileSet(p.Store())) {
    case records::SaveResult::Saved:
        return SaveOutcome::Saved;
    case records::SaveResult::Failed:
        return SaveOutcome::Failed;
    case records::SaveResult::NoName:
        break;
    }
    switch (AskFileName(p, NameFor::SaveTable)) {
    case NameOutcome::Saved:
        return SaveOutcome::Saved;
    case NameOutcome::Declined:
        // The list is given up, and the journal of its changes with it.
        p.model.unsavedChanges = false;
        records::DropRecoveryJournal(p.Store());
        return SaveOutcome::Dropped;
    case NameOutcome::NoName:
        // Esc, or a Y that came to no name: the list was not given up.
        return SaveOutcome::Cancelled;
    case NameOutcome::Named:
    case NameOutcome::NotSaved:
        break;
    }
    p.model.unsavedChanges = true;
    return SaveOutcome::Failed;
}

bool SaveSearchResult(state::Program& p)
{
    records::RecordModel& m = p.model;
    KeptScreen kept(p.con);
    ShowCreateBox(p.con);
    const NameOutcome outcome = AskFileName(p, NameFor::SaveResult);
    kept.Restore();
    if (outcome == NameOutcome::NotSaved) {
        // The table stays the search result of its source file.
        m.currentFile.clear();
    }
    if (outcome != NameOutcome::Saved) {
        return false;
    }
    // A failed copy of the pages was told; the records are saved.
    platform::AlreadyTold(records::CopyInfoRecords(p.Store(), m.sourceFile, m.currentFile));
    m.sourceFile = m.currentFile;
    return true;
}

} // namespace files
