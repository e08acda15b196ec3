// The information file loader on any bytes, with compaction allowed, then page reads and text
// searches on what it left. The input is C:\LIST.inf of tables that loaded three fixed
// records from C:\LIST.cif; when the input holds the marker "TSYBAK::", the bytes before it are
// the .inf and the bytes after it the .bak an interrupted rebuild left (with the marker first,
// the rebuild was cut off before the new .inf was there: there is none).
//
// A rebuild is looked at when the .inf holds more pages than records (or than 40), or a .bak
// is there; it goes on only when the .inf and the .bak hold whole pages, and changes something
// only when a page is to be dropped or a .bak is there. Then the .inf holds the first page of
// each key a record has in either name order, pages of the .inf before those of the .bak, the
// pages dropped are in LIST.orp in the same order, and the .bak is gone; a rebuild, and only
// a rebuild, tells it is busy. Otherwise every file is as it was. The index holds the keys of
// the first 40 pages of the result.
#include "console/utilities.h"
#include "fuzz_support.h"
#include "records/data_files.h"

#include <cstring>
#include <vector>

namespace {

using fuzzsupport::Require;
using namespace records;

constexpr std::string_view BakMarker = "TSYBAK::";

std::vector<std::string> WholePages(const std::string& bytes)
{
    std::vector<std::string> pages;
    for (std::size_t at = 0; at + InfoRecordBytes <= bytes.size(); at += InfoRecordBytes) {
        pages.push_back(bytes.substr(at, InfoRecordBytes));
    }
    return pages;
}

std::string KeyOf(const std::string& page)
{
    return page.substr(0, InfoKeyBytes);
}

// The fixed records: keys with and without an attention word, and one that differs from
// another only in case.
std::string FixedRecords()
{
    return testsupport::CifBytes({
        testsupport::MakeRecord({"Ann Smith", "1 High St"}),
        testsupport::MakeRecord({"Bob Jones", "", "", "", "Mr Ted Baker"}),
        testsupport::MakeRecord({"ann smith"}),
    });
}

void RequireIndexOf(const RecordModel& m, const std::vector<std::string>& keys)
{
    Require(m.infoCount >= 0 && m.infoCount <= MaxRecords, "information count out of 0..40");
    Require(std::size_t(m.infoCount) == std::min<std::size_t>(keys.size(), MaxRecords),
            "the information count is not the pages of the file, at most 40");
    for (int i = 1; i <= m.infoCount; ++i) {
        Require(m.infoIndex[std::size_t(i)].Text() == keys[std::size_t(i - 1)],
                "an index key is not the key of its page");
    }
    for (int i = m.infoCount + 1; i <= MaxRecords; ++i) {
        Require(m.infoIndex[std::size_t(i)] == InfoKey{}, "the tail of the index is not blank");
    }
}

// Whether a page is of a record of the table, in either name order.
bool OfRecord(const RecordModel& m, const std::string& page)
{
    for (int w = 1; w <= m.recordCount; ++w) {
        const ContactRecord& record = m.records[std::size_t(w)];
        if (SameInfoKey(KeyOf(page), InfoKeyOfRecord(record, NameOrder::First)) ||
            SameInfoKey(KeyOf(page), InfoKeyOfRecord(record, NameOrder::Last))) {
            return true;
        }
    }
    return false;
}

void CheckLoad(testsupport::StorageRig& rig, const std::string* inf, const std::string* bak)
{
    const RecordModel& m = rig.model;
    const LoadResult result = LoadInfoIndex(rig.store(), "C:\\LIST.inf", true);
    Require(fuzzsupport::ToldExactly(rig, {}), "a healthy information file was told about");

    const std::vector<std::string> pages =
        inf != nullptr ? WholePages(*inf) : std::vector<std::string>{};
    const bool looked = bak != nullptr || pages.size() > std::size_t(MaxRecords) ||
                        pages.size() > std::size_t(m.recordCount);
    const bool whole = (inf == nullptr || inf->size() % InfoRecordBytes == 0) &&
                       (bak == nullptr || bak->size() % InfoRecordBytes == 0);
    std::vector<std::string> sources = pages;
    if (bak != nullptr) {
        for (const auto& page : WholePages(*bak)) {
            sources.push_back(page);
        }
    }
    std::string picked;
    std::string dropped;
    std::vector<std::string> pickedKeys;
    for (const auto& page : sources) {
        bool seen = false;
        for (const auto& key : pickedKeys) {
            seen = seen || SameInfoKey(key, KeyOf(page));
        }
        if (OfRecord(m, page) && !seen) {
            pickedKeys.push_back(KeyOf(page));
            picked += page;
        } else {
            dropped += page;
        }
    }
    const bool rebuilt = looked && whole && (bak != nullptr || !dropped.empty());
    Require(rig.notices.busy == std::vector<Busy>(rebuilt ? 1 : 0, Busy::Optimizing),
            "the busy notice does not go with the rebuild");
    const bool infThere = rebuilt || inf != nullptr;
    Require(rig.dir.Exists("LIST.inf") == infThere, "the information file is there wrongly");
    Require(result == (infThere ? LoadResult::Loaded : LoadResult::Missing),
            "a readable information file did not load");
    const std::string after = fuzzsupport::ReadHostFile(rig.dir.path() / "LIST.inf");
    if (rebuilt) {
        Require(after == picked, "the rebuilt information file is not the pages kept");
        Require(dropped.empty() ? !rig.dir.Exists("LIST.orp")
                                : fuzzsupport::ReadHostFile(rig.dir.path() / "LIST.orp") == dropped,
                "the pages dropped are not the ones kept beside the set");
        Require(!rig.dir.Exists("LIST.bak"), "the .bak is still there after a rebuild");
    } else {
        Require(inf == nullptr || after == *inf,
                "an information file that was not rebuilt changed");
        Require(!rig.dir.Exists("LIST.orp"), "pages were set aside without a rebuild");
        Require(bak == nullptr || fuzzsupport::ReadHostFile(rig.dir.path() / "LIST.bak") == *bak,
                "a .bak that was not rebuilt from changed");
    }
    Require(fuzzsupport::ReadHostFile(rig.dir.path() / "LIST.cif") == FixedRecords(),
            "loading the information file changed the record file");
    fuzzsupport::RequireOnly(rig, {"LIST.cif", "LIST.inf", "LIST.lck", "LIST.orp", "LIST.bak"});

    std::vector<std::string> keys;
    for (const auto& page : WholePages(after)) {
        keys.push_back(KeyOf(page));
    }
    RequireIndexOf(m, keys);
}

void CheckSearch(testsupport::StorageRig& rig, std::string_view text)
{
    const std::string file = fuzzsupport::ReadHostFile(rig.dir.path() / "LIST.inf");
    SearchInfoTexts(rig.store(), text);
    std::vector<std::string> keys;
    for (const auto& page : WholePages(file)) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(page.data());
        if (console::FindInBuffer(bytes, page.size(), 1, int(page.size()), text, false) > 0) {
            keys.push_back(KeyOf(page));
        }
    }
    RequireIndexOf(rig.model, keys);
    Require(fuzzsupport::ToldExactly(rig, {}),
            "searching a healthy information file was told about");
}

void CheckRead(testsupport::StorageRig& rig, int record)
{
    RecordModel& m = rig.model;
    const std::string file = fuzzsupport::ReadHostFile(rig.dir.path() / "LIST.inf");
    std::memset(static_cast<void*>(&m.infoPage), '#', sizeof m.infoPage);
    ReadInfoRecord(rig.store(), record, "C:\\LIST.inf");
    std::string expected(InfoRecordBytes, '#');
    const std::size_t start = std::size_t(record - 1) * InfoRecordBytes;
    if (record >= 1 && start < file.size()) {
        const std::size_t held = std::min<std::size_t>(file.size() - start, InfoRecordBytes);
        expected.replace(0, held, file, start, held);
    }
    Require(std::memcmp(&m.infoPage, expected.data(), InfoRecordBytes) == 0,
            "a page read is not the file's bytes over the buffer as it was");
    Require(fuzzsupport::ToldExactly(rig, {}), "reading a page was told about");
}

void Check(testsupport::StorageRig& rig, const std::string& bytes)
{
    RecordModel& m = rig.model;
    std::string inf = bytes;
    std::string bak;
    const std::size_t marker = bytes.find(BakMarker);
    if (marker != std::string::npos) {
        inf = bytes.substr(0, marker);
        bak = bytes.substr(marker + BakMarker.size());
        rig.dir.Write("LIST.bak", bak);
    }
    rig.dir.Write("LIST.cif", FixedRecords());
    if (marker != 0) {
        rig.dir.Write("LIST.inf", inf);
    }
    m.dataPath = "C:";
    m.currentFile = "LIST";
    m.sourceFile = "LIST";
    m.nameOrder = NameOrder::First;
    Require(LoadRecords(rig.store(), "C:\\LIST.cif") == LoadResult::Loaded && m.recordCount == 3,
            "the fixed records did not load");
    for (int s = 1; s <= MaxRecords; ++s) {
        m.infoIndex[std::size_t(s)].Assign("left over");
    }
    m.infoCount = 11;

    CheckLoad(rig, marker != 0 ? &inf : nullptr, marker != std::string::npos ? &bak : nullptr);

    CheckSearch(rig, "smith");
    CheckSearch(rig, "TED B");
    // A text from the input itself, so the fuzzer can steer it.
    CheckSearch(rig, std::string_view(bytes).substr(0, std::min<std::size_t>(bytes.size(), 3)));

    const int pages =
        int(fuzzsupport::ReadHostFile(rig.dir.path() / "LIST.inf").size() / InfoRecordBytes);
    for (int record : {1, 2, pages, pages + 1, pages + 2, 65535}) {
        CheckRead(rig, record);
    }
    fuzzsupport::RequireOnly(rig, {"LIST.cif", "LIST.inf", "LIST.lck", "LIST.orp", "LIST.bak"});
}

} // namespace

TESSALY_FUZZ_TARGET(Check)
