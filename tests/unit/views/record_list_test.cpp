/*
 * Checks the record and label lists by running the list moves on a rig and reading characters and
 * colours back from its screen. The tests fill the model or the labels, draw, and compare cells in
 * and around the list's window, rows 10 to 21. The position lives in shell.list as a slot index
 * and the screen row of the bar; the drawing calls and the moves share it, so a test that needs a
 * given start sets it before the first draw.
 */
#include "lists/list_moves.h"
#include "support/rig.h"
#include "views/record_list.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testsupport::Rig;

// Adding 100 keeps the number at three digits for slots 0 to 99, so that SlotOnRow can cut it from
// a fixed place: slot 7 gives "NAME 107".
std::string NameOf(int i)
{
    std::string n = "NAME " + std::to_string(100 + i);
    return n;
}

void Fill(Rig& rig, int count)
{
    auto& m = rig.program->model;
    // Slots count from 1, so entry 0 of the table is left alone.
    for (int i = 1; i <= count; ++i) {
        m.records[std::size_t(i)].PrimaryNameText().Assign(NameOf(i));
    }
    m.recordCount = std::int16_t(count);
}

// The slot number shown on a row (0 for a blank row), read back from the screen.
int SlotOnRow(const Rig& rig, int row)
{
    std::string text = rig.Text(row, 1, 8);
    // The "1" is the hundreds digit NameOf puts there; testing for it first keeps std::stoi from
    // throwing on a blank row. "NAME 112" gives 112 - 100 = 12.
    if (text.rfind("NAME 1", 0) != 0) {
        return 0;
    }
    return std::stoi(text.substr(5, 3)) - 100;
}

enum class Move { Up, Down, PgUp, PgDn };

TEST(RecordListMoves, BarAndWindowFollowTheKeys)
{
    struct Case {
        const char* name;
        int count;
        int index, row; // start: bar on record `index` at `row`
        std::vector<Move> moves;
        int endIndex, endRow, rowTenSlot;
    };
    using M = Move;
    // Row 10 shows slot index - (row - 10), which ties the last three numbers together. With 25
    // records, PgDn from 15 at row 21 ends on 25 at the same row, so row 10 shows 25 - 11 = 14.
    // From 16 the target would be 26, past the last record, and nothing moves.
    const Case cases[] = {
        {"empty table stays on slot 1", 0, 1, 10, {M::Down, M::Up, M::PgDn, M::PgUp}, 1, 10, 0},
        {"one record: page keys do nothing", 1, 1, 10, {M::PgDn, M::PgUp}, 1, 10, 1},
        {"12 records, Down at the last stays", 12, 12, 21, {M::Down, M::PgDn}, 12, 21, 1},
        {"25 records, PgDn from 16 does nothing", 25, 16, 10, {M::PgDn}, 16, 10, 16},
        {"25 records, PgDn from 15 at row 21", 25, 15, 21, {M::PgDn}, 25, 21, 14},
        {"40 records, PgDn from 30 at row 10", 40, 30, 10, {M::PgDn}, 40, 10, 40},
        {"PgUp near the top goes to record 1", 25, 15, 20, {M::PgUp}, 1, 10, 1},
        {"PgUp ten records up", 25, 25, 15, {M::PgUp}, 15, 15, 10},
        {"Up at the top scrolls", 25, 13, 10, {M::Up}, 12, 10, 12},
        {"Up at record 1 stays", 25, 1, 10, {M::Up}, 1, 10, 1},
        {"Down at the bottom scrolls", 25, 12, 21, {M::Down}, 13, 21, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        auto& p = *rig.program;
        Fill(rig, c.count);
        p.shell.list.currentIndex = std::int16_t(c.index);
        p.shell.list.barRow = std::int16_t(c.row);
        // Drawn once only: the checks below read what the moves themselves left on the screen.
        views::DrawRecordList(p);
        views::DrawBar(p);
        for (Move m : c.moves) {
            switch (m) {
            case M::Up:
                lists::BarUp(p);
                break;
            case M::Down:
                lists::BarDown(p);
                break;
            case M::PgUp:
                lists::PageUp(p);
                break;
            case M::PgDn:
                lists::PageDown(p);
                break;
            }
        }
        EXPECT_EQ(p.shell.list.currentIndex, c.endIndex);
        EXPECT_EQ(p.shell.list.barRow, c.endRow);
        EXPECT_EQ(SlotOnRow(rig, 10), c.rowTenSlot);
        // The bar is drawn black on bright white on its row and shows its record.
        EXPECT_EQ(rig.Attr(c.endRow, 1), 0xF0);
        // In the empty table the bar stands on slot 1 with a count of 0, so its row must read as
        // blank.
        EXPECT_EQ(SlotOnRow(rig, c.endRow), c.endIndex <= c.count ? c.endIndex : 0);
        // Every other row of the window is drawn as a normal row.
        for (int row = 10; row <= 21; ++row) {
            if (row != c.endRow) {
                EXPECT_NE(rig.Attr(row, 1), 0xF0) << "row " << row;
            }
        }
    }
}

TEST(RecordListRows, MarkersAndMarkColumn)
{
    Rig rig;
    auto& p = *rig.program;
    Fill(rig, 3);
    p.model.records[1].AttentionText().Assign("Mr. John Q. Public");
    p.model.records[1].Notes2Text().Assign("Info: board member");
    // The name fills all 37 columns, so the six characters of "*SALES" must overwrite its end and
    // leave 31 of the X's.
    p.model.records[2].PrimaryNameText().Assign(std::string(37, 'X'));
    p.model.records[2].AttentionText().Assign("sales");
    p.model.printCounts[1] = 7;
    p.model.records[5].AttentionText().Assign("Ghost"); // beyond RecordCount: no marker

    views::DrawRecordList(p);
    EXPECT_EQ(rig.Text(10, 31, 7), "*PUBLIC");
    EXPECT_EQ(rig.Text(10, 38, 3), " I ");
    EXPECT_EQ(rig.Text(11, 1, 37), std::string(31, 'X') + "*SALES");
    EXPECT_EQ(rig.Text(14, 1, 40), std::string(40, ' '));
    EXPECT_EQ(rig.Attr(14, 38), 0x11);

    // On the print screen columns 38 to 40 hold the print count in place of the notes mark.
    p.shell.screen = state::Screen::Print;
    views::DrawRecordList(p);
    EXPECT_EQ(rig.Text(10, 38, 3), "7  ");
    EXPECT_EQ(rig.Attr(10, 38), 0x1F);
    EXPECT_EQ(rig.Attr(10, 39), 0x11);
    EXPECT_EQ(rig.Attr(11, 38), 0x1F); // a count of 0: blanks in bright white on blue

    // Slots past the table's capacity are blue blanks.
    p.shell.list.currentIndex = 40;
    p.shell.list.barRow = 10;
    views::DrawRecordList(p);
    EXPECT_EQ(rig.Attr(11, 1), 0x11);
    EXPECT_EQ(rig.Text(22, 1, 40), std::string(40, ' '));
}

TEST(RecordListRows, TheMarkerIsInCapitalsOfTheCodePage)
{
    struct Case {
        const char* attention;
        const char* marker;
    };
    // Only the last word of the attention line makes the marker. A hex escape takes in every hex
    // digit that follows it, so the letter after one here must lie outside A to F, or the literal
    // has to be split.
    const Case cases[] = {
        {"Ib\x82rica", "*IB\x90RICA"},
        {"Sr. Tom\xA0s", "*TOM\xA0S"}, // á has no capital
        {"\x86str\x94m & \x87ie", "*\x80IE"},
        {"Public", "*PUBLIC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        Rig rig;
        auto& p = *rig.program;
        Fill(rig, 1);
        p.model.records[1].AttentionText().Assign(c.attention);
        views::DrawRecordList(p);
        const std::string marker = c.marker;
        // The marker ends at column 37 whatever its length: eight characters start at column 30.
        EXPECT_EQ(rig.Text(10, 38 - int(marker.size()), int(marker.size())), marker);
    }
}

TEST(LabelList, BarStopsAtBothEnds)
{
    Rig rig;
    auto& p = *rig.program;
    // Twelve labels are filled but nine are listed, so a bar or a drawing that ran past the limit
    // would show.
    for (int k = 1; k <= 12; ++k) {
        p.fieldLabels[std::size_t(k)] = std::string("LABEL ") + char('A' + k - 1);
        p.fieldLabels[std::size_t(k)].resize(37, ' ');
    }
    p.shell.list = state::ListPosition{};
    views::DrawLabelList(p, 1, 9);
    views::HighlightLabel(p);
    lists::LabelBarUp(p);
    EXPECT_EQ(p.shell.list.currentIndex, 1);
    // Eight of the twelve steps take the bar from label 1 at row 10 to label 9 at row 18; the
    // other four must change nothing.
    for (int k = 0; k < 12; ++k) {
        lists::LabelBarDown(p, 9);
    }
    EXPECT_EQ(p.shell.list.currentIndex, 9);
    EXPECT_EQ(p.shell.list.barRow, 18);
    EXPECT_EQ(rig.Text(18, 1, 7), "LABEL I");
    EXPECT_EQ(rig.Attr(18, 1), 0xF0);
    EXPECT_EQ(rig.Attr(17, 1), 0x1F);
    EXPECT_EQ(rig.Attr(19, 1), 0x11);
}

} // namespace
