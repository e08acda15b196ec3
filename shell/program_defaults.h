// The program defaults file "mlstfn.dnf": one line with the default file name, the data
// path and the start count, e.g. "LISTS","C:\HOME\ANN",12 followed by CR LF.
#pragma once

#include "shell/program.h"

#include <cstdint>
#include <optional>
#include <string>

namespace shell {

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

// Reads the three items into CurrentFile, DataPath and StartCount as stored; a missing or
// damaged file gives an empty name, an empty path and 0.
void ReadProgramDefaults(Program& p);
// Writes the file anew from CurrentFile, DataPath and StartCount (through a temporary file
// and a rename). Returns false when it could not be written; nothing is shown.
bool SaveProgramDefaults(Program& p);
// Read, repair the data path, count this start, write back.
void LoadProgramDefaults(Program& p);

// The data path taken from the current drive and directory.
std::string DataPathFromCurrentDirectory(Program& p);

} // namespace shell
