/*
 * Keeps the list of data files and their name orders, in memory as a table whose slots count from
 * 1 and on disk as fixed-size entries. A change is a CatalogueEdit, a function applied to the
 * table after the lock is taken and the file read again. ChangeCatalogue then writes the file at
 * once, while CatalogueStage hands the new contents to a group that is committed elsewhere. The
 * flag catalogueUnread ties reading to writing: it is set when the table does not hold the whole
 * file, and WriteCatalogue refuses while it is set.
 */
#include "records/catalogue.h"

#include "console/utilities.h"
#include "platform/ascii.h"
#include "platform/open_file.h"
#include "records/data_files.h"
#include "records/program_defaults.h"
#include "records/record_table.h"
#include "records/table_order.h"
#include "records/whole_file.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace records {

namespace St = platform::Status;
using platform::FileHandle;
using platform::FileStatus;

namespace {

// Loops and writes take their bound from here, so a damaged fileCount cannot lead outside the
// table: -3 counts as 0 and 57 as 40.
int EntryCount(const RecordModel& m)
{
    return std::clamp<int>(m.fileCount, 0, MaxRecords);
}

} // namespace

bool IsFileNameText(std::string_view name)
{
    // all_of is true for an empty range, so the empty name needs its own test.
    return !name.empty() && name.size() <= std::size_t(CatalogueNameBytes) &&
           std::all_of(name.begin(), name.end(), platform::IsAsciiLetterOrDigit);
}

bool IsUsableFileName(std::string_view name)
{
    return IsFileNameText(console::TrimmedView(name));
}

std::string CatalogueName(const CatalogueEntry& entry)
{
    return console::Trimmed(entry.name.View());
}

bool SameFileName(std::string_view a, std::string_view b)
{
    return console::EqualNoCase(console::TrimmedView(a), console::TrimmedView(b));
}

int FindCatalogueEntry(const RecordModel& m, std::string_view name)
{
    int found = 0;
    // The search runs on after a match, so that the last of several entries with the same name
    // wins. Slot 0 is not used, which leaves 0 free to mean none.
    for (int i = 1; i <= EntryCount(m); ++i) {
        if (SameFileName(m.catalogue[std::size_t(i)].name.View(), name)) {
            found = i;
        }
    }
    return found;
}

NameOrder EntryOrder(const RecordModel& m, std::string_view name)
{
    const int entry = FindCatalogueEntry(m, name);
    // Case counts here, unlike in the names: an entry holding "LAST" gives First.
    if (entry != 0 &&
        console::TrimmedView(m.catalogue[std::size_t(entry)].order.View()) == "last") {
        return NameOrder::Last;
    }
    return NameOrder::First;
}

int LookUpNameOrder(RecordModel& m)
{
    // Without this test a blank current file would match a damaged entry whose name is blank,
    // since both trim to nothing.
    if (console::TrimmedView(m.currentFile).empty()) {
        return 0;
    }
    const int entry = FindCatalogueEntry(m, m.currentFile);
    if (entry != 0) {
        // Only the two words mean anything; whatever else a damaged entry holds counts as
        // first.
        m.nameOrder = EntryOrder(m, m.currentFile);
    }
    return entry;
}

void AddCatalogueEntry(RecordModel& m, std::string_view name, NameOrder order)
{
    const int slot = EntryCount(m) + 1;
    // A full table drops the entry without a word, so callers that must tell the user check the
    // room first, as the edits below do.
    if (slot > MaxRecords) {
        return;
    }
    m.catalogue[std::size_t(slot)].name.Assign(name);
    m.catalogue[std::size_t(slot)].order.Assign(OrderWord(order));
    m.fileCount = std::int16_t(slot);
    // Sorting may move the new entry, so slot must not be used after this.
    SortCatalogue(m);
}

int RemoveCatalogueEntries(RecordModel& m, std::string_view name)
{
    int count = EntryCount(m);
    int removed = 0;
    // Runs downwards so that closing a gap moves only entries already looked at. With 5 entries
    // and matches in 2 and 4, slot 4 goes and slot 5 is blanked, then slot 2 goes and slot 4 is
    // blanked; 3 entries stay and 2 is returned.
    for (int i = count; i >= 1; --i) {
        if (SameFileName(m.catalogue[std::size_t(i)].name.View(), name)) {
            RemoveSlot(m.catalogue, i, count);
            m.catalogue[std::size_t(count)] = CatalogueEntry{};
            --count;
            ++removed;
        }
    }
    m.fileCount = std::int16_t(count);
    return removed;
}

namespace {

// What a reading of the file gave.
enum class ReadOutcome {
    Whole,    // every entry is in the table (none when the file does not exist)
    Overlong, // more than 40 entries: the first 40 are in the table
    Failed,   // not read: the table is blank
};

// The defaults describe a file that does not exist: no entries, yet Whole, so that the first save
// may create it.
struct CatalogueImage {
    Table<CatalogueEntry> entries{};
    std::int16_t count = 0;
    ReadOutcome outcome = ReadOutcome::Whole;
    FileStatus status = St::Ok; // of a failed reading
};

CatalogueImage ReadCatalogueFile(platform::FileService& files)
{
    CatalogueImage image;
    WholeFileOptions options;
    // At most 40 * 68 = 2720 bytes are read, while the entry count below comes from the file's
    // size. A file of 3000 bytes gives 3000 / 68 = 44 entries, of which 40 are wanted, and the
    // outcome is Overlong.
    options.readLimit = MaxRecords * CatalogueEntryBytes;
    const WholeFile file = ReadWholeFile(files, CatalogueFileName, options);
    if (file.result == WholeFileResult::Missing) {
        return image;
    }
    if (!file.Read()) {
        image.outcome = ReadOutcome::Failed;
        image.status = file.status;
        return image;
    }
    const std::uint32_t entries = file.size / CatalogueEntryBytes;
    const std::uint32_t wanted = std::min<std::uint32_t>(entries, MaxRecords);
    // A piece of an entry that came in before a short read is not an entry.
    const auto got =
        std::int16_t(std::min<std::size_t>(file.bytes.size(), wanted * CatalogueEntryBytes) /
                     CatalogueEntryBytes);
    // The file's first entry goes to slot 1. The bytes are copied straight into the table, so
    // CatalogueEntry must keep exactly the layout of the file.
    std::memcpy(&image.entries[1], file.bytes.data(), std::size_t(got) * CatalogueEntryBytes);
    image.count = got;
    image.outcome =
        entries > std::uint32_t(MaxRecords) ? ReadOutcome::Overlong : ReadOutcome::Whole;
    return image;
}
// Copies the blank slots after the last entry too, so nothing of a longer earlier list remains. A
// later Whole image clears catalogueUnread and allows writing again.
void TakeImage(RecordModel& m, const CatalogueImage& image)
{
    std::copy(image.entries.begin() + 1, image.entries.end(), m.catalogue.begin() + 1);
    m.fileCount = image.count;
    m.catalogueUnread = image.outcome != ReadOutcome::Whole;
}

// The lock taken, a commit cut off that names the catalogue completed, and the file read
// again: Whole when the table holds what the file holds. Otherwise the failure was told and the
// table is as it was.
ReadOutcome LockAndRead(const Storage& s, WorkingFileLock& lock, CatalogueImage& image)
{
    if (const FileStatus locked = lock.Take(s.files, s.clock, CatalogueFileName);
        locked != St::Ok) {
        ReportFailure(s, CatalogueFileName, locked, Direction::Write);
        return ReadOutcome::Failed;
    }
    // Must come before the reading: the completed commit may replace the catalogue, and the table
    // would otherwise hold the old list.
    if (const FileStatus rolled = s.files.RollForward(""); rolled != St::Ok) {
        ReportFailure(s, CatalogueFileName, rolled, Direction::Write);
        return ReadOutcome::Failed;
    }
    image = ReadCatalogueFile(s.files);
    switch (image.outcome) {
    case ReadOutcome::Whole:
        TakeImage(s.model, image);
        break;
    // The table does change here, to the first 40 entries, and is marked unread so that a save
    // cannot cut the file down to them. A failed reading leaves both table and mark alone.
    case ReadOutcome::Overlong:
        TakeImage(s.model, image);
        s.notices.CatalogueNotSaved();
        break;
    case ReadOutcome::Failed:
        ReportFailure(s, CatalogueFileName, image.status, Direction::Read);
        break;
    }
    return image.outcome;
}

CatalogueChange ChangeCatalogue(const Storage& s, const CatalogueEdit& change)
{
    RecordModel& m = s.model;
    bool changed = false;
    // Lives until the function returns, so that reading, changing and writing happen under one
    // lock. Taking it only for the write would let another copy's entry be lost.
    WorkingFileLock lock;
    CatalogueImage image;
    if (LockAndRead(s, lock, image) != ReadOutcome::Whole) {
        // The table holds the change for this run.
        static_cast<void>(change(m, changed));
        return CatalogueChange::Failed;
    }
    if (!change(m, changed)) {
        return CatalogueChange::Full;
    }
    // An edit that found nothing to do counts as Saved without touching the file.
    if (!changed) {
        return CatalogueChange::Saved;
    }
    return WriteCatalogue(s) ? CatalogueChange::Saved : CatalogueChange::Failed;
}

// Gives the name's entry (the last one) that order; false when it had it already or there is
// no entry.
bool OrderEntry(RecordModel& m, std::string_view name, NameOrder order)
{
    const int entry = FindCatalogueEntry(m, name);
    if (entry == 0 ||
        console::TrimmedView(m.catalogue[std::size_t(entry)].order.View()) == OrderWord(order)) {
        return false;
    }
    m.catalogue[std::size_t(entry)].order.Assign(OrderWord(order));
    return true;
}

} // namespace

void LoadCatalogue(const Storage& s)
{
    // Takes the image whatever its outcome: a file that could not be read gives a blank table
    // marked unread. RefreshCatalogue, by contrast, keeps the table it has.
    TakeImage(s.model, ReadCatalogueFile(s.files));
}

void RefreshCatalogue(const Storage& s)
{
    // A commit cut off that names the catalogue is completed first; while it cannot be, the
    // table stays as it is.
    if (s.files.RollForward("") != St::Ok) {
        return;
    }
    const CatalogueImage image = ReadCatalogueFile(s.files);
    if (image.outcome == ReadOutcome::Whole) {
        TakeImage(s.model, image);
    }
}

CatalogueEdit AddingFile(std::string_view name, NameOrder order)
{
    // The edit runs later than this call, so it holds its own copy of the name; a captured
    // string_view could outlive its text.
    return [name = console::Trimmed(name), order](RecordModel& m, bool& changed) {
        if (FindCatalogueEntry(m, name) != 0) {
            return true;
        }
        if (EntryCount(m) >= MaxRecords) {
            return false;
        }
        AddCatalogueEntry(m, name, order);
        changed = true;
        return true;
    };
}

CatalogueEdit CataloguingFiles(const std::vector<std::string>& names, NameOrder order)
{
    return [names, order](RecordModel& m, bool& changed) {
        // Counts the new names before adding any, so that a refusal leaves the table untouched.
        // With 38 entries and 3 new names, 41 is over 40 and nothing is added.
        int added = 0;
        for (const std::string& name : names) {
            added += FindCatalogueEntry(m, name) == 0 ? 1 : 0;
        }
        if (EntryCount(m) + added > MaxRecords) {
            return false;
        }
        for (const std::string& name : names) {
            if (FindCatalogueEntry(m, name) == 0) {
                AddCatalogueEntry(m, console::Trimmed(name), order);
                changed = true;
            } else {
                // OrderEntry stands first on purpose: with changed in front, the short circuit
                // would skip the remaining names after the first change.
                changed = OrderEntry(m, name, order) || changed;
            }
        }
        return true;
    };
}

CatalogueEdit RemovingFile(std::string_view name)
{
    return [name = std::string(name)](RecordModel& m, bool& changed) {
        changed = RemoveCatalogueEntries(m, name) > 0;
        return true;
    };
}

CatalogueEdit OrderingFile(std::string_view name, NameOrder order)
{
    return [name = std::string(name), order](RecordModel& m, bool& changed) {
        changed = OrderEntry(m, name, order);
        return true;
    };
}

CatalogueChange AddCatalogueFile(const Storage& s, std::string_view name, NameOrder order)
{
    return ChangeCatalogue(s, AddingFile(name, order));
}

CatalogueChange CatalogueFiles(const Storage& s, const std::vector<std::string>& names,
                               NameOrder order)
{
    return ChangeCatalogue(s, CataloguingFiles(names, order));
}

CatalogueChange RemoveCatalogueFile(const Storage& s, std::string_view name)
{
    return ChangeCatalogue(s, RemovingFile(name));
}

CatalogueChange SetCatalogueOrder(const Storage& s, std::string_view name, NameOrder order)
{
    return ChangeCatalogue(s, OrderingFile(name, order));
}

CatalogueChange CatalogueStage::Stage(SetWrite& group, const CatalogueEdit& edit)
{
    RecordModel& m = s_.model;
    // Saved before LockAndRead, which can replace the table even when it does not return Whole.
    // Each failing path below puts this copy back and releases the lock, so other copies of the
    // program need not wait for a group that leaves the catalogue out.
    const auto before = m.catalogue;
    const auto beforeCount = m.fileCount;
    const bool beforeUnread = m.catalogueUnread;
    auto putBack = [&] {
        m.catalogue = before;
        m.fileCount = beforeCount;
        m.catalogueUnread = beforeUnread;
    };
    CatalogueImage image;
    if (LockAndRead(s_, lock_, image) != ReadOutcome::Whole) {
        putBack();
        lock_.Release();
        return CatalogueChange::Failed;
    }
    // The list as the file holds it, before the edit. Undo needs this one and not the copy above,
    // which may be older than the file.
    read_ = image.entries;
    readCount_ = image.count;
    bool changed = false;
    if (!edit(m, changed)) {
        putBack();
        lock_.Release();
        return CatalogueChange::Full;
    }
    // The lock stays held, but staged_ remains false, so Undo has nothing to put back.
    if (!changed) {
        return CatalogueChange::Saved;
    }
    if (!group.Add(CatalogueFileName, &m.catalogue[1],
                   std::uint32_t(EntryCount(m)) * CatalogueEntryBytes)) {
        putBack();
        lock_.Release();
        return CatalogueChange::Failed;
    }
    staged_ = true;
    return CatalogueChange::Saved;
}

void CatalogueStage::Undo()
{
    if (!staged_) {
        return;
    }
    RecordModel& m = s_.model;
    m.catalogue = read_;
    m.fileCount = readCount_;
    // Only a Whole reading gets as far as being staged, so the restored table matches the file and
    // may be written.
    m.catalogueUnread = false;
    staged_ = false;
}

bool SaveCatalogue(const Storage& s)
{
    // Returns false without a notice, so false here does not mean that the user was told of a
    // failure.
    if (console::TrimmedView(s.model.currentFile).empty()) {
        return false;
    }
    return WriteCatalogue(s);
}

// Takes no lock of its own; ChangeCatalogue holds one around it. An empty table writes 0 bytes and
// leaves an empty file.
bool WriteCatalogue(const Storage& s)
{
    RecordModel& m = s.model;
    if (m.catalogueUnread) {
        s.notices.CatalogueNotSaved();
        return false;
    }
    const platform::Result<FileHandle> created = s.files.CreateFile(CatalogueFileName, 0);
    FileStatus status = created.Status();
    if (created) {
        const FileHandle h = *created;
        FileStatus written = St::Ok;
        std::uint32_t moved = 0;
        s.files.WriteBlock(h, &m.catalogue[1], std::uint32_t(EntryCount(m)) * CatalogueEntryBytes,
                           moved, written);
        // The file is closed even after a failed write, so the handle is not lost. The write's
        // error is the one reported, and a failed close alone also makes the save fail.
        const FileStatus closed = s.files.CloseFile(h);
        status = written != St::Ok ? written : closed;
    }
    ReportFailure(s, CatalogueFileName, status, Direction::Write);
    return status == St::Ok;
}

} // namespace records
