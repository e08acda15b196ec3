// The command menu area, rows 1..8, columns 53..80: one panel of menu lines per screen
// state, each line with its key label in red.
#pragma once

#include "console/console.h"
#include "console/mode_word.h"

namespace console {

enum class Panel {
    Main,
    Editor,
    SortMode,
    PrintMode,
    FileMode,
    Category,
    Report,
    LabelType,
    Codes,
    CodeEdit,
    CustomSort,
    Replace,
};

// What the optional lines of some panels depend on.
struct PanelConditions {
    ModeWord screenMode;       // Editor's TAB line, the Codes panel
    ModeWord codeListFromList; // the Codes panel's row 5
    ModeWord nameOrder;        // Main's row 5
};

namespace MenuPanel {
// 28 blanks at column 53 of rows 1..8, black on light cyan.
void Clear(Console& con);
// Clear, then every line of the panel that applies, then their key labels.
void Show(Console& con, Panel panel, const PanelConditions& conditions = {});
} // namespace MenuPanel

} // namespace console
