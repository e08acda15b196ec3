// SetWrite: the files of one set written under temporary names and given their names in one
// commit.
#include "console/utilities.h"
#include "platform/told.h"
#include "records/data_file_parts.h"
#include "records/data_files.h"

#include <algorithm>
#include <vector>

namespace records {

namespace St = platform::Status;
using platform::FileService;
using platform::FileStatus;

SetWrite::SetWrite(const Storage& s) : s_(s) {}

SetWrite::~SetWrite()
{
    if (open_) {
        s_.files.CloseFile(handle_); // a file given up part way is closed before it goes
    }
    if (!paths_.empty()) {
        s_.files.DiscardPending(paths_);
    }
}

bool SetWrite::Settle(const std::string& path)
{
    const std::string directory = DirectoryOf(path);
    if (std::any_of(settled_.begin(), settled_.end(), [&directory](const std::string& d) {
            return console::EqualNoCase(d, directory);
        })) {
        return true;
    }
    // A commit a failure cut off in this directory is completed first: it must never overtake
    // this one at the next start.
    if (const FileStatus rolled = s_.files.RollForward(directory); rolled != St::Ok) {
        ReportFailure(s_, path, rolled, Direction::Write);
        return false;
    }
    settled_.push_back(directory);
    return true;
}

bool SetWrite::Begin(const std::string& path)
{
    if (!Settle(path)) {
        return false;
    }
    FileStatus status = St::Ok;
    if (!open_) {
        const platform::Result<platform::FileHandle> created =
            s_.files.CreatePending(path, NormalAttributes);
        status = created.Status();
        handle_ = created.ValueOr(handle_);
        if (created) {
            paths_.push_back(path);
            open_ = true;
            openPath_ = path;
            return true;
        }
    } else {
        status = St::InvalidHandle; // one file of the group at a time
    }
    ReportFailure(s_, path, status, Direction::Write);
    return false;
}

bool SetWrite::Write(const void* bytes, std::uint32_t count)
{
    if (!open_ || count == 0) {
        return open_;
    }
    std::uint32_t moved = 0;
    FileStatus status = St::Ok;
    s_.files.WriteBlock(handle_, bytes, count, moved, status);
    if (status != St::Ok) {
        s_.files.CloseFile(handle_);
        open_ = false;
        ReportFailure(s_, openPath_, status, Direction::Write);
        return false;
    }
    return true;
}

bool SetWrite::End()
{
    if (!open_) {
        return false;
    }
    open_ = false;
    const FileStatus status = s_.files.CloseFile(handle_);
    ReportFailure(s_, openPath_, status, Direction::Write);
    return status == St::Ok;
}

bool SetWrite::Add(const std::string& path, const void* bytes, std::uint32_t count,
                   const void* more, std::uint32_t moreCount)
{
    return Begin(path) && Write(bytes, count) && Write(more, moreCount) && End();
}

bool SetWrite::Delete(const std::string& path)
{
    if (!Settle(path)) {
        return false;
    }
    deletes_.push_back(path);
    return true;
}

bool SetWrite::Commit()
{
    decided_ = false;
    if (open_) {
        return false;
    }
    const std::vector<std::string> paths = std::move(paths_);
    const std::vector<std::string> deletes = std::move(deletes_);
    paths_.clear();
    deletes_.clear();
    const platform::FileService::CommitResult result = s_.files.CommitPending(paths, deletes);
    decided_ = result.decided;
    if (result.status != St::Ok) {
        // A commit cut off after its journal was written is completed now, so that no later
        // save of the set is overtaken by it at the next start.
        for (const std::string& directory : settled_) {
            platform::LeftForLater(s_.files.RollForward(directory));
        }
        const std::string& named = !result.refused.empty() ? result.refused
                                   : paths.empty()         ? deletes.front()
                                                           : paths.front();
        ReportFailure(s_, named, result.status, Direction::Write);
        return false;
    }
    return true;
}

} // namespace records
