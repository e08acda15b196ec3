/*
 * Paints an information page straight over the header row and the lists without saving them, the
 * key and the lines in separate calls, so that row 9 can show another key while the text stays.
 */
#include "views/info_lines.h"

#include "console/screen_writer.h"
#include "console/utilities.h"
#include "views/layout.h"

#include <string>

namespace views {

using console::Colour;

void DrawInfoLines(state::Program& p)
{
    auto& con = p.con;
    const int black = con.C(Colour::Black);
    const int white = con.C(Colour::BrightWhite);
    for (int j = 0; j < records::InfoLineCount; ++j) {
        console::PrintAt(con, p.model.infoPage.lines[std::size_t(j)].View(), InfoFirstRow + j, 1,
                         black, white);
    }
    console::PrintAt(con, std::string(InfoLineCells, ' '), UnderListRow, 1, white, white);
}

void ShowInfoKeyRow(state::Program& p)
{
    ShowInfoKeyRow(p, p.model.infoPage.key.View());
}

void ShowInfoKeyRow(state::Program& p, std::string_view key)
{
    auto& con = p.con;
    const int cyan = con.C(Colour::Cyan);
    // A shorter key would otherwise leave the end of a longer one, or the file name at column 16,
    // on the row.
    console::PrintAt(con, std::string(InfoLineCells, ' '), HeaderRow, 1, cyan, cyan);
    console::PrintAt(con, console::UpperLetters(key), HeaderRow, 1, con.C(Colour::Black), cyan);
}

void ClearInfoArea(state::Program& p)
{
    const int white = p.con.C(Colour::BrightWhite);
    for (int row = InfoFirstRow; row <= UnderListRow; ++row) {
        // One cell short of the full width, so column 80 keeps what it had, such as the blue edge
        // from DrawHeader.
        console::PrintAt(p.con, std::string(InfoLineCells - 1, ' '), row, 1, white, white);
    }
}

} // namespace views
