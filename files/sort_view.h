// The switch to the sort view that the shell's S, the quick sort and the custom sort share.
#pragma once

#include "state/program.h"

namespace files {

// The switch to the sort view that both kinds of sort use: pending changes saved, the open
// file parked as the source of a search result, label counts cleared. A list without a name
// asks the save question first. A failed save or ESC at the question stops it: false, nothing
// switched, so the changes are never dropped by the reload that ends the sort view.
[[nodiscard]] bool EnterSortView(state::Program& p);

} // namespace files
