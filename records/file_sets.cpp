#include "records/file_sets.h"

#include "console/path_text.h"
#include "console/utilities.h"
#include "ordering/name_order.h"
#include "platform/open_file.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "records/table_order.h"
#include "records/whole_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace records {

namespace St = platform::Status;
using platform::FileHandle;
using platform::FileStatus;

namespace {

constexpr int InfoPiecePages = 50;
constexpr int CodePieceEntries = 100;
constexpr int WriteProbes = 10;
constexpr const char* WriteProbeStem = "TSLYWR";
constexpr const char* WriteProbeExtension = ".TMP";

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The distinct code words of code files, counted up to one more than the list holds.
struct CodeWords {
    std::array<std::string, MaxRecords + 1> word;
    int count = 0;

    bool Full() const { return count > MaxRecords; }
    void Offer(const CodeEntry& entry)
    {
        if (Full() || IsNoCode(entry)) {
            return;
        }
        std::string w(CodeWord(entry));
        if (std::find(word.begin(), word.begin() + count, w) == word.begin() + count) {
            word[std::size_t(count++)] = std::move(w);
        }
    }
};

// Offers the entries of a code file; a missing file has none. False after a failure, which
// is reported.
bool CountCodeWords(const Storage& s, const std::string& path, CodeWords& words)
{
    const WholeFile file = ReadFileInPieces(
        s, path, {}, CodePieceEntries * CodeEntryBytes, [&words](std::string_view piece) {
            for (std::size_t i = 0; i < RecordsIn<CodeEntry>(piece); ++i) {
                words.Offer(RecordAt<CodeEntry>(piece, i));
            }
            return !words.Full();
        });
    return file.result != WholeFileResult::Failed;
}
// Whole records in a .cif (length div 296); a missing file has none. Nullopt after a
// failure, which is reported.
std::optional<std::uint32_t> RecordsInFile(const Storage& s, const std::string& path)
{
    WholeFileOptions options;
    options.readLimit = 0; // the length tells
    const WholeFile file = ReadWholeFile(s, path, options);
    if (file.result == WholeFileResult::Failed) {
        return std::nullopt;
    }
    const std::uint32_t count = file.size / RecordBytes;
    return count;
}
// A component of dots only ("." or ".."): a data path names its directory plainly.
bool HasDotComponent(std::string_view path)
{
    if (path.size() >= 2 && path[1] == ':') {
        path.remove_prefix(2);
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) {
            ++end;
        }
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part.find_first_not_of('.') == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string JoinPath(const std::string& directory, const std::string& name)
{
    if (!directory.empty() && (IsSeparator(directory.back()) || directory.back() == ':')) {
        return directory + name;
    }
    return directory + "\\" + name;
}

// A trial file made and removed again: a directory that cannot be written in is refused
// before it becomes the data directory.
bool CanWriteIn(platform::FileService& files, const std::string& directory)
{
    for (int k = 0; k < WriteProbes; ++k) {
        const std::string probe =
            JoinPath(directory, WriteProbeStem + std::to_string(k) + WriteProbeExtension);
        if (files.FileExists(probe) || files.DirectoryExists(probe)) {
            continue;
        }
        const platform::Result<FileHandle> created = files.CreateFile(probe, 0);
        if (!created) {
            return false;
        }
        const FileStatus status = files.CloseFile(*created);
        files.DeleteFile(probe);
        return status == St::Ok;
    }
    return true; // every trial name is taken: nothing to tell by
}

} // namespace

bool SetHasFiles(const Storage& s, const std::string& name)
{
    auto& files = s.files;
    for (const char* extension : SetFileExtensions) {
        const std::string path = SetPath(s.model, name, extension);
        if (files.FileExists(path)) {
            return true;
        }
    }
    return false;
}

// Holds the lock of the set for the time of its deletion, so that a set open in another copy
// of the program is not deleted under it. The program's own lock on it goes first.
bool LockForDeletion(const Storage& s, const std::string& base, platform::SetLock& lock)
{
    const platform::Result<std::string> host = s.files.HostPath(base + ".lck");
    if (!host) {
        return true; // no path on the host: the deletions report it
    }
    if (s.model.setLock.HeldPath() == *host) {
        s.model.setLock.Release();
    }
    switch (lock.Take(*host)) {
    case platform::LockOutcome::Held:
    case platform::LockOutcome::NoDirectory: // nothing there to delete: the deletions say so
        return true;
    case platform::LockOutcome::Busy:
    case platform::LockOutcome::Denied:
    case platform::LockOutcome::ReadOnly: // nothing can be deleted there either
        break;
    }
    ReportFailure(s, base + ".cif", St::AccessDenied, Direction::Write);
    return false;
}

bool DeleteSet(const Storage& s, std::string_view name)
{
    SetWrite group(s);
    if (IsUsableFileName(name)) {
        const std::string base = SetPath(s.model, console::UpperCased(console::Trimmed(name)), "");
        for (const char* extension : SetFileExtensions) {
            if (!group.Delete(base + extension)) {
                return false;
            }
        }
    }
    CatalogueStage catalogue(s);
    if (catalogue.Stage(group, RemovingFile(name)) != CatalogueChange::Saved) {
        return false;
    }
    if (!group.Commit() && !group.Decided()) {
        catalogue.Undo();
        return false;
    }
    return true;
}

Capacity MergeCapacity(const Storage& s, const std::string& openBase, const std::string& mergeBase)
{
    const auto openRecords = RecordsInFile(s, openBase + ".cif");
    const auto mergeRecords = RecordsInFile(s, mergeBase + ".cif");
    if (!openRecords || !mergeRecords) {
        return Capacity::Unknown;
    }
    if (std::uint64_t(*openRecords) + *mergeRecords > std::uint64_t(MaxRecords)) {
        return Capacity::TooManyRecords;
    }
    CodeWords words;
    if (!CountCodeWords(s, openBase + ".mgr", words) ||
        !CountCodeWords(s, mergeBase + ".mgr", words)) {
        return Capacity::Unknown;
    }
    return words.Full() ? Capacity::TooManyCodes : Capacity::Fits;
}

std::string TypedPath(std::string_view typed, std::string_view home)
{
    std::string path =
        console::ExpandHome(console::ExpandBareDrive(console::TrimmedView(typed)), home);
    if (path.size() >= 2 && path[1] == ':' && platform::IsAsciiLetter(path[0])) {
        path[0] = platform::UpperAscii(path[0]);
    }
    return path;
}

PathCheck CheckDataPath(platform::FileService& files, const std::string& path)
{
    if (path.empty() || console::HasForbiddenPathBytes(path) || HasDotComponent(path)) {
        return PathCheck::NotFound;
    }
    if (!files.DirectoryExists(path) || !files.DiskGeometry(path).Ok()) {
        return PathCheck::NotFound;
    }
    return CanWriteIn(files, path) ? PathCheck::Accepted : PathCheck::NotWritable;
}

// The form kept as DataPath: no separator at the end, a drive root as its letter and colon.
std::string StoredDataPath(std::string path)
{
    while (path.size() > 1 && IsSeparator(path.back())) {
        path.pop_back();
    }
    return path;
}

namespace {

// The merged file's records and codes, read aside while the open file is loaded.
struct Incoming {
    std::array<ContactRecord, MaxRecords> records;
    int recordCount = 0;
    std::array<CodeEntry, MaxRecords> codes;
    int codeCount = 0;
};

// Copies the whole pages of an information file into the file the group is writing, in pieces
// of 50 pages; a missing file has none. False after a failure, which is reported.
bool CopyPagesInto(const Storage& s, const std::string& from, SetWrite& set)
{
    bool written = true;
    const WholeFile file = ReadFileInPieces(
        s, from, {}, InfoPiecePages * InfoRecordBytes, [&](std::string_view piece) {
            const auto got = std::uint32_t(RecordsIn<InfoRecord>(piece));
            written = set.Write(piece.data(), got * InfoRecordBytes);
            return written;
        });
    // A failed read says nothing of the bytes it moved.
    return file.result != WholeFileResult::Failed && written;
}
// The name in the other form when the orders differ.
void BringName(ContactRecord& record, NameOrder from, NameOrder to)
{
    if (from == to) {
        return;
    }
    auto& name = record.PrimaryNameText();
    name.Assign(to == NameOrder::Last ? ordering::LastNameFirstFormOf(name.View())
                                      : ordering::NaturalFormOf(name.View()));
}

// Loads the open file, adds the incoming records and codes, and writes the merged set whole:
// records, codes and the pages of both files, committed as one group. False when the merged
// set could not be written; the open file is then as it was.
bool WriteMergedSet(const Storage& s, const std::string& openBase, const std::string& mergeBase,
                    NameOrder incomingOrder, const Incoming& incoming)
{
    RecordModel& m = s.model;
    const LoadResult loaded = LoadFileSet(s);
    if (loaded == LoadResult::Failed || LoadFailed(m.openSetAccess) ||
        !MayWriteSet(s, openBase, openBase + ".cif")) {
        return false;
    }
    // A record file made anew shows one blank record, and a list without codes one blank
    // code: neither is anything to keep.
    if (loaded == LoadResult::Missing) {
        m.recordCount = 0;
    }
    RemoveNoCodes(m);
    if (m.recordCount + incoming.recordCount > MaxRecords) {
        s.notices.TooManyRecords(mergeBase + ".cif");
        return false;
    }
    for (int k = 0; k < incoming.recordCount; ++k) {
        ContactRecord& added = m.records[std::size_t(m.recordCount + 1)];
        added = incoming.records[std::size_t(k)];
        BringName(added, incomingOrder, m.nameOrder);
        ++m.recordCount;
    }
    // Codes whose word the open file has already are not added again.
    for (int k = 0; k < incoming.codeCount; ++k) {
        const CodeEntry& code = incoming.codes[std::size_t(k)];
        bool known = false;
        for (int c = 1; c <= m.codeCount && !known; ++c) {
            known = CodeWord(m.codes[std::size_t(c)]) == CodeWord(code);
        }
        if (known) {
            continue;
        }
        if (m.codeCount >= MaxRecords) {
            s.notices.CodesLeftOut(mergeBase + ".mgr");
            return false;
        }
        m.codes[std::size_t(++m.codeCount)] = code;
    }
    RemoveDuplicateCodes(m);
    SortRecordsByName(m, s.notices);
    SortCodes(m);

    SetWrite set(s);
    const WrittenCodes codes(m);
    if (!set.Add(openBase + ".cif", &m.records[1], std::uint32_t(m.recordCount) * RecordBytes) ||
        !set.Add(openBase + ".mgr", codes.Data(), codes.Bytes(), m.codesAside.Data(),
                 std::uint32_t(m.codesAside.Count()) * CodeEntryBytes) ||
        !set.Begin(openBase + ".inf") || !CopyPagesInto(s, openBase + ".inf", set) ||
        !CopyPagesInto(s, mergeBase + ".inf", set) || !set.End() || !set.Commit()) {
        return false;
    }
    m.unsavedChanges = false;
    return true;
}

} // namespace

bool MergeFile(const Storage& s, const std::string& mergeName)
{
    RecordModel& m = s.model;
    const std::string open = console::UpperCased(console::Trimmed(m.currentFile));
    const std::string merge = console::UpperCased(console::Trimmed(mergeName));
    if (!IsUsableFileName(open) || !IsUsableFileName(merge)) {
        return false;
    }
    const std::string openBase = SetPath(m, open, "");
    const std::string mergeBase = SetPath(m, merge, "");
    bool merged = false;
    if (LoadRecords(s, mergeBase + ".cif") == LoadResult::Loaded) {
        const LoadResult codes = LoadCodes(s, mergeBase + ".mgr");
        if (codes != LoadResult::Failed) {
            Incoming incoming;
            incoming.recordCount = std::clamp<int>(m.recordCount, 0, MaxRecords);
            std::copy_n(m.records.begin() + 1, incoming.recordCount, incoming.records.begin());
            // The blank code a list without codes shows is not one to add.
            RemoveNoCodes(m);
            incoming.codeCount = std::clamp<int>(m.codeCount, 0, MaxRecords);
            std::copy_n(m.codes.begin() + 1, incoming.codeCount, incoming.codes.begin());
            m.currentFile = open;
            merged = WriteMergedSet(s, openBase, mergeBase, EntryOrder(m, merge), incoming);
        }
    }
    // The tables show the open file as it is on disk now, merged or not.
    m.currentFile = open;
    LoadFileSet(s);
    BlankTail(m);
    return merged;
}

} // namespace records
