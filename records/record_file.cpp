#include "console/utilities.h"
#include "platform/open_file.h"
#include "records/data_file_parts.h"
#include "records/data_files.h"
#include "records/recovery_journal.h"

#include <algorithm>
#include <array>

namespace records {

namespace St = platform::Status;
using platform::FileHandle;
using platform::FileService;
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

} // namespace

bool SameNameAndAttention(const ContactRecord& a, const ContactRecord& b)
{
    return console::EqualNoCase(a.primaryName().View(), b.primaryName().View()) &&
           console::EqualNoCase(a.attention().View(), b.attention().View());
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

} // namespace records
