// Reading a recovery journal when its data file has been opened, and what the answers to the
// question about it do: putting its changes back into the table (Y), keeping it aside as
// NAME.jnl.old (N). The question itself is the feature's that opens files; nothing here draws.
//
// A journal is offered for the set the tables have just been loaded from, while this copy holds
// its lock (or may at least read it whole: on a disk that cannot be written the changes can be
// put back, and saved elsewhere), and for the list without a name while this copy can take the
// lock of that list's journal.
#pragma once

#include "records/recovery_format.h"
#include "records/storage.h"

#include <string>
#include <vector>

namespace records {

// How many changes of each kind a journal holds (a copy counts as a record added).
struct ChangeCounts {
    int total = 0;
    int recordsAdded = 0;
    int recordsEdited = 0;
    int recordsDeleted = 0;
    int codesAdded = 0;
    int codesEdited = 0;
    int codesDeleted = 0;
    int pages = 0;
    int orderSwitches = 0;
};
ChangeCounts CountChanges(const std::vector<UnsavedChange>& changes);

// Why a journal cannot be used.
enum class UnusableJournal {
    Damaged,  // no header that checks
    Newer,    // a newer version of the program wrote it
    OtherSet, // its header names another set (or the list without a name, or a set)
    Unread,   // it could not be read (the failure was told)
};

struct RecoveryOffer {
    enum class Kind { None, Changes, Unusable };
    Kind kind = Kind::None;
    UnusableJournal why = UnusableJournal::Damaged;
    std::string path;     // the journal (DOS path)
    std::string setName;  // the set it is for, upper case; empty: the list without a name
    std::string otherSet; // OtherSet: the name its header gives (empty: a list without a name)
    bool unnamed = false;
    RecoveryHeader header;
    std::vector<UnsavedChange> changes;
    ChangeCounts counts;
    bool cutOff = false;        // a last change was cut off (or the rest damaged): left out
    bool changedOnDisk = false; // the set's files are not what the journal began from
    bool readOnly = false;      // the set is on a disk where this copy can write nothing
    // Where N keeps the journal aside; empty when the nine names are taken.
    std::string keptAsidePath;
    // The set's files now.
    FileDigest records;
    FileDigest codes;
};

// The journal of the table as just loaded (LoadFileSet), if there is one to tell of. A journal
// without a change in it and nothing cut off is removed here (it holds nothing).
RecoveryOffer FindRecoveryJournal(const Storage& s);

// A change that was not put back, and why.
enum class NotPutBack { Changed, NoRoom };
struct SkippedChange {
    UnsavedChange change;
    NotPutBack why;
};
struct ReplayOutcome {
    int applied = 0;
    std::vector<SkippedChange> skipped;
    // The journal as it was, kept aside because some of its changes were not put back (a set
    // that changed on disk); empty when it was not.
    std::string keptAs;
};

// Y: the changes put back into the table as loaded, in their order; a change whose record is
// no longer in the table as it was is left out and listed. The list then has unsaved changes.
// The journal is written anew for the table (what the set's files are now, and the changes put
// back), after the old one was kept aside when anything was left out. Pre: offer.kind is
// Changes and the tables are as LoadFileSet left them.
ReplayOutcome ReplayRecoveryJournal(const Storage& s, const RecoveryOffer& offer);

// N, or a journal that cannot be used: the journal is renamed to offer.keptAsidePath. A failure
// is told; the journal then stays where it is.
[[nodiscard]] bool KeepRecoveryJournalAside(const Storage& s, const RecoveryOffer& offer);

// Whether the recovery journal of the set `base` holds changes that were never saved (or is a
// journal this program cannot read: a newer one, or damaged); a missing or empty one holds
// none. For the commands that write a set from outside.
bool RecoveryJournalHoldsChanges(const Storage& s, const std::string& base);

} // namespace records
