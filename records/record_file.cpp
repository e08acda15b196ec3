// The record file NAME.cif: 296-byte records, read whole into the table, written anew or at
// its end, one record written over its copy.
#include "console/utilities.h"
#include "records/data_file_parts.h"
#include "records/data_files.h"
#include "records/recovery_journal.h"
#include "records/search_result.h"
#include "records/whole_file.h"

#include <algorithm>
#include <cstring>

namespace records {

namespace St = platform::Status;
using platform::FileHandle;
using platform::FileStatus;

void EmptyRecords(RecordModel& m)
{
    for (int s = 1; s <= MaxRecords; ++s) {
        m.records[std::size_t(s)].Blank();
    }
    m.recordCount = 0;
}

namespace {

bool WriteRecordFile(const Storage& s, const std::string& path, SaveMode mode)
{
    const auto count = std::uint32_t(std::clamp<int>(s.model.recordCount, 0, MaxRecords));
    return SaveTable(s, path, mode, RecordBytes, {&s.model.records[1], count * RecordBytes},
                     {nullptr, 0}, false);
}

// A record file found missing, made anew empty (a failure is told). Made only in a set this
// copy holds the lock of: nothing is created in a set another copy has open, or where nothing
// can be written; nor while a recovery journal of the set waits for its answer.
void MakeMissingRecordFile(const Storage& s, const std::string& path)
{
    auto& files = s.files;
    FileStatus status = St::Ok;
    if (HoldsLockOf(s, BaseOfPath(path)) &&
        !files.FileExists(RecoveryJournalPath(BaseOfPath(path)))) {
        const platform::Result<FileHandle> created = files.CreateFile(path, NormalAttributes);
        status = created ? files.CloseFile(*created) : created.Status();
    }
    ReportFailure(s, path, status, Direction::Write);
}

} // namespace

bool SameNameAndAttention(const ContactRecord& a, const ContactRecord& b)
{
    return console::EqualNoCase(a.PrimaryNameText().View(), b.PrimaryNameText().View()) &&
           console::EqualNoCase(a.AttentionText().View(), b.AttentionText().View());
}

LoadResult ReadRecordFile(const Storage& s, const std::string& path, bool& whole)
{
    RecordModel& m = s.model;
    whole = false;
    WholeFileOptions options;
    options.maxSize = (MaxRecords + 1) * RecordBytes - 1;
    const WholeFile file = ReadWholeFile(s, path, options);
    EmptyRecords(m);
    switch (file.result) {
    case WholeFileResult::Missing:
        MakeMissingRecordFile(s, path);
        m.recordCount = 1;
        whole = true;
        return LoadResult::Missing;
    case WholeFileResult::TooLong:
        s.notices.TooManyRecords(path);
        return LoadResult::Failed;
    case WholeFileResult::Failed:
        return LoadResult::Failed;
    case WholeFileResult::Read:
        break;
    }
    const std::size_t got = RecordsIn<ContactRecord>(file.bytes);
    std::memcpy(&m.records[1], file.bytes.data(), got * RecordBytes);
    m.recordCount = std::int16_t(got);
    whole = got == file.size / RecordBytes && file.size % RecordBytes == 0;
    return LoadResult::Loaded;
}

LoadResult LoadRecords(const Storage& s, const std::string& path)
{
    bool whole = false;
    return ReadRecordFile(s, path, whole);
}

bool SaveRecords(const Storage& s, const std::string& path, SaveMode mode)
{
    return MayWriteSet(s, BaseOfPath(path), path) && WriteRecordFile(s, path, mode);
}

bool UpdateRecordOnDisk(const Storage& s, int slot, const ContactRecord& before)
{
    RecordModel& m = s.model;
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
    WholeFileOptions options;
    options.openDirection = Direction::Write;
    options.missingFails = true;
    options.maxSize = MaxRecordNumber * RecordBytes - 1;
    const WholeFile file = ReadWholeFile(s, path, options);
    if (file.result == WholeFileResult::TooLong) {
        ReportFailure(s, path, UnaddressableStatus, Direction::Write);
    }
    if (!file.Read()) {
        return false;
    }
    // A file that ended early holds the whole records that came in.
    const auto n = std::uint32_t(RecordsIn<ContactRecord>(file.bytes));
    std::uint32_t sameImage = 0;
    std::uint32_t sameKey = 0;
    for (std::uint32_t k = 1; k <= n; ++k) {
        m.recordBuffer = RecordAt<ContactRecord>(file.bytes, k - 1);
        if (m.recordBuffer == before) {
            sameImage = k;
        }
        if (SameNameAndAttention(m.recordBuffer, before)) {
            sameKey = k;
        }
    }
    const std::uint32_t target = sameImage != 0 ? sameImage : sameKey != 0 ? sameKey : n + 1;
    m.recordBuffer = m.records[std::size_t(slot)];
    return PutRecord(s, path, RecordBytes, target, &m.recordBuffer);
}

} // namespace records
