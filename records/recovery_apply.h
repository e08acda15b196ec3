// One change of a recovery journal put back into the table, exactly as the command that made it
// changed the table (records/recovery_format.h lists the commands): the same slots moved, the
// same sort, so that a table that began as the journal's did ends as the table did.
//
// A change whose record (or code) is not in the table as it was is not put back: a record
// edited or deleted that the table does not hold any more as it was then, a record or a code
// added to a table without room.
#pragma once

#include "records/recovery_format.h"
#include "records/storage.h"

namespace records {

enum class ApplyOutcome {
    Applied,
    Changed, // the record or code is not in the table as it was
    NoRoom,  // the table is full
};

// Pre: the change is not CodesWritten (which changes nothing). `unnamed`: the table is the list
// without a name (a page follows its record's key in memory then; a named set's information
// file holds its pages as they are).
ApplyOutcome ApplyUnsavedChange(const Storage& s, const UnsavedChange& change, bool unnamed);

} // namespace records
