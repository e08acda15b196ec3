// The one way the record layer reads a file: opened, sized and read from its start, whole or
// piece by piece. Each failure comes back with its status and the lines it is told with, and
// the form that takes the storage tells it through the notices with the file's name.
#pragma once

#include "platform/file_service.h"
#include "records/storage.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace records {

enum class WholeFileResult {
    Read,    // the file (or its first `readLimit` bytes) came in
    Missing, // there is no file; told only with `missingFails`
    TooLong, // longer than `maxSize`: not read, nothing told
    Failed,  // `status` says why (told by the storage's form)
};

struct WholeFileOptions {
    // The lines a failure to open the file is told with: a file read to be written again is
    // told as a write. The size and the read are told as reads.
    Direction openDirection = Direction::Read;
    // A missing file is a failure, told as any other.
    bool missingFails = false;
    // A missing directory counts as a missing file.
    bool noDirectoryIsMissing = false;
    // A longer file is not read.
    std::uint32_t maxSize = std::numeric_limits<std::uint32_t>::max();
    // At most this many bytes from the start are read.
    std::uint32_t readLimit = std::numeric_limits<std::uint32_t>::max();
    // A file that ends before the length it had when it was opened changed while it was read:
    // a failure (a device error) rather than the bytes that came.
    bool shortFails = false;
};

struct WholeFile {
    WholeFileResult result = WholeFileResult::Failed;
    std::uint32_t size = 0; // the file's length when it was opened
    bool sized = false;     // the length was read: a failure after it was in the read
    std::string bytes;      // what was read whole: fewer than asked when the file ended early
    platform::FileStatus status = platform::Status::Ok; // of a failure
    Direction failure = Direction::Read;                // the lines a failure is told with

    bool Read() const { return result == WholeFileResult::Read; }
};

// Hands the bytes read to `take` piece by piece, each of at most `piece` bytes and the first
// starting at the start of the file, as they come in; `take` returns false to stop. A piece
// shorter than asked (the file ended early) is the last. Nothing is told; `bytes` stays empty.
WholeFile ReadFileInPieces(platform::FileService& files, const std::string& path,
                           const WholeFileOptions& options, std::uint32_t piece,
                           const std::function<bool(std::string_view)>& take);
// The file read whole into `bytes`; nothing is told.
WholeFile ReadWholeFile(platform::FileService& files, const std::string& path,
                        const WholeFileOptions& options = {});

// The same, each failure told through the storage's notices.
WholeFile ReadFileInPieces(const Storage& s, const std::string& path,
                           const WholeFileOptions& options, std::uint32_t piece,
                           const std::function<bool(std::string_view)>& take);
WholeFile ReadWholeFile(const Storage& s, const std::string& path,
                        const WholeFileOptions& options = {});

// The whole records of `Record` in bytes read from a file, and record `k` (from 0) of them.
template <typename Record> std::size_t RecordsIn(std::string_view bytes)
{
    return bytes.size() / sizeof(Record);
}
template <typename Record> Record RecordAt(std::string_view bytes, std::size_t k)
{
    static_assert(std::is_trivially_copyable_v<Record>, "records are read as bytes");
    Record record;
    std::memcpy(&record, bytes.data() + k * sizeof(Record), sizeof(Record));
    return record;
}

} // namespace records
