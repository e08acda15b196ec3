/*
 * Converts the names in the record table and sorts the records, codes and catalogue in place.
 * Elements count from 1, so each sort starts at element 1 and leaves element 0 untouched. All
 * counts pass through TableCount first.
 */
#include "records/table_order.h"

#include "ordering/name_order.h"

#include <algorithm>

namespace records {

// The sorts here use these sizes as key width and element size; a change on one side alone stops
// the build.
static_assert(std::size_t(FieldWidth) == ordering::NameWidth);
static_assert(std::size_t(RecordBytes) == ordering::MaxKeyBytes);

namespace {

// Tables hold at most MaxRecords elements; a damaged counter must not reach past them.
int TableCount(int count)
{
    // A count of -3 becomes 0, and the loops do not run.
    return std::clamp(count, 0, MaxRecords);
}

} // namespace

void ToLastNameFirst(RecordModel& model)
{
    for (int r = 1; r <= TableCount(model.recordCount); ++r) {
        auto& name = model.records[std::size_t(r)].PrimaryNameText();
        name.Assign(ordering::LastNameFirstFormOf(name.View()));
    }
}

void ToNaturalOrder(RecordModel& model)
{
    for (int r = 1; r <= TableCount(model.recordCount); ++r) {
        auto& name = model.records[std::size_t(r)].PrimaryNameText();
        name.Assign(ordering::NaturalFormOf(name.View()));
    }
}

void ConvertNames(RecordModel& model, NameOrder from, NameOrder to)
{
    // `from` must be the form the names have now; nothing checks it against the table.
    if (from == to) {
        return;
    }
    if (to == NameOrder::Last) {
        ToLastNameFirst(model);
    } else {
        ToNaturalOrder(model);
    }
}

void SortRecordsByName(RecordModel& model, Notices& notices)
{
    notices.ShowBusy(Busy::Sorting);
    ordering::SortTable(&model.records[1], RecordBytes, 1, FieldWidth,
                        TableCount(model.recordCount), model.listOrder);
}

void PutRecordsInListOrder(RecordModel& model)
{
    if (model.listOrder == platform::TextOrder::Letters) {
        ordering::SortTable(&model.records[1], RecordBytes, 1, FieldWidth,
                            TableCount(model.recordCount), model.listOrder);
    }
}

void SortCodes(RecordModel& model)
{
    static_assert(sizeof(CodeEntry) == CodeEntryBytes);
    // No order is passed, so the model's `listOrder` affects only the records, not the codes or
    // the catalogue.
    ordering::SortTable(&model.codes[1], CodeEntryBytes, 1, CodeEntryBytes,
                        TableCount(model.codeCount));
}

void SortCatalogue(RecordModel& model)
{
    ordering::SortTable(&model.catalogue[1], CatalogueEntryBytes, 1, CatalogueNameBytes,
                        TableCount(model.fileCount));
}

} // namespace records
