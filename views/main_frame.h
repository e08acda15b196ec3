// The main screen's fixed areas: field headings, header row with the codes header, the
// separators, the status row, the key help row, the position counter and the screen title.
#pragma once

#include "console/menu_panel.h"
#include "state/program.h"

#include <string>

namespace views {

// Row 9, the separators, the key help row, the status row and the codes header with the
// code list; not the menu panel, the record list or the screen title.
void DrawHeader(state::Program& p);
// Row 9 as the main screen shows it: the file name, the codes header and the file name again.
void DrawCodesHeaderRow(state::Program& p);
void DrawFieldHeadings(state::Program& p);
// The position counter on row 9 (blank while a field list is shown) and the screen title.
void ShowPosition(state::Program& p);
// The screen's name followed by " SCREEN", at row 23, column 36.
void ShowScreenTitle(state::Program& p);
// The position counter text: " 5 / 12".
std::string PositionText(int index, int count);
// The panel conditions of the current state (screen, code list entry, name order).
console::PanelConditions CurrentPanelConditions(const state::Program& p);
// MenuPanel::Show with the current conditions.
void ShowPanel(state::Program& p, console::Panel panel);
// ShowPanel, and the manual turned to the page of the panel's place (state::PageOf).
void ShowPlace(state::Program& p, console::Panel panel);
// The edit screen drawn in full: header, field headings, detail area, main menu, position
// counter, record list and bar, screen title.
void DrawMainScreen(state::Program& p);

} // namespace views
