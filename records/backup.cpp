#include "records/backup.h"

#include "console/path_text.h"
#include "platform/directory_identity.h"

namespace records {

bool ReachesDataDirectory(platform::FileService& files, const std::string& dataPath,
                          const std::string& destination)
{
    return platform::SameDirectory(files, dataPath + "\\", destination);
}

std::string BackupTarget(const std::string& destination, const std::string& name)
{
    return console::IsDriveRoot(destination) ? destination + name : destination + "\\" + name;
}

BackupOutcome BackupDataFiles(platform::FileService& files, const std::string& dataPath,
                              const std::string& destination, const std::string& pattern,
                              BackupProgress& progress)
{
    // Decided before anything is created: a copy onto the data directory could only damage
    // the data files.
    if (ReachesDataDirectory(files, dataPath, destination)) {
        return BackupOutcome::Refused;
    }
    // What an earlier backup that was cut off left there goes first.
    files.RemoveLeftoverTemporaries(BackupTarget(destination, ""));
    if (files.FindFirst(dataPath + "\\" + pattern, 0) != platform::Status::Ok) {
        progress.NoFilesFound();
        return BackupOutcome::Finished;
    }
    do {
        // The entry is copied: telling of a failure may use the file service.
        const platform::FoundEntry found = files.Found();
        const auto sizeBytes = std::int64_t(found.size);
        for (;;) {
            // Free space that cannot be told is shown as -1, and is no room.
            const std::int64_t freeBytes = files.DiskFreeBytes(destination).ValueOr(-1);
            progress.Saving(found.name, sizeBytes, freeBytes);
            if (sizeBytes <= freeBytes) {
                break;
            }
            if (!progress.RetryAfterDiskFull()) {
                return BackupOutcome::Stopped;
            }
        }
        const std::string source = dataPath + "\\" + found.name;
        const std::string target = BackupTarget(destination, found.name);
        // A link planted in the destination is replaced, never written through.
        const platform::FileStatus status = files.CopyFileNoFollow(source, target);
        if (status != platform::Status::Ok) {
            if (files.FileExists(source)) {
                progress.CopyFailed(target, status, Direction::Write);
            } else {
                progress.CopyFailed(source, status, Direction::Read);
            }
        }
    } while (files.FindNext() == platform::Status::Ok);
    return BackupOutcome::Finished;
}

} // namespace records
