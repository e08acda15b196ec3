#include "records/recovery_apply.h"

#include "records/data_files.h"
#include "records/record_table.h"
#include "records/table_order.h"

#include <algorithm>
#include <vector>

namespace records {

namespace {

// The slot among 1..limit holding `record`: the hint when it does, else the first that does; 0
// when none.
template <typename T> int FindSlot(const Table<T>& table, int limit, int hint, const T& wanted)
{
    limit = std::clamp(limit, 0, MaxRecords);
    if (hint >= 1 && hint <= limit && table[std::size_t(hint)] == wanted) {
        return hint;
    }
    for (int k = 1; k <= limit; ++k) {
        if (table[std::size_t(k)] == wanted) {
            return k;
        }
    }
    return 0;
}

void SortByName(const Storage& s)
{
    SortRecordsByName(s.model, s.notices);
}

// A: a new file's one blank record gives its place to the record added.
ApplyOutcome Added(const Storage& s, const ContactRecord& record)
{
    RecordModel& m = s.model;
    const bool placeholder = ContentsOf(m) == ListContents::BlankRecord;
    if (m.recordCount - (placeholder ? 1 : 0) + 1 > MaxRecords) {
        return ApplyOutcome::NoRoom;
    }
    if (placeholder) {
        m.recordCount = 0;
    }
    m.recordCount = std::int16_t(m.recordCount + 1);
    m.records[std::size_t(m.recordCount)] = record;
    SortByName(s);
    return ApplyOutcome::Applied;
}

// C: the copy goes after the last record.
ApplyOutcome Copied(const Storage& s, const ContactRecord& record)
{
    RecordModel& m = s.model;
    if (m.recordCount + 1 > MaxRecords) {
        return ApplyOutcome::NoRoom;
    }
    m.recordCount = std::int16_t(m.recordCount + 1);
    m.records[std::size_t(m.recordCount)] = record;
    SortByName(s);
    return ApplyOutcome::Applied;
}

// Enter: the record leaves its slot, the edited one goes last, its page follows its key (in a
// list without a name), and the table is sorted.
ApplyOutcome Edited(const Storage& s, const UnsavedChange& c, bool unnamed)
{
    RecordModel& m = s.model;
    const std::int16_t countBefore = m.recordCount;
    if (ContentsOf(m) == ListContents::NoRecord) {
        m.recordCount = 1; // an empty list is edited as its blank record
    }
    const int r = FindSlot(m.records, m.recordCount, c.slot, c.before);
    if (r == 0) {
        m.recordCount = countBefore;
        return ApplyOutcome::Changed;
    }
    const std::string oldKey = InfoKeyOf(m, r);
    RemoveSlot(m.records, r, m.recordCount);
    m.records[std::size_t(m.recordCount)] = c.after;
    if (unnamed && (IsInfoEntry(c.before) || IsInfoEntry(c.after))) {
        // In memory only: nothing of a list without a name is on disk.
        static_cast<void>(FollowInfoKey(s, oldKey, InfoKeyOf(m, m.recordCount), false));
    }
    SortByName(s);
    return ApplyOutcome::Applied;
}

// D, or a name emptied in the editor.
ApplyOutcome Deleted(const Storage& s, const UnsavedChange& c)
{
    RecordModel& m = s.model;
    const int r = FindSlot(m.records, EditableSlotCount(m), c.slot, c.before);
    if (r == 0) {
        return ApplyOutcome::Changed;
    }
    DeleteRecordAt(m, r);
    return ApplyOutcome::Applied;
}

ApplyOutcome CodeAdded(const Storage& s, const CodeEntry& entry)
{
    RecordModel& m = s.model;
    RemoveNoCodes(m);
    if (m.codeCount + 1 >= MaxRecords) {
        return ApplyOutcome::NoRoom;
    }
    m.codeCount = std::int16_t(m.codeCount + 1);
    m.codes[std::size_t(m.codeCount)] = entry;
    SortCodes(m);
    return ApplyOutcome::Applied;
}

ApplyOutcome CodeEdited(const Storage& s, const UnsavedChange& c)
{
    RecordModel& m = s.model;
    const int k = FindSlot(m.codes, m.codeCount, c.slot, c.codeBefore);
    if (k == 0) {
        return ApplyOutcome::Changed;
    }
    m.codes[std::size_t(k)] = c.codeAfter;
    SortCodes(m);
    return ApplyOutcome::Applied;
}

ApplyOutcome CodeDeleted(const Storage& s, const UnsavedChange& c)
{
    RecordModel& m = s.model;
    const int k = FindSlot(m.codes, m.codeCount, c.slot, c.codeBefore);
    if (k == 0) {
        return ApplyOutcome::Changed;
    }
    RemoveSlot(m.codes, k, m.codeCount);
    m.codes[std::size_t(m.codeCount)] = CodeEntry{};
    m.codeCount = std::int16_t(m.codeCount - 1);
    return ApplyOutcome::Applied;
}

// O in a list without a name: the names in the other form, sorted, the pages under their
// records' new keys.
ApplyOutcome OrderSwitched(const Storage& s, NameOrder order)
{
    RecordModel& m = s.model;
    std::vector<PageKeyChange> pageKeys;
    for (int slot = 1; slot <= std::clamp<int>(m.recordCount, 0, MaxRecords); ++slot) {
        pageKeys.push_back({InfoKeyOf(m, slot), {}});
    }
    ConvertNames(m, m.nameOrder, order);
    for (std::size_t k = 0; k < pageKeys.size(); ++k) {
        pageKeys[k].to = InfoKeyOfRecord(m.records[k + 1], order);
    }
    SortByName(s);
    m.nameOrder = order;
    RekeyUnnamedPages(m, pageKeys);
    return ApplyOutcome::Applied;
}

} // namespace

ApplyOutcome ApplyUnsavedChange(const Storage& s, const UnsavedChange& c, bool unnamed)
{
    switch (c.kind) {
    case ChangeKind::RecordAdded:
        return Added(s, c.after);
    case ChangeKind::RecordCopied:
        return Copied(s, c.after);
    case ChangeKind::RecordEdited:
        return Edited(s, c, unnamed);
    case ChangeKind::RecordDeleted:
        return Deleted(s, c);
    case ChangeKind::CodeAdded:
        return CodeAdded(s, c.codeAfter);
    case ChangeKind::CodeEdited:
        return CodeEdited(s, c);
    case ChangeKind::CodeDeleted:
        return CodeDeleted(s, c);
    case ChangeKind::PageKept:
        return KeepUnnamedPage(s.model, c.page) ? ApplyOutcome::Applied : ApplyOutcome::NoRoom;
    case ChangeKind::OrderSwitched:
        return OrderSwitched(s, c.order);
    case ChangeKind::CodesWritten:
        break;
    }
    return ApplyOutcome::Applied;
}

} // namespace records
