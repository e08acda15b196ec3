// The command menu area, rows 1..8, columns 53..80: one panel of menu lines per screen
// state, each line with its key label in red. The toolkit draws the lines it is given; which
// lines each panel has is the program's command table (state/command_table).
#pragma once

#include "console/console.h"

#include <span>
#include <string_view>
#include <vector>

namespace console {

// The panels, one for each place that shows one.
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

using LineCondition = bool (*)(const PanelConditions&);

// One line of a panel: 27 characters (26 on the replace panel) at column 53 of its row.
struct MenuLine {
    int row = 0;
    std::string_view text;
    std::string_view label;       // empty: the line has no key label
    LineCondition when = nullptr; // null: always shown
};

namespace MenuPanel {
// 28 blanks at column 53 of rows 1..8, black on light cyan.
void Clear(Console& con);
// Clear, then every line that applies, then their key labels in red at column 54.
void Show(Console& con, std::span<const MenuLine> lines, const PanelConditions& conditions = {});
// The key labels ("A", "Enter", "ESC") of the lines that apply, top to bottom.
std::vector<std::string_view> Labels(std::span<const MenuLine> lines,
                                     const PanelConditions& conditions = {});
} // namespace MenuPanel

} // namespace console
