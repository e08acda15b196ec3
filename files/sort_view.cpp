#include "files/sort_view.h"

#include "console/utilities.h"
#include "files/name_prompt.h"
#include "records/record_table.h"
#include "records/search_result.h"

namespace files {

using state::Screen;

bool EnterSortView(state::Program& p)
{
    auto& m = p.model;
    // On the sort screen the table already is a search result: nothing is saved or moves.
    if (p.shell.screen != Screen::Sort) {
        // Pending changes are saved first; a list without a name asks the save question.
        if (m.unsavedChanges && !files::GoesOn(files::SaveOpenFile(p))) {
            return false; // told or cancelled; the changes stay in memory on this screen
        }
        // The open file becomes the source of the result; a list without a name has none.
        records::BeginSearchResult(m);
    }
    records::ClearPrintCounts(m);
    // Both kinds of sort pass through here; each caller turns the manual to its place's page.
    p.shell.helpTopic = state::HelpTopic::SortView;
    p.shell.screen = Screen::Sort;
    return true;
}

} // namespace files
