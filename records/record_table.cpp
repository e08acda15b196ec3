/*
 * Reads and changes the tables of the RecordModel it is handed and has no state of its own. Slots
 * and fields given by callers are checked, and counters are clamped to 0..40 before they bound a
 * loop, so a wrong number does not reach past the arrays. A deletion goes through
 * EditableSlotCount, RemoveSlot and BlankTail, in that order.
 */
#include "records/record_table.h"

#include "console/utilities.h"

namespace records {

namespace {

// Slot 0 passes because the tables have an element 0; field numbers start at 1.
bool ValidSlot(int slot)
{
    return slot >= 0 && slot <= MaxRecords;
}
bool ValidField(int field)
{
    return field >= 1 && field <= FieldCount;
}

} // namespace

std::string FieldText(const RecordModel& model, int slot, int field)
{
    if (!ValidSlot(slot) || !ValidField(field)) {
        return std::string(FieldWidth, ' ');
    }
    return model.records[std::size_t(slot)].FieldText(field).Text();
}

void SetField(RecordModel& model, int slot, int field, std::string_view text)
{
    if (!ValidSlot(slot) || !ValidField(field)) {
        return;
    }
    model.records[std::size_t(slot)].FieldText(field).Assign(text);
}

void BlankTail(RecordModel& model)
{
    // A full table gives 41, so the loop does nothing; a count of 0 or less gives 1 and every
    // numbered slot is blanked.
    const int first = std::clamp<int>(model.recordCount, 0, MaxRecords) + 1;
    for (int s = first; s <= MaxRecords; ++s) {
        model.records[std::size_t(s)].Blank();
    }
}

void ClearTables(RecordModel& model)
{
    for (int s = 1; s <= MaxRecords; ++s) {
        model.records[std::size_t(s)].Blank();
        model.codes[std::size_t(s)] = CodeEntry{};
        model.infoIndex[std::size_t(s)] = InfoKey{};
    }
    model.codesAside.Clear();
    model.unnamedPages.clear();
    model.recordBuffer.Blank();
}

ListContents ContentsOf(const RecordModel& model)
{
    if (model.recordCount <= 0) {
        return ListContents::NoRecord;
    }
    if (model.recordCount == 1 && model.records[1] == ContactRecord{}) {
        return ListContents::BlankRecord;
    }
    return ListContents::Records;
}

bool IsEmptyList(const RecordModel& model)
{
    return ContentsOf(model) != ListContents::Records;
}

int EditableSlotCount(const RecordModel& model)
{
    return std::max<int>(model.recordCount, 1);
}

void DeleteRecordAt(RecordModel& m, int slot)
{
    const int count = EditableSlotCount(m);
    if (slot < 1 || slot > std::min(count, MaxRecords)) {
        return;
    }
    RemoveSlot(m.records, slot, count);
    // The count must be lowered before BlankTail, which starts from it. Deleting slot 2 of 3 moves
    // slot 3 down, sets the count to 2 and blanks the old slot 3.
    m.recordCount = std::int16_t(std::max(count - 1, 0));
    BlankTail(m);
    m.unsavedChanges = true;
}

bool IsInfoEntry(const ContactRecord& record)
{
    return console::EqualNoCase(record.Notes2Text().View().substr(0, 4), "info");
}

void RemoveNoCodes(RecordModel& model)
{
    const int count = std::clamp<int>(model.codeCount, 0, MaxRecords);
    int kept = 0;
    for (int k = 1; k <= count; ++k) {
        if (!IsNoCode(model.codes[std::size_t(k)])) {
            // kept never passes k, so no entry is overwritten before it was looked at: A, blank, B
            // becomes A, B, and the loop below blanks slot 3.
            model.codes[std::size_t(++kept)] = model.codes[std::size_t(k)];
        }
    }
    for (int k = kept + 1; k <= count; ++k) {
        model.codes[std::size_t(k)] = CodeEntry{};
    }
    model.codeCount = std::int16_t(kept);
}

void ClearPrintCounts(RecordModel& model)
{
    const int count = std::clamp<int>(model.recordCount, 0, MaxRecords);
    for (int i = 1; i <= count; ++i) {
        model.printCounts[std::size_t(i)] = 0;
    }
}

void ClearAllPrintCounts(RecordModel& model)
{
    for (int i = 1; i <= MaxRecords; ++i) {
        model.printCounts[std::size_t(i)] = 0;
    }
}

} // namespace records
