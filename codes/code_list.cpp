/*
 * Paints the twelve slots of the code window and records which entries they cover. The first entry
 * follows from the current index and the bar's row, so callers set those two before drawing.
 */
#include "codes/code_list.h"

#include "console/screen_writer.h"

#include <string>

namespace codes {

using console::Colour;

void ShowCodeList(shell::Program& p)
{
    auto& con = p.con;
    auto& window = p.shell.codes;
    const int white = con.C(Colour::BrightWhite);
    const int blue = con.C(Colour::Blue);
    // With the bar on row 13 and entry 7 current, the top is 7 - 13 + 10 = 4 and the bottom 15.
    // The bottom may lie past the last entry; such slots are painted blue.
    window.topIndex = std::int16_t(window.currentIndex - window.barRow + 10);
    window.bottomIndex = std::int16_t(window.topIndex + 11);
    for (int k = 1; k <= 12; ++k) {
        const int i = window.topIndex + k - 1;
        const int row = 9 + k;
        if (i >= 1 && i <= p.model.codeCount && i <= records::MaxRecords) {
            std::string line = " " + p.model.codes[std::size_t(i)].Text() + " ";
            console::PrintAt(con, line, row, 42, white, blue);
            const int mark = p.model.codeMarks[std::size_t(i)];
            if (con.customSortActive.IsOn() && mark != 0) {
                console::PrintAt(con, mark > 0 ? "  *  " : "  !  ", row, 75, white, blue);
            }
        } else {
            console::PrintAt(con, std::string(39, ' '), row, 42, blue, blue);
        }
    }
    console::PrintAt(con, std::string(39, ' '), 22, 42, blue, blue);
}

} // namespace codes
