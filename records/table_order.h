// The name forms and the sort applied to the tables of the open file: converting every
// record's name, and sorting the records, the codes and the catalogue.
#pragma once

#include "records/notices.h"
#include "records/record_model.h"

namespace records {

// primaryName of records 1..RecordCount to the other form.
void ToLastNameFirst(RecordModel& model);
void ToNaturalOrder(RecordModel& model);
// Converts from the form of `from` to that of `to`; nothing when they are the same.
void ConvertNames(RecordModel& model, NameOrder from, NameOrder to);

// Shows the "Sorting" notice and sorts the records by primaryName, in the model's listOrder.
void SortRecordsByName(RecordModel& model, Notices& notices);
// In the letters' order, sorts the records by primaryName without a notice: a list opened is
// shown in that order whatever order its file has. In the byte order the table keeps the
// order of the file.
void PutRecordsInListOrder(RecordModel& model);
// Sorts CodeList 1..CodeCount by all 37 characters.
void SortCodes(RecordModel& model);
// Sorts FileCatalogue 1..FileCount by the name bytes 1..8.
void SortCatalogue(RecordModel& model);

} // namespace records
