/*
 * Loads the open file's tables, resets the screen state that depends on them, and passes the load
 * result on to the caller.
 */
#include "editor/open_file.h"

#include "records/record_table.h"

namespace editor {

records::LoadResult LoadOpenFile(state::Program& p)
{
    const records::LoadResult loaded = records::LoadFileSet(p.Store());
    p.shell.codes.currentIndex = 1;
    if (loaded == records::LoadResult::Missing) {
        state::ClearEditBuffers(p);
    }
    records::BlankTail(p.model);
    return loaded;
}

} // namespace editor
