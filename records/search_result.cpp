/*
 * Moves the set's name between `currentFile` and `sourceFile`, a blank `currentFile` being the
 * only mark of a search result.
 */
#include "records/search_result.h"

#include "console/utilities.h"
#include "records/catalogue.h"

namespace records {

bool HoldsSearchResult(const RecordModel& m)
{
    return console::TrimmedView(m.currentFile).empty();
}

std::string WorkingSetName(const RecordModel& m)
{
    std::string name = console::Trimmed(m.currentFile);
    if (name.empty()) {
        name = console::Trimmed(m.sourceFile);
    }
    return IsUsableFileName(name) ? name : std::string();
}

void BeginSearchResult(RecordModel& m)
{
    m.sourceFile = console::Trimmed(m.currentFile);
    m.currentFile.clear();
}

void KeepSearchResult(RecordModel& m)
{
    if (HoldsSearchResult(m)) {
        // `sourceFile` is left alone here; calling BeginSearchResult again would overwrite it with
        // the blank name and lose the source set.
        m.currentFile.clear();
    } else {
        BeginSearchResult(m);
    }
}

void EndSearchResult(RecordModel& m)
{
    if (HoldsSearchResult(m)) {
        m.currentFile = m.sourceFile;
    }
}

} // namespace records
