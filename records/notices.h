// What storage tells the user. The record layer never draws: it reports a failure or a long
// operation through this interface, and the program installs the implementation that shows
// the boxes and notices (tests install one that records what was said).
#pragma once

#include "platform/file_service.h"

#include <string>

namespace records {

// Whether a failed operation was reading or writing: the file error box words them apart.
enum class Direction { Read, Write };

// Notices shown while something takes a moment.
enum class Busy {
    Sorting,    // the records are being sorted by name
    Optimizing, // the information file is being rebuilt
};

class Notices {
public:
    virtual ~Notices() = default;

    // A file operation failed with `status` (never Ok, never a short read).
    virtual void FileError(const std::string& path, platform::FileStatus status,
                           Direction direction) = 0;
    // The record file holds more than 40 records and was not opened.
    virtual void TooManyRecords(const std::string& path) = 0;
    // The code file holds more than 40 different codes; only the first 40 were loaded.
    virtual void CodesLeftOut(const std::string& path) = 0;
    // The set could not be read whole when it was opened, so it was not saved over.
    virtual void NotSaved(const std::string& path) = 0;
    // The catalogue could not be read whole at start, so it was not saved over.
    virtual void CatalogueNotSaved() = 0;
    // The file is in a place where this copy can write nothing (read-only media: no lock file
    // can be made beside its set), so it was not saved.
    virtual void ReadOnly(const std::string& path) = 0;
    // The recovery journal at `path` could not be written (told once until the table is saved
    // or loaded again): the changes are in the table and are saved as usual.
    virtual void RecoveryJournalNotWritten(const std::string& path) = 0;
    // A recovery journal this copy did not write was where it begins its own: kept as `keptAs`.
    virtual void RecoveryJournalKeptAside(const std::string& path, const std::string& keptAs) = 0;
    virtual void ShowBusy(Busy what) = 0;
};

} // namespace records
