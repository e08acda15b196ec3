// The data file set NAME.cif (296-byte records), NAME.mgr (37-byte code entries), NAME.inf
// (997-byte information pages: a 37-byte key and twelve 80-byte lines), NAME.orp (the pages
// the last rebuild of the information file dropped, in its layout) and NAME.bak (the old
// information file a rebuild by an earlier version left when it was cut off), all in the data
// directory. No file has a header: the number of records is the length divided by the record
// length, a partial record at the end is ignored.
//
// Nothing is written into a set that this copy of the program could not read whole, that
// another copy holds, or that is in a place where nothing can be written; and nothing is
// written into any set before this copy holds its lock (MayWriteSet).
//
// Every failure is reported through the storage's notices. Files written whole go through the file
// service's safe replace (a temporary file renamed over the old one only when complete). A
// single record or page is written the same way, the whole file anew with the record in
// its place, when the file fits the tables; appends, and single writes into longer files,
// start on a record boundary, so the records already in a file are never damaged.
//
// Each loader takes the path of one file, so a fuzz target can write bytes to a file and
// call it on fresh tables. Every file is read through records/whole_file.
//
// The code is one job a file: the set as a whole in data_files.cpp, each format in its own
// (record_file, code_file, page_file; the pages of a list without a file in unnamed_pages),
// the pages that follow their records' keys in page_rekeying, the lock and the open set's
// access in set_access, the group commit in set_write, and what they share in
// data_file_parts.h.
#pragma once

#include "records/catalogue.h"
#include "records/record_model.h"
#include "records/recovery_format.h"
#include "records/storage.h"

#include <string>
#include <string_view>
#include <vector>

namespace records {

enum class SaveMode { Replace, Append };

// The pages a rebuild of the information file dropped: NAME.orp. No search pattern of the
// program lists it (the backup copies .cif, .mgr and .inf), and deleting a set removes it.
constexpr const char* OrphanPagesExtension = ".orp";
// What the last sync of the set with a folder of cards left in step: NAME.syn, written in the
// same commit as the set. No search pattern of the program lists it either.
constexpr const char* SyncStateExtension = ".syn";
// Every file of a set but its lock: what SetHasFiles looks for and deleting a set removes. The
// recovery journal of the changes never saved, and the journals kept aside (records/
// recovery_format.h), are the set's too.
inline constexpr const char* SetFileExtensions[] = {
    ".cif",      ".inf",      ".mgr",      ".bak",      OrphanPagesExtension, SyncStateExtension,
    ".jnl",      ".jnl.old",  ".jnl.old2", ".jnl.old3", ".jnl.old4",          ".jnl.old5",
    ".jnl.old6", ".jnl.old7", ".jnl.old8", ".jnl.old9"};
static_assert(KeptAsideMost == 9, "every journal kept aside is in SetFileExtensions");

enum class LoadResult {
    Loaded,  // read whole
    Missing, // the file does not exist; the tables hold what a missing file gives
    Failed,  // not read: the failure was reported and the count is 0
};

enum class SaveResult {
    Saved,
    Failed, // reported; the changes stay marked unsaved
    NoName, // the table has no file name yet: the caller asks for one
};

// Moves the file position to where an appended record of `length` bytes starts: the end, or
// the start of a partial record left at the end, so records stay on their boundaries.
platform::FileStatus SeekAppendPosition(platform::FileService& files, platform::FileHandle h,
                                        std::uint16_t length);

// DataPath + "\" + name + extension.
std::string SetPath(const RecordModel& model, std::string_view name, std::string_view extension);

// Loads the set of CurrentFile: codes, records, the name order from the catalogue, then the
// information index, compacting the information file when that is safe (the set's record
// and code files were read whole and cleanly, there are records, and the catalogue has an
// entry for the file). The set is locked against a second copy of the program first; a set
// another copy holds is not read. A set in a place where no lock file can be made is read but
// never written. A commit a failure cut off in the set's directory is completed before it is
// read. A set that could not be read, or whose cut-off commit could not be completed, is marked
// so that nothing writes over it. The
// outcome is in openSet and openSetAccess. An empty CurrentFile empties the tables. Returns
// the record file's result (Missing: it shows one blank record, and was made anew when the
// set can be written).
LoadResult LoadFileSet(const Storage& s);
// RecordTable slots 1..n, RecordCount, the tail blanked. A missing file shows as one blank
// record and is created empty when this copy holds the set's lock; a file of more than 40
// records is refused.
LoadResult LoadRecords(const Storage& s, const std::string& path);
// CodeList and CodeCount. A missing file gives one blank code, and so does a file that holds
// no code; blank entries are no codes and are left out. A file of more than 40 codes has its
// repeated code words removed over the whole file before it is cut to 40, and tells when
// codes are left out; those codes are kept in codesAside.
LoadResult LoadCodes(const Storage& s, const std::string& path);
// InfoIndex and InfoCount from the keys of the first 40 pages. With compaction allowed, the
// information file is rebuilt first when it holds more pages than records or than 40, or a
// .bak of an interrupted rebuild is there.
LoadResult LoadInfoIndex(const Storage& s, const std::string& path, bool compactionAllowed);
// Rebuilds the .inf of CurrentFile with one page for each key that a record has in either
// name order (the first page of that key). The pages dropped are written to the set's .orp
// first, in place of what it held. A .bak an interrupted rebuild left is read after the .inf
// and removed. Files that are not whole pages, or more pages to drop than can be held, leave
// everything as it is; so does any failure, but for the .orp written before it. Returns true
// when nothing was to be dropped or the new file was written.
[[nodiscard]] bool CompactInfoFile(const Storage& s);

// Whether this copy may write into the files of the set `base` (data path, "\", name) now:
// never into the open set when its load failed, another copy holds it or nothing can be
// written where it is; into any set only while this copy holds its lock, which is taken here
// (in place of the one held) when it is free, and once a commit a failure cut off in the set's
// directory is completed. A refusal is told, naming `path`.
[[nodiscard]] bool MayWriteSet(const Storage& s, const std::string& base, const std::string& path);
// Whether this copy holds the lock of the set `base` now (nothing is taken here).
bool HoldsSetLock(const Storage& s, const std::string& base);

// Writes .cif and .mgr of CurrentFile; UnsavedChanges off only when both were written, and
// the tables are then the set's (openSet). A set MayWriteSet refuses is not written. A table
// without a name writes nothing.
[[nodiscard]] SaveResult SaveFileSet(const Storage& s);
// A page key that changes with its record (the name order switched): the record's page, the
// first page with the key `from`, takes the key `to`.
struct PageKeyChange {
    std::string from;
    std::string to;
};
// SaveFileSet with the pages of the set following their records in the same commit: when a
// change finds a page, the .inf is written anew with each such page under its new key, and a
// page that had one of the new keys already is moved behind the others, so that the page
// re-keyed is the one its record finds. Everything else in the file, a partial page at its end
// included, stays as it was. InfoIndex, and the key of the page buffer, then describe the new
// file. When anything fails (the .inf cannot be read, say), no file changes.
[[nodiscard]] SaveResult SaveFileSetWithPageKeys(const Storage& s,
                                                 const std::vector<PageKeyChange>& changes);
// SaveFileSet (with the pages following their records, as SaveFileSetWithPageKeys does, when
// `pageKeys` are given) and a change of the catalogue in the same commit, so that the set and
// its entry are wholly old or wholly new. When the catalogue cannot take the change (it cannot
// be locked or read whole, or is full), nothing is written: `catalogue` tells which (Saved when
// the change was in the commit or changed nothing).
[[nodiscard]] SaveResult SaveFileSetAndCatalogue(const Storage& s, const CatalogueEdit& edit,
                                                 CatalogueChange& catalogue,
                                                 const std::vector<PageKeyChange>& pageKeys = {});
// RecordTable slots 1..RecordCount: replace writes the file anew; append adds them at the
// end (over a partial record left there, if any). Returns true when written.
[[nodiscard]] bool SaveRecords(const Storage& s, const std::string& path, SaveMode mode);
// CodeList slots 1..CodeCount and then the codes kept aside, the same way; append creates a
// missing file. A blank entry is never written (see WrittenCodes).
[[nodiscard]] bool SaveCodes(const Storage& s, const std::string& path, SaveMode mode);
// The code file of set `name` written anew at once (SaveCodes, replace) after the code list
// changed outside a save of the whole set: only when `name` is the set the tables were loaded
// from (or last saved whole to), and a missing file only with `createMissing`. True when the
// file was written; false when nothing was written, and after a failure, which was told.
[[nodiscard]] bool RewriteCodeFile(const Storage& s, const std::string& name, bool createMissing);

// The entries a code file is written with: CodeList 1..CodeCount without the blank entry
// that stands for a list without codes (IsNoCode).
struct WrittenCodes {
    explicit WrittenCodes(const RecordModel& model);
    const CodeEntry* Data() const { return entries.data(); }
    std::uint32_t Bytes() const { return count * std::uint32_t(CodeEntryBytes); }

    std::array<CodeEntry, MaxRecords> entries{};
    std::uint32_t count = 0;
};

// The files of one set written as a group, with the files to delete and the catalogue that
// change with them: each is written whole under a temporary name, and Commit gives them all
// their names and deletes the others at once, so that the set (and its catalogue entry) reads
// as wholly old or wholly new whatever happens (a crash included: the next start completes a
// commit that was cut off). A group that is not committed is given up when the writer goes.
// Every failure is reported; after one, the writer does nothing more. Before its first file in
// a directory, a commit a failure cut off there is completed, so that it can never overtake
// this one; when that cannot be done, nothing is written. Pre: the caller may write the set.
class SetWrite {
public:
    explicit SetWrite(const Storage& s);
    ~SetWrite();
    SetWrite(const SetWrite&) = delete;
    SetWrite& operator=(const SetWrite&) = delete;

    // One file of the group, written whole: the bytes, then the further bytes.
    [[nodiscard]] bool Add(const std::string& path, const void* bytes, std::uint32_t count,
                           const void* more = nullptr, std::uint32_t moreCount = 0);
    // The same piece by piece: Begin, Write as often as needed, End.
    [[nodiscard]] bool Begin(const std::string& path);
    [[nodiscard]] bool Write(const void* bytes, std::uint32_t count);
    [[nodiscard]] bool End();
    // A file that goes at the commit, in every spelling of its name's case (none there is
    // nothing to do).
    [[nodiscard]] bool Delete(const std::string& path);
    // True when the group is in place (a group with nothing in it too).
    [[nodiscard]] bool Commit();
    // After a Commit that reported a failure: true when the commit had been decided all the
    // same, so that the group is new (now, or once the next start has completed it).
    bool Decided() const { return decided_; }

private:
    // Completes a commit cut off in the directory of `path` the first time the group has a file
    // there; false (reported) when that cannot be done.
    bool Settle(const std::string& path);

    Storage s_;
    std::vector<std::string> paths_;
    std::vector<std::string> deletes_;
    std::vector<std::string> settled_; // the directories of the group
    platform::FileHandle handle_ = 0;
    bool open_ = false;
    bool decided_ = false;
    std::string openPath_;
};

// Writes record `slot` into the .cif of the working set over its copy on disk: the last record
// equal to `before` (the record as it was before the change), else the last one whose name
// and attention equal those of `before` without regard to case, else at the end.
[[nodiscard]] bool UpdateRecordOnDisk(const Storage& s, int slot, const ContactRecord& before);

// A record of the table changed in place (a replacement): its slot and what it was.
struct RecordChange {
    int slot;
    ContactRecord before;
};
// The changes written to the working set in one commit, one after another as
// UpdateRecordOnDisk writes one record: each record over its copy in the .cif, and the page of
// each information entry whose key changed following it as FollowInfoKey moves one. The .cif
// and the .inf change together: after a failure (told) neither has changed and the slots get
// back what they were, so that the table shows what the file holds. True when written.
[[nodiscard]] bool UpdateRecordsOnDisk(const Storage& s, const std::vector<RecordChange>& changes);

// Record `record` of an information file into the info page buffer; bytes the file does not
// hold leave the buffer as it was. A missing file changes nothing.
void ReadInfoRecord(const Storage& s, int record, const std::string& path);
// Writes the info page buffer as the page of record `slot` into the .inf of the working set:
// over the page with its key, else at the end; a missing file is created. A list without a
// file keeps the page in memory (unnamedPages) until it is saved under a name.
[[nodiscard]] bool SaveInfoRecord(const Storage& s, int slot);
// `page` kept as a page of a list without a file under its own key, as SaveInfoRecord keeps
// one (over the page of that key, else added); it is the info page buffer then. False when the
// list keeps 40 pages already.
bool KeepUnnamedPage(RecordModel& model, const InfoRecord& page);
// Page `index` of InfoIndex of a list without a file into the info page buffer; false when the
// list keeps no such page.
bool ReadUnnamedPage(RecordModel& model, int index);
// The pages of a list without a file take the new keys of their records (after O).
void RekeyUnnamedPages(RecordModel& model, const std::vector<PageKeyChange>& changes);
// After an information entry was stored with a changed key: when the old key has a page, the
// new key has none and no other record still has the old key (in the table, and on disk when
// the table is a search result), that page takes the new key, on disk and in InfoIndex, so
// the page stays with its record. True when nothing failed.
[[nodiscard]] bool FollowInfoKey(const Storage& s, const std::string& oldKey,
                                 const std::string& newKey, bool searchResult);
// Writes the .inf of toName anew with the pages of fromName's .inf whose keys belong to
// records of the table, one page per key; InfoIndex then describes the new file. Names
// equal without regard to case, or naming the same file, change nothing.
[[nodiscard]] bool CopyInfoRecords(const Storage& s, const std::string& fromName,
                                   const std::string& toName);
// InfoIndex := the keys of the pages of SourceFile's .inf that hold the text anywhere (key
// included) without regard to case, at most 40.
void SearchInfoTexts(const Storage& s, std::string_view text);

// The key of the record's information page, in the given name order.
std::string InfoKeyOfRecord(const ContactRecord& record, NameOrder nameOrder);
// The same into `key`, whose storage it reuses.
void InfoKeyOfRecord(const ContactRecord& record, NameOrder nameOrder, std::string& key);
// The key of the record in `slot` (1..40) in the open file's NameOrder.
std::string InfoKeyOf(const RecordModel& model, int slot);
// Keys as stored (37 characters) compared with blanks removed at both ends.
bool SameInfoKey(std::string_view a, std::string_view b);
// The InfoIndex slot (1..InfoCount) of the first page whose key equals `key`; 0 when none.
int FindInfoPage(const RecordModel& model, std::string_view key);
// The twelve lines of the info page buffer to blanks; the key stays.
void ClearInfoLines(RecordModel& model);

// Removes later CodeList entries whose code word (last word, case as stored) repeats an
// earlier one.
void RemoveDuplicateCodes(RecordModel& model);

} // namespace records
