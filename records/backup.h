// The backup copy of the data files, made when the user leaves the program: every file of
// the data directory that matches a pattern is copied into a destination directory, one at
// a time. What the user sees while it runs (the file being saved and the free space, the
// disk-full question, failures) goes through a BackupProgress the caller gives.
#pragma once

#include "platform/file_service.h"
#include "records/notices.h"

#include <cstdint>
#include <string>

namespace records {

enum class BackupOutcome {
    Finished, // every matching file was copied or its failure told (or there was none)
    Stopped,  // the user ended the backup at the disk-full question (or the input is gone)
    Refused,  // the destination is the data directory itself: nothing was copied
};

class BackupProgress {
public:
    virtual ~BackupProgress() = default;
    // No file of the data directory matches the pattern.
    virtual void NoFilesFound() = 0;
    // The file about to be copied, its size and the destination's free space.
    virtual void Saving(const std::string& name, std::int64_t sizeBytes,
                        std::int64_t freeBytes) = 0;
    // The file does not fit: true to measure again and retry, false to end the backup.
    virtual bool RetryAfterDiskFull() = 0;
    // A copy failed; `path` is the target, or the source when that went away.
    virtual void CopyFailed(const std::string& path, platform::FileStatus status,
                            Direction direction) = 0;
};

// True when `destination` reaches the data directory `dataPath`, whatever the spelling
// (case, links, relative parts, trailing separators): a copy there would be a copy of each
// file onto itself.
bool ReachesDataDirectory(platform::FileService& files, const std::string& dataPath,
                          const std::string& destination);

// Where a file of that name goes: destination + "\" + name, or destination + name when the
// destination is a drive root such as "A:\".
std::string BackupTarget(const std::string& destination, const std::string& name);

// Copies the files of dataPath that match `pattern` (e.g. "*.cif") into `destination`, a
// directory that exists. The program's own temporaries that a cut-off backup left in the
// destination are removed first. A link in the destination is replaced by the copy, never
// followed. A file larger than the free space of the destination's file system asks whether
// to retry (measured again) or end the backup. A failed copy leaves the target as it was; the
// next file follows.
BackupOutcome BackupDataFiles(platform::FileService& files, const std::string& dataPath,
                              const std::string& destination, const std::string& pattern,
                              BackupProgress& progress);

} // namespace records
