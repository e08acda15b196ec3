#include "records/record_table.h"

namespace records {

namespace {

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
    return model.records[std::size_t(slot)].field(field).Text();
}

void SetField(RecordModel& model, int slot, int field, std::string_view text)
{
    if (!ValidSlot(slot) || !ValidField(field)) {
        return;
    }
    model.records[std::size_t(slot)].field(field).Assign(text);
}

void BlankTail(RecordModel& model)
{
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
    model.recordBuffer.Blank();
}

void DeleteCurrentRecord(shell::Program& p)
{
    RecordModel& m = p.model;
    const int count = std::max<int>(m.recordCount, 1);
    const int slot = p.shell.list.currentIndex;
    if (slot < 1 || slot > std::min(count, MaxRecords)) {
        return;
    }
    RemoveSlot(m.records, slot, count);
    m.recordCount = std::int16_t(std::max(count - 1, 0));
    BlankTail(m);
    m.unsavedChanges = "on";
}

bool IsInfoEntry(const ContactRecord& record)
{
    std::string_view head = record.notes2().View().substr(0, 4);
    static constexpr std::string_view Word = "info";
    for (std::size_t k = 0; k < Word.size(); ++k) {
        char c = head[k];
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
        if (c != Word[k]) {
            return false;
        }
    }
    return true;
}

} // namespace records
