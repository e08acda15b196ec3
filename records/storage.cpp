/*
 * Passes failed file operations on to the notices; a short status is dropped for reads but
 * reported for writes.
 */
#include "records/storage.h"

namespace records {

void ReportFailure(const Storage& s, const std::string& path, platform::FileStatus status,
                   Direction direction)
{
    namespace St = platform::Status;
    if (status == St::Ok || (status == St::Short && direction == Direction::Read)) {
        return;
    }
    s.notices.FileError(path, status, direction);
}

} // namespace records
