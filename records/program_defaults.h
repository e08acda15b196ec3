// The program defaults file "mlstfn.dnf": one line with the default file name, the data
// path and the start count, e.g. "LISTS","C:\HOME\ANN",12 followed by CR LF.
#pragma once

#include "platform/clock.h"
#include "platform/file_service.h"
#include "platform/set_lock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace records {

constexpr const char* DefaultsFileName = "mlstfn.dnf";

// The lock of a file of the working directory (the defaults, the catalogue), held while one
// change of that file is made: an advisory lock on an empty file beside it, named after the
// whole file name ("mlstfn.dnf.lck"), so it is never the lock of a data set. A second copy of
// the program waits a moment for the first one's change to be written, timed by the program's
// clock.
class WorkingFileLock {
public:
    // Ok when held. AccessDenied when another copy held it for longer than a moment, or when
    // the lock file cannot be opened as a regular file (a link, a directory, a directory where
    // it cannot be made): a change that cannot be locked is not made.
    platform::FileStatus Take(platform::FileService& files, platform::Clock& clock,
                              const std::string& fileName);
    void Release() { lock_.Release(); }

private:
    platform::SetLock lock_;
};

struct ProgramDefaults {
    std::string defaultFile;
    std::string dataPath;
    std::int32_t startCount = 0;
};

// Parses the file's bytes. Blanks after a comma or after the count, and DOS end-of-file bytes
// at the very end, belong to the line. A damaged file (missing quotes or commas, a count that
// is not a decimal number or does not fit, bytes after the line) gives nothing, which the
// caller treats as a first start. A name that is not 1 to 8 letters and digits counts as
// empty; a path with a double quote or a control byte counts as missing (empty).
std::optional<ProgramDefaults> ParseProgramDefaults(const std::string& bytes);
std::string FormatProgramDefaults(const ProgramDefaults& defaults);

// The three items as stored; a missing or damaged file gives an empty name, an empty path
// and 0.
ProgramDefaults ReadProgramDefaults(platform::FileService& files);
// The same, telling whether the file could be read: false (and nothing in `out`) when it is
// there but reading it failed, which is not a first start.
[[nodiscard]] bool ReadProgramDefaults(platform::FileService& files, ProgramDefaults& out);
// Writes the file anew (through a temporary file and a rename); a name that is not 1 to 8
// letters and digits is written empty, a path that cannot be stored is written empty.
// Returns false when it could not be written; nothing is reported.
[[nodiscard]] bool SaveProgramDefaults(platform::FileService& files, const ProgramDefaults& d);
// At start, holding the file's lock: read, repair the data path, count this start, write
// back. Returns what the run goes on with.
//
// A first start (count 0, or no path) takes the current drive and directory as the data path.
// A stored path is held to the rules of a typed one: a directory that exists (it may be one
// that cannot be written), with no "." or ".." component. A stored path that breaks them is
// not replaced in the file (the start is counted all the same) and `refusedPath` names it:
// the run uses the current directory for the moment and opens no file, so that nothing is
// made in the place of the missing directory. `refusedPath` is empty when the path served.
// A file that is there but cannot be read (an I/O error, no right to read it) is not a first
// start: it is not written over, the run uses the current directory and opens no file, and
// `unread` (when given) is set.
ProgramDefaults LoadProgramDefaults(platform::FileService& files, platform::Clock& clock,
                                    std::string& refusedPath, bool* unread = nullptr);
// The same, for a caller that does not report a refused path.
ProgramDefaults LoadProgramDefaults(platform::FileService& files, platform::Clock& clock);

// One change of the file, as the file screen makes it: holding the file's lock, the file is
// read again (where it cannot be read, `current` stands in for it), `change` is applied and
// the file written anew, so that the items another copy of the program wrote meanwhile are
// kept. `written` receives what was written. Returns the status of the write (Ok when the
// file was written); nothing is reported.
platform::FileStatus ChangeProgramDefaults(platform::FileService& files, platform::Clock& clock,
                                           const ProgramDefaults& current,
                                           const std::function<void(ProgramDefaults&)>& change,
                                           ProgramDefaults& written);

// The data path taken from the current drive and directory.
std::string DataPathFromCurrentDirectory(platform::FileService& files);

} // namespace records
