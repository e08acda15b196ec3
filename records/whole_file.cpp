/*
 * Reads go through one shared routine that opens the file, takes its size and moves the bytes,
 * leaving at the first step that settles the outcome. The public readers differ only in where the
 * bytes go: one string filled at once, or a reused buffer handed to a callback. The forms that
 * take a Storage run the plain forms first and then pass the finished result on for reporting, so
 * a failure is told once, after the read is over.
 */
#include "records/whole_file.h"

#include "platform/open_file.h"

#include <algorithm>

namespace records {

namespace St = platform::Status;

namespace {

// With `missingFails` set, `noDirectoryIsMissing` has no effect: both statuses then fall through
// to the failure branch of the open.
bool IsMissing(platform::FileStatus opened, const WholeFileOptions& options)
{
    if (options.missingFails) {
        return false;
    }
    return opened == St::FileNotFound ||
           (options.noDirectoryIsMissing && opened == St::PathNotFound);
}

WholeFile Told(const Storage& s, const std::string& path, WholeFile file)
{
    if (file.result == WholeFileResult::Failed) {
        ReportFailure(s, path, file.status, file.failure);
    }
    return file;
}

// The open, the size and the read every reader shares. With `whole` the bytes go straight into
// it, in one piece; otherwise piece by piece through `take`.
WholeFile ReadFile(platform::FileService& files, const std::string& path,
                   const WholeFileOptions& options, std::uint32_t piece,
                   const std::function<bool(std::string_view)>& take, std::string* whole)
{
    // The result starts as Failed, so the returns below that set only a status count as failures.
    WholeFile file;
    platform::OpenFile in(files);
    const platform::FileStatus opened = in.Open(path, platform::Access::Read);
    if (IsMissing(opened, options)) {
        file.result = WholeFileResult::Missing;
        file.status = opened;
        return file;
    }
    if (opened != St::Ok) {
        file.status = opened;
        file.failure = options.openDirection;
        return file;
    }
    const platform::Result<std::uint32_t> sized = files.FileSize(in.Handle());
    if (!sized) {
        file.status = sized.Status();
        return file;
    }
    file.size = *sized;
    file.sized = true;
    if (file.size > options.maxSize) {
        file.result = WholeFileResult::TooLong;
        return file;
    }
    const std::uint32_t wanted = std::min(file.size, options.readLimit);
    std::string buffer;
    std::string& into = whole != nullptr ? *whole : buffer;
    // The buffer must hold at least one byte while bytes are wanted, or the loop would never
    // advance; hence a piece of 0 is raised to 1. With 10 bytes wanted and a piece of 4, the reads
    // are 4, 4 and 2.
    into.resize(whole != nullptr ? wanted : std::min(wanted, std::max<std::uint32_t>(piece, 1)));
    // An empty file or a `readLimit` of 0 skips the loop: the result is Read and `take` is never
    // called.
    for (std::uint32_t done = 0; done < wanted;) {
        const auto want = std::uint32_t(std::min<std::size_t>(wanted - done, into.size()));
        std::uint32_t moved = 0;
        platform::FileStatus status = St::Ok;
        files.ReadBlock(in.Handle(), into.data(), want, moved, status);
        if (status == St::Short && options.shortFails) {
            status = St::DeviceError; // not as long as it was a moment ago
        }
        if (status != St::Ok && status != St::Short) {
            // A failed read must not leave partly filled bytes in the caller's string.
            into.clear();
            file.status = status;
            return file;
        }
        const std::uint32_t got = std::min(moved, want);
        if (whole != nullptr) {
            // Drops the tail that was sized in advance but not filled.
            into.resize(got);
            break;
        }
        // Stopping early, by the callback or by a short piece, still ends as Read.
        if (!take(std::string_view(into.data(), got)) || got < want) {
            break;
        }
        done += want;
    }
    file.result = WholeFileResult::Read;
    return file;
}

} // namespace

WholeFile ReadFileInPieces(platform::FileService& files, const std::string& path,
                           const WholeFileOptions& options, std::uint32_t piece,
                           const std::function<bool(std::string_view)>& take)
{
    return ReadFile(files, path, options, piece, take, nullptr);
}

WholeFile ReadWholeFile(platform::FileService& files, const std::string& path,
                        const WholeFileOptions& options)
{
    std::string bytes;
    // The empty callback is never called, because a non-null string makes the loop end before
    // `take`.
    WholeFile file = ReadFile(files, path, options, 0, {}, &bytes);
    file.bytes = std::move(bytes);
    return file;
}

WholeFile ReadFileInPieces(const Storage& s, const std::string& path,
                           const WholeFileOptions& options, std::uint32_t piece,
                           const std::function<bool(std::string_view)>& take)
{
    return Told(s, path, ReadFileInPieces(s.files, path, options, piece, take));
}

WholeFile ReadWholeFile(const Storage& s, const std::string& path, const WholeFileOptions& options)
{
    return Told(s, path, ReadWholeFile(s.files, path, options));
}

} // namespace records
