#include "console/screen_writer.h"
#include "console_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using console::CellAt;
using consoletest::ConsoleRig;
using consoletest::Fill;

TEST(MakeAttribute, ForegroundBit4AndBackgroundHighBits)
{
    struct Case {
        int foreground, background;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {0, 11, 0xB0},                 // black on light cyan: bright background
        {0, 15, 0xF0},                 // black on bright white
        {8, 0, 0x08},                  // dark grey on black
        {15, 1, 0x1F},  {20, 1, 0x94}, // a foreground of 16..31 sets bit 7
        {4, 27, 0xB4},                 // a background above 15 loses its upper bits
        {31, 15, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fg " << c.foreground << " bg " << c.background);
        EXPECT_EQ(console::MakeAttribute(c.foreground, c.background), c.expected);
    }
}

TEST(PrintAt, WritesConsecutiveCellsWrapsRowsAndDropsPastTheLastCell)
{
    struct Case {
        int length, row, column;
        int firstCell; // 0-based
        int written;
    };
    const Case cases[] = {
        {0, 5, 5, 0, 0},       // empty text writes nothing
        {27, 1, 53, 52, 27},   // a menu line ends at column 79
        {30, 1, 60, 59, 30},   // the last 10 go to row 2, columns 1..10
        {10, 25, 75, 1994, 6}, // columns 75..80 of the last row; the rest is dropped
        {1, 25, 80, 1999, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "length " << c.length << " at " << c.row << "," << c.column);
        ConsoleRig rig;
        Fill(rig.con(), '.', 0x07);
        std::string text;
        for (int k = 0; k < c.length; ++k) {
            text += char('A' + k % 26);
        }
        console::PrintAt(rig.con(), text, c.row, c.column, 4, 11);
        const auto& cells = rig.machine->video.cells;
        for (int i = 0; i < platform::ScreenCells; ++i) {
            const bool inText = i >= c.firstCell && i < c.firstCell + c.written;
            const platform::Cell expected =
                inText ? platform::Cell{std::uint8_t('A' + (i - c.firstCell) % 26), 0xB4}
                       : platform::Cell{'.', 0x07};
            ASSERT_EQ(cells[std::size_t(i)], expected) << "cell " << i;
        }
    }
}

TEST(PaintAttribute, RecoloursTheRectangleOnlyAndKeepsCharacters)
{
    ConsoleRig rig;
    Fill(rig.con(), 'x', 0x07);
    console::PaintAttribute(rig.con(), 24, 79, 30, 90, 0x4E); // runs off the screen
    for (int r = 23; r <= 25; ++r) {
        for (int c = 78; c <= 80; ++c) {
            const bool inside = r >= 24 && c >= 79;
            EXPECT_EQ(rig.Attr(r, c), inside ? 0x4E : 0x07) << r << "," << c;
            EXPECT_EQ(rig.Text(r, c, 1), "x");
        }
    }
}

// Rows 2..22, columns 5..30: each row's cells hold a letter naming the row; the top-left
// cell alone has attribute 0x4E, which the freed lines must take.
TEST(Scroll, MovesLinesAndBlanksTheFreedOnesInTheTopLeftAttribute)
{
    constexpr int Top = 2, Left = 5, Bottom = 22, Right = 30;
    struct Case {
        bool up;
        int lines;
        int effective; // the shift; the whole rectangle is blanked when it equals the rows
    };
    const Case cases[] = {
        {true, 1, 1},  {true, 3, 3},   {false, 1, 1},  {false, 2, 2},
        {true, 0, 21}, {false, 0, 21}, {true, 21, 21}, {false, 30, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.up ? "up " : "down ") << c.lines);
        ConsoleRig rig;
        auto& cells = rig.machine->video.cells;
        for (int r = 1; r <= 25; ++r) {
            for (int col = 1; col <= 80; ++col) {
                cells[std::size_t((r - 1) * 80 + col - 1)] = {std::uint8_t('@' + r), 0x07};
            }
        }
        cells[std::size_t((Top - 1) * 80 + Left - 1)].attr = 0x4E;
        const platform::CellArray before = cells;

        if (c.up) {
            console::ScrollUp(rig.con(), Top, Left, Bottom, Right, c.lines);
        } else {
            console::ScrollDown(rig.con(), Top, Left, Bottom, Right, c.lines);
        }

        for (int r = 1; r <= 25; ++r) {
            for (int col = 1; col <= 80; ++col) {
                platform::Cell expected = before[std::size_t((r - 1) * 80 + col - 1)];
                if (r >= Top && r <= Bottom && col >= Left && col <= Right) {
                    const int source = c.up ? r + c.effective : r - c.effective;
                    if (source >= Top && source <= Bottom) {
                        expected = before[std::size_t((source - 1) * 80 + col - 1)];
                    } else {
                        expected = platform::Cell{' ', 0x4E};
                    }
                }
                ASSERT_EQ(CellAt(rig.con(), r, col), expected) << r << "," << col;
            }
        }
    }
}

TEST(ScreenSlots, EachSlotGivesBackItsOwnCopyOfAllCells)
{
    ConsoleRig rig;
    auto& con = rig.con();
    const console::ScreenSlot slots[] = {console::ScreenSlot::Message, console::ScreenSlot::Manual,
                                         console::ScreenSlot::Alert};
    std::vector<platform::CellArray> drawn;
    for (int k = 0; k < 3; ++k) {
        Fill(con, char('a' + k), std::uint8_t(0x10 * (k + 1) + 7));
        console::PrintAt(con, "slot", 12, 40 + k, 15, 4);
        drawn.push_back(con.machine.video.cells);
        console::SaveScreen(con, slots[k]);
    }
    // Saving into the first slot again must leave the other two alone.
    Fill(con, 'z', 0x70);
    console::SaveScreen(con, console::ScreenSlot::Message);
    drawn[0] = con.machine.video.cells;

    for (int k = 2; k >= 0; --k) {
        SCOPED_TRACE(k);
        Fill(con, '#', 0x07);
        console::RestoreScreen(con, slots[k]);
        EXPECT_TRUE(con.machine.video.cells == drawn[std::size_t(k)]);
    }
}

// Before each cell is written the wipe waits four retrace periods, so at the k-th wait
// exactly the first k-1 cells of the pass order have been written.
TEST(WipeClear, WritesEveryCellOnceInThePassOrder)
{
    ConsoleRig rig;
    consoletest::WatchingClock clock;
    consoletest::ConsoleOn on(rig, &clock, nullptr);
    Fill(on.con, 'X', 0x07);
    constexpr std::uint8_t Attr = 0xB0;

    std::vector<int> order;
    for (int start : {0, 7, 1, 6, 2, 5, 3, 4}) {
        for (int cell = start; cell < platform::ScreenCells; cell += 8) {
            order.push_back(cell);
        }
    }
    ASSERT_EQ(order.size(), 2000u);

    // At each wait, the one cell written since the last wait must be the next one of the
    // order and the only blank on the screen; it is then marked so that a second write of
    // any cell would show as a blank again.
    auto& cells = on.con.machine.video.cells;
    int failures = 0;
    clock.onWait = [&](std::uint32_t periods) {
        const int written = clock.waits - 1;
        int blanks = 0;
        for (const auto& cell : cells) {
            blanks += cell == platform::Cell{' ', Attr};
        }
        const bool ok = periods == 4 && blanks == (written == 0 ? 0 : 1) &&
                        (written == 0 || cells[std::size_t(order[std::size_t(written - 1)])] ==
                                             platform::Cell{' ', Attr});
        if (!ok && ++failures < 5) {
            ADD_FAILURE() << "at wait " << clock.waits << ": " << blanks << " blanks";
        }
        if (written > 0) {
            cells[std::size_t(order[std::size_t(written - 1)])].ch = 'W';
        }
    };

    console::WipeClear(on.con, Attr);

    EXPECT_EQ(failures, 0);
    EXPECT_EQ(clock.waits, 2000);
    EXPECT_EQ(clock.retraces, 8000u);
    for (int i = 0; i < platform::ScreenCells; ++i) {
        const char expected = i == order.back() ? ' ' : 'W';
        ASSERT_EQ(char(cells[std::size_t(i)].ch), expected) << "cell " << i;
    }
}

TEST(WipeClear, LeavesEveryCellBlankInTheAttribute)
{
    ConsoleRig rig;
    Fill(rig.con(), 'X', 0x07);
    console::WipeClear(rig.con(), 0xB0);
    for (const auto& cell : rig.machine->video.cells) {
        ASSERT_EQ(cell, (platform::Cell{' ', 0xB0}));
    }
    EXPECT_EQ(rig.clock.retraces, 8000u);
}

TEST(Cursor, OmittedPartsStayAndClearScreenHomesIt)
{
    ConsoleRig rig;
    auto& con = rig.con();
    const auto& cursor = con.machine.video.cursor;
    console::SetCursor(con, 1, 1, false, 6, 7);
    console::SetCursor(con, 5, 10);
    EXPECT_EQ(cursor, (platform::CursorState{5, 10, false, 6, 7}));
    console::SetCursor(con, 5, 10, true, 0, 7);
    console::HideCursor(con);
    EXPECT_EQ(cursor, (platform::CursorState{5, 10, false, 0, 7}));

    Fill(con, 'X', 0x4E);
    console::ClearScreen(con);
    EXPECT_EQ(cursor.row, 1);
    EXPECT_EQ(cursor.column, 1);
    for (const auto& cell : con.machine.video.cells) {
        ASSERT_EQ(cell, (platform::Cell{' ', 0x07}));
    }
}

} // namespace
