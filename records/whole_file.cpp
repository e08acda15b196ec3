#include "records/whole_file.h"

#include "platform/open_file.h"

#include <algorithm>

namespace records {

namespace St = platform::Status;

WholeFile ReadWholeFile(const Storage& s, const std::string& path, const WholeFileOptions& options)
{
    WholeFile file;
    platform::OpenFile in(s.files);
    const platform::FileStatus opened = in.Open(path, platform::Access::Read);
    if (opened == St::FileNotFound && !options.missingFails) {
        file.result = WholeFileResult::Missing;
        return file;
    }
    if (opened != St::Ok) {
        ReportFailure(s, path, opened, options.openDirection);
        return file;
    }
    if (const platform::FileStatus sized = s.files.FileSize(in.Handle(), file.size);
        sized != St::Ok) {
        in.Close();
        ReportFailure(s, path, sized, Direction::Read);
        return file;
    }
    file.sized = true;
    if (file.size > options.maxSize) {
        file.result = WholeFileResult::TooLong;
        return file;
    }
    const std::uint32_t wanted = std::min(file.size, options.readLimit);
    file.bytes.resize(wanted);
    std::uint32_t moved = 0;
    platform::FileStatus status = St::Ok;
    s.files.ReadBlock(in.Handle(), file.bytes.data(), wanted, moved, status);
    in.Close();
    if (status == St::Short && options.shortFails) {
        status = St::DeviceError; // not as long as it was a moment ago
    }
    if (status != St::Ok && status != St::Short) {
        ReportFailure(s, path, status, Direction::Read);
        file.bytes.clear();
        return file;
    }
    file.bytes.resize(std::min(moved, wanted));
    file.result = WholeFileResult::Read;
    return file;
}

} // namespace records
