// The code file NAME.mgr: 37-byte code entries, read into the code list (thinned past 40, the
// rest kept aside) and written with the codes kept aside.
#include "console/utilities.h"
#include "records/data_file_parts.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "records/recovery_journal.h"
#include "records/whole_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>

namespace records {

namespace {

constexpr auto MaxCodeEntries = std::uint32_t(MaxCodeEntriesRead);

} // namespace

void EmptyCodes(RecordModel& m)
{
    for (int s = 1; s <= MaxRecords; ++s) {
        m.codes[std::size_t(s)] = CodeEntry{};
    }
    m.codeCount = 0;
    m.codesAside.Clear();
}

WrittenCodes::WrittenCodes(const RecordModel& model)
{
    for (int k = 1; k <= std::clamp<int>(model.codeCount, 0, MaxRecords); ++k) {
        if (!IsNoCode(model.codes[std::size_t(k)])) {
            entries[count++] = model.codes[std::size_t(k)];
        }
    }
}

namespace {

bool WriteCodeFile(const Storage& s, const std::string& path, SaveMode mode)
{
    const RecordModel& m = s.model;
    const WrittenCodes codes(m);
    const auto aside = std::uint32_t(m.codesAside.Count());
    return SaveTable(s, path, mode, CodeEntryBytes, {codes.Data(), codes.Bytes()},
                     {m.codesAside.Data(), aside * CodeEntryBytes}, true);
}

} // namespace

namespace {

// The entries read from a code file into CodeList (1..) and the codes kept aside, each entry
// shown unless its code word came before; only a file of more than 40 entries is thinned this
// way (`thin`), so a smaller file loads exactly as stored. The codes past the 40th (the first
// entry of each code word not shown) are kept aside, for the save to write back. Returns the
// entries shown; `leftOut` tells that some were not.
int TakeCodes(RecordModel& m, const std::string& bytes, bool thin, bool& leftOut)
{
    std::array<std::string_view, MaxRecords + 1> keptWords;
    std::unordered_set<std::string> asideWords;
    int kept = 0;
    const std::size_t got = RecordsIn<CodeEntry>(bytes);
    for (std::size_t i = 0; i < got; ++i) {
        const CodeEntry entry = RecordAt<CodeEntry>(bytes, i);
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
    return kept;
}

} // namespace

LoadResult ReadCodeFile(const Storage& s, const std::string& path, bool& whole)
{
    RecordModel& m = s.model;
    whole = false;
    // A file longer than any the program writes is looked through up to MaxCodeEntries only,
    // and counts as having codes left out.
    WholeFileOptions options;
    options.readLimit = MaxCodeEntries * CodeEntryBytes;
    const WholeFile file = ReadWholeFile(s, path, options);
    if (file.result == WholeFileResult::Missing) {
        m.codes[1] = CodeEntry{};
        m.codeCount = 1;
        m.codesAside.Clear();
        whole = true;
        return LoadResult::Missing;
    }
    EmptyCodes(m);
    if (!file.Read()) {
        return LoadResult::Failed;
    }
    const std::uint32_t entries = file.size / CodeEntryBytes;
    bool leftOut = entries > MaxCodeEntries;
    int kept = TakeCodes(m, file.bytes, entries > std::uint32_t(MaxRecords), leftOut);
    if (kept == 0) {
        m.codes[1] = CodeEntry{}; // no code: shown as a missing file shows it
        kept = 1;
    }
    m.codeCount = std::int16_t(kept);
    whole = RecordsIn<CodeEntry>(file.bytes) == entries && file.size % CodeEntryBytes == 0;
    if (leftOut) {
        s.notices.CodesLeftOut(path);
    }
    return LoadResult::Loaded;
}

LoadResult LoadCodes(const Storage& s, const std::string& path)
{
    bool whole = false;
    return ReadCodeFile(s, path, whole);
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
