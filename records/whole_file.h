// A file of the program read whole: opened, sized and read in one go, each failure told
// through the storage's notices with the file's name and its status.
#pragma once

#include "records/storage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace records {

enum class WholeFileResult {
    Read,    // `bytes` holds the file (or its first `readLimit` bytes)
    Missing, // there is no file; told only with `missingFails`
    TooLong, // longer than `maxSize`: not read, nothing told
    Failed,  // told
};

struct WholeFileOptions {
    // The lines a failure to open the file is told with: a file read to be written again is
    // told as a write. The size and the read are told as reads.
    Direction openDirection = Direction::Read;
    // A missing file is a failure, told as any other.
    bool missingFails = false;
    // A longer file is not read.
    std::uint32_t maxSize = std::numeric_limits<std::uint32_t>::max();
    // At most this many bytes from the start are read.
    std::uint32_t readLimit = std::numeric_limits<std::uint32_t>::max();
    // A file that ends before the length it had when it was opened changed while it was read:
    // a failure (told as a device error) rather than the bytes that came.
    bool shortFails = false;
};

struct WholeFile {
    WholeFileResult result = WholeFileResult::Failed;
    std::uint32_t size = 0; // the file's length when it was opened
    bool sized = false;     // the length was read: a failure after it was in the read
    std::string bytes;      // what was read: fewer than asked when the file ended early

    bool Read() const { return result == WholeFileResult::Read; }
};

WholeFile ReadWholeFile(const Storage& s, const std::string& path,
                        const WholeFileOptions& options = {});

// The whole records of `Record` in bytes read from a file, and record `k` (from 0) of them.
template <typename Record> std::size_t RecordsIn(const std::string& bytes)
{
    return bytes.size() / sizeof(Record);
}
template <typename Record> Record RecordAt(const std::string& bytes, std::size_t k)
{
    static_assert(std::is_trivially_copyable_v<Record>, "records are read as bytes");
    Record record;
    std::memcpy(&record, bytes.data() + k * sizeof(Record), sizeof(Record));
    return record;
}

} // namespace records
