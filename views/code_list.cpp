#include "views/code_list.h"

#include "console/screen_writer.h"
#include "views/layout.h"

#include <string>

namespace views {

using console::Colour;

void ShowCodeList(state::Program& p)
{
    auto& con = p.con;
    auto& window = p.shell.codes;
    const int white = con.C(Colour::BrightWhite);
    const int blue = con.C(Colour::Blue);
    window.topIndex = std::int16_t(window.currentIndex - window.barRow + ListFirstRow);
    window.bottomIndex = std::int16_t(window.topIndex + ListRows - 1);
    for (int k = 1; k <= ListRows; ++k) {
        const int i = window.topIndex + k - 1;
        const int row = ListFirstRow + k - 1;
        if (i >= 1 && i <= p.model.codeCount && i <= records::MaxRecords) {
            std::string line = " " + p.model.codes[std::size_t(i)].Text() + " ";
            console::PrintAt(con, line, row, CodeListColumn, white, blue);
            const int mark = p.model.codeMarks[std::size_t(i)];
            if (con.customSortActive && mark != 0) {
                console::PrintAt(con, mark > 0 ? "  *  " : "  !  ", row, CodeMarkColumn, white,
                                 blue);
            }
        } else {
            console::PrintAt(con, std::string(CodeListWidth, ' '), row, CodeListColumn, blue, blue);
        }
    }
    console::PrintAt(con, std::string(CodeListWidth, ' '), UnderListRow, CodeListColumn, blue,
                     blue);
}

} // namespace views
