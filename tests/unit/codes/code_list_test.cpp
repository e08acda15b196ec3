// The code list window in the panel: moving the highlight, the window's rows and the
// position text.
#include "codes_fixture.h"
#include "views/code_list.h"

#include <gtest/gtest.h>

namespace {

using codestest::BlackOnCyan;
using codestest::BlackOnWhite;
using codestest::Down;
using codestest::Left;
using codestest::NumberedCodes;
using codestest::PgDn;
using codestest::PgUp;
using codestest::Screen;
using codestest::Up;
using codestest::WhiteOnBlue;

// The entry that NumberedCodes is expected to hold at place k. The number is padded to two digits,
// so 3 gives "Code 03" with code "A03", and text order agrees with number order for the counts
// used here.
std::string EntryOf(int k)
{
    const std::string n = (k < 10 ? "0" : "") + std::to_string(k);
    return records::FormatCodeEntry("Code " + n, "A" + n);
}

// What the window shows after the moves, while the panel still has the keyboard.
struct Shown {
    int index = 0;
    int row = 0;
    std::vector<std::string> rows; // rows 10..21 from column 43
    std::uint8_t barAttribute = 0;
};

// Queues the moves, a look at the window and the Left that ends the panel, then runs it. Nothing
// is played before RunFromList, so the lambda fills `shown` during that call. The look has to come
// before Left, because leaving the panel takes the highlight away.
Shown MoveAndLook(Screen& s, const std::vector<std::string>& keys)
{
    Shown shown;
    s.rig.keys.Type(keys);
    s.rig.keys.Check([&] {
        shown.index = s.p.shell.codes.currentIndex;
        shown.row = s.p.shell.codes.barRow;
        for (int row = 10; row <= 21; ++row) {
            shown.rows.push_back(s.WindowRow(row));
        }
        shown.barAttribute = s.rig.Attr(shown.row, 43);
    });
    s.rig.keys.Type({Left});
    s.RunFromList();
    return shown;
}

// The rows of a window whose first entry is `top`, blank past `count`.
std::vector<std::string> WindowFrom(int top, int count)
{
    std::vector<std::string> rows;
    // The window has twelve rows, 10 to 21. With top 25 and count 25 this gives one entry and
    // eleven blank rows.
    for (int k = top; k < top + 12; ++k) {
        rows.push_back(k <= count ? EntryOf(k) : std::string(37, ' '));
    }
    return rows;
}

TEST(CodeListMoves, TheHighlightAndTheWindow)
{
    struct Case {
        const char* what;
        int count;
        int index, row; // where the highlight starts
        std::vector<std::string> keys;
        int endIndex, endRow;
        int top; // the window's first entry afterwards
    };
    // The window's first entry follows from the highlight: top = index - (row - 10). Entry 12 at
    // row 21 means top 1; PgDn makes it entry 22 at row 21, so top 11. From entry 16 of 25, ten on
    // would be 26, and nothing moves. Entry 15 at row 16 has top 9, too near the start to go back
    // ten, so PgUp lands on entry 1. A blank slot past the end may hold the highlight, and one
    // move brings it back to the last entry.
    const Case cases[] = {
        {"Up at entry 1 keeps entry 1 at row 10", 3, 1, 10, {Up}, 1, 10, 1},
        {"Down at the last entry keeps it", 3, 3, 12, {Down}, 3, 12, 1},
        {"Down moves one row", 3, 1, 10, {Down, Down}, 3, 12, 1},
        {"Down at row 21 scrolls", 15, 12, 21, {Down}, 13, 21, 2},
        {"Down at row 21 on the last entry stays", 15, 15, 21, {Down}, 15, 21, 4},
        {"Up at row 10 scrolls", 15, 5, 10, {Up}, 4, 10, 4},
        {"Up from a blank slot past the end", 3, 4, 13, {Up}, 3, 12, 1},
        {"Down from a blank slot past the end at row 21", 12, 13, 21, {Down}, 12, 21, 1},
        {"PgDn near the end draws blank rows past the last entry", 25, 15, 10, {PgDn}, 25, 10, 25},
        {"PgDn keeps the row", 25, 12, 21, {PgDn}, 22, 21, 11},
        {"PgDn does nothing when ten on is past the end", 25, 16, 10, {PgDn}, 16, 10, 16},
        {"PgUp from a window below 11 goes to entry 1 at row 10", 25, 15, 16, {PgUp}, 1, 10, 1},
        {"PgUp by ten, the row kept", 25, 25, 12, {PgUp}, 15, 12, 13},
        {"PgUp does nothing when ten back is before entry 1", 25, 10, 19, {PgUp}, 10, 19, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto list = NumberedCodes(c.count);
        Screen s(&list);
        s.Place(c.index, c.row);
        const Shown shown = MoveAndLook(s, c.keys);
        EXPECT_EQ(shown.index, c.endIndex);
        EXPECT_EQ(shown.row, c.row == c.endRow ? c.row : c.endRow);
        EXPECT_EQ(shown.rows, WindowFrom(c.top, c.count));
        EXPECT_EQ(shown.barAttribute, BlackOnWhite) << "the current entry is highlighted";
        EXPECT_EQ(s.p.shell.codes.topIndex, c.top);
        // Twelve rows make the bottom index top + 11, even where that lies past the last entry.
        EXPECT_EQ(s.p.shell.codes.bottomIndex, c.top + 11);
        EXPECT_EQ(s.rig.Attr(shown.row, 43), WhiteOnBlue) << "no highlight once the panel ends";
    }
}

TEST(CodeListMoves, TheEntryLeftIsDrawnPlainAgain)
{
    const auto list = NumberedCodes(5);
    Screen s(&list);
    s.Place(2, 11);
    // The highlight goes from 2 to 3, 4 and back to 3, so rows 11, 12 and 13 have each carried it.
    // With the panel ended, row 12, the current one, must be plain as well.
    MoveAndLook(s, {Down, Down, Up});
    EXPECT_EQ(s.p.shell.codes.currentIndex, 3);
    for (int row = 10; row <= 14; ++row) {
        EXPECT_EQ(s.rig.Attr(row, 43), WhiteOnBlue) << row;
        EXPECT_EQ(s.WindowRow(row), EntryOf(row - 9));
    }
}

TEST(CodeListPosition, RowNineFromColumnSeventyShowsTheEntryAndTheCount)
{
    struct Case {
        int count;
        int index, row;
        std::vector<std::string> keys;
        std::string text; // nine cells from column 70
    };
    // The text starts with a blank and is padded to nine cells; " 40 / 40 " fills them exactly. In
    // the second case 10 becomes 9, one digit shorter. An empty list still has the highlight at
    // index 1, hence "1 / 0".
    const Case cases[] = {
        {12, 3, 12, {}, " 3 / 12  "},
        {12, 10, 19, {Up}, " 9 / 12  "}, // the nine blanks clear the longer text before
        {40, 40, 21, {}, " 40 / 40 "},
        {0, 1, 10, {}, " 1 / 0   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto list = NumberedCodes(c.count);
        Screen s(&list);
        if (c.count == 0) {
            s.m.codeCount = 0;
        }
        s.Place(c.index, c.row);
        std::string shown;
        std::uint8_t attribute = 0;
        s.rig.keys.Type(c.keys);
        // The look is queued after the moves and before Left, so it reads the position as the
        // panel last drew it.
        s.rig.keys.Check([&] {
            shown = s.rig.Text(9, 70, 9);
            attribute = s.rig.Attr(9, 70);
        });
        s.rig.keys.Type({Left});
        s.RunFromList();
        EXPECT_EQ(shown, c.text);
        EXPECT_EQ(attribute, BlackOnCyan);
    }
}

} // namespace
