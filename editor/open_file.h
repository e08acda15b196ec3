// Loading the open data file into the tables, with what the screens around the tables need
// afterwards.
#pragma once

#include "records/data_files.h"
#include "state/program.h"

namespace editor {

// LoadFileSet of CurrentFile and BlankTail; the code list's highlight goes back to the first
// code, and the edit buffers are emptied when the record file was made anew.
records::LoadResult LoadOpenFile(state::Program& p);

} // namespace editor
