#include "listview/record_list.h"

#include <algorithm>
#include <string>

#include "console/screen_writer.h"
#include "console/utilities.h"

namespace listview {

using console::Colour;

namespace {

// The last word of the trimmed attention field, in capitals.
std::string AttentionWord(const records::ContactRecord& record)
{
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

}  // namespace

void DrawRecordRow(shell::Program& p, int row, int slot, bool asBar)
{
    auto& con = p.con;
    const int white = con.C(Colour::BrightWhite);
    const int blue = con.C(Colour::Blue);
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
    const bool inTable = slot <= p.model.recordCount;
    if (inTable && !console::Trimmed(record.attention().View()).empty()) {
        std::string marker = "*" + AttentionWord(record);
        int column = std::max(1, 37 - int(marker.size()) + 1);
        if (int(marker.size()) > 37) {
            marker.resize(37);
        }
        console::PrintAt(con, marker, row, column, white, blue);
    }
    console::PrintAt(con, "   ", row, 38, blue, blue);
    if (!inTable) {
        return;
    }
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

}  // namespace listview
