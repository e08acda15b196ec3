// The main screen's fixed areas: field headings, header row, separators, status row and the
// key help row.
#pragma once

#include "console/menu_panel.h"
#include "shell/program.h"

namespace shell {

// Row 9, the separators, the key help row, the status row and the codes header with the
// code list; not the menu panel, the record list or the screen title.
void DrawHeader(Program& p);
void DrawFieldHeadings(Program& p);
// The position counter on row 9 (blank while a field list is shown) and the screen title.
void ShowPosition(Program& p);
// The screen mode in capitals followed by " SCREEN", at row 23, column 36.
void ShowScreenTitle(Program& p);
// The position counter text: " 5 / 12".
std::string PositionText(int index, int count);
// The panel conditions of the current state (screen mode, code list entry, name order).
console::PanelConditions CurrentPanelConditions(const Program& p);

} // namespace shell
