// The command menu area, rows 1..8, columns 53..80: one panel of menu lines per screen
// state, each line with its key label in red.
#pragma once

#include "console/console.h"

#include <string_view>
#include <vector>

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

// Where the code panel was last entered from; Unset before it ever was.
enum class CodeListEntry { Unset, FromList, FromEditor };

// What the optional lines of some panels depend on.
struct PanelConditions {
    bool editScreen = false;                           // Editor's TAB line, the Codes panel
    bool sortScreen = false;                           // the Codes panel
    CodeListEntry codeListFrom = CodeListEntry::Unset; // the Codes panel's row 5
    bool lastNameOrder = false;                        // Main's row 5
};

namespace MenuPanel {
// 28 blanks at column 53 of rows 1..8, black on light cyan.
void Clear(Console& con);
// Clear, then every line of the panel that applies, then their key labels.
void Show(Console& con, Panel panel, const PanelConditions& conditions = {});
// The key labels ("A", "Enter", "ESC") of the lines of the panel that apply, top to bottom.
std::vector<std::string_view> Labels(Panel panel, const PanelConditions& conditions = {});
} // namespace MenuPanel

} // namespace console
