// Pages following their records' keys: the .inf re-keyed in a save after the name order
// changed, a page following one changed entry, and the records of find and replace written with
// the pages that follow them in one commit.
#include "records/data_file_parts.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "records/search_result.h"
#include "records/whole_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace records {

namespace St = platform::Status;

namespace {

// Whether a record of the .cif on disk has the key; nothing when the file could not be read
// (the failure is reported), so that nothing is changed on a guess.
std::optional<bool> DiskRecordHasKey(const Storage& s, const std::string& path,
                                     std::string_view key)
{
    WholeFileOptions options;
    options.readLimit = MaxRecordNumber * RecordBytes;
    const WholeFile file = ReadWholeFile(s, path, options);
    if (file.result == WholeFileResult::Missing) {
        return false;
    }
    if (!file.Read()) {
        return std::nullopt;
    }
    const std::size_t n = RecordsIn<ContactRecord>(file.bytes);
    for (std::size_t k = 0; k < n; ++k) {
        const ContactRecord record = RecordAt<ContactRecord>(file.bytes, k);
        if (KeyView(InfoKeyOfRecord(record, s.model.nameOrder)) == KeyView(key)) {
            return true;
        }
    }
    return false;
}

// The new key of each page of the file (none where it keeps its own) for the changes, and the
// changes that found their page (in `done`). The record's page of each old key (its first
// page) takes the new key. A record that keeps its key keeps its page: a change onto that key
// leaves its page where it is (its record finds it again under the other order).
std::vector<std::optional<InfoKey>> NewPageKeys(const std::vector<InfoKey>& keys,
                                                const std::vector<PageKeyChange>& changes,
                                                std::vector<PageKeyChange>& done)
{
    const std::size_t pages = keys.size();
    auto firstPage = [&](std::string_view key) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < pages; ++k) {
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
            done.push_back(change);
        }
    }
    return newKey;
}

// A page that keeps a key some page takes, ahead of that page, goes behind the others, so
// the page re-keyed is the one its record finds.
std::vector<bool> PagesGoingBehind(const std::vector<InfoKey>& keys,
                                   const std::vector<std::optional<InfoKey>>& newKey)
{
    std::vector<bool> behind(keys.size(), false);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        for (std::size_t j = 0; j < k && newKey[k]; ++j) {
            behind[j] = behind[j] || (!newKey[j] && SameInfoKey(keys[j].View(), newKey[k]->View()));
        }
    }
    return behind;
}

} // namespace

bool AddRekeyedPages(const Storage& s, const std::string& path,
                     const std::vector<PageKeyChange>& changes, SetWrite& set, RekeyedPages& out)
{
    WholeFileOptions options;
    options.maxSize = (MaxRecordNumber + 1) * InfoRecordBytes - 1;
    const WholeFile file = ReadWholeFile(s, path, options);
    if (file.result == WholeFileResult::TooLong) {
        // far longer than any information file
        ReportFailure(s, path, UnaddressableStatus, Direction::Read);
        return false;
    }
    if (!file.Read()) {
        return file.result == WholeFileResult::Missing;
    }
    const std::uint32_t pages = file.size / InfoRecordBytes;
    std::vector<InfoKey> keys(pages);
    for (std::uint32_t k = 0; k < pages; ++k) {
        keys[k] = KeyOfPageIn(file.bytes, k);
    }
    const std::vector<std::optional<InfoKey>> newKey = NewPageKeys(keys, changes, out.done);
    const std::vector<bool> behind = PagesGoingBehind(keys, newKey);
    if (out.done.empty()) {
        return true;
    }
    if (file.bytes.size() < file.size) {
        // The file is not as long as it was a moment ago.
        ReportFailure(s, path, St::DeviceError, Direction::Read);
        return false;
    }

    // Two passes over the file: the pages that keep their place, then those that go behind;
    // the partial page at the end, if any, last.
    if (!set.Begin(path)) {
        return false;
    }
    for (const bool movedPass : {false, true}) {
        for (std::uint32_t k = 0; k < pages; ++k) {
            if (behind[k] != movedPass) {
                continue;
            }
            InfoRecord page = RecordAt<InfoRecord>(file.bytes, k);
            if (newKey[k]) {
                page.key = *newKey[k];
            }
            out.keys.push_back(page.key);
            if (!set.Write(&page, InfoRecordBytes)) {
                return false;
            }
        }
    }
    const std::string_view tail = std::string_view(file.bytes).substr(pages * InfoRecordBytes);
    if (tail.size() >= std::size_t(InfoKeyBytes)) {
        out.keys.push_back(KeyOfPageIn(file.bytes, pages));
    }
    if (!set.Write(tail.data(), std::uint32_t(tail.size())) || !set.End()) {
        return false;
    }
    out.written = true;
    return true;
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
    WholeFileOptions options;
    options.openDirection = Direction::Write;
    options.missingFails = missingFails;
    options.maxSize = MaxRecordNumber * std::uint32_t(sizeof(Record)) - 1;
    options.shortFails = true;
    const WholeFile file = ReadWholeFile(s, path, options);
    switch (file.result) {
    case WholeFileResult::Missing:
        return Opened::Missing;
    case WholeFileResult::TooLong:
        // far longer than any file of the program
        ReportFailure(s, path, UnaddressableStatus, Direction::Read);
        return Opened::Failed;
    case WholeFileResult::Failed:
        return Opened::Failed;
    case WholeFileResult::Read:
        break;
    }
    image.records.resize(RecordsIn<Record>(file.bytes));
    std::memcpy(image.records.data(), file.bytes.data(), image.records.size() * sizeof(Record));
    image.tail = file.bytes.substr(image.records.size() * sizeof(Record));
    return Opened::Yes;
}

// Puts `after` over the copy in the file of the record that was `before`: the last record equal
// to it, else the last with its name and attention, else at the end. True when it was added.
bool PlaceRecord(FileImage<ContactRecord>& records, const ContactRecord& before,
                 const ContactRecord& after)
{
    std::size_t sameImage = 0;
    std::size_t sameKey = 0;
    for (std::size_t k = 0; k < records.records.size(); ++k) {
        if (records.records[k] == before) {
            sameImage = k + 1;
        }
        if (SameNameAndAttention(records.records[k], before)) {
            sameKey = k + 1;
        }
    }
    const std::size_t target = sameImage != 0 ? sameImage : sameKey;
    if (target == 0) {
        records.records.push_back(after);
        return true;
    }
    records.records[target - 1] = after;
    return false;
}

// A page that took the new key of its record: where it is in the file, its key, and the key
// it had.
struct Rekeyed {
    std::size_t page;
    InfoKey key;
    std::string from;
};

// The index and the page buffer follow the pages that took new keys.
void TakeRekeyedPages(RecordModel& m, const std::vector<Rekeyed>& rekeyed)
{
    for (const Rekeyed& r : rekeyed) {
        if (r.page < std::size_t(std::clamp<int>(m.infoCount, 0, MaxRecords))) {
            m.infoIndex[r.page + 1] = r.key;
        }
        if (SameInfoKey(m.infoPage.key.View(), r.from)) {
            m.infoPage.key = r.key;
        }
    }
}

// The file image added to the group whole.
template <typename Record>
bool AddImage(SetWrite& set, const std::string& path, const FileImage<Record>& image)
{
    return set.Add(path, image.records.data(), std::uint32_t(image.records.size() * sizeof(Record)),
                   image.tail.data(), std::uint32_t(image.tail.size()));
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
    std::vector<Rekeyed> rekeyed;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const RecordChange& c = changes[i];
        const auto later = std::find_if(changes.begin() + std::ptrdiff_t(i) + 1, changes.end(),
                                        [&c](const RecordChange& d) { return d.slot == c.slot; });
        const ContactRecord after =
            later != changes.end() ? later->before : m.records[std::size_t(c.slot)];
        table[std::size_t(c.slot)] = after;
        appended = PlaceRecord(records, c.before, after) || appended;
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
    if (!AddImage(set, cif, records) || (!rekeyed.empty() && !AddImage(set, inf, pages)) ||
        (!set.Commit() && !set.Decided())) {
        return putBack();
    }
    TakeRekeyedPages(m, rekeyed);
    return true;
}

bool FollowInfoKey(const Storage& s, const std::string& oldKey, const std::string& newKey,
                   bool searchResult)
{
    RecordModel& m = s.model;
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
    WholeFileOptions options;
    options.openDirection = Direction::Write;
    options.readLimit = MaxRecordNumber * InfoRecordBytes;
    const WholeFile file = ReadWholeFile(s, path, options);
    if (!file.Read()) {
        return file.result == WholeFileResult::Missing;
    }
    const std::uint32_t pages = file.size / InfoRecordBytes;
    const std::uint32_t oldPage = FindKeyIn(file.bytes, pages, oldKey);
    if (oldPage == 0 || FindKeyIn(file.bytes, pages, newKey) != 0) {
        return true; // no page to move, or the new key has one already
    }
    if (RecordsIn<InfoRecord>(file.bytes) < oldPage) {
        return false; // the file ended early: the page is not all there
    }
    InfoRecord page = RecordAt<InfoRecord>(file.bytes, oldPage - 1);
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

} // namespace records
