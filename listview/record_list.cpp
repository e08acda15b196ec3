/*
 * Draws a scrolling 12-row window over the record table and moves a highlight bar through it, then
 * reuses the same screen area for short label lists. The bar's slot and its screen row, both in
 * p.shell.list, fix the view: the slot shown on row r is currentIndex - barRow + r. Full redraws
 * and paging derive topIndex and bottomIndex from that pair, while single steps change only the
 * pair and let a screen scroll move the other rows. Nearly all record drawing ends in
 * DrawRecordRow, and the bar is drawn after the plain rows because they would paint over it.
 */
#include "listview/record_list.h"

#include "console/screen_writer.h"
#include "console/utilities.h"

#include <algorithm>
#include <string>

namespace listview {

using console::Colour;

namespace {

// The last word of the trimmed attention field, in capitals.
std::string AttentionWord(const records::ContactRecord& record)
{
    // Trimming first means the last blank found stands before a word, not after it: "Ann Lee "
    // gives "LEE". A single word has no blank and is taken whole.
    std::string text = console::Trimmed(record.attention().View());
    auto blank = text.rfind(' ');
    std::string word = blank == std::string::npos ? text : text.substr(blank + 1);
    for (char& ch : word) {
        if (ch >= 'a' && ch <= 'z') {
            ch = char(ch - 'a' + 'A');
        }
    }
    return word;
}

// Tests only the first four characters of notes2, in either case, so "Information" counts as well,
// while a leading blank prevents a match.
bool IsInfoEntry(const records::ContactRecord& record)
{
    std::string head(record.notes2().View().substr(0, 4));
    for (char& ch : head) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = char(ch - 'A' + 'a');
        }
    }
    return head == "info";
}

} // namespace

void DrawRecordRow(shell::Program& p, int row, int slot, bool asBar)
{
    auto& con = p.con;
    const int white = con.C(Colour::BrightWhite);
    const int blue = con.C(Colour::Blue);
    // The window may reach past either end of the table. Such rows are blanked over all 40
    // columns, and the check also keeps the index below within the slots.
    if (slot < 1 || slot > records::MaxRecords) {
        console::PrintAt(con, std::string(40, ' '), row, 1, blue, blue);
        return;
    }
    const auto& record = p.model.records[std::size_t(slot)];
    if (asBar) {
        console::PrintAt(con, record.primaryName().View(), row, 1, con.C(Colour::Black), white);
    } else {
        console::PrintAt(con, record.primaryName().View(), row, 1, white, blue);
    }
    // Slots after the last record still get their name field drawn, but no marker, count or info
    // mark.
    const bool inTable = slot <= p.model.recordCount;
    if (inTable && !console::Trimmed(record.attention().View()).empty()) {
        std::string marker = "*" + AttentionWord(record);
        // Right-aligns the marker to end in column 37: "*SMITH" has 6 characters and starts at 37
        // - 6 + 1 = 32. One longer than 37 starts in column 1 and is cut, which keeps it out of
        // the mark column.
        int column = std::max(1, 37 - int(marker.size()) + 1);
        if (int(marker.size()) > 37) {
            marker.resize(37);
        }
        console::PrintAt(con, marker, row, column, white, blue);
    }
    // Columns 38..40 are cleared first, since a shorter count would leave old digits behind: 5
    // written over 12 would read 52.
    console::PrintAt(con, "   ", row, 38, blue, blue);
    if (!inTable) {
        return;
    }
    // On the print screen the count takes the mark column, so info entries show no " I " there.
    if (p.shell.screenMode.Is("print")) {
        const int count = p.model.printCounts[std::size_t(slot)];
        if (count != 0) {
            console::PrintAt(con, std::to_string(count), row, 38, white, blue);
        } else {
            console::PrintAt(con, "   ", row, 38, white, blue);
        }
    } else if (IsInfoEntry(record)) {
        console::PrintAt(con, " I ", row, 38, white, blue);
    }
}

void DrawRecordList(shell::Program& p)
{
    auto& list = p.shell.list;
    // With slot 7 on row 12, the top row shows slot 7 - 12 + 10 = 5 and the bottom row slot 16.
    list.topIndex = std::int16_t(list.currentIndex - list.barRow + 10);
    list.bottomIndex = std::int16_t(list.topIndex + 11);
    for (int k = 1; k <= 12; ++k) {
        DrawRecordRow(p, 9 + k, list.topIndex + k - 1);
    }
    const int blue = p.con.C(Colour::Blue);
    console::PrintAt(p.con, std::string(40, ' '), 22, 1, blue, blue);
}

void DrawBar(shell::Program& p)
{
    DrawRecordRow(p, p.shell.list.barRow, p.shell.list.currentIndex, true);
}

namespace {

// Uses topIndex as it stands, so the caller must set it first. The bar is not drawn here.
void DrawWindowRows(shell::Program& p)
{
    const auto& list = p.shell.list;
    for (int k = 1; k <= 12; ++k) {
        DrawRecordRow(p, 9 + k, list.topIndex + k - 1);
    }
}

} // namespace

void BarUp(shell::Program& p)
{
    auto& list = p.shell.list;
    // The old row is redrawn plain while barRow and currentIndex still name it, and before any
    // scroll, which would otherwise carry the bar's image along.
    DrawRecordRow(p, list.barRow, list.currentIndex);
    --list.barRow;
    --list.currentIndex;
    if (list.barRow >= 10) {
        // Above row 10 with a slot still left, the bar stays on the top row and the window's
        // contents move down one, so only that row needs drawing.
        DrawBar(p);
    } else if (list.currentIndex > 0) {
        list.barRow = 10;
        console::ScrollDown(p.con, 10, 1, 21, 40, 1);
        DrawBar(p);
    } else {
        list.currentIndex = 1;
        list.barRow = 10;
        DrawBar(p);
    }
}

void BarDown(shell::Program& p)
{
    auto& list = p.shell.list;
    DrawRecordRow(p, list.barRow, list.currentIndex);
    ++list.barRow;
    ++list.currentIndex;
    // Past the bottom row, the window scrolls only if there is a next record; otherwise the bar
    // returns to the last one.
    if (list.barRow > 21) {
        list.barRow = 21;
        if (list.currentIndex > p.model.recordCount) {
            list.currentIndex = p.model.recordCount;
        } else {
            console::ScrollUp(p.con, 10, 1, 21, 40, 1);
        }
        DrawBar(p);
    } else if (list.currentIndex > p.model.recordCount) {
        --list.barRow;
        --list.currentIndex;
        DrawBar(p);
    } else {
        DrawBar(p);
    }
}

void PageDown(shell::Program& p)
{
    auto& list = p.shell.list;
    // This is the top slot after a move of ten with the bar on the same row: from slot 5 on row 14
    // it is 5 - 14 + 20 = 11, which slot 15 on row 14 gives too.
    list.topIndex = std::int16_t(list.currentIndex - list.barRow + 20);
    list.bottomIndex = std::int16_t(list.topIndex + 11);
    // With 25 records, slot 15 can page to 25, but slot 16 stays where it is.
    if (list.currentIndex + 10 > p.model.recordCount) {
        return;
    }
    list.currentIndex = std::int16_t(list.currentIndex + 10);
    DrawWindowRows(p);
    DrawBar(p);
}

void PageUp(shell::Program& p)
{
    auto& list = p.shell.list;
    list.topIndex = std::int16_t(list.currentIndex - list.barRow);
    list.bottomIndex = std::int16_t(list.topIndex + 11);
    if (list.currentIndex - 10 <= 0) {
        return;
    }
    // The bar normally keeps its row, but here that would show slots before the first. From slot
    // 12 on row 15 the top would be -3, so the view snaps to slot 1 on row 10.
    if (list.topIndex <= 0) {
        DrawRecordRow(p, list.barRow, list.currentIndex);
        list.currentIndex = 1;
        list.barRow = 10;
        list.topIndex = 1;
        list.bottomIndex = 12;
    } else {
        list.currentIndex = std::int16_t(list.currentIndex - 10);
    }
    DrawWindowRows(p);
    DrawBar(p);
}

namespace {

void DrawLabelRow(shell::Program& p, int row, int label, bool asBar)
{
    auto& con = p.con;
    // Labels are numbered from 1 to 12; any other number draws nothing and leaves the row as it
    // was.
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

} // namespace

// The label at first goes on row 10 whatever its number. Blanking down to row 22 removes record
// text that a shorter label would not cover.
void DrawLabelList(shell::Program& p, int first, int last)
{
    const int blue = p.con.C(Colour::Blue);
    for (int row = 10; row <= 22; ++row) {
        console::PrintAt(p.con, std::string(40, ' '), row, 1, blue, blue);
    }
    for (int k = first; k <= last; ++k) {
        DrawLabelRow(p, 10 + (k - first), k, false);
    }
}

void HighlightLabel(shell::Program& p)
{
    // The label bar shares barRow and currentIndex with the record list, so a caller that wants to
    // return to the same record must keep both values itself.
    DrawLabelRow(p, p.shell.list.barRow, p.shell.list.currentIndex, true);
}

void LabelBarUp(shell::Program& p)
{
    auto& list = p.shell.list;
    DrawLabelRow(p, list.barRow, list.currentIndex, false);
    --list.barRow;
    --list.currentIndex;
    // Row and label are limited separately; they stay in step when label 1 stands on row 10.
    if (list.barRow < 10) {
        list.barRow = 10;
    }
    if (list.currentIndex < 1) {
        list.currentIndex = 1;
    }
    HighlightLabel(p);
}

void LabelBarDown(shell::Program& p, int highest)
{
    auto& list = p.shell.list;
    DrawLabelRow(p, list.barRow, list.currentIndex, false);
    ++list.barRow;
    ++list.currentIndex;
    // At the last allowed label both steps are undone, so the bar is redrawn where it was.
    if (list.currentIndex > highest) {
        --list.barRow;
        --list.currentIndex;
    }
    if (list.barRow > 21) {
        list.barRow = 21;
    }
    HighlightLabel(p);
}

void ClearPrintCounts(shell::Program& p)
{
    // The clamp keeps the loop inside the slots whatever recordCount holds. Counts in slots beyond
    // it are left alone; ClearAllPrintCounts resets those too.
    const int count = std::clamp<int>(p.model.recordCount, 0, records::MaxRecords);
    for (int i = 1; i <= count; ++i) {
        p.model.printCounts[std::size_t(i)] = 0;
    }
}

void ClearAllPrintCounts(shell::Program& p)
{
    for (int i = 1; i <= records::MaxRecords; ++i) {
        p.model.printCounts[std::size_t(i)] = 0;
    }
}

} // namespace listview
