// What the file screen does to data file sets on disk: whether a set has files, deleting a
// set, the capacity test and the page append of a merge, the merge itself, and the checks of
// a new data directory.
#pragma once

#include "platform/file_service.h"
#include "platform/set_lock.h"
#include "records/storage.h"

#include <string>
#include <string_view>

namespace records {

// True when a file of the set (SetFileExtensions: .cif, .mgr, .inf, .bak, .orp, .syn, .jnl and
// the journals kept aside) of that name is in the data directory.
bool SetHasFiles(const Storage& s, const std::string& name);

// Holds the lock of the set `base` (data path and name) in `lock` for the time of its
// deletion, so that a set open in another copy of the program is not deleted under it; the
// program's own lock on it goes first. False (reported as access denied) when another copy
// holds it, the lock file cannot be opened and locked, or nothing can be written there.
[[nodiscard]] bool LockForDeletion(const Storage& s, const std::string& base,
                                   platform::SetLock& lock);
// Deletes the set `name` of the data directory and its catalogue entry in one commit: its
// files (SetFileExtensions: .cif, .inf, .mgr, .bak, .orp, .syn, the recovery journal .jnl and
// the journals kept aside .jnl.old ... .jnl.old9) in every case spelling the
// directory holds, and every entry of the name (blanks at both ends and case ignored). A
// failure or a crash leaves both or neither: a start after a crash finishes a deletion that was
// decided. A name that is not 1 to 8 letters and digits names no files: only its entries go. The
// lock file stays (it holds no data; removing it while another copy may be opening it could give
// two copies the lock of one set). True when the set and its entries are gone, or will be once the
// next start has completed the commit; false after a failure, which was told, with every file and
// the table as they were. Pre: for a usable name, the lock is held for the deletion
// (LockForDeletion).
[[nodiscard]] bool DeleteSet(const Storage& s, std::string_view name);

// Whether two sets fit one table: records and distinct code words at most 40 each.
enum class Capacity { Fits, TooManyRecords, TooManyCodes, Unknown };
// Unknown: a file could not be read (reported).
Capacity MergeCapacity(const Storage& s, const std::string& openBase, const std::string& mergeBase);
// The merge: the open file is loaded, `mergeName`'s records (their names brought to the open
// file's order) and codes are added, the codes made unique, records and codes sorted, and the
// merged set is written whole with the pages of both files: records, codes and pages committed
// together, so a failure or a crash leaves the open file as it was. The open file is then
// loaded again. Returns true when the merged set was written. Pre: the tables may be
// overwritten; the capacity checks are done.
bool MergeFile(const Storage& s, const std::string& mergeName);

// A typed drive and directory in the form it is tested, used and kept in: blanks at both ends
// removed, the drive letter in capitals, a bare drive letter (with or without its colon) as
// that drive's root, a leading "~" as the home directory `home` (when there is one).
// Everything else keeps the spelling it was typed with, which the file service looks up first
// (and without regard to case only where it does not exist).
std::string TypedPath(std::string_view typed, std::string_view home);
// A typed data directory: accepted, not there, or there but not writable.
enum class PathCheck { Accepted, NotFound, NotWritable };
PathCheck CheckDataPath(platform::FileService& files, const std::string& path);
// The form kept as DataPath: no separator at the end, a drive root as its letter and colon.
std::string StoredDataPath(std::string path);

} // namespace records
