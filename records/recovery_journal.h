// Writing the recovery journal (records/recovery_format.h): every completed change to the
// table that is not yet saved is appended to the journal of the set the table is, and made
// durable (fdatasync) before the program takes the next key. Per completed change, never per
// key; nothing is written while the program waits.
//
// A change is journaled only where this copy may write the set: the open set read whole while
// this copy holds its lock, or the list without a name, whose journal this copy keeps only while
// it holds its lock (a second copy in the same data directory keeps none). A search result,
// a set read only, or one another copy holds, journal nothing.
//
// The first change after a load or a save begins the journal: its header says what the set's
// files were then. A journal already there that this copy did not write (one a recovery left,
// say) is kept aside first, never written over. The save of the table removes the journal in
// its own commit; a failed save keeps it.
//
// When a write fails (a full disk), the failure is told once and the program goes on: the
// change is in the table and is saved as usual. Each later change tries again, writing the
// whole journal anew with every change since the last save, so that the journal is whole again
// as soon as the disk lets it be.
#pragma once

#include "records/recovery_format.h"
#include "records/storage.h"

#include <string>

namespace records {

// The journal of the set `base` (data path, "\", name): base + ".jnl".
std::string RecoveryJournalPath(const std::string& base);
// The journal of the list without a name in the data directory, and its lock file.
std::string UnnamedRecoveryJournalPath(const RecordModel& model);
std::string UnnamedRecoveryLockPath(const RecordModel& model);

// Journals a completed change of the table (see above).
void NoteChange(const Storage& s, const UnsavedChange& change);

// The code file of the open set was written at once with the code list (after a code was
// deleted): the journal then says so, so that the codes changes before it are not put back a
// second time; when nothing else is unsaved, the journal goes.
void NoteCodesWritten(const Storage& s);

// The journal a save of the table as the set `base` removes in its commit: the journal this
// copy writes, when it is that set's or the list without a name's. Empty: none.
std::string RecoveryJournalSavedWith(const RecordModel& model, const std::string& base);

// The list without a name was given up (N to the question whether to save it): its journal
// goes with it.
void DropRecoveryJournal(const Storage& s);

// While one lives, no change is journaled: the table holds a search result, and everything it
// changes goes to the disk at once.
class RecoveryPause {
public:
    explicit RecoveryPause(RecordModel& model) : model_(model) { ++model_.recovery.paused; }
    ~RecoveryPause() { --model_.recovery.paused; }
    RecoveryPause(const RecoveryPause&) = delete;
    RecoveryPause& operator=(const RecoveryPause&) = delete;

private:
    RecordModel& model_;
};

// What a file holds now (a missing file is not there; a failed read, told, leaves `read`
// false).
FileDigest DigestOfFile(const Storage& s, const std::string& path, bool& read);

// The name a journal is kept aside under: the first of path.old, path.old2 ... path.old9 that
// is not there; empty when all are.
std::string KeptAsidePath(platform::FileService& files, const std::string& path);
// Renames the journal at `path` to KeptAsidePath; `keptAs` receives the name. A failure is not
// told here (the caller says what it means).
platform::FileStatus KeepJournalAside(platform::FileService& files, const std::string& path,
                                      std::string& keptAs);

// Writes the whole journal `image` at `path` anew (a safe replace) and makes the state
// describe it: the journal this copy writes from now on. False after a failure, which is told
// once.
bool WriteWholeJournal(const Storage& s, const std::string& path, bool unnamed,
                       const std::string& image, std::uint32_t nextSequence,
                       const platform::CalendarTime& began);

} // namespace records
