/*
 * Paints the code window from the selection in p.shell.codes: the first visible slot is worked out
 * from currentIndex and barRow, so both must be set before drawing. ShowCodeList paints the whole
 * window plainly, and HighlightCode then lays the bar over one row. DrawCodeEntry repaints a
 * single row, which takes the bar off again. Slot numbers count from 1.
 */
#include "views/code_list.h"

#include "console/screen_writer.h"
#include "views/layout.h"
#include "views/main_frame.h"

#include <string>

namespace views {

using console::Colour;

namespace {

constexpr int CodeEntryColumn = CodeListColumn + 1;
constexpr int CodePositionColumn = 70;
constexpr int CodePositionBlanks = 9;

// The slot's 37 characters; blanks for a slot outside the table.
std::string EntryText(const state::Program& p, int index)
{
    // The bound is the table's size, not codeCount, so a slot past the last code still gives its
    // stored text.
    if (index < 1 || index > records::MaxRecords) {
        return std::string(records::CodeEntryBytes, ' ');
    }
    return p.model.codes[std::size_t(index)].Text();
}

void DrawMark(state::Program& p, int row, int index)
{
    auto& con = p.con;
    if (!p.shell.customSortActive || index < 1 || index > records::MaxRecords) {
        return;
    }
    const int mark = p.model.codeMarks[std::size_t(index)];
    if (mark != 0) {
        // The five characters fill columns 75..79, the last five of the entry's 37, so the mark
        // must be drawn after the text.
        console::PrintAt(con, mark > 0 ? "  *  " : "  !  ", row, CodeMarkColumn,
                         con.C(Colour::BrightWhite), con.C(Colour::Blue));
    }
}

} // namespace

void ShowCodeList(state::Program& p)
{
    auto& con = p.con;
    auto& window = p.shell.codes;
    const int white = con.C(Colour::BrightWhite);
    const int blue = con.C(Colour::Blue);
    // With currentIndex 15 and barRow 12 the window runs from 15 - 12 + 10 = 13 to 24, and row 12
    // shows entry 15.
    window.topIndex = std::int16_t(window.currentIndex - window.barRow + ListFirstRow);
    window.bottomIndex = std::int16_t(window.topIndex + ListRows - 1);
    for (int k = 1; k <= ListRows; ++k) {
        const int i = window.topIndex + k - 1;
        const int row = ListFirstRow + k - 1;
        if (i >= 1 && i <= p.model.codeCount && i <= records::MaxRecords) {
            std::string line = " " + p.model.codes[std::size_t(i)].Text() + " ";
            console::PrintAt(con, line, row, CodeListColumn, white, blue);
            DrawMark(p, row, i);
        } else {
            console::PrintAt(con, std::string(CodeListWidth, ' '), row, CodeListColumn, blue, blue);
        }
    }
    console::PrintAt(con, std::string(CodeListWidth, ' '), UnderListRow, CodeListColumn, blue,
                     blue);
}

void DrawCodeEntry(state::Program& p, int row, int index)
{
    auto& con = p.con;
    console::PrintAt(con, EntryText(p, index), row, CodeEntryColumn, con.C(Colour::BrightWhite),
                     con.C(Colour::Blue));
    DrawMark(p, row, index);
}

void HighlightCode(state::Program& p)
{
    auto& con = p.con;
    const auto& window = p.shell.codes;
    // The text also covers the mark's cells, and no mark is drawn here; DrawCodeEntry on the same
    // row brings it back.
    console::PrintAt(con, EntryText(p, window.currentIndex), window.barRow, CodeEntryColumn,
                     con.C(Colour::Black), con.C(Colour::BrightWhite));
}

void ShowCodePosition(state::Program& p)
{
    auto& con = p.con;
    const int black = con.C(Colour::Black);
    const int cyan = con.C(Colour::Cyan);
    // The text varies in length: without the blanks, going from " 10 / 12" to " 9 / 12" would
    // leave a stray 2 at the end.
    console::PrintAt(con, std::string(CodePositionBlanks, ' '), HeaderRow, CodePositionColumn,
                     black, cyan);
    console::PrintAt(con, PositionText(p.shell.codes.currentIndex, p.model.codeCount), HeaderRow,
                     CodePositionColumn, black, cyan);
}

} // namespace views
