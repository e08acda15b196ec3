// The highlight in the code list window: the entry it is on, and moving it one entry or ten at
// a time.
#pragma once

#include "state/program.h"

#include <string>

namespace codes {

// True when the highlight is on an entry, not on a blank slot past the end of the list.
bool OnEntry(const state::Program& p);
// The code word of the highlighted entry (a blank for a blank slot).
std::string CurrentCode(const state::Program& p);
// Every code's custom sort mark back to none.
void ClearCodeMarks(state::Program& p);

// One entry up or down; the window scrolls at its edges, never above entry 1 or below
// CodeCount.
void CodeUp(state::Program& p);
void CodeDown(state::Program& p);
// Ten entries down, the window with them, when entry CodeCurrentIndex + 10 exists; rows past
// the end of the list are blank.
void CodePageDown(state::Program& p);
// Ten entries up when CodeCurrentIndex - 10 is an entry; from a window starting above entry
// 11, to entry 1 at the top row.
void CodePageUp(state::Program& p);

} // namespace codes
