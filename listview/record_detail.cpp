/*
 * Blanks the detail area row by row, so text left from an earlier record does not show through.
 */
#include "listview/record_detail.h"

#include "console/screen_writer.h"

#include <string>

namespace listview {

void ClearDetailArea(shell::Program& p)
{
    const int white = p.con.C(console::Colour::BrightWhite);
    for (int row = 1; row <= 8; ++row) {
        console::PrintAt(p.con, std::string(40, ' '), row, 12, white, white);
    }
}

} // namespace listview
