// What the files of a set share: the key as stored, the set's paths, writing a file anew or at
// its end, and writing one record in place.
#include "records/data_file_parts.h"

#include "console/utilities.h"
#include "platform/open_file.h"
#include "records/whole_file.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace records {

namespace St = platform::Status;
using platform::FileHandle;
using platform::FileService;
using platform::FileStatus;

std::string_view KeyView(std::string_view key)
{
    // The cut comes before the trimming, so leading blanks use up part of the length: two of them
    // leave room for 35 characters of text.
    return console::TrimmedView(key.substr(0, std::min<std::size_t>(key.size(), InfoKeyBytes)));
}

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

std::string BaseOfPath(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t separator = path.find_last_of("\\/:");
    // A dot before the last separator belongs to a directory name, so "C:\data.old\list" comes
    // back unchanged.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
        return path;
    }
    return path.substr(0, dot);
}

FileStatus WriteBlocks(FileService& files, FileHandle h, std::initializer_list<Block> blocks)
{
    FileStatus written = St::Ok;
    for (const Block& block : blocks) {
        // An empty block makes no write call, and a list of nothing but empty blocks gives Ok.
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

bool CloseAfterWrite(const Storage& s, const std::string& path, FileHandle h, FileStatus status)
{
    // The file is closed even after a failed write, so the handle is not left open. The write's
    // own status wins over that of the close, which counts only when the write went well.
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
    const platform::Result<FileHandle> created = files.CreateFile(path, NormalAttributes);
    if (!created) {
        ReportFailure(s, path, created.Status(), Direction::Write);
        return false;
    }
    // The blocks are written while the arguments are evaluated, so before CloseAfterWrite closes
    // the handle.
    return CloseAfterWrite(s, path, *created, WriteBlocks(files, *created, blocks));
}

bool WriteNewFile(const Storage& s, const std::string& path, const void* bytes, std::uint32_t count)
{
    return WriteNewFile(s, path, {Block{bytes, count}});
}

std::string DirectoryOf(const std::string& path)
{
    // Without a separator, find_last_of gives npos and adding 1 wraps to 0, so the result is
    // empty.
    return path.substr(0, path.find_last_of("\\/:") + 1);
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
    // Number 0 stands for appending; other numbers count from 1. One past the 16-bit range is
    // neither sought nor written, but still goes through CloseAfterWrite, which closes the file
    // and reports the status.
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

} // namespace

bool SaveTable(const Storage& s, const std::string& path, SaveMode mode, std::uint16_t length,
               Block table, Block aside, bool appendCreates)
{
    if (mode == SaveMode::Replace) {
        // The table must come before the entries kept aside: TakeCodes shows the first codes it
        // meets, so the other order would change which are shown after a reload.
        return WriteNewFile(s, path, {table, aside});
    }
    // Appending nothing succeeds without opening or creating the file, whereas Replace with two
    // empty blocks still makes it anew.
    if (table.count == 0 && aside.count == 0) {
        return true;
    }
    auto& files = s.files;
    const platform::Result<FileHandle> open = files.OpenFile(path, WriteAccess, Compatibility);
    const FileStatus opened = open.Status();
    // The 0 only fills in for a failed open; both failure branches return before the handle is
    // used.
    const FileHandle h = open.ValueOr(0);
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

bool PutRecord(const Storage& s, const std::string& path, std::uint16_t length,
               std::uint32_t number, const void* bytes)
{
    WholeFileOptions options;
    options.openDirection = Direction::Write;
    options.missingFails = true;
    // One byte short of MaxRecords + 1 records, so a full table followed by a partial record stays
    // within the limit: 41 * 37 - 1 = 1516 bytes for 37-byte entries.
    options.maxSize = (MaxRecords + 1) * std::uint32_t(length) - 1;
    const WholeFile file = ReadWholeFile(s, path, options);
    const std::uint32_t count = file.size / length;
    if (file.result == WholeFileResult::TooLong || number < 1 || number > count + 1) {
        // A failed read can get here through the number test alone, so it is turned away before
        // the file is opened for writing.
        if (file.result == WholeFileResult::Failed) {
            return false;
        }
        const platform::Result<FileHandle> open =
            s.files.OpenFile(path, ReadWriteAccess, Compatibility);
        if (!open) {
            ReportFailure(s, path, open.Status(), Direction::Write);
            return false;
        }
        const FileHandle h = *open;
        return WriteRecordsAndClose(s, path, h, length, number, bytes, 1);
    }
    if (!file.Read()) {
        return false;
    }
    // Counts the records that really came in, which may be fewer than the size promised: with
    // 37-byte records, a size of 111 but only 80 bytes read gives 2, and a request for record 4
    // then becomes record 3.
    const auto whole =
        std::uint32_t(std::min<std::size_t>(file.bytes.size(), count * length)) / length;
    if (number > whole + 1) {
        number = whole + 1; // the file ended early
    }
    // A partial record at the end is dropped here. The image grows by one record only when the new
    // one goes after the last: with 2 whole records of 37 bytes, record 3 takes it from 74 to 111
    // bytes and is copied in at offset 74.
    std::string image = file.bytes.substr(0, std::size_t(whole) * length);
    image.resize(std::size_t(std::max(whole, number)) * length);
    std::memcpy(image.data() + std::size_t(number - 1) * length, bytes, length);
    return WriteNewFile(s, path, image.data(), std::uint32_t(image.size()));
}

FileStatus SeekAppendPosition(FileService& files, FileHandle h, std::uint16_t length)
{
    const platform::Result<std::uint32_t> sized = files.FileSize(h);
    const std::uint32_t size = sized.ValueOr(0);
    if (!sized) {
        return sized.Status();
    }
    const std::uint32_t whole = size / length;
    // A partial record is overwritten so that later records stay aligned: 80 bytes of 37-byte
    // records hold 2 whole ones, and writing starts at record 3, offset 74. The end is used when
    // nothing is left over, or when the next number would not fit the 16-bit cast below.
    if (size % length == 0 || whole + 1 > MaxRecordNumber) {
        return files.SeekEnd(h);
    }
    return files.SeekRecord(h, length, std::uint16_t(whole + 1));
}

std::string SetPath(const RecordModel& model, std::string_view name, std::string_view extension)
{
    // The separator is added whatever dataPath ends with, and the name goes in as given, so
    // callers such as LoadFileSet and RewriteCodeFile trim it first.
    std::string path = model.dataPath;
    path += '\\';
    path += name;
    path += extension;
    return path;
}

} // namespace records
