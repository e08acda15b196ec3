// The record table and its companion tables: field access, blanking, removing a slot, the
// record deletion rule and the information-entry test.
#pragma once

#include "records/code_entry.h"
#include "records/record_model.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace records {

// Field n (1..8) of slot s (0..40) as its 37 characters.
std::string FieldText(const RecordModel& model, int slot, int field);
// Field n of slot s := text, cut at 37 characters or filled with blanks.
void SetField(RecordModel& model, int slot, int field, std::string_view text);

// Every slot above RecordCount back to eight blank fields.
void BlankTail(RecordModel& model);
// Slots 1..40 of the records, codes and info index and the record buffer to blanks, the
// codes kept aside gone; the counters stay.
void ClearTables(RecordModel& model);

// Removes slot k by moving slots k+1..count down one, lowest first, in one block; the old
// slot `count` keeps its bytes until the caller blanks it or lowers the count. Slots outside
// 1..40 and counts above 40 are never touched.
template <typename T> void RemoveSlot(Table<T>& table, int k, int count)
{
    static_assert(std::is_trivially_copyable_v<T>, "slots are moved as bytes");
    count = std::min(count, MaxRecords);
    if (k < 1 || k >= count) {
        return;
    }
    std::memmove(&table[std::size_t(k)], &table[std::size_t(k) + 1],
                 sizeof(T) * std::size_t(count - k));
}

// What the record table holds. An empty list takes one of two forms, which the list and its
// position counter show apart: no record at all (RecordCount 0: every record deleted, a
// search that found nothing) or the one blank record a new list shows to type into
// (RecordCount 1, slot 1 blank: a new file, a record file made anew), which the first record
// added replaces. Either way the slots above the count are blank.
enum class ListContents { Records, NoRecord, BlankRecord };
ListContents ContentsOf(const RecordModel& model);
// The list holds no record, in either form.
bool IsEmptyList(const RecordModel& model);
// The slots the edit screen's commands on a record reach: the records, or slot 1 of an empty
// list, which is edited (and deleted) as its blank record.
int EditableSlotCount(const RecordModel& model);

// The record deletion of the edit screen: `slot` is removed, RecordCount lowered (an empty
// table counts as one record), the tail blanked and the table marked as changed. A slot
// outside the records (the empty row below the list's end) removes nothing.
void DeleteRecordAt(RecordModel& model, int slot);

// A record whose notes2 begins with "info" in any case owns an information page.
bool IsInfoEntry(const ContactRecord& record);

// Takes every entry of blanks only (IsNoCode) out of CodeList 1..CodeCount, closing up the
// rest.
void RemoveNoCodes(RecordModel& model);

// PrintCounts of slots 1..RecordCount, or of every slot, to 0.
void ClearPrintCounts(RecordModel& model);
void ClearAllPrintCounts(RecordModel& model);

} // namespace records
