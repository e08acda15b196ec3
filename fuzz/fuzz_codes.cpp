// The code file loader on any bytes: the input is C:\LIST.mgr of fresh tables.
//
// A file of at most 40 whole entries loads exactly as stored. A longer one shows, in file
// order, the first entry of each code word (the last blank-separated word) up to 40, keeps the
// first entry of each further word aside in file order, and tells when it keeps any. The load
// never changes the file; a save writes the entries shown and then those kept aside, so that
// no code word of the file is lost.
#include "fuzz_support.h"
#include "ordering/name_order.h"
#include "records/data_files.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

namespace {

using fuzzsupport::Require;
using namespace records;

std::string WordOf(std::string_view entry)
{
    std::string text(entry);
    return ordering::SplitAtLastBlank(text).lastWord;
}

// An entry of blanks (bytes 0..32) only: no code, never shown among codes nor written.
bool IsBlankEntry(std::string_view entry)
{
    return std::all_of(entry.begin(), entry.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

// The entries a file of more than 40 shows, by the rule above, those it keeps aside, and
// whether any word was left out.
std::vector<std::string> Thinned(const std::string& bytes, std::vector<std::string>& aside,
                                 bool& leftOut)
{
    std::vector<std::string> kept;
    std::vector<std::string> words;
    leftOut = false;
    for (std::size_t at = 0; at + CodeEntryBytes <= bytes.size(); at += CodeEntryBytes) {
        const std::string entry = bytes.substr(at, CodeEntryBytes);
        if (IsBlankEntry(entry)) {
            continue;
        }
        const std::string word = WordOf(entry);
        if (std::find(words.begin(), words.end(), word) != words.end()) {
            continue;
        }
        words.push_back(word);
        if (kept.size() == std::size_t(MaxRecords)) {
            leftOut = true;
            aside.push_back(entry);
            continue;
        }
        kept.push_back(entry);
    }
    return kept;
}

void Check(testsupport::StorageRig& rig, const std::string& bytes)
{
    RecordModel& m = rig.model;
    rig.dir.Write("LIST.mgr", bytes);
    m.dataPath = "C:";
    m.currentFile = "LIST";
    for (int s = 1; s <= MaxRecords; ++s) {
        m.codes[std::size_t(s)].Assign("left over");
    }
    m.codeCount = 9;

    const LoadResult result = LoadCodes(rig.store(), "C:\\LIST.mgr");
    Require(result == LoadResult::Loaded, "a readable code file did not load");
    Require(m.codeCount >= 0 && m.codeCount <= MaxRecords, "code count out of 0..40");

    const std::size_t entries = bytes.size() / CodeEntryBytes;
    std::vector<std::string> expected;
    std::vector<std::string> aside;
    bool leftOut = false;
    if (entries <= std::size_t(MaxRecords)) {
        for (std::size_t k = 0; k < entries; ++k) {
            const std::string entry = bytes.substr(k * CodeEntryBytes, CodeEntryBytes);
            if (!IsBlankEntry(entry)) {
                expected.push_back(entry);
            }
        }
    } else {
        expected = Thinned(bytes, aside, leftOut);
    }
    // A file without a code shows the one blank entry a missing file shows.
    const std::vector<std::string> shown =
        expected.empty() ? std::vector<std::string>{std::string(CodeEntryBytes, ' ')} : expected;
    using Kind = testsupport::Notice::Kind;
    Require(leftOut ? fuzzsupport::ToldExactly(rig, {{Kind::CodesLeftOut, "C:\\LIST.mgr"}})
                    : fuzzsupport::ToldExactly(rig, {}),
            "what was told about codes left out is wrong");
    Require(std::size_t(m.codeCount) == shown.size(), "the number of codes kept is wrong");
    for (std::size_t k = 0; k < shown.size(); ++k) {
        Require(m.codes[k + 1].Text() == shown[k], "a code differs from the file's");
    }
    for (int s = m.codeCount + 1; s <= MaxRecords; ++s) {
        Require(m.codes[std::size_t(s)] == CodeEntry{}, "the tail of the code list is not blank");
    }
    Require(m.codesAside.Count() == aside.size(), "the number of codes kept aside is wrong");
    for (std::size_t k = 0; k < aside.size(); ++k) {
        Require(m.codesAside.At(k).Text() == aside[k], "a code kept aside differs from the file's");
    }
    // Whatever was kept has no repeated code word left for the list's own clean-up to find,
    // when the file had to be thinned.
    if (entries > std::size_t(MaxRecords)) {
        RecordModel copy = m;
        RemoveDuplicateCodes(copy);
        Require(copy.codeCount == m.codeCount, "a thinned code list still repeats a code word");
    }
    Require(fuzzsupport::ReadHostFile(rig.dir.path() / "LIST.mgr") == bytes,
            "loading changed the code file");
    fuzzsupport::RequireOnly(rig, {"LIST.mgr"});

    // Saved again, the file holds every whole entry it held but the blank ones: those shown,
    // then those aside.
    Require(SaveCodes(rig.store(), "C:\\LIST.mgr", SaveMode::Replace), "the codes were not saved");
    std::string saved;
    for (const auto& entry : expected) {
        saved += entry;
    }
    for (const auto& entry : aside) {
        saved += entry;
    }
    Require(fuzzsupport::ReadHostFile(rig.dir.path() / "LIST.mgr") == saved,
            "a save did not write the codes shown and then those kept aside");
    std::set<std::string> wordsBefore;
    std::set<std::string> wordsAfter;
    for (std::size_t at = 0; at + CodeEntryBytes <= bytes.size(); at += CodeEntryBytes) {
        if (!IsBlankEntry(bytes.substr(at, CodeEntryBytes))) {
            wordsBefore.insert(WordOf(bytes.substr(at, CodeEntryBytes)));
        }
    }
    for (std::size_t at = 0; at < saved.size(); at += CodeEntryBytes) {
        wordsAfter.insert(WordOf(saved.substr(at, CodeEntryBytes)));
    }
    Require(wordsAfter == wordsBefore, "a save lost a code word of the file");
    Require(fuzzsupport::ToldExactly(
                rig, leftOut
                         ? std::vector<testsupport::Notice>{{Kind::CodesLeftOut, "C:\\LIST.mgr"}}
                         : std::vector<testsupport::Notice>{}),
            "the save told something");
    fuzzsupport::RequireOnly(rig, {"LIST.mgr", "LIST.lck"});
}

} // namespace

TESSALY_FUZZ_TARGET(Check)
