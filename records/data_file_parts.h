// What the files of a data file set share inside the record layer: the open and write
// helpers, the set's paths, the lock, and the pieces one format's code lends another. Not for
// use outside records/ (data_files.h is the interface).
#pragma once

#include "platform/file_service.h"
#include "platform/open_file.h"
#include "platform/set_lock.h"
#include "records/data_files.h"
#include "records/storage.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace records {

inline constexpr platform::Access ReadAccess = platform::Access::Read;
inline constexpr platform::Access WriteAccess = platform::Access::Write;
inline constexpr platform::Access ReadWriteAccess = platform::Access::ReadWrite;
inline constexpr int Compatibility = 0;
inline constexpr int NormalAttributes = 0;
// Records are addressed by 16-bit numbers; a file with more cannot be written record-wise.
inline constexpr std::uint32_t MaxRecordNumber = 65535;
// The error box shows only its heading for this status.
inline constexpr platform::FileStatus UnaddressableStatus = platform::Status::DeviceError;

// The trimmed text of a key as it is stored: its first 37 characters.
std::string_view KeyView(std::string_view key);

enum class Opened { Yes, Missing, Failed };

// Opens a file that may be missing for reading: a missing file is no error, any other
// failure is reported with the lines of `direction`.
Opened OpenIfThere(const Storage& s, const std::string& path, Direction direction,
                   platform::OpenFile& in);

std::string BaseOf(const RecordModel& m, const std::string& name);
// The set a file belongs to: its path without the extension.
std::string BaseOfPath(const std::string& path);
// The directory part of a path, with its separator.
std::string DirectoryOf(const std::string& path);

// Bytes to write, one piece of a file.
struct Block {
    const void* bytes;
    std::uint32_t count;
};

// Writes the blocks at the current position of an open file, up to the first failure.
platform::FileStatus WriteBlocks(platform::FileService& files, platform::FileHandle h,
                                 std::initializer_list<Block> blocks);
// Closes a file written with `status` and reports the first failure of the write and the
// close.
bool CloseAfterWrite(const Storage& s, const std::string& path, platform::FileHandle h,
                     platform::FileStatus status);
// Creates the file anew with the blocks one after another (safe replace) and reports a
// failure.
bool WriteNewFile(const Storage& s, const std::string& path, std::initializer_list<Block> blocks);
bool WriteNewFile(const Storage& s, const std::string& path, const void* bytes,
                  std::uint32_t count);
// Writes the table's entries, then those kept aside (entries of `length` bytes): replace
// writes the file anew, append adds them at the end (over a partial entry left there).
bool SaveTable(const Storage& s, const std::string& path, SaveMode mode, std::uint16_t length,
               Block table, Block aside, bool appendCreates);
// Writes one record of `length` bytes as record `number` (at most one past the last) of an
// existing file. A file that fits the tables is written anew with the record in its place,
// so a failure leaves it exactly as it was; a longer one is written in place.
bool PutRecord(const Storage& s, const std::string& path, std::uint16_t length,
               std::uint32_t number, const void* bytes);

// Set access and its lock (set_access.cpp).
// Takes the lock of the set for this copy (nothing changes when it holds it already); a path
// that cannot be mapped onto the host is its failure.
platform::Result<platform::LockOutcome> TakeSetLock(const Storage& s, const std::string& base);
// The status to tell for a lock that could not be taken for want of a directory: the mapping's
// failure, or a directory that is not there.
platform::FileStatus LockFailureStatus(const platform::Result<platform::LockOutcome>& taken);
// Whether this copy holds the lock of the set now.
bool HoldsLockOf(const Storage& s, const std::string& base);
// The open set is now `base`, read or written whole with the given access.
void SetOpenSet(RecordModel& m, const std::string& base, SetAccess access);

// The record file (record_file.cpp).
void EmptyRecords(RecordModel& m);
bool SameNameAndAttention(const ContactRecord& a, const ContactRecord& b);
// A record file: RecordTable slots 1..n and RecordCount; `whole` tells that its length is a
// whole number of records and every one came in.
LoadResult ReadRecordFile(const Storage& s, const std::string& path, bool& whole);

// The code file (code_file.cpp).
void EmptyCodes(RecordModel& m);
// A code file: CodeList, CodeCount and the codes kept aside; `whole` tells that its length is
// a whole number of entries and every one was looked at.
LoadResult ReadCodeFile(const Storage& s, const std::string& path, bool& whole);

// The information file (page_file.cpp).
void SetInfoCount(RecordModel& m, int count);
// The key of page `k` (from 0) of an information file's bytes, as far as they hold it.
InfoKey KeyOfPageIn(const std::string& bytes, std::size_t k);
// The first page (from 1) of the first `pages` of an information file's bytes whose key is
// `key`; 0 when none.
std::uint32_t FindKeyIn(const std::string& bytes, std::uint32_t pages, std::string_view key);

// The pages of a list without a file (unnamed_pages.cpp).
// The info page buffer kept as the page of record `slot` of a list without a file.
bool KeepUnnamedPage(RecordModel& m, int slot);
// A page of a list without a file takes its record's new key, unless that key has one.
void FollowUnnamedPage(RecordModel& m, std::string_view oldKey, std::string_view newKey);

// Pages following their records' keys (page_rekeying.cpp).
// The .inf of a set as SaveFileSetWithPageKeys writes it anew.
struct RekeyedPages {
    bool written = false;            // the file was added to the group
    std::vector<InfoKey> keys;       // of the new file, in its order (a partial page's last)
    std::vector<PageKeyChange> done; // the changes that found their page
};
// Adds the .inf at `path` to the group with the pages re-keyed; nothing when no change finds
// a page or there is no file. A failure is reported.
bool AddRekeyedPages(const Storage& s, const std::string& path,
                     const std::vector<PageKeyChange>& changes, SetWrite& set, RekeyedPages& out);

} // namespace records
