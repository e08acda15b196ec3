// The information panel: a record's information page over the list window, or the codes
// header when the record has no page.
#pragma once

#include "state/program.h"

#include <string>

namespace editor {

// Looks up the key of record `recordIndex` in InfoIndex. With a page: its key on row 9 and
// its twelve lines at rows 10..21, read from the .inf of the set the screen works on
// (CurrentFile on the edit screen, SourceFile on the sort screen, CurrentFile or else
// SourceFile on the print screen; on any other screen the lines in the buffer are shown as
// they are). Without a page: the codes header on row 9 and twelve blank lines, ready for a
// new page.
void RefreshInfoPanel(state::Program& p, int recordIndex);
// Page `index` of the .inf of the set `setName` into the info page buffer. The lines are
// blanked first, so a page the file cannot deliver never shows another record's lines.
void ReadInfoPage(state::Program& p, int index, const std::string& setName);

} // namespace editor
