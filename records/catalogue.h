// The file catalogue "mlstfn.mlt" in the working directory: 68-byte entries of a base name
// (8 bytes) and the file's name order (60 bytes), blank-filled, one list for all data
// directories.
#pragma once

#include "records/record_model.h"
#include "shell/program.h"

#include <string>
#include <string_view>

namespace records {

constexpr const char* CatalogueFileName = "mlstfn.mlt";

// True for 1 to 8 letters and digits once blanks at both ends are removed: the only names
// that are ever made into a path. Other names read from a file are shown but never used.
bool IsUsableFileName(std::string_view name);
// The entry's name without blanks at either end.
std::string CatalogueName(const CatalogueEntry& entry);

// At start: FileCount and slots 1.. from "mlstfn.mlt" when it exists, at most 40 entries;
// nothing is reported. A file that exists but cannot be read whole (or holds more than 40
// entries) is marked so that SaveCatalogue never writes over it.
void LoadCatalogue(shell::Program& p);
// With a CurrentFile: writes the FileCount entries anew (safe replace); a failure shows the
// file error box. Returns true when the file was written.
bool SaveCatalogue(shell::Program& p);

} // namespace records
