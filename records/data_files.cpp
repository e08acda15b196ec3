#include "records/data_files.h"

#include "console/utilities.h"
#include "ordering/name_order.h"
#include "platform/open_file.h"
#include "records/catalogue.h"
#include "records/record_table.h"
#include "records/recovery_journal.h"
#include "records/search_result.h"
#include "records/table_order.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <unordered_set>
#include <vector>

namespace records {

namespace St = platform::Status;
using platform::FileHandle;
using platform::FileService;
using platform::FileStatus;

namespace {

constexpr platform::Access ReadAccess = platform::Access::Read;
constexpr platform::Access WriteAccess = platform::Access::Write;
constexpr platform::Access ReadWriteAccess = platform::Access::ReadWrite;
constexpr int Compatibility = 0;
constexpr int NormalAttributes = 0;
// Records are addressed by 16-bit numbers; a file with more cannot be written record-wise.
constexpr std::uint32_t MaxRecordNumber = 65535;
// The error box shows only its heading for this status.
constexpr FileStatus UnaddressableStatus = St::DeviceError;
constexpr int CodeReadPiece = 100;
constexpr auto MaxCodeEntries = std::uint32_t(MaxCodeEntriesRead);
// The pages a rebuild of the information file drops are held in memory until they are
// written beside the set; a file that would drop more is left as it is.
constexpr std::uint32_t MaxPagesDropped = 4096;

// The trimmed text of a key as it is stored: its first 37 characters.
std::string_view KeyView(std::string_view key)
{
    return console::TrimmedView(key.substr(0, std::min<std::size_t>(key.size(), InfoKeyBytes)));
}

enum class Opened { Yes, Missing, Failed };

// Opens a file that may be missing for reading: a missing file is no error, any other
// failure is reported with the lines of `direction`.
Opened OpenIfThere(const Storage& s, const std::string& path, Direction direction,
                   platform::OpenFile& in)
{
    const FileStatus opened = in.Open(path, ReadAccess);
    if (opened == St::FileNotFound) {
        return Opened::Missing;
    }
    if (opened != St::Ok) {
        ReportFailure(s, path, opened, direction);
        return Opened::Failed;
    }
    return Opened::Yes;
}

std::string BaseOf(const RecordModel& m, const std::string& name)
{
    return SetPath(m, name, "");
}

// The set a file belongs to: its path without the extension.
std::string BaseOfPath(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t separator = path.find_last_of("\\/:");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
        return path;
    }
    return path.substr(0, dot);
}

// Takes the lock of the set for this copy (nothing changes when it holds it already). A path
// that cannot be mapped onto the host has no directory; its status is left in `unmapped`.
platform::LockOutcome TakeSetLock(const Storage& s, const std::string& base, FileStatus& unmapped)
{
    FileStatus status = St::Ok;
    const std::string host = s.files.HostPath(base + ".lck", status);
    if (status != St::Ok) {
        unmapped = status;
        return platform::LockOutcome::NoDirectory;
    }
    unmapped = St::PathNotFound;
    return s.model.setLock.Take(host);
}

// Whether this copy holds the lock of the set now.
bool HoldsLockOf(const Storage& s, const std::string& base)
{
    FileStatus status = St::Ok;
    const std::string host = s.files.HostPath(base + ".lck", status);
    return status == St::Ok && !host.empty() && s.model.setLock.HeldPath() == host;
}

// The open set is now `base`, read or written whole with the given access.
void SetOpenSet(RecordModel& m, const std::string& base, SetAccess access)
{
    // The tables are the set as it is on disk: nothing of theirs is journaled yet.
    m.recovery.Forget();
    m.recovery.foundAtLoad = false;
    m.recovery.recordsMadeAnew = false;
    m.openSet = console::UpperCased(base);
    m.openSetAccess = access;
}

void EmptyRecords(RecordModel& m)
{
    for (int s = 1; s <= MaxRecords; ++s) {
        m.records[std::size_t(s)].Blank();
    }
    m.recordCount = 0;
}

void EmptyCodes(RecordModel& m)
{
    for (int s = 1; s <= MaxRecords; ++s) {
        m.codes[std::size_t(s)] = CodeEntry{};
    }
    m.codeCount = 0;
    m.codesAside.Clear();
}

void SetInfoCount(RecordModel& m, int count)
{
    count = std::clamp(count, 0, MaxRecords);
    for (int s = count + 1; s <= MaxRecords; ++s) {
        m.infoIndex[std::size_t(s)] = InfoKey{};
    }
    m.infoCount = std::int16_t(count);
}

void EmptySet(RecordModel& m)
{
    EmptyRecords(m);
    EmptyCodes(m);
    SetInfoCount(m, 0);
}

// Bytes to write, one piece of a file.
struct Block {
    const void* bytes;
    std::uint32_t count;
};

// Writes the blocks at the current position of an open file, up to the first failure.
FileStatus WriteBlocks(FileService& files, FileHandle h, std::initializer_list<Block> blocks)
{
    FileStatus written = St::Ok;
    for (const Block& block : blocks) {
        if (block.count == 0) {
            continue;
        }
        std::uint32_t moved = 0;
        files.WriteBlock(h, block.bytes, block.count, moved, written);
        if (written != St::Ok) {
            break;
        }
    }
    return written;
}

// Creates the file anew with the blocks one after another (safe replace) and reports a
// failure.
// Closes a file written with `status` and reports the first failure of the write and the
// close.
bool CloseAfterWrite(const Storage& s, const std::string& path, FileHandle h, FileStatus status)
{
    const FileStatus closed = s.files.CloseFile(h);
    if (status == St::Ok) {
        status = closed;
    }
    if (status != St::Ok) {
        ReportFailure(s, path, status, Direction::Write);
        return false;
    }
    return true;
}

bool WriteNewFile(const Storage& s, const std::string& path, std::initializer_list<Block> blocks)
{
    auto& files = s.files;
    FileHandle h = 0;
    if (const FileStatus created = files.CreateFile(path, NormalAttributes, h); created != St::Ok) {
        ReportFailure(s, path, created, Direction::Write);
        return false;
    }
    return CloseAfterWrite(s, path, h, WriteBlocks(files, h, blocks));
}

bool WriteNewFile(const Storage& s, const std::string& path, const void* bytes, std::uint32_t count)
{
    return WriteNewFile(s, path, {Block{bytes, count}});
}

} // namespace

namespace {

// The directory part of a path, with its separator.
std::string DirectoryOf(const std::string& path)
{
    return path.substr(0, path.find_last_of("\\/:") + 1);
}

} // namespace

WrittenCodes::WrittenCodes(const RecordModel& model)
{
    for (int k = 1; k <= std::clamp<int>(model.codeCount, 0, MaxRecords); ++k) {
        if (!IsNoCode(model.codes[std::size_t(k)])) {
            entries[count++] = model.codes[std::size_t(k)];
        }
    }
}

SetWrite::SetWrite(const Storage& s) : s_(s) {}

SetWrite::~SetWrite()
{
    if (open_) {
        s_.files.CloseFile(handle_); // a file given up part way is closed before it goes
    }
    if (!paths_.empty()) {
        s_.files.DiscardPending(paths_);
    }
}

bool SetWrite::Settle(const std::string& path)
{
    const std::string directory = DirectoryOf(path);
    if (std::any_of(settled_.begin(), settled_.end(), [&directory](const std::string& d) {
            return console::EqualNoCase(d, directory);
        })) {
        return true;
    }
    // A commit a failure cut off in this directory is completed first: it must never overtake
    // this one at the next start.
    if (const FileStatus rolled = s_.files.RollForward(directory); rolled != St::Ok) {
        ReportFailure(s_, path, rolled, Direction::Write);
        return false;
    }
    settled_.push_back(directory);
    return true;
}

bool SetWrite::Begin(const std::string& path)
{
    if (!Settle(path)) {
        return false;
    }
    FileStatus status = St::Ok;
    if (!open_) {
        status = s_.files.CreatePending(path, NormalAttributes, handle_);
        if (status == St::Ok) {
            paths_.push_back(path);
            open_ = true;
            openPath_ = path;
            return true;
        }
    } else {
        status = St::InvalidHandle; // one file of the group at a time
    }
    ReportFailure(s_, path, status, Direction::Write);
    return false;
}

bool SetWrite::Write(const void* bytes, std::uint32_t count)
{
    if (!open_ || count == 0) {
        return open_;
    }
    std::uint32_t moved = 0;
    FileStatus status = St::Ok;
    s_.files.WriteBlock(handle_, bytes, count, moved, status);
    if (status != St::Ok) {
        s_.files.CloseFile(handle_);
        open_ = false;
        ReportFailure(s_, openPath_, status, Direction::Write);
        return false;
    }
    return true;
}

bool SetWrite::End()
{
    if (!open_) {
        return false;
    }
    open_ = false;
    const FileStatus status = s_.files.CloseFile(handle_);
    ReportFailure(s_, openPath_, status, Direction::Write);
    return status == St::Ok;
}

bool SetWrite::Add(const std::string& path, const void* bytes, std::uint32_t count,
                   const void* more, std::uint32_t moreCount)
{
    return Begin(path) && Write(bytes, count) && Write(more, moreCount) && End();
}

bool SetWrite::Delete(const std::string& path)
{
    if (!Settle(path)) {
        return false;
    }
    deletes_.push_back(path);
    return true;
}

bool SetWrite::Commit()
{
    decided_ = false;
    if (open_) {
        return false;
    }
    const std::vector<std::string> paths = std::move(paths_);
    const std::vector<std::string> deletes = std::move(deletes_);
    paths_.clear();
    deletes_.clear();
    const platform::FileService::CommitResult result = s_.files.CommitPending(paths, deletes);
    decided_ = result.decided;
    if (result.status != St::Ok) {
        // A commit cut off after its journal was written is completed now, so that no later
        // save of the set is overtaken by it at the next start.
        for (const std::string& directory : settled_) {
            static_cast<void>(s_.files.RollForward(directory));
        }
        const std::string& named = !result.refused.empty() ? result.refused
                                   : paths.empty()         ? deletes.front()
                                                           : paths.front();
        ReportFailure(s_, named, result.status, Direction::Write);
        return false;
    }
    return true;
}

namespace {

// Writes `count` records of `length` bytes at record `number` of an open file, closes it and
// reports the first failure.
bool WriteRecordsAndClose(const Storage& s, const std::string& path, FileHandle h,
                          std::uint16_t length, std::uint32_t number, const void* bytes,
                          std::uint32_t count)
{
    auto& files = s.files;
    FileStatus status = St::Ok;
    if (number == 0) {
        status = SeekAppendPosition(files, h, length);
    } else if (number > MaxRecordNumber) {
        status = UnaddressableStatus;
    } else {
        status = files.SeekRecord(h, length, std::uint16_t(number));
    }
    if (status == St::Ok) {
        std::uint32_t moved = 0;
        files.WriteBlock(h, bytes, count * length, moved, status);
    }
    return CloseAfterWrite(s, path, h, status);
}

// Writes the table's entries, then those kept aside (entries of `length` bytes): replace
// writes the file anew, append adds them at the end (over a partial entry left there).
bool SaveTable(const Storage& s, const std::string& path, SaveMode mode, std::uint16_t length,
               Block table, Block aside, bool appendCreates)
{
    if (mode == SaveMode::Replace) {
        return WriteNewFile(s, path, {table, aside});
    }
    if (table.count == 0 && aside.count == 0) {
        return true;
    }
    auto& files = s.files;
    FileHandle h = 0;
    const FileStatus opened = files.OpenFile(path, WriteAccess, Compatibility, h);
    if (opened == St::FileNotFound && appendCreates) {
        return WriteNewFile(s, path, {table, aside});
    }
    if (opened != St::Ok) {
        ReportFailure(s, path, opened, Direction::Write);
        return false;
    }
    FileStatus status = SeekAppendPosition(files, h, length);
    if (status == St::Ok) {
        status = WriteBlocks(files, h, {table, aside});
    }
    return CloseAfterWrite(s, path, h, status);
}

bool WriteRecordFile(const Storage& s, const std::string& path, SaveMode mode)
{
    const auto count = std::uint32_t(std::clamp<int>(s.model.recordCount, 0, MaxRecords));
    return SaveTable(s, path, mode, RecordBytes, {&s.model.records[1], count * RecordBytes},
                     {nullptr, 0}, false);
}

bool WriteCodeFile(const Storage& s, const std::string& path, SaveMode mode)
{
    const RecordModel& m = s.model;
    const WrittenCodes codes(m);
    const auto aside = std::uint32_t(m.codesAside.Count());
    return SaveTable(s, path, mode, CodeEntryBytes, {codes.Data(), codes.Bytes()},
                     {m.codesAside.Data(), aside * CodeEntryBytes}, true);
}

// Writes one record of `length` bytes as record `number` (at most one past the last) of an
// existing file. A file that fits the tables is written anew with the record in its place,
// so a failure leaves it exactly as it was; a longer one is written in place.
bool PutRecord(const Storage& s, const std::string& path, std::uint16_t length,
               std::uint32_t number, const void* bytes)
{
    auto& files = s.files;
    FileHandle h = 0;
    FileStatus status = files.OpenFile(path, ReadAccess, Compatibility, h);
    if (status != St::Ok) {
        ReportFailure(s, path, status, Direction::Write);
        return false;
    }
    std::uint32_t size = 0;
    status = files.FileSize(h, size);
    if (status != St::Ok) {
        files.CloseFile(h);
        ReportFailure(s, path, status, Direction::Read);
        return false;
    }
    const std::uint32_t count = size / length;
    if (count > std::uint32_t(MaxRecords) || number < 1 || number > count + 1) {
        files.CloseFile(h);
        status = files.OpenFile(path, ReadWriteAccess, Compatibility, h);
        if (status != St::Ok) {
            ReportFailure(s, path, status, Direction::Write);
            return false;
        }
        return WriteRecordsAndClose(s, path, h, length, number, bytes, 1);
    }
    std::array<unsigned char, (MaxRecords + 1) * InfoRecordBytes> image;
    std::uint32_t moved = 0;
    files.ReadBlock(h, image.data(), count * length, moved, status);
    files.CloseFile(h);
    if (status != St::Ok && status != St::Short) {
        ReportFailure(s, path, status, Direction::Read);
        return false;
    }
    const std::uint32_t whole = std::min(moved, count * length) / length;
    if (number > whole + 1) {
        number = whole + 1; // the file ended early
    }
    std::memcpy(image.data() + std::size_t(number - 1) * length, bytes, length);
    return WriteNewFile(s, path, image.data(), std::max(whole, number) * length);
}

// The trimmed keys of records 1..RecordCount, for matching pages against: in the open file's
// name order, or in both orders (a page stays with its record whichever order its key was made
// in).
struct RecordKeys {
    std::array<std::string, 2 * MaxRecords> key;
    int count = 0;

    RecordKeys(const Storage& s, bool bothOrders)
    {
        const RecordModel& m = s.model;
        const int records = std::clamp<int>(m.recordCount, 0, MaxRecords);
        for (int w = 1; w <= records; ++w) {
            const ContactRecord& record = m.records[std::size_t(w)];
            Add(KeyView(InfoKeyOfRecord(record, m.nameOrder)));
            if (bothOrders) {
                const NameOrder other =
                    m.nameOrder == NameOrder::Last ? NameOrder::First : NameOrder::Last;
                Add(KeyView(InfoKeyOfRecord(record, other)));
            }
        }
    }
    void Add(std::string_view k)
    {
        if (!Has(k)) {
            key[std::size_t(count++)] = std::string(k);
        }
    }
    bool Has(std::string_view k) const
    {
        return std::find(key.begin(), key.begin() + count, k) != key.begin() + count;
    }
};

// Pages picked from information files: at most one per key, only keys a record has, so
// never more than there are keys.
struct PagePicker {
    std::array<InfoRecord, 2 * MaxRecords> page;
    int count = 0;

    bool HasKey(std::string_view k) const
    {
        for (int i = 0; i < count; ++i) {
            if (KeyView(page[std::size_t(i)].key.View()) == k) {
                return true;
            }
        }
        return false;
    }
    // True when the page was taken.
    bool Offer(const InfoRecord& candidate, const RecordKeys& keys)
    {
        const std::string_view k = KeyView(candidate.key.View());
        if (count < int(page.size()) && keys.Has(k) && !HasKey(k)) {
            page[std::size_t(count++)] = candidate;
            return true;
        }
        return false;
    }
};

// Reads every page of an information file, to its own length, and hands each to `take`.
// Returns the status of the open (2 for a missing file) or of a failed read, reported by the
// caller; `whole` tells that the file held whole pages only and all of them came in.
template <typename Take>
FileStatus ReadPages(const Storage& s, const std::string& path, bool& whole, Take&& take)
{
    auto& files = s.files;
    whole = false;
    FileHandle h = 0;
    const FileStatus opened = files.OpenFile(path, ReadAccess, Compatibility, h);
    if (opened != St::Ok) {
        return opened;
    }
    std::uint32_t size = 0;
    if (const FileStatus sized = files.FileSize(h, size); sized != St::Ok) {
        files.CloseFile(h);
        return sized;
    }
    const std::uint32_t pages = size / InfoRecordBytes;
    if (pages > MaxRecordNumber) {
        files.CloseFile(h);
        return UnaddressableStatus;
    }
    FileStatus status = St::Ok;
    InfoRecord record;
    std::uint32_t read = 0;
    for (; read < pages; ++read) {
        std::uint32_t moved = 0;
        files.ReadBlock(h, &record, InfoRecordBytes, moved, status);
        if (status != St::Ok) {
            break;
        }
        take(record);
    }
    files.CloseFile(h);
    whole = read == pages && size % InfoRecordBytes == 0;
    return status == St::Short ? St::Ok : status;
}

// Offers every page of an information file to the picker (see ReadPages).
FileStatus PickPages(const Storage& s, const std::string& path, const RecordKeys& keys,
                     PagePicker& picker)
{
    bool whole = false;
    return ReadPages(s, path, whole, [&](const InfoRecord& page) { picker.Offer(page, keys); });
}

// Rebuilds the .inf of the set with the first page of each key a record has, in either name
// order. The pages dropped (of no record, or a second page of a key) are not lost: they are
// written to the set's .orp, in the layout of the .inf, replacing what an earlier rebuild put
// there; the .orp is written first, so that a failure or a crash between the two leaves every
// page in one of them. A .bak that an interrupted rebuild of an earlier version left is read
// after the .inf (its pages are older) and removed at the end. Files that are not whole pages,
// or cannot be read, are left as they are. Nothing is written when nothing would be dropped.
bool CompactAt(const Storage& s, const std::string& base)
{
    auto& files = s.files;
    const std::string inf = base + ".inf";
    const std::string bak = base + ".bak";
    const std::string orp = base + OrphanPagesExtension;
    if (!MayWriteSet(s, base, inf)) {
        return false;
    }
    const bool bakLeft = files.FileExists(bak);
    const RecordKeys keys(s, true);
    PagePicker picker;
    std::vector<InfoRecord> dropped;
    bool tooMany = false;
    auto take = [&](const InfoRecord& page) {
        if (picker.Offer(page, keys)) {
            return;
        }
        if (dropped.size() < MaxPagesDropped) {
            dropped.push_back(page);
        } else {
            tooMany = true;
        }
    };
    // The current file holds the newer pages: it goes first.
    for (const std::string* path : {&inf, &bak}) {
        if (path == &bak && !bakLeft) {
            continue;
        }
        bool whole = false;
        const FileStatus status = ReadPages(s, *path, whole, take);
        if (status == St::FileNotFound && path == &inf && bakLeft) {
            continue; // cut off before the new file was there: the .bak has the pages
        }
        if (status != St::Ok) {
            ReportFailure(s, *path, status, Direction::Read);
            return false;
        }
        if (!whole) {
            return false; // damaged, or changed while read: nothing is dropped on a guess
        }
    }
    if (tooMany) {
        return false;
    }
    if (dropped.empty() && !bakLeft) {
        return true;
    }
    s.notices.ShowBusy(Busy::Optimizing);
    // The pages kept, the pages dropped and the .bak read change together.
    SetWrite set(s);
    if (!dropped.empty() &&
        !set.Add(orp, dropped.data(), std::uint32_t(dropped.size()) * InfoRecordBytes)) {
        return false;
    }
    if (!set.Add(inf, picker.page.data(), std::uint32_t(picker.count) * InfoRecordBytes) ||
        (bakLeft && !set.Delete(bak))) {
        return false;
    }
    return set.Commit() || set.Decided();
}

// The base path of an information file's set, when the path names one.
bool BaseOfInfoPath(const std::string& path, std::string& base)
{
    if (path.size() < 4 ||
        !console::EqualNoCase(std::string_view(path).substr(path.size() - 4), ".inf")) {
        return false;
    }
    base = path.substr(0, path.size() - 4);
    return true;
}

// Reads the key of record `number` of an open information file.
FileStatus ReadKeyAt(FileService& files, FileHandle h, std::uint32_t number, InfoKey& key)
{
    if (number < 1 || number > MaxRecordNumber) {
        return UnaddressableStatus;
    }
    FileStatus status = files.SeekRecord(h, InfoRecordBytes, std::uint16_t(number));
    if (status != St::Ok) {
        return status;
    }
    key = InfoKey{};
    std::uint32_t moved = 0;
    files.ReadBlock(h, key.bytes.data(), InfoKeyBytes, moved, status);
    return status == St::Short ? St::Ok : status;
}

// The first record 1..pages of an open information file whose key is `key`; 0 when none.
FileStatus FindKeyInFile(FileService& files, FileHandle h, std::uint32_t pages,
                         std::string_view key, std::uint32_t& found)
{
    found = 0;
    pages = std::min(pages, MaxRecordNumber);
    for (std::uint32_t r = 1; r <= pages; ++r) {
        InfoKey stored;
        const FileStatus status = ReadKeyAt(files, h, r, stored);
        if (status != St::Ok) {
            return status;
        }
        if (KeyView(stored.View()) == KeyView(key)) {
            found = r;
            return St::Ok;
        }
    }
    return St::Ok;
}

bool SameNameAndAttention(const ContactRecord& a, const ContactRecord& b)
{
    return console::EqualNoCase(a.primaryName().View(), b.primaryName().View()) &&
           console::EqualNoCase(a.attention().View(), b.attention().View());
}

// Whether a record of the .cif on disk has the key; nothing when the file could not be read
// (the failure is reported), so that nothing is changed on a guess.
std::optional<bool> DiskRecordHasKey(const Storage& s, const std::string& path,
                                     std::string_view key)
{
    auto& files = s.files;
    platform::OpenFile in(files);
    switch (OpenIfThere(s, path, Direction::Read, in)) {
    case Opened::Missing:
        return false;
    case Opened::Failed:
        return std::nullopt;
    case Opened::Yes:
        break;
    }
    std::uint32_t size = 0;
    if (const FileStatus sized = files.FileSize(in.Handle(), size); sized != St::Ok) {
        in.Close();
        ReportFailure(s, path, sized, Direction::Read);
        return std::nullopt;
    }
    const std::uint32_t n = std::min(size / RecordBytes, MaxRecordNumber);
    ContactRecord record;
    FileStatus status = St::Ok;
    bool has = false;
    for (std::uint32_t k = 0; k < n && !has; ++k) {
        std::uint32_t moved = 0;
        files.ReadBlock(in.Handle(), &record, RecordBytes, moved, status);
        if (status != St::Ok) {
            break;
        }
        has = KeyView(InfoKeyOfRecord(record, s.model.nameOrder)) == KeyView(key);
    }
    in.Close();
    if (status != St::Ok && status != St::Short) {
        ReportFailure(s, path, status, Direction::Read);
        return std::nullopt;
    }
    return has;
}

// A record file: RecordTable slots 1..n and RecordCount; `whole` tells that its length is a
// whole number of records and every one came in.
LoadResult ReadRecordFile(const Storage& s, const std::string& path, bool& whole)
{
    RecordModel& m = s.model;
    auto& files = s.files;
    whole = false;
    platform::OpenFile in(files);
    const FileStatus opened = in.Open(path, ReadAccess);
    if (opened == St::FileNotFound) {
        // Made anew only in a set this copy holds the lock of: nothing is created in a set
        // another copy has open, or where nothing can be written; nor while a recovery journal
        // of the set waits for its answer.
        FileStatus status = St::Ok;
        if (HoldsLockOf(s, BaseOfPath(path)) &&
            !files.FileExists(RecoveryJournalPath(BaseOfPath(path)))) {
            FileHandle created = 0;
            status = files.CreateFile(path, NormalAttributes, created);
            if (status == St::Ok) {
                status = files.CloseFile(created);
            }
        }
        EmptyRecords(m);
        m.recordCount = 1;
        ReportFailure(s, path, status, Direction::Write);
        whole = true;
        return LoadResult::Missing;
    }
    if (opened != St::Ok) {
        EmptyRecords(m);
        ReportFailure(s, path, opened, Direction::Read);
        return LoadResult::Failed;
    }
    std::uint32_t size = 0;
    if (const FileStatus sized = files.FileSize(in.Handle(), size); sized != St::Ok) {
        in.Close();
        EmptyRecords(m);
        ReportFailure(s, path, sized, Direction::Read);
        return LoadResult::Failed;
    }
    const std::uint32_t n = size / RecordBytes;
    if (n > std::uint32_t(MaxRecords)) {
        in.Close();
        EmptyRecords(m);
        s.notices.TooManyRecords(path);
        return LoadResult::Failed;
    }
    // Read aside first, so a failed read leaves nothing of this file in the table.
    std::array<ContactRecord, MaxRecords> buffer;
    std::uint32_t moved = 0;
    FileStatus status = St::Ok;
    files.ReadBlock(in.Handle(), buffer.data(), n * RecordBytes, moved, status);
    in.Close();
    if (status != St::Ok && status != St::Short) {
        EmptyRecords(m);
        ReportFailure(s, path, status, Direction::Read);
        return LoadResult::Failed;
    }
    const std::uint32_t got = std::min(moved, n * RecordBytes) / RecordBytes;
    EmptyRecords(m);
    std::copy_n(buffer.begin(), got, m.records.begin() + 1);
    m.recordCount = std::int16_t(got);
    whole = got == n && size % RecordBytes == 0;
    return LoadResult::Loaded;
}

// A code file: CodeList, CodeCount and the codes kept aside; `whole` tells that its length is
// a whole number of entries and every one was looked at.
LoadResult ReadCodeFile(const Storage& s, const std::string& path, bool& whole)
{
    RecordModel& m = s.model;
    auto& files = s.files;
    whole = false;
    platform::OpenFile in(files);
    const FileStatus opened = in.Open(path, ReadAccess);
    if (opened == St::FileNotFound) {
        m.codes[1] = CodeEntry{};
        m.codeCount = 1;
        m.codesAside.Clear();
        whole = true;
        return LoadResult::Missing;
    }
    if (opened != St::Ok) {
        EmptyCodes(m);
        ReportFailure(s, path, opened, Direction::Read);
        return LoadResult::Failed;
    }
    std::uint32_t size = 0;
    if (const FileStatus sized = files.FileSize(in.Handle(), size); sized != St::Ok) {
        in.Close();
        EmptyCodes(m);
        ReportFailure(s, path, sized, Direction::Read);
        return LoadResult::Failed;
    }
    const std::uint32_t entries = size / CodeEntryBytes;
    EmptyCodes(m);
    // Pieces of the file, each entry shown unless its code word came before; only a file of
    // more than 40 entries is thinned this way, so a smaller file loads exactly as stored. The
    // codes past the 40th (the first entry of each code word not shown) are kept aside, for
    // the save to write back. A file longer than any the program writes is looked through up
    // to MaxCodeEntries only, and counts as having codes left out.
    const bool thin = entries > std::uint32_t(MaxRecords);
    const std::uint32_t scanned = std::min(entries, MaxCodeEntries);
    std::array<CodeEntry, CodeReadPiece> piece;
    std::array<std::string_view, MaxRecords + 1> keptWords;
    std::unordered_set<std::string> asideWords;
    int kept = 0;
    bool leftOut = scanned < entries;
    std::uint32_t looked = 0;
    FileStatus status = St::Ok;
    for (std::uint32_t done = 0; done < scanned && status == St::Ok;) {
        const std::uint32_t want = std::min<std::uint32_t>(scanned - done, CodeReadPiece);
        std::uint32_t moved = 0;
        files.ReadBlock(in.Handle(), piece.data(), want * CodeEntryBytes, moved, status);
        if (status != St::Ok && status != St::Short) {
            break;
        }
        const std::uint32_t got = std::min(moved, want * CodeEntryBytes) / CodeEntryBytes;
        looked += got;
        for (std::uint32_t i = 0; i < got; ++i) {
            const CodeEntry& entry = piece[i];
            if (IsNoCode(entry)) {
                continue;
            }
            if (thin) {
                const std::string_view word = CodeWord(entry);
                if (std::find(keptWords.begin() + 1, keptWords.begin() + 1 + kept, word) !=
                    keptWords.begin() + 1 + kept) {
                    continue;
                }
                if (kept == MaxRecords) {
                    leftOut = true;
                    if (asideWords.insert(std::string(word)).second) {
                        m.codesAside.Add(entry);
                    }
                    continue;
                }
            }
            m.codes[std::size_t(++kept)] = entry;
            keptWords[std::size_t(kept)] = CodeWord(m.codes[std::size_t(kept)]);
        }
        done += want;
    }
    in.Close();
    if (status != St::Ok && status != St::Short) {
        EmptyCodes(m);
        ReportFailure(s, path, status, Direction::Read);
        return LoadResult::Failed;
    }
    if (kept == 0) {
        m.codes[1] = CodeEntry{}; // no code: shown as a missing file shows it
        kept = 1;
    }
    m.codeCount = std::int16_t(kept);
    whole = looked == entries && size % CodeEntryBytes == 0;
    if (leftOut) {
        s.notices.CodesLeftOut(path);
    }
    return LoadResult::Loaded;
}

} // namespace

FileStatus SeekAppendPosition(FileService& files, FileHandle h, std::uint16_t length)
{
    std::uint32_t size = 0;
    if (const FileStatus sized = files.FileSize(h, size); sized != St::Ok) {
        return sized;
    }
    const std::uint32_t whole = size / length;
    if (size % length == 0 || whole + 1 > MaxRecordNumber) {
        return files.SeekEnd(h);
    }
    return files.SeekRecord(h, length, std::uint16_t(whole + 1));
}

std::string SetPath(const RecordModel& model, std::string_view name, std::string_view extension)
{
    std::string path = model.dataPath;
    path += '\\';
    path += name;
    path += extension;
    return path;
}

LoadResult LoadFileSet(const Storage& s)
{
    RecordModel& m = s.model;
    m.currentFile = console::Trimmed(m.currentFile);
    const std::string name = m.currentFile;
    m.unnamedPages.clear();
    if (name.empty()) {
        m.setLock.Release();
        EmptySet(m);
        SetOpenSet(m, "", SetAccess::None);
        LookUpNameOrder(m);
        return LoadResult::Loaded;
    }
    const std::string base = BaseOf(m, name);
    auto fail = [&](const std::string& path, FileStatus status, SetAccess access) {
        EmptySet(m);
        SetOpenSet(m, base, access);
        LookUpNameOrder(m);
        if (status != St::Ok) {
            ReportFailure(s, path, status, Direction::Read);
        }
    };
    if (!IsUsableFileName(name)) {
        m.setLock.Release();
        fail(base + ".cif", St::FileNotFound, SetAccess::Unread);
        return LoadResult::Failed;
    }
    if (!s.files.DirectoryExists(m.dataPath + "\\")) {
        m.setLock.Release();
        fail(base + ".cif", St::PathNotFound, SetAccess::Unread);
        return LoadResult::Failed;
    }
    FileStatus unmapped = St::Ok;
    const platform::LockOutcome locked = TakeSetLock(s, base, unmapped);
    switch (locked) {
    case platform::LockOutcome::Held:
        break;
    case platform::LockOutcome::ReadOnly:
        // Nothing can be written there: the set is shown, and never written. The set opened
        // before is not in the tables any more.
        m.setLock.Release();
        break;
    case platform::LockOutcome::Busy:
    case platform::LockOutcome::Denied:
        m.setLock.Release();
        fail(base + ".cif", St::AccessDenied, SetAccess::Denied);
        return LoadResult::Failed;
    case platform::LockOutcome::NoDirectory:
        m.setLock.Release();
        fail(base + ".cif", unmapped, SetAccess::Unread);
        return LoadResult::Failed;
    }
    const bool readOnly = locked == platform::LockOutcome::ReadOnly;
    SetOpenSet(m, base, readOnly ? SetAccess::ReadOnly : SetAccess::Writable);
    // Changes not saved wait in a recovery journal: the information file is not tidied up
    // before the answer, as its pages may belong to records the journal holds.
    const bool journalThere = s.files.FileExists(RecoveryJournalPath(base));
    // A commit a failure cut off is completed before the set is read; while it cannot be, the
    // set may be torn, and is shown but never written over.
    const FileStatus settled = s.files.RollForward(DirectoryOf(base));
    ReportFailure(s, base + ".cif", settled, Direction::Read);
    bool codesWhole = false;
    bool recordsWhole = false;
    const LoadResult codes = ReadCodeFile(s, base + ".mgr", codesWhole);
    const LoadResult cif = ReadRecordFile(s, base + ".cif", recordsWhole);
    if (cif == LoadResult::Failed) {
        fail(base + ".cif", St::Ok, SetAccess::Unread);
        return LoadResult::Failed;
    }
    PutRecordsInListOrder(m);
    // The information file is tidied up only in a set read whole and cleanly, with records
    // (a record file that was lost and made anew, say, has none to keep the pages), and with a
    // catalogue entry that says how its names are stored.
    const int entry = LookUpNameOrder(m);
    const bool compact = !readOnly && cif == LoadResult::Loaded && recordsWhole &&
                         codes != LoadResult::Failed && codesWhole && entry != 0 &&
                         m.recordCount > 0;
    LoadInfoIndex(s, base + ".inf", compact && settled == St::Ok && !journalThere);
    if (codes == LoadResult::Failed || settled != St::Ok) {
        SetOpenSet(m, base, SetAccess::Unread);
    }
    m.recovery.foundAtLoad = journalThere;
    m.recovery.recordsMadeAnew = cif == LoadResult::Missing;
    return cif;
}

LoadResult LoadRecords(const Storage& s, const std::string& path)
{
    bool whole = false;
    return ReadRecordFile(s, path, whole);
}

LoadResult LoadCodes(const Storage& s, const std::string& path)
{
    bool whole = false;
    return ReadCodeFile(s, path, whole);
}

LoadResult LoadInfoIndex(const Storage& s, const std::string& path, bool compactionAllowed)
{
    RecordModel& m = s.model;
    auto& files = s.files;
    std::string base;
    const bool compact = compactionAllowed && BaseOfInfoPath(path, base);
    FileHandle h = 0;
    FileStatus opened = files.OpenFile(path, ReadAccess, Compatibility, h);
    if (opened != St::Ok && opened != St::FileNotFound) {
        SetInfoCount(m, 0);
        ReportFailure(s, path, opened, Direction::Read);
        return LoadResult::Failed;
    }
    // The pages of the open file; a size that cannot be read is a failed load.
    auto pagesOf = [&](std::uint32_t& pages) {
        pages = 0;
        std::uint32_t size = 0;
        if (opened != St::Ok) {
            return true;
        }
        if (const FileStatus sized = files.FileSize(h, size); sized != St::Ok) {
            files.CloseFile(h);
            SetInfoCount(m, 0);
            ReportFailure(s, path, sized, Direction::Read);
            return false;
        }
        pages = size / InfoRecordBytes;
        return true;
    };
    const bool bakLeft = compact && files.FileExists(base + ".bak");
    std::uint32_t pages = 0;
    if (!pagesOf(pages)) {
        return LoadResult::Failed;
    }
    const auto recordCount = std::uint32_t(std::max<int>(m.recordCount, 0));
    // A file far longer than any the program writes is left alone: it is no information file
    // of this set.
    if (compact && pages <= MaxRecordNumber &&
        (bakLeft || pages > std::uint32_t(MaxRecords) || pages > recordCount)) {
        if (opened == St::Ok) {
            files.CloseFile(h);
        }
        CompactAt(s, base);
        opened = files.OpenFile(path, ReadAccess, Compatibility, h);
        if (opened != St::Ok && opened != St::FileNotFound) {
            SetInfoCount(m, 0);
            ReportFailure(s, path, opened, Direction::Read);
            return LoadResult::Failed;
        }
        if (!pagesOf(pages)) {
            return LoadResult::Failed;
        }
    }
    if (opened == St::FileNotFound) {
        SetInfoCount(m, 0);
        return LoadResult::Missing;
    }
    const std::uint32_t wanted = std::min<std::uint32_t>(pages, MaxRecords);
    // A page at a time, of which only the key is kept: the pages themselves are read when
    // they are shown.
    std::array<InfoKey, MaxRecords> keys;
    int count = 0;
    FileStatus status = St::Ok;
    for (std::uint32_t k = 0; k < wanted; ++k) {
        InfoRecord page;
        std::uint32_t moved = 0;
        files.ReadBlock(h, &page, InfoRecordBytes, moved, status);
        if (status != St::Ok && status != St::Short) {
            break;
        }
        // A key counts when its 37 bytes came in; the rest of its page need not have.
        if (moved >= std::uint32_t(InfoKeyBytes)) {
            keys[std::size_t(count++)] = page.key;
        }
        if (moved < InfoRecordBytes) {
            break;
        }
    }
    files.CloseFile(h);
    if (status != St::Ok && status != St::Short) {
        SetInfoCount(m, 0);
        ReportFailure(s, path, status, Direction::Read);
        return LoadResult::Failed;
    }
    for (int i = 0; i < count; ++i) {
        m.infoIndex[std::size_t(i + 1)] = keys[std::size_t(i)];
    }
    SetInfoCount(m, count);
    return LoadResult::Loaded;
}

bool CompactInfoFile(const Storage& s)
{
    const std::string name = console::Trimmed(s.model.currentFile);
    if (!IsUsableFileName(name)) {
        return false;
    }
    return CompactAt(s, BaseOf(s.model, name));
}

namespace {

// The .inf of a set as SaveFileSetWithPageKeys writes it anew.
struct RekeyedPages {
    bool written = false;            // the file was added to the group
    std::vector<InfoKey> keys;       // of the new file, in its order (a partial page's last)
    std::vector<PageKeyChange> done; // the changes that found their page
};

// Adds the .inf at `path` to the group with the pages re-keyed; nothing when no change finds
// a page or there is no file. A failure is reported.
bool AddRekeyedPages(const Storage& s, const std::string& path,
                     const std::vector<PageKeyChange>& changes, SetWrite& set, RekeyedPages& out)
{
    auto& files = s.files;
    platform::OpenFile in(files);
    switch (OpenIfThere(s, path, Direction::Read, in)) {
    case Opened::Missing:
        return true;
    case Opened::Failed:
        return false;
    case Opened::Yes:
        break;
    }
    const FileHandle h = in.Handle();
    std::uint32_t size = 0;
    FileStatus status = files.FileSize(h, size);
    const std::uint32_t pages = size / InfoRecordBytes;
    if (status == St::Ok && pages > MaxRecordNumber) {
        status = UnaddressableStatus; // far longer than any information file
    }
    std::vector<InfoKey> keys(status == St::Ok ? pages : 0);
    for (std::uint32_t k = 0; k < keys.size() && status == St::Ok; ++k) {
        status = ReadKeyAt(files, h, k + 1, keys[k]);
    }
    if (status != St::Ok) {
        ReportFailure(s, path, status, Direction::Read);
        return false;
    }

    // The record's page of each old key (its first page) takes the new key. A record that
    // keeps its key keeps its page: a change onto that key leaves its page where it is (its
    // record finds it again under the other order).
    auto firstPage = [&](std::string_view key) -> std::optional<std::uint32_t> {
        for (std::uint32_t k = 0; k < pages; ++k) {
            if (SameInfoKey(keys[k].View(), key)) {
                return k;
            }
        }
        return std::nullopt;
    };
    auto kept = [&](std::string_view key) {
        return std::any_of(changes.begin(), changes.end(), [&](const PageKeyChange& c) {
            return SameInfoKey(c.from, c.to) && SameInfoKey(c.to, key);
        });
    };
    std::vector<std::optional<InfoKey>> newKey(pages);
    for (std::size_t c = 0; c < changes.size(); ++c) {
        const PageKeyChange& change = changes[c];
        const bool repeated = std::any_of(
            changes.begin(), changes.begin() + std::ptrdiff_t(c),
            [&](const PageKeyChange& earlier) { return SameInfoKey(earlier.from, change.from); });
        if (repeated || SameInfoKey(change.from, change.to) ||
            (kept(change.to) && firstPage(change.to))) {
            continue;
        }
        if (const auto k = firstPage(change.from)) {
            newKey[*k] = InfoKey(change.to);
            out.done.push_back(change);
        }
    }
    // A page that keeps a key some page takes, ahead of that page, goes behind the others,
    // so the page re-keyed is the one its record finds.
    std::vector<bool> behind(pages, false);
    for (std::uint32_t k = 0; k < pages; ++k) {
        for (std::uint32_t j = 0; j < k && newKey[k]; ++j) {
            behind[j] = behind[j] || (!newKey[j] && SameInfoKey(keys[j].View(), newKey[k]->View()));
        }
    }
    if (out.done.empty()) {
        return true;
    }

    // Two passes over the file: the pages that keep their place, then those that go behind;
    // the partial page at the end, if any, last.
    if (!set.Begin(path)) {
        return false;
    }
    InfoRecord page;
    std::array<char, InfoRecordBytes> tail{};
    std::uint32_t tailBytes = 0;
    for (const bool movedPass : {false, true}) {
        status = files.SeekRecord(h, InfoRecordBytes, 1);
        for (std::uint32_t k = 0; k < pages && status == St::Ok; ++k) {
            std::uint32_t moved = 0;
            files.ReadBlock(h, &page, InfoRecordBytes, moved, status);
            if (status != St::Ok || behind[k] != movedPass) {
                continue;
            }
            if (newKey[k]) {
                page.key = *newKey[k];
            }
            out.keys.push_back(page.key);
            if (!set.Write(&page, InfoRecordBytes)) {
                return false;
            }
        }
        if (!movedPass && status == St::Ok && size % InfoRecordBytes != 0) {
            files.ReadBlock(h, tail.data(), size % InfoRecordBytes, tailBytes, status);
        }
        if (status != St::Ok) {
            // Short too: the file is not as long as it was a moment ago.
            ReportFailure(s, path, status == St::Short ? St::DeviceError : status, Direction::Read);
            return false;
        }
    }
    if (tailBytes >= std::uint32_t(InfoKeyBytes)) {
        InfoKey key;
        std::memcpy(key.bytes.data(), tail.data(), InfoKeyBytes);
        out.keys.push_back(key);
    }
    if (!set.Write(tail.data(), tailBytes) || !set.End()) {
        return false;
    }
    out.written = true;
    return true;
}

// With `edit`, the catalogue changes in the same commit; `catalogue` receives how its staging
// went (nothing is written when it cannot be staged).
SaveResult SaveSet(const Storage& s, const std::vector<PageKeyChange>& pageKeys,
                   const CatalogueEdit* edit = nullptr, CatalogueChange* catalogue = nullptr)
{
    RecordModel& m = s.model;
    const std::string name = console::Trimmed(m.currentFile);
    if (name.empty()) {
        return SaveResult::NoName;
    }
    const std::string base = BaseOf(m, name);
    if (!IsUsableFileName(name)) {
        s.notices.NotSaved(base + ".cif");
        return SaveResult::Failed;
    }
    if (!MayWriteSet(s, base, base + ".cif")) {
        return SaveResult::Failed;
    }
    // The records and the codes change together.
    const auto records = std::uint32_t(std::clamp<int>(m.recordCount, 0, MaxRecords));
    const WrittenCodes codes(m);
    SetWrite set(s);
    CatalogueStage stage(s);
    RekeyedPages pages;
    if (!set.Add(base + ".cif", &m.records[1], records * RecordBytes) ||
        !set.Add(base + ".mgr", codes.Data(), codes.Bytes(), m.codesAside.Data(),
                 std::uint32_t(m.codesAside.Count()) * CodeEntryBytes) ||
        (!pageKeys.empty() && !AddRekeyedPages(s, base + ".inf", pageKeys, set, pages)) ||
        (pageKeys.empty() && !m.unnamedPages.empty() &&
         !set.Add(base + ".inf", m.unnamedPages.data(),
                  std::uint32_t(m.unnamedPages.size()) * InfoRecordBytes))) {
        return SaveResult::Failed;
    }
    // The journal of the changes saved goes in the same commit.
    if (const std::string journal = RecoveryJournalSavedWith(m, base);
        !journal.empty() && !set.Delete(journal)) {
        return SaveResult::Failed;
    }
    if (edit != nullptr) {
        const CatalogueChange staged = stage.Stage(set, *edit);
        if (catalogue != nullptr) {
            *catalogue = staged;
        }
        if (staged != CatalogueChange::Saved) {
            return SaveResult::Failed;
        }
    }
    // A commit decided before a failure was told is in place all the same (or will be, at the
    // next start): the tables are the set's.
    if (!set.Commit() && !set.Decided()) {
        stage.Undo();
        return SaveResult::Failed;
    }
    // The pages typed before the list had a name are in its information file now.
    m.unnamedPages.clear();
    if (pages.written) {
        const int count = std::min<int>(int(pages.keys.size()), MaxRecords);
        for (int k = 0; k < count; ++k) {
            m.infoIndex[std::size_t(k + 1)] = pages.keys[std::size_t(k)];
        }
        SetInfoCount(m, count);
        for (const PageKeyChange& change : pages.done) {
            if (SameInfoKey(m.infoPage.key.View(), change.from)) {
                m.infoPage.key = InfoKey(change.to);
                break;
            }
        }
    }
    m.unsavedChanges = false;
    // Saved whole under a new name or in another directory, the tables are that set's now.
    SetOpenSet(m, base, SetAccess::Writable);
    return SaveResult::Saved;
}

} // namespace

SaveResult SaveFileSet(const Storage& s)
{
    return SaveSet(s, {});
}

SaveResult SaveFileSetWithPageKeys(const Storage& s, const std::vector<PageKeyChange>& changes)
{
    return SaveSet(s, changes);
}

SaveResult SaveFileSetAndCatalogue(const Storage& s, const CatalogueEdit& edit,
                                   CatalogueChange& catalogue,
                                   const std::vector<PageKeyChange>& pageKeys)
{
    catalogue = CatalogueChange::Saved;
    return SaveSet(s, pageKeys, &edit, &catalogue);
}

bool SaveRecords(const Storage& s, const std::string& path, SaveMode mode)
{
    return MayWriteSet(s, BaseOfPath(path), path) && WriteRecordFile(s, path, mode);
}

bool SaveCodes(const Storage& s, const std::string& path, SaveMode mode)
{
    return MayWriteSet(s, BaseOfPath(path), path) && WriteCodeFile(s, path, mode);
}

bool RewriteCodeFile(const Storage& s, const std::string& name, bool createMissing)
{
    const RecordModel& m = s.model;
    const std::string trimmed = console::Trimmed(name);
    // The codes in memory belong to the open set: another set's file is never written.
    if (trimmed.empty() || m.openSet.empty() ||
        console::UpperCased(BaseOf(m, trimmed)) != m.openSet) {
        return false;
    }
    const std::string path = SetPath(m, trimmed, ".mgr");
    if (!createMissing && !s.files.FileExists(path)) {
        return false;
    }
    if (!SaveCodes(s, path, SaveMode::Replace)) {
        return false;
    }
    NoteCodesWritten(s);
    return true;
}

bool HoldsSetLock(const Storage& s, const std::string& base)
{
    return HoldsLockOf(s, base);
}

bool MayWriteSet(const Storage& s, const std::string& base, const std::string& path)
{
    const RecordModel& m = s.model;
    switch (m.AccessTo(console::UpperCased(base))) {
    case SetAccess::Unread:
        s.notices.NotSaved(path);
        return false;
    case SetAccess::Denied:
        ReportFailure(s, path, St::AccessDenied, Direction::Write);
        return false;
    case SetAccess::ReadOnly:
        s.notices.ReadOnly(path);
        return false;
    case SetAccess::None:
    case SetAccess::Writable:
        break;
    }
    FileStatus unmapped = St::Ok;
    switch (TakeSetLock(s, base, unmapped)) {
    case platform::LockOutcome::Held:
        // A commit a failure cut off in the set's directory is completed before anything is
        // written there, so that it cannot overtake this write at the next start.
        if (const FileStatus settled = s.files.RollForward(DirectoryOf(base)); settled != St::Ok) {
            ReportFailure(s, path, settled, Direction::Write);
            return false;
        }
        return true;
    case platform::LockOutcome::Busy:
    case platform::LockOutcome::Denied:
        ReportFailure(s, path, St::AccessDenied, Direction::Write);
        return false;
    case platform::LockOutcome::ReadOnly:
        s.notices.ReadOnly(path);
        return false;
    case platform::LockOutcome::NoDirectory:
        ReportFailure(s, path, unmapped, Direction::Write);
        return false;
    }
    return false;
}

bool UpdateRecordOnDisk(const Storage& s, int slot, const ContactRecord& before)
{
    RecordModel& m = s.model;
    auto& files = s.files;
    if (slot < 1 || slot > MaxRecords) {
        return false;
    }
    const std::string name = WorkingSetName(m);
    if (name.empty()) {
        return false;
    }
    const std::string path = SetPath(m, name, ".cif");
    if (!MayWriteSet(s, BaseOf(m, name), path)) {
        return false;
    }
    platform::OpenFile in(files);
    const FileStatus opened = in.Open(path, ReadAccess);
    if (opened != St::Ok) {
        ReportFailure(s, path, opened, Direction::Write);
        return false;
    }
    std::uint32_t size = 0;
    if (const FileStatus sized = files.FileSize(in.Handle(), size); sized != St::Ok) {
        in.Close();
        ReportFailure(s, path, sized, Direction::Read);
        return false;
    }
    std::uint32_t n = size / RecordBytes;
    if (n >= MaxRecordNumber) {
        in.Close();
        ReportFailure(s, path, UnaddressableStatus, Direction::Write);
        return false;
    }
    std::uint32_t sameImage = 0;
    std::uint32_t sameKey = 0;
    FileStatus status = St::Ok;
    for (std::uint32_t k = 1; k <= n; ++k) {
        std::uint32_t moved = 0;
        files.ReadBlock(in.Handle(), &m.recordBuffer, RecordBytes, moved, status);
        if (status == St::Short) {
            n = k - 1; // the file ended early: it holds k - 1 whole records
            break;
        }
        if (status != St::Ok) {
            in.Close();
            ReportFailure(s, path, status, Direction::Read);
            return false;
        }
        if (m.recordBuffer == before) {
            sameImage = k;
        }
        if (SameNameAndAttention(m.recordBuffer, before)) {
            sameKey = k;
        }
    }
    in.Close();
    const std::uint32_t target = sameImage != 0 ? sameImage : sameKey != 0 ? sameKey : n + 1;
    m.recordBuffer = m.records[std::size_t(slot)];
    return PutRecord(s, path, RecordBytes, target, &m.recordBuffer);
}

namespace {

// A file of fixed-length records read whole: its whole records and the piece of one after them.
template <typename Record> struct FileImage {
    std::vector<Record> records;
    std::string tail;
};

// Reads a file of `Record`s whole. Missing when there is none; Failed after a failure, which
// is reported (a missing file only when `missingFails`, as a failed write).
template <typename Record>
Opened ReadImage(const Storage& s, const std::string& path, bool missingFails,
                 FileImage<Record>& image)
{
    auto& files = s.files;
    platform::OpenFile in(files);
    const FileStatus opened = in.Open(path, ReadAccess);
    if (opened == St::FileNotFound && !missingFails) {
        return Opened::Missing;
    }
    if (opened != St::Ok) {
        ReportFailure(s, path, opened, Direction::Write);
        return Opened::Failed;
    }
    std::uint32_t size = 0;
    FileStatus status = files.FileSize(in.Handle(), size);
    if (status == St::Ok && size / sizeof(Record) >= MaxRecordNumber) {
        status = UnaddressableStatus; // far longer than any file of the program
    }
    std::string bytes(status == St::Ok ? size : 0, '\0');
    std::uint32_t moved = 0;
    if (status == St::Ok && size > 0) {
        files.ReadBlock(in.Handle(), bytes.data(), size, moved, status);
        if (status == St::Short) {
            status = St::DeviceError; // not as long as it was a moment ago
        }
    }
    in.Close();
    if (status != St::Ok) {
        ReportFailure(s, path, status, Direction::Read);
        return Opened::Failed;
    }
    image.records.resize(size / sizeof(Record));
    std::memcpy(image.records.data(), bytes.data(), image.records.size() * sizeof(Record));
    image.tail = bytes.substr(image.records.size() * sizeof(Record));
    return Opened::Yes;
}

// The first page of the key, or none.
std::optional<std::size_t> FirstPageOf(const std::vector<InfoRecord>& pages, std::string_view key)
{
    for (std::size_t k = 0; k < pages.size(); ++k) {
        if (SameInfoKey(pages[k].key.View(), key)) {
            return k;
        }
    }
    return std::nullopt;
}

} // namespace

bool UpdateRecordsOnDisk(const Storage& s, const std::vector<RecordChange>& changes)
{
    RecordModel& m = s.model;
    // On a failure the table gets back what the file holds.
    auto putBack = [&] {
        for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
            if (c->slot >= 1 && c->slot <= MaxRecords) {
                m.records[std::size_t(c->slot)] = c->before;
            }
        }
        return false;
    };
    if (changes.empty()) {
        return true;
    }
    const std::string name = WorkingSetName(m);
    if (name.empty() || std::any_of(changes.begin(), changes.end(), [](const RecordChange& c) {
            return c.slot < 1 || c.slot > MaxRecords;
        })) {
        return putBack();
    }
    const std::string cif = SetPath(m, name, ".cif");
    const std::string inf = SetPath(m, name, ".inf");
    FileImage<ContactRecord> records;
    FileImage<InfoRecord> pages;
    if (!MayWriteSet(s, BaseOf(m, name), cif) || ReadImage(s, cif, true, records) != Opened::Yes ||
        ReadImage(s, inf, false, pages) == Opened::Failed) {
        return putBack();
    }
    const bool searchResult = HoldsSearchResult(m);
    const int count = std::clamp<int>(m.recordCount, 0, MaxRecords);
    // The table as each change found it: the later changes not made yet.
    Table<ContactRecord> table = m.records;
    for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
        table[std::size_t(c->slot)] = c->before;
    }
    bool appended = false;
    struct Rekeyed {
        std::size_t page;
        InfoKey key;
        std::string from;
    };
    std::vector<Rekeyed> rekeyed;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const RecordChange& c = changes[i];
        const auto later = std::find_if(changes.begin() + std::ptrdiff_t(i) + 1, changes.end(),
                                        [&c](const RecordChange& d) { return d.slot == c.slot; });
        const ContactRecord after =
            later != changes.end() ? later->before : m.records[std::size_t(c.slot)];
        table[std::size_t(c.slot)] = after;
        // Over the last record equal to what it was, else the last with its name and
        // attention, else at the end.
        std::size_t sameImage = 0;
        std::size_t sameKey = 0;
        for (std::size_t k = 0; k < records.records.size(); ++k) {
            if (records.records[k] == c.before) {
                sameImage = k + 1;
            }
            if (SameNameAndAttention(records.records[k], c.before)) {
                sameKey = k + 1;
            }
        }
        const std::size_t target = sameImage != 0 ? sameImage : sameKey;
        if (target != 0) {
            records.records[target - 1] = after;
        } else {
            records.records.push_back(after);
            appended = true;
        }
        // The page of an information entry follows its changed key, unless another record
        // keeps the old key (in the table, or on disk when the table is a search result) or
        // the new key has a page already.
        const std::string oldKey = InfoKeyOfRecord(c.before, m.nameOrder);
        const std::string newKey = InfoKeyOfRecord(after, m.nameOrder);
        auto hasOldKey = [&](const ContactRecord& r) {
            return SameInfoKey(InfoKeyOfRecord(r, m.nameOrder), oldKey);
        };
        if (!IsInfoEntry(c.before) || SameInfoKey(oldKey, newKey) ||
            std::any_of(table.begin() + 1, table.begin() + 1 + count, hasOldKey) ||
            (searchResult &&
             std::any_of(records.records.begin(), records.records.end(), hasOldKey))) {
            continue;
        }
        const auto oldPage = FirstPageOf(pages.records, oldKey);
        if (oldPage && !FirstPageOf(pages.records, newKey)) {
            pages.records[*oldPage].key = InfoKey(newKey);
            rekeyed.push_back({*oldPage, pages.records[*oldPage].key, oldKey});
        }
    }
    if (appended) {
        records.tail.clear(); // an added record starts on a record boundary
    }
    // The records and the pages that follow them change together.
    SetWrite set(s);
    const bool written =
        set.Add(cif, records.records.data(), std::uint32_t(records.records.size() * RecordBytes),
                records.tail.data(), std::uint32_t(records.tail.size())) &&
        (rekeyed.empty() ||
         set.Add(inf, pages.records.data(), std::uint32_t(pages.records.size() * InfoRecordBytes),
                 pages.tail.data(), std::uint32_t(pages.tail.size())));
    if (!written || (!set.Commit() && !set.Decided())) {
        return putBack();
    }
    for (const Rekeyed& r : rekeyed) {
        if (r.page < std::size_t(std::clamp<int>(m.infoCount, 0, MaxRecords))) {
            m.infoIndex[r.page + 1] = r.key;
        }
        if (SameInfoKey(m.infoPage.key.View(), r.from)) {
            m.infoPage.key = r.key;
        }
    }
    return true;
}

void ReadInfoRecord(const Storage& s, int record, const std::string& path)
{
    auto& files = s.files;
    if (record < 1 || std::uint32_t(record) > MaxRecordNumber) {
        return;
    }
    platform::OpenFile in(files);
    if (OpenIfThere(s, path, Direction::Read, in) != Opened::Yes) {
        return;
    }
    FileStatus status = files.SeekRecord(in.Handle(), InfoRecordBytes, std::uint16_t(record));
    if (status == St::Ok) {
        std::uint32_t moved = 0;
        files.ReadBlock(in.Handle(), &s.model.infoPage, InfoRecordBytes, moved, status);
    }
    in.Close();
    ReportFailure(s, path, status, Direction::Read);
}

namespace {

// The info page buffer kept under its own key as a page of a list without a file.
bool KeepPageOfUnnamedList(RecordModel& m);

// The index entry (1-based) of the page of `key` in a list without a file; 0 when none.
int UnnamedPageOf(const RecordModel& m, std::string_view key)
{
    const int count = std::min<int>(int(m.unnamedPages.size()), MaxRecords);
    for (int k = 1; k <= count; ++k) {
        if (SameInfoKey(m.infoIndex[std::size_t(k)].View(), key)) {
            return k;
        }
    }
    return 0;
}

// The info page buffer kept as the page of record `slot` of a list without a file.
bool KeepUnnamedPage(RecordModel& m, int slot)
{
    m.infoPage.key = InfoKey(InfoKeyOf(m, slot));
    return KeepPageOfUnnamedList(m);
}

} // namespace

bool KeepUnnamedPage(RecordModel& m, const InfoRecord& page)
{
    m.infoPage = page;
    return KeepPageOfUnnamedList(m);
}

namespace {

bool KeepPageOfUnnamedList(RecordModel& m)
{
    const std::string key(m.infoPage.key.View());
    if (m.unnamedPages.empty()) {
        // Without a file no index entry has a page behind it.
        SetInfoCount(m, 0);
    }
    if (const int at = UnnamedPageOf(m, key); at != 0) {
        m.unnamedPages[std::size_t(at - 1)] = m.infoPage;
        return true;
    }
    if (m.unnamedPages.size() >= std::size_t(MaxRecords)) {
        return false;
    }
    m.unnamedPages.push_back(m.infoPage);
    const int at = int(m.unnamedPages.size());
    m.infoIndex[std::size_t(at)] = m.infoPage.key;
    SetInfoCount(m, at);
    return true;
}

// A page of a list without a file takes its record's new key, unless that key has one.
void FollowUnnamedPage(RecordModel& m, std::string_view oldKey, std::string_view newKey)
{
    const int at = UnnamedPageOf(m, oldKey);
    if (at == 0 || UnnamedPageOf(m, newKey) != 0) {
        return;
    }
    m.infoIndex[std::size_t(at)] = InfoKey(std::string(newKey));
    m.unnamedPages[std::size_t(at - 1)].key = m.infoIndex[std::size_t(at)];
}

} // namespace

void RekeyUnnamedPages(RecordModel& m, const std::vector<PageKeyChange>& changes)
{
    // Every new key from the keys as they were, so that two pages trading keys both follow.
    const int count = std::min<int>(int(m.unnamedPages.size()), MaxRecords);
    std::vector<InfoKey> keys(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
        keys[std::size_t(k - 1)] = m.infoIndex[std::size_t(k)];
        for (const PageKeyChange& change : changes) {
            if (SameInfoKey(m.infoIndex[std::size_t(k)].View(), change.from)) {
                keys[std::size_t(k - 1)] = InfoKey(change.to);
                break;
            }
        }
    }
    for (int k = 1; k <= count; ++k) {
        m.infoIndex[std::size_t(k)] = keys[std::size_t(k - 1)];
        m.unnamedPages[std::size_t(k - 1)].key = keys[std::size_t(k - 1)];
    }
}

bool ReadUnnamedPage(RecordModel& m, int index)
{
    if (index < 1 || std::size_t(index) > m.unnamedPages.size()) {
        return false;
    }
    m.infoPage = m.unnamedPages[std::size_t(index - 1)];
    return true;
}

bool SaveInfoRecord(const Storage& s, int slot)
{
    RecordModel& m = s.model;
    auto& files = s.files;
    const std::string name = WorkingSetName(m);
    if (slot < 1 || slot > MaxRecords) {
        return false;
    }
    if (name.empty()) {
        return KeepUnnamedPage(m, slot);
    }
    const std::string key = InfoKeyOf(m, slot);
    int indexed = 0;
    for (int i = 1; i <= std::min<int>(m.infoCount, MaxRecords) && indexed == 0; ++i) {
        if (SameInfoKey(m.infoIndex[std::size_t(i)].View(), key)) {
            indexed = i;
        }
    }
    const std::string path = SetPath(m, name, ".inf");
    if (!MayWriteSet(s, BaseOf(m, name), path)) {
        return false;
    }
    FileHandle h = 0;
    const FileStatus opened = files.OpenFile(path, ReadAccess, Compatibility, h);
    if (opened == St::FileNotFound) {
        // The page typed is kept even when the file went away: it starts a new file.
        if (WriteNewFile(s, path, &m.infoPage, InfoRecordBytes)) {
            m.infoIndex[1] = m.infoPage.key;
            SetInfoCount(m, 1);
            return true;
        }
        return false;
    }
    if (opened != St::Ok) {
        ReportFailure(s, path, opened, Direction::Write);
        return false;
    }
    std::uint32_t size = 0;
    if (const FileStatus sized = files.FileSize(h, size); sized != St::Ok) {
        files.CloseFile(h);
        ReportFailure(s, path, sized, Direction::Read);
        return false;
    }
    const std::uint32_t pages = size / InfoRecordBytes;
    // The slot the index names, when the file still has the key there; else the first page
    // of the key anywhere in the file (beyond the index, say), so no key gets two pages.
    std::uint32_t target = 0;
    FileStatus status = St::Ok;
    if (indexed != 0 && std::uint32_t(indexed) <= pages) {
        InfoKey stored;
        status = ReadKeyAt(files, h, std::uint32_t(indexed), stored);
        if (status == St::Ok && SameInfoKey(stored.View(), key)) {
            target = std::uint32_t(indexed);
        }
    }
    if (status == St::Ok && target == 0) {
        status = FindKeyInFile(files, h, pages, key, target);
    }
    files.CloseFile(h);
    if (status != St::Ok) {
        ReportFailure(s, path, status, Direction::Read);
        return false;
    }
    const bool appended = target == 0;
    if (appended) {
        target = pages + 1;
    }
    if (!PutRecord(s, path, InfoRecordBytes, target, &m.infoPage)) {
        return false;
    }
    if (target <= std::uint32_t(MaxRecords)) {
        m.infoIndex[std::size_t(target)] = m.infoPage.key;
        if (appended) {
            SetInfoCount(m, int(target));
        }
    }
    return true;
}

bool FollowInfoKey(const Storage& s, const std::string& oldKey, const std::string& newKey,
                   bool searchResult)
{
    RecordModel& m = s.model;
    auto& files = s.files;
    if (SameInfoKey(oldKey, newKey)) {
        return true;
    }
    const std::string name = WorkingSetName(m);
    const int count = std::clamp<int>(m.recordCount, 0, MaxRecords);
    for (int w = 1; w <= count; ++w) {
        if (SameInfoKey(InfoKeyOf(s.model, w), oldKey)) {
            return true;
        }
    }
    if (name.empty()) {
        FollowUnnamedPage(m, oldKey, newKey);
        return true;
    }
    // A search result holds only some records of the file: the others are on disk.
    if (searchResult) {
        const std::optional<bool> onDisk = DiskRecordHasKey(s, SetPath(m, name, ".cif"), oldKey);
        if (!onDisk) {
            return false;
        }
        if (*onDisk) {
            return true; // another record of the file keeps the page
        }
    }
    const std::string path = SetPath(m, name, ".inf");
    if (!MayWriteSet(s, BaseOf(m, name), path)) {
        return false;
    }
    platform::OpenFile in(files);
    switch (OpenIfThere(s, path, Direction::Write, in)) {
    case Opened::Missing:
        return true;
    case Opened::Failed:
        return false;
    case Opened::Yes:
        break;
    }
    std::uint32_t size = 0;
    if (const FileStatus sized = files.FileSize(in.Handle(), size); sized != St::Ok) {
        in.Close();
        ReportFailure(s, path, sized, Direction::Read);
        return false;
    }
    const std::uint32_t pages = size / InfoRecordBytes;
    std::uint32_t oldPage = 0;
    std::uint32_t newPage = 0;
    FileStatus status = FindKeyInFile(files, in.Handle(), pages, oldKey, oldPage);
    if (status == St::Ok && oldPage != 0) {
        status = FindKeyInFile(files, in.Handle(), pages, newKey, newPage);
    }
    InfoRecord page;
    if (status == St::Ok && oldPage != 0 && newPage == 0) {
        status = files.SeekRecord(in.Handle(), InfoRecordBytes, std::uint16_t(oldPage));
        std::uint32_t moved = 0;
        if (status == St::Ok) {
            files.ReadBlock(in.Handle(), &page, InfoRecordBytes, moved, status);
        }
    }
    in.Close();
    if (status != St::Ok) {
        ReportFailure(s, path, status, Direction::Read);
        return false;
    }
    if (oldPage == 0 || newPage != 0) {
        return true; // no page to move, or the new key has one already
    }
    page.key = InfoKey(newKey);
    if (!PutRecord(s, path, InfoRecordBytes, oldPage, &page)) {
        return false;
    }
    if (oldPage <= std::uint32_t(std::min<int>(m.infoCount, MaxRecords))) {
        m.infoIndex[std::size_t(oldPage)] = page.key;
    }
    if (SameInfoKey(m.infoPage.key.View(), oldKey)) {
        m.infoPage.key = page.key;
    }
    return true;
}

bool CopyInfoRecords(const Storage& s, const std::string& fromName, const std::string& toName)
{
    RecordModel& m = s.model;
    auto& files = s.files;
    const std::string from = console::Trimmed(fromName);
    const std::string to = console::Trimmed(toName);
    if (!IsUsableFileName(from) || !IsUsableFileName(to) || console::EqualNoCase(from, to)) {
        return true;
    }
    const std::string fromPath = SetPath(m, from, ".inf");
    const std::string toPath = SetPath(m, to, ".inf");
    FileStatus fromStatus = St::Ok;
    FileStatus toStatus = St::Ok;
    const std::string fromHost = files.HostPath(fromPath, fromStatus);
    const std::string toHost = files.HostPath(toPath, toStatus);
    if (fromStatus == St::Ok && toStatus == St::Ok && fromHost == toHost) {
        return true;
    }
    const RecordKeys keys(s, false);
    PagePicker picker;
    const FileStatus status = PickPages(s, fromPath, keys, picker);
    if (status == St::FileNotFound) {
        return true;
    }
    if (status != St::Ok) {
        ReportFailure(s, fromPath, status, Direction::Read);
        return false;
    }
    if (!MayWriteSet(s, BaseOf(m, to), toPath)) {
        return false;
    }
    if (!WriteNewFile(s, toPath, picker.page.data(),
                      std::uint32_t(picker.count) * InfoRecordBytes)) {
        return false;
    }
    for (int k = 0; k < picker.count; ++k) {
        m.infoIndex[std::size_t(k + 1)] = picker.page[std::size_t(k)].key;
    }
    SetInfoCount(m, picker.count);
    return true;
}

void SearchInfoTexts(const Storage& s, std::string_view text)
{
    RecordModel& m = s.model;
    auto& files = s.files;
    const std::string name = console::Trimmed(m.sourceFile);
    if (!IsUsableFileName(name)) {
        return;
    }
    const std::string path = SetPath(m, name, ".inf");
    platform::OpenFile in(files);
    if (OpenIfThere(s, path, Direction::Read, in) != Opened::Yes) {
        return;
    }
    std::uint32_t size = 0;
    if (const FileStatus sized = files.FileSize(in.Handle(), size); sized != St::Ok) {
        in.Close();
        ReportFailure(s, path, sized, Direction::Read);
        return;
    }
    const std::uint32_t pages = std::min(size / InfoRecordBytes, MaxRecordNumber);
    int found = 0;
    FileStatus status = St::Ok;
    InfoRecord& page = m.infoPage;
    for (std::uint32_t i = 0; i < pages; ++i) {
        std::uint32_t moved = 0;
        files.ReadBlock(in.Handle(), &page, InfoRecordBytes, moved, status);
        if (status != St::Ok) {
            break;
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&page);
        if (console::FindInBuffer(bytes, InfoRecordBytes, 1, InfoRecordBytes, text, false) > 0 &&
            found < MaxRecords) {
            m.infoIndex[std::size_t(++found)] = page.key;
        }
    }
    in.Close();
    ReportFailure(s, path, status, Direction::Read);
    SetInfoCount(m, found);
}

std::string InfoKeyOfRecord(const ContactRecord& record, NameOrder nameOrder)
{
    std::string key;
    InfoKeyOfRecord(record, nameOrder, key);
    return key;
}

void InfoKeyOfRecord(const ContactRecord& record, NameOrder nameOrder, std::string& name)
{
    const bool last = nameOrder == NameOrder::Last;
    const std::string_view attention = console::TrimmedView(record.attention().View());
    name.clear();
    if (last) {
        const ordering::NameParts parts = ordering::SplitLastNameFirst(record.primaryName().View());
        name += parts.firstPart;
        name += ' ';
        name += parts.lastPart;
    } else {
        name += record.primaryName().View();
    }
    if (attention.empty()) {
        return;
    }
    // The name to its width and the attention line's last word in lower case after a "*".
    const std::size_t blank = attention.rfind(' ');
    const std::string_view lastWord =
        blank == std::string_view::npos ? attention : attention.substr(blank + 1);
    const std::size_t width = std::size_t(std::max(36 - int(lastWord.size()), 1));
    name.resize(FieldWidth, ' ');
    name.resize(width);
    name += '*';
    for (const char ch : lastWord) {
        name += console::LowerAscii(ch);
    }
}

std::string InfoKeyOf(const RecordModel& model, int slot)
{
    if (slot < 0 || slot > MaxRecords) {
        return std::string();
    }
    return InfoKeyOfRecord(model.records[std::size_t(slot)], model.nameOrder);
}

bool SameInfoKey(std::string_view a, std::string_view b)
{
    return KeyView(a) == KeyView(b);
}

int FindInfoPage(const RecordModel& model, std::string_view key)
{
    const int count = std::clamp<int>(model.infoCount, 0, MaxRecords);
    for (int i = 1; i <= count; ++i) {
        if (SameInfoKey(model.infoIndex[std::size_t(i)].View(), key)) {
            return i;
        }
    }
    return 0;
}

void ClearInfoLines(RecordModel& model)
{
    for (auto& line : model.infoPage.lines) {
        line = FixedText<InfoLineBytes>{};
    }
}

void RemoveDuplicateCodes(RecordModel& model)
{
    model.codeCount = std::int16_t(std::clamp<int>(model.codeCount, 0, MaxRecords));
    for (int f = 1; f <= model.codeCount; ++f) {
        const std::string word(CodeWord(model.codes[std::size_t(f)]));
        int h = f + 1;
        while (h <= model.codeCount) {
            if (CodeWord(model.codes[std::size_t(h)]) == word) {
                RemoveSlot(model.codes, h, model.codeCount);
                model.codes[std::size_t(model.codeCount)] = CodeEntry{};
                --model.codeCount;
            } else {
                ++h;
            }
        }
    }
}

} // namespace records
