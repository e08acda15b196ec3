// The program defaults file "mlstfn.dnf": one line with the default file name, the data
// path and the start count, e.g. "LISTS","C:\HOME\ANN",12 followed by CR LF.
#pragma once

#include "platform/file_service.h"

#include <cstdint>
#include <optional>
#include <string>

namespace records {

constexpr const char* DefaultsFileName = "mlstfn.dnf";

struct ProgramDefaults {
    std::string defaultFile;
    std::string dataPath;
    std::int32_t startCount = 0;
};

// Parses the file's bytes. A damaged file (missing quotes or commas, a count that is not a
// decimal number or does not fit, bytes after the line) gives nothing, which the caller
// treats as a first start. A name that is not 1 to 8 letters and digits counts as empty; a
// path with a double quote or a control byte counts as missing (empty).
std::optional<ProgramDefaults> ParseProgramDefaults(const std::string& bytes);
std::string FormatProgramDefaults(const ProgramDefaults& defaults);

// The three items as stored; a missing or damaged file gives an empty name, an empty path
// and 0.
ProgramDefaults ReadProgramDefaults(platform::FileService& files);
// Writes the file anew (through a temporary file and a rename); a name that is not 1 to 8
// letters and digits is written empty, a path that cannot be stored is written empty.
// Returns false when it could not be written; nothing is reported.
[[nodiscard]] bool SaveProgramDefaults(platform::FileService& files, const ProgramDefaults& d);
// At start: read, repair the data path, count this start, write back. Returns what was
// written (or would have been, when the file cannot be written).
ProgramDefaults LoadProgramDefaults(platform::FileService& files);

// The data path taken from the current drive and directory.
std::string DataPathFromCurrentDirectory(platform::FileService& files);

} // namespace records
