// Enter on the sort screen: the highlighted record in the detail area, and its information
// page over the list until a key is pressed.
#pragma once

#include "state/program.h"

namespace search {

void ReviewRecord(state::Program& p);

} // namespace search
