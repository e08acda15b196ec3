// The table as a search result: the records a search found in a set, held in place of the
// set. While the table holds one it has no name of its own (CurrentFile is blank) and
// SourceFile names the set it came from (blank for the result of a list without a name):
// that set's files serve the result's pages and whatever of it is written at once, the sort
// and print screens name it, and the edit screen opens it again.
#pragma once

#include "records/record_model.h"

#include <string>

namespace records {

// True while the table holds a search result (CurrentFile is blank): only some records of
// the working set are in it. A list without a name has no CurrentFile either, and counts so.
bool HoldsSearchResult(const RecordModel& model);

// The name whose files an operation on the open set uses: CurrentFile, or SourceFile while
// the table holds a search result. Empty when neither is a usable name.
std::string WorkingSetName(const RecordModel& model);

// The list of the edit screen becomes a search result of its set: SourceFile := CurrentFile
// (a list without a name leaves none), CurrentFile := blank.
void BeginSearchResult(RecordModel& model);

// On a screen that may hold a search result already (the print screen, or the sort screen
// after the result was saved as a set of its own): the table becomes a search result of the
// set it holds, or stays the one of its source.
void KeepSearchResult(RecordModel& model);

// The edit screen takes the set the search result came from again: CurrentFile :=
// SourceFile while the table holds a search result; the caller loads it.
void EndSearchResult(RecordModel& model);

} // namespace records
