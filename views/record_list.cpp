/*
 * Paints the left-hand window, which holds either records or field labels, from the one selection
 * in p.shell.list. DrawRecordList fills the window and DrawBar repaints the current row as the
 * bar; DrawLabelList and HighlightLabel do the same for labels. Both pairs read currentIndex and
 * barRow, so a caller that switches between them must set these to suit. Each record row is built
 * in layers: name, attention marker, then mark column.
 */
#include "views/record_list.h"

#include "console/screen_writer.h"
#include "console/utilities.h"
#include "records/record_table.h"
#include "views/layout.h"

#include <algorithm>
#include <string>

namespace views {

using console::Colour;

namespace {

// The last word of the trimmed attention field, in capitals.
std::string AttentionWord(const records::ContactRecord& record)
{
    const std::string_view text = console::TrimmedView(record.AttentionText().View());
    // "Sales Manager" gives "MANAGER"; a single word has no blank and is taken whole.
    const auto blank = text.rfind(' ');
    return console::UpperLetters(blank == std::string_view::npos ? text : text.substr(blank + 1));
}

} // namespace

void DrawRecordRow(state::Program& p, int row, int slot, bool asBar)
{
    auto& con = p.con;
    const int white = con.C(Colour::BrightWhite);
    const int blue = con.C(Colour::Blue);
    if (slot < 1 || slot > records::MaxRecords) {
        console::PrintAt(con, std::string(ListWidth, ' '), row, ListColumn, blue, blue);
        return;
    }
    const auto& record = p.model.records[std::size_t(slot)];
    if (asBar) {
        console::PrintAt(con, record.PrimaryNameText().View(), row, 1, con.C(Colour::Black), white);
    } else {
        console::PrintAt(con, record.PrimaryNameText().View(), row, 1, white, blue);
    }
    const bool inTable = slot <= p.model.recordCount;
    if (inTable && !console::Trimmed(record.AttentionText().View()).empty()) {
        std::string marker = "*" + AttentionWord(record);
        // Right-aligned to end at column 37: "*MANAGER" has 8 characters and starts at 37 - 8 + 1
        // = 30, over the end of the name. A marker longer than 37 starts at column 1 and is cut,
        // so it can't reach the mark column.
        int column = std::max(1, NameWidthCells - int(marker.size()) + 1);
        if (int(marker.size()) > NameWidthCells) {
            marker.resize(std::size_t(NameWidthCells));
        }
        console::PrintAt(con, marker, row, column, white, blue);
    }
    // Wipes the old mark even for a slot past recordCount. A count going from 12 to 5 would
    // otherwise read 52.
    console::PrintAt(con, "   ", row, MarkColumn, blue, blue);
    if (!inTable) {
        return;
    }
    // On the print screen the label count takes the place of the " I " mark, so information
    // entries are not marked there.
    if (p.shell.screen == state::Screen::Print) {
        const int count = p.model.printCounts[std::size_t(slot)];
        if (count != 0) {
            console::PrintAt(con, std::to_string(count), row, MarkColumn, white, blue);
        } else {
            console::PrintAt(con, "   ", row, MarkColumn, white, blue);
        }
    } else if (records::IsInfoEntry(record)) {
        console::PrintAt(con, " I ", row, MarkColumn, white, blue);
    }
}

void DrawRecordList(state::Program& p)
{
    auto& list = p.shell.list;
    // The result may be below 1: currentIndex 1 with barRow 12 gives -1, so rows 10 and 11 get
    // slots -1 and 0, which DrawRecordRow paints blank, and row 12 gets slot 1.
    list.topIndex = std::int16_t(list.currentIndex - list.barRow + ListFirstRow);
    list.bottomIndex = std::int16_t(list.topIndex + ListRows - 1);
    for (int k = 1; k <= ListRows; ++k) {
        DrawRecordRow(p, ListFirstRow + k - 1, list.topIndex + k - 1);
    }
    const int blue = p.con.C(Colour::Blue);
    console::PrintAt(p.con, std::string(ListWidth, ' '), UnderListRow, ListColumn, blue, blue);
}

void DrawBar(state::Program& p)
{
    DrawRecordRow(p, p.shell.list.barRow, p.shell.list.currentIndex, true);
}

void DrawLabelRow(state::Program& p, int row, int label, bool asBar)
{
    auto& con = p.con;
    // A number outside 1..12 leaves the row as it was, unlike DrawRecordRow, which blanks it.
    if (label < 1 || label > 12) {
        return;
    }
    const std::string& text = p.fieldLabels[std::size_t(label)];
    if (asBar) {
        console::PrintAt(con, text, row, 1, con.C(Colour::Black), con.C(Colour::BrightWhite));
    } else {
        console::PrintAt(con, text, row, 1, con.C(Colour::BrightWhite), con.C(Colour::Blue));
    }
}

void DrawLabelList(state::Program& p, int first, int last)
{
    const int blue = p.con.C(Colour::Blue);
    for (int row = ListFirstRow; row <= UnderListRow; ++row) {
        console::PrintAt(p.con, std::string(ListWidth, ' '), row, ListColumn, blue, blue);
    }
    for (int k = first; k <= last; ++k) {
        // Label `first` always lands on row 10: with first 5 and last 8 the labels fill rows
        // 10..13.
        DrawLabelRow(p, ListFirstRow + (k - first), k, false);
    }
}

void HighlightLabel(state::Program& p)
{
    // currentIndex is a label number here, and barRow must be the row DrawLabelList gave it: with
    // first 5, label 7 needs barRow 12.
    DrawLabelRow(p, p.shell.list.barRow, p.shell.list.currentIndex, true);
}

} // namespace views
