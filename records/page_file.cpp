// The information file NAME.inf: 997-byte pages, a 37-byte key and twelve 80-byte lines. The
// index of the first 40 keys, the tidy-up that keeps one page per record (the rest to
// NAME.orp), reading, writing, copying and searching pages, and the key of a record's page.
#include "console/utilities.h"
#include "ordering/name_order.h"
#include "platform/open_file.h"
#include "records/catalogue.h"
#include "records/data_file_parts.h"
#include "records/data_files.h"
#include "records/search_result.h"
#include "records/whole_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace records {

namespace St = platform::Status;
using platform::FileStatus;

namespace {

// The pages a rebuild of the information file drops are held in memory until they are
// written beside the set; a file that would drop more is left as it is.
constexpr std::uint32_t MaxPagesDropped = 4096;

} // namespace

void SetInfoCount(RecordModel& m, int count)
{
    count = std::clamp(count, 0, MaxRecords);
    for (int s = count + 1; s <= MaxRecords; ++s) {
        m.infoIndex[std::size_t(s)] = InfoKey{};
    }
    m.infoCount = std::int16_t(count);
}

namespace {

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
// Returns Read, Missing (not told) or Failed (told); `whole` tells that the file held whole
// pages only and all of them came in.
template <typename Take>
WholeFileResult ReadPages(const Storage& s, const std::string& path, bool& whole, Take&& take)
{
    whole = false;
    WholeFileOptions options;
    options.maxSize = (MaxRecordNumber + 1) * InfoRecordBytes - 1;
    const WholeFile file = ReadWholeFile(s, path, options);
    if (file.result == WholeFileResult::TooLong) {
        ReportFailure(s, path, UnaddressableStatus, Direction::Read);
        return WholeFileResult::Failed;
    }
    if (!file.Read()) {
        return file.result;
    }
    const std::size_t pages = RecordsIn<InfoRecord>(file.bytes);
    for (std::size_t k = 0; k < pages; ++k) {
        take(RecordAt<InfoRecord>(file.bytes, k));
    }
    whole = pages == file.size / InfoRecordBytes && file.size % InfoRecordBytes == 0;
    return WholeFileResult::Read;
}

// Offers every page of an information file to the picker (see ReadPages).
WholeFileResult PickPages(const Storage& s, const std::string& path, const RecordKeys& keys,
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
        const WholeFileResult read = ReadPages(s, *path, whole, take);
        if (read == WholeFileResult::Missing && path == &inf && bakLeft) {
            continue; // cut off before the new file was there: the .bak has the pages
        }
        if (read == WholeFileResult::Missing) {
            ReportFailure(s, *path, St::FileNotFound, Direction::Read);
        }
        if (read != WholeFileResult::Read) {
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

} // namespace

InfoKey KeyOfPageIn(const std::string& bytes, std::size_t k)
{
    InfoKey key;
    const std::size_t at = k * InfoRecordBytes;
    if (at < bytes.size()) {
        std::memcpy(key.bytes.data(), bytes.data() + at,
                    std::min<std::size_t>(InfoKeyBytes, bytes.size() - at));
    }
    return key;
}

std::uint32_t FindKeyIn(const std::string& bytes, std::uint32_t pages, std::string_view key)
{
    pages = std::min(pages, MaxRecordNumber);
    for (std::uint32_t r = 1; r <= pages; ++r) {
        if (KeyView(KeyOfPageIn(bytes, r - 1).View()) == KeyView(key)) {
            return r;
        }
    }
    return 0;
}

LoadResult LoadInfoIndex(const Storage& s, const std::string& path, bool compactionAllowed)
{
    RecordModel& m = s.model;
    std::string base;
    const bool compact = compactionAllowed && BaseOfInfoPath(path, base);
    // Only the keys of the first 40 pages are kept: the pages themselves are read when they
    // are shown.
    WholeFileOptions options;
    options.readLimit = MaxRecords * InfoRecordBytes;
    WholeFile file = ReadWholeFile(s, path, options);
    if (file.result == WholeFileResult::Failed) {
        SetInfoCount(m, 0);
        return LoadResult::Failed;
    }
    const bool bakLeft = compact && s.files.FileExists(base + ".bak");
    const std::uint32_t pages = file.size / InfoRecordBytes;
    const auto recordCount = std::uint32_t(std::max<int>(m.recordCount, 0));
    // A file far longer than any the program writes is left alone: it is no information file
    // of this set.
    if (compact && pages <= MaxRecordNumber &&
        (bakLeft || pages > std::uint32_t(MaxRecords) || pages > recordCount)) {
        CompactAt(s, base);
        file = ReadWholeFile(s, path, options);
        if (file.result == WholeFileResult::Failed) {
            SetInfoCount(m, 0);
            return LoadResult::Failed;
        }
    }
    if (file.result == WholeFileResult::Missing) {
        SetInfoCount(m, 0);
        return LoadResult::Missing;
    }
    // A key counts when its 37 bytes came in; the rest of its page need not have.
    const std::uint32_t wanted = std::min<std::uint32_t>(file.size / InfoRecordBytes, MaxRecords);
    int count = 0;
    for (std::uint32_t k = 0; k < wanted && k * InfoRecordBytes < file.bytes.size(); ++k) {
        const std::size_t there = file.bytes.size() - k * InfoRecordBytes;
        if (there >= std::size_t(InfoKeyBytes)) {
            m.infoIndex[std::size_t(++count)] = KeyOfPageIn(file.bytes, k);
        }
        if (there < InfoRecordBytes) {
            break;
        }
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

bool SaveInfoRecord(const Storage& s, int slot)
{
    RecordModel& m = s.model;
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
    WholeFileOptions options;
    options.openDirection = Direction::Write;
    options.readLimit = MaxRecordNumber * InfoRecordBytes;
    const WholeFile file = ReadWholeFile(s, path, options);
    if (file.result == WholeFileResult::Missing) {
        // The page typed is kept even when the file went away: it starts a new file.
        if (WriteNewFile(s, path, &m.infoPage, InfoRecordBytes)) {
            m.infoIndex[1] = m.infoPage.key;
            SetInfoCount(m, 1);
            return true;
        }
        return false;
    }
    if (!file.Read()) {
        return false;
    }
    const std::uint32_t pages = file.size / InfoRecordBytes;
    // The slot the index names, when the file still has the key there; else the first page
    // of the key anywhere in the file (beyond the index, say), so no key gets two pages.
    std::uint32_t target = 0;
    if (indexed != 0 && std::uint32_t(indexed) <= pages &&
        SameInfoKey(KeyOfPageIn(file.bytes, std::size_t(indexed - 1)).View(), key)) {
        target = std::uint32_t(indexed);
    }
    if (target == 0) {
        target = FindKeyIn(file.bytes, pages, key);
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
    const platform::Result<std::string> fromHost = files.HostPath(fromPath);
    const platform::Result<std::string> toHost = files.HostPath(toPath);
    if (fromHost && toHost && *fromHost == *toHost) {
        return true;
    }
    const RecordKeys keys(s, false);
    PagePicker picker;
    const WholeFileResult read = PickPages(s, fromPath, keys, picker);
    if (read == WholeFileResult::Missing) {
        return true;
    }
    if (read != WholeFileResult::Read) {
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
        m.infoIndex[std::size_t(k) + 1] = picker.page[std::size_t(k)].key;
    }
    SetInfoCount(m, picker.count);
    return true;
}

void SearchInfoTexts(const Storage& s, std::string_view text)
{
    RecordModel& m = s.model;
    const std::string name = console::Trimmed(m.sourceFile);
    if (!IsUsableFileName(name)) {
        return;
    }
    const std::string path = SetPath(m, name, ".inf");
    WholeFileOptions options;
    options.readLimit = MaxRecordNumber * InfoRecordBytes;
    const WholeFile file = ReadWholeFile(s, path, options);
    if (!file.Read()) {
        if (file.result == WholeFileResult::Failed && file.sized) {
            SetInfoCount(m, 0); // the read failed before any page was looked at
        }
        return;
    }
    // Each page is looked at in the info page buffer, which keeps the last one.
    const std::uint32_t pages = std::min(file.size / InfoRecordBytes, MaxRecordNumber);
    int found = 0;
    InfoRecord& page = m.infoPage;
    for (std::uint32_t i = 0; i < pages && i * InfoRecordBytes < file.bytes.size(); ++i) {
        const std::size_t there = file.bytes.size() - i * InfoRecordBytes;
        std::memcpy(&page, file.bytes.data() + i * InfoRecordBytes,
                    std::min<std::size_t>(there, InfoRecordBytes));
        if (there < InfoRecordBytes) {
            break;
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&page);
        if (console::FindInBuffer(bytes, InfoRecordBytes, 1, InfoRecordBytes, text, false) > 0 &&
            found < MaxRecords) {
            m.infoIndex[std::size_t(++found)] = page.key;
        }
    }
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
    const std::string_view attention = console::TrimmedView(record.AttentionText().View());
    name.clear();
    if (last) {
        const ordering::NameParts parts =
            ordering::SplitLastNameFirst(record.PrimaryNameText().View());
        name += parts.firstPart;
        name += ' ';
        name += parts.lastPart;
    } else {
        name += record.PrimaryNameText().View();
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

} // namespace records
