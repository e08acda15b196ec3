// A data file set as a whole: loading the set of CurrentFile (its lock, the code, record and
// information files in turn) and saving it in one commit, with its page keys and catalogue entry.
#include "records/data_files.h"

#include "console/utilities.h"
#include "records/catalogue.h"
#include "records/data_file_parts.h"
#include "records/recovery_journal.h"
#include "records/table_order.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace records {

namespace St = platform::Status;
using platform::FileStatus;

namespace {

void EmptySet(RecordModel& m)
{
    EmptyRecords(m);
    EmptyCodes(m);
    SetInfoCount(m, 0);
}

} // namespace

namespace {

// The tables emptied for the set `base`, which could not be read, marked with `access`; a
// status other than Ok is told.
void FailLoad(const Storage& s, const std::string& base, FileStatus status, SetAccess access)
{
    RecordModel& m = s.model;
    EmptySet(m);
    SetOpenSet(m, base, access);
    LookUpNameOrder(m);
    if (status != St::Ok) {
        ReportFailure(s, base + ".cif", status, Direction::Read);
    }
}

// Takes the lock of the set `base` (named `name`) for its load: true when nothing can be
// written where it is, so the set is shown and never written, false when this copy holds the
// lock. Nothing when the set cannot be read here: the load failed (FailLoad). Either way but
// the lock held, the lock of the set opened before is given up, as that set is not in the
// tables any more.
std::optional<bool> LockForLoad(const Storage& s, const std::string& name, const std::string& base)
{
    RecordModel& m = s.model;
    if (!IsUsableFileName(name)) {
        m.setLock.Release();
        FailLoad(s, base, St::FileNotFound, SetAccess::Unread);
        return std::nullopt;
    }
    if (!s.files.DirectoryExists(m.dataPath + "\\")) {
        m.setLock.Release();
        FailLoad(s, base, St::PathNotFound, SetAccess::Unread);
        return std::nullopt;
    }
    const platform::Result<platform::LockOutcome> taken = TakeSetLock(s, base);
    switch (taken.ValueOr(platform::LockOutcome::NoDirectory)) {
    case platform::LockOutcome::Held:
        return false;
    case platform::LockOutcome::ReadOnly:
        m.setLock.Release();
        return true;
    case platform::LockOutcome::Busy:
    case platform::LockOutcome::Denied:
        m.setLock.Release();
        FailLoad(s, base, St::AccessDenied, SetAccess::Denied);
        return std::nullopt;
    case platform::LockOutcome::NoDirectory:
        m.setLock.Release();
        FailLoad(s, base, LockFailureStatus(taken), SetAccess::Unread);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

LoadResult LoadFileSet(const Storage& s)
{
    RecordModel& m = s.model;
    m.currentFile = console::Trimmed(m.currentFile);
    const std::string name = m.currentFile;
    m.unnamedPages.clear();
    if (name.empty()) {
        m.setLock.Release();
        EmptySet(m);
        SetOpenSet(m, "", SetAccess::None);
        LookUpNameOrder(m);
        return LoadResult::Loaded;
    }
    const std::string base = BaseOf(m, name);
    const std::optional<bool> lockedReadOnly = LockForLoad(s, name, base);
    if (!lockedReadOnly) {
        return LoadResult::Failed;
    }
    const bool readOnly = *lockedReadOnly;
    SetOpenSet(m, base, readOnly ? SetAccess::ReadOnly : SetAccess::Writable);
    // Changes not saved wait in a recovery journal: the information file is not tidied up
    // before the answer, as its pages may belong to records the journal holds.
    const bool journalThere = s.files.FileExists(RecoveryJournalPath(base));
    // A commit a failure cut off is completed before the set is read; while it cannot be, the
    // set may be torn, and is shown but never written over.
    const FileStatus settled = s.files.RollForward(DirectoryOf(base));
    ReportFailure(s, base + ".cif", settled, Direction::Read);
    bool codesWhole = false;
    bool recordsWhole = false;
    const LoadResult codes = ReadCodeFile(s, base + ".mgr", codesWhole);
    const LoadResult cif = ReadRecordFile(s, base + ".cif", recordsWhole);
    if (cif == LoadResult::Failed) {
        FailLoad(s, base, St::Ok, SetAccess::Unread);
        return LoadResult::Failed;
    }
    PutRecordsInListOrder(m);
    // The information file is tidied up only in a set read whole and cleanly, with records
    // (a record file that was lost and made anew, say, has none to keep the pages), and with a
    // catalogue entry that says how its names are stored.
    const int entry = LookUpNameOrder(m);
    const bool compact = !readOnly && cif == LoadResult::Loaded && recordsWhole &&
                         codes != LoadResult::Failed && codesWhole && entry != 0 &&
                         m.recordCount > 0;
    LoadInfoIndex(s, base + ".inf", compact && settled == St::Ok && !journalThere);
    if (codes == LoadResult::Failed || settled != St::Ok) {
        SetOpenSet(m, base, SetAccess::Unread);
    }
    m.recovery.foundAtLoad = journalThere;
    m.recovery.recordsMadeAnew = cif == LoadResult::Missing;
    return cif;
}

namespace {

// With `edit`, the catalogue changes in the same commit; `catalogue` receives how its staging
// went (nothing is written when it cannot be staged).
SaveResult SaveSet(const Storage& s, const std::vector<PageKeyChange>& pageKeys,
                   const CatalogueEdit* edit = nullptr, CatalogueChange* catalogue = nullptr)
{
    RecordModel& m = s.model;
    const std::string name = console::Trimmed(m.currentFile);
    if (name.empty()) {
        return SaveResult::NoName;
    }
    const std::string base = BaseOf(m, name);
    if (!IsUsableFileName(name)) {
        s.notices.NotSaved(base + ".cif");
        return SaveResult::Failed;
    }
    if (!MayWriteSet(s, base, base + ".cif")) {
        return SaveResult::Failed;
    }
    // The records and the codes change together.
    const auto records = std::uint32_t(std::clamp<int>(m.recordCount, 0, MaxRecords));
    const WrittenCodes codes(m);
    SetWrite set(s);
    CatalogueStage stage(s);
    RekeyedPages pages;
    if (!set.Add(base + ".cif", &m.records[1], records * RecordBytes) ||
        !set.Add(base + ".mgr", codes.Data(), codes.Bytes(), m.codesAside.Data(),
                 std::uint32_t(m.codesAside.Count()) * CodeEntryBytes) ||
        (!pageKeys.empty() && !AddRekeyedPages(s, base + ".inf", pageKeys, set, pages)) ||
        (pageKeys.empty() && !m.unnamedPages.empty() &&
         !set.Add(base + ".inf", m.unnamedPages.data(),
                  std::uint32_t(m.unnamedPages.size()) * InfoRecordBytes))) {
        return SaveResult::Failed;
    }
    // The journal of the changes saved goes in the same commit.
    if (const std::string journal = RecoveryJournalSavedWith(m, base);
        !journal.empty() && !set.Delete(journal)) {
        return SaveResult::Failed;
    }
    if (edit != nullptr) {
        const CatalogueChange staged = stage.Stage(set, *edit);
        if (catalogue != nullptr) {
            *catalogue = staged;
        }
        if (staged != CatalogueChange::Saved) {
            return SaveResult::Failed;
        }
    }
    // A commit decided before a failure was told is in place all the same (or will be, at the
    // next start): the tables are the set's.
    if (!set.Commit() && !set.Decided()) {
        stage.Undo();
        return SaveResult::Failed;
    }
    // The pages typed before the list had a name are in its information file now.
    m.unnamedPages.clear();
    if (pages.written) {
        const int count = std::min<int>(int(pages.keys.size()), MaxRecords);
        for (int k = 0; k < count; ++k) {
            m.infoIndex[std::size_t(k) + 1] = pages.keys[std::size_t(k)];
        }
        SetInfoCount(m, count);
        for (const PageKeyChange& change : pages.done) {
            if (SameInfoKey(m.infoPage.key.View(), change.from)) {
                m.infoPage.key = InfoKey(change.to);
                break;
            }
        }
    }
    m.unsavedChanges = false;
    // Saved whole under a new name or in another directory, the tables are that set's now.
    SetOpenSet(m, base, SetAccess::Writable);
    return SaveResult::Saved;
}

} // namespace

SaveResult SaveFileSet(const Storage& s)
{
    return SaveSet(s, {});
}

SaveResult SaveFileSetWithPageKeys(const Storage& s, const std::vector<PageKeyChange>& changes)
{
    return SaveSet(s, changes);
}

SaveResult SaveFileSetAndCatalogue(const Storage& s, const CatalogueEdit& edit,
                                   CatalogueChange& catalogue,
                                   const std::vector<PageKeyChange>& pageKeys)
{
    catalogue = CatalogueChange::Saved;
    return SaveSet(s, pageKeys, &edit, &catalogue);
}

} // namespace records
