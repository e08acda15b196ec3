/*
 * Draws a command menu panel into a fixed block of the screen and lists the key labels of its
 * lines. Drawing and listing share one test of a line's condition, so for the same lines and
 * conditions the labels reported are the labels drawn.
 */
#include "console/menu_panel.h"

#include "console/screen_writer.h"

#include <span>
#include <string_view>

namespace console {

namespace {

constexpr int MenuColumn = 53;
constexpr int LabelColumn = 54;
constexpr int FirstRow = 1;
constexpr int LastRow = 8;
constexpr std::string_view AreaBlanks = "                            "; // 28: columns 53..80
static_assert(AreaBlanks.size() == 28);

bool Applies(const MenuLine& line, const PanelConditions& conditions)
{
    return line.when == nullptr || line.when(conditions);
}

} // namespace

namespace MenuPanel {

void Clear(Console& con)
{
    for (int row = FirstRow; row <= LastRow; ++row) {
        PrintAt(con, AreaBlanks, row, MenuColumn, con.C(Colour::Black), con.C(Colour::LightCyan));
    }
}

void Show(Console& con, std::span<const MenuLine> lines, const PanelConditions& conditions)
{
    Clear(con);
    for (const MenuLine& line : lines) {
        if (Applies(line, conditions)) {
            PrintAt(con, line.text, line.row, MenuColumn, con.C(Colour::Black),
                    con.C(Colour::LightCyan));
        }
    }
    // The labels need a second pass: a line's text starts one column to their left and would
    // overwrite them.
    for (const MenuLine& line : lines) {
        if (Applies(line, conditions) && !line.label.empty()) {
            PrintAt(con, line.label, line.row, LabelColumn, con.C(Colour::Red),
                    con.C(Colour::LightCyan));
        }
    }
}

// The returned views point at the characters the lines' own labels point at, so they are valid
// only as long as those are.
std::vector<std::string_view> Labels(std::span<const MenuLine> lines,
                                     const PanelConditions& conditions)
{
    std::vector<std::string_view> labels;
    for (const MenuLine& line : lines) {
        if (Applies(line, conditions) && !line.label.empty()) {
            labels.push_back(line.label);
        }
    }
    return labels;
}

} // namespace MenuPanel

} // namespace console
