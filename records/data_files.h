// The data file set NAME.cif (296-byte records), NAME.mgr (37-byte code entries), NAME.inf
// (997-byte information pages: a 37-byte key and twelve 80-byte lines) and, while the
// information file is rebuilt, NAME.bak, all in the data directory. No file has a header:
// the number of records is the length divided by the record length, a partial record at
// the end is ignored.
//
// Every failure shows the file error box itself. Files written whole go through the file
// service's safe replace (a temporary file renamed over the old one only when complete). A
// single record or page is written the same way, the whole file anew with the record in
// its place, when the file fits the tables; appends, and single writes into longer files,
// start on a record boundary, so the records already in a file are never damaged.
//
// Each loader takes the path of one file, so a fuzz target can write bytes to a file and
// call it on a fresh program.
#pragma once

#include "records/record_model.h"
#include "shell/program.h"

#include <string>
#include <string_view>

namespace records {

enum class SaveMode { Replace, Append };

enum class LoadResult {
    Loaded,  // read whole
    Missing, // the file does not exist; the tables hold what a missing file gives
    Failed,  // not read: the box was shown and the count is 0
};

// DataPath + "\" + name + extension.
std::string SetPath(const RecordModel& model, std::string_view name, std::string_view extension);

// Loads the set of CurrentFile: codes, records, the name order from the catalogue, then the
// information index, compacting the information file when that is safe (the records were
// read whole, there are some, and the catalogue gives the file's name order). The set is locked
// against a second copy of the program. A set that could not be read is marked so that no save
// writes over it. An empty CurrentFile empties the tables.
void LoadFileSet(shell::Program& p);
// RecordTable slots 1..n, RecordCount, the tail blanked. A missing file is created empty and
// shows as one blank record; a file of more than 40 records is refused with a box.
LoadResult LoadRecords(shell::Program& p, const std::string& path);
// CodeList and CodeCount; CodeCurrentIndex := 1. A missing file gives one blank code. A
// file of more than 40 codes has its repeated code words removed over the whole file before
// it is cut to 40, with a box when codes are left out.
LoadResult LoadCodes(shell::Program& p, const std::string& path);
// InfoIndex and InfoCount from the keys of the first 40 pages. With compaction allowed, the
// information file is rebuilt first when it holds more pages than records or than 40, or a
// .bak of an interrupted rebuild is there.
LoadResult LoadInfoIndex(shell::Program& p, const std::string& path, bool compactionAllowed);
// Rebuilds the .inf of CurrentFile with one page for each key that a record has (the first
// page of that key), dropping the rest. The old file is kept as .bak until the new one is
// written whole; a .bak already there is never overwritten and is read as well (the pages of
// the current .inf come first). Any failure leaves the files as they were. Returns true when
// the new file was written.
bool CompactInfoFile(shell::Program& p);

// Writes .cif and .mgr of CurrentFile; UnsavedChanges := "off" only when both were written.
// A set whose load failed is not written over. Returns true when saved.
bool SaveFileSet(shell::Program& p);
// RecordTable slots 1..RecordCount: replace writes the file anew; append adds them at the
// end (over a partial record left there, if any). Returns true when written.
bool SaveRecords(shell::Program& p, const std::string& path, SaveMode mode);
// CodeList slots 1..CodeCount, the same way; append creates a missing file.
bool SaveCodes(shell::Program& p, const std::string& path, SaveMode mode);

// Writes record `slot` into the .cif of CurrentFile (or SourceFile while CurrentFile is
// empty) over its copy on disk: the last record equal to `before` (the record as it was
// before the change), else the last one whose name and attention equal those of `before`
// without regard to case, else at the end.
void UpdateRecordOnDisk(shell::Program& p, int slot, const ContactRecord& before);

// Record `record` of an information file into the info page buffer; bytes the file does not
// hold leave the buffer as it was. A missing file changes nothing.
void ReadInfoRecord(shell::Program& p, int record, const std::string& path);
// Writes the info page buffer as the page of record CurrentIndex into the .inf of
// CurrentFile (SourceFile while CurrentFile is empty): over the page with its key, else at
// the end; a missing file is created.
void SaveInfoRecord(shell::Program& p);
// After an information entry was stored with a changed key: when the old key has a page, the new
// key has none and no other record still has the old key, that page takes the new key, on disk and
// in InfoIndex, so the page stays with its record.
void FollowInfoKey(shell::Program& p, const std::string& oldKey, const std::string& newKey);
// Writes the .inf of toName anew with the pages of fromName's .inf whose keys belong to
// records of the table, one page per key; InfoIndex then describes the new file. Names
// equal without regard to case, or naming the same file, change nothing.
void CopyInfoRecords(shell::Program& p, const std::string& fromName, const std::string& toName);
// InfoIndex := the keys of the pages of SourceFile's .inf that hold the text anywhere (key
// included) without regard to case, at most 40.
void SearchInfoTexts(shell::Program& p, std::string_view text);

// The key of the record's information page, in the given name order.
std::string InfoKeyOfRecord(const ContactRecord& record, const console::ModeWord& nameOrder);
// The key of the record in `slot` (1..40) in the open file's NameOrder.
std::string InfoKeyOf(const shell::Program& p, int slot);
// Keys as stored (37 characters) compared with blanks removed at both ends.
bool SameInfoKey(std::string_view a, std::string_view b);
// The twelve lines of the info page buffer to blanks; the key stays.
void ClearInfoLines(RecordModel& model);

// Removes later CodeList entries whose code word (last word, case as stored) repeats an
// earlier one.
void RemoveDuplicateCodes(RecordModel& model);

// NameOrder from the last catalogue entry that names CurrentFile ("first" when that gives
// no order). Returns the entry's number, 0 when no entry names the file (NameOrder then
// keeps its value, or becomes "first" when it was empty).
int LookUpNameOrder(shell::Program& p);

// " Optimizing Files" in the cleared menu area, unless ScreenMode is empty.
void ShowOptimizingNotice(shell::Program& p);

} // namespace records
