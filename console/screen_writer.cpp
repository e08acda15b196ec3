/*
 * Writes characters and attributes straight into the machine's cell array and keeps the cursor's
 * state beside it. Rows and columns count from 1 and are turned into one index, row after row.
 * Text is clipped at both ends of the array, painting clamps its rectangle, and scrolling does
 * nothing for a rectangle that is not wholly on the screen. A saved screen is a copy of the cells
 * only; cursor and blinking are not part of it.
 */
#include "console/screen_writer.h"

#include "console/timing.h"

#include <algorithm>
#include <string>

namespace console {

namespace {

int CellIndex(int row, int column)
{
    return (row - 1) * platform::ScreenColumns + (column - 1);
}

bool InRectangle(int top, int left, int bottom, int right)
{
    return top >= 1 && left >= 1 && bottom <= platform::ScreenRows &&
           right <= platform::ScreenColumns && top <= bottom && left <= right;
}

} // namespace

std::uint8_t MakeAttribute(int foreground, int background)
{
    // The foreground's bit 16 moves to bit 7: foreground 20 on background 3 gives 0x30 | 0x80 | 4
    // = 0xB4. A background of 8 or more sets that same bit.
    return std::uint8_t(((background & 15) << 4) | ((foreground & 16) << 3) | (foreground & 15));
}

void PrintAttrAt(Console& con, std::string_view text, int row, int column, std::uint8_t attribute)
{
    auto& cells = con.machine.video.cells;
    int index = CellIndex(row, column);
    for (char ch : text) {
        if (index >= platform::ScreenCells) {
            break;
        }
        // A start before the first cell is allowed: those characters are skipped but still
        // counted, so the rest land in their places.
        if (index >= 0) {
            cells[std::size_t(index)] = platform::Cell{std::uint8_t(ch), attribute};
        }
        ++index;
    }
}

void PrintAt(Console& con, std::string_view text, int row, int column, int foreground,
             int background)
{
    PrintAttrAt(con, text, row, column, MakeAttribute(foreground, background));
}

void PrintWhiteField(Console& con, int width, int row, int column)
{
    const int white = con.C(Colour::BrightWhite);
    PrintAt(con, std::string(std::size_t(width), ' '), row, column, white, white);
}

void PaintAttribute(Console& con, int top, int left, int bottom, int right, std::uint8_t attribute)
{
    // After clamping, a rectangle wholly off the screen has top > bottom or left > right, and the
    // loops do not run.
    top = std::max(top, 1);
    left = std::max(left, 1);
    bottom = std::min(bottom, platform::ScreenRows);
    right = std::min(right, platform::ScreenColumns);
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            con.machine.video.cells[std::size_t(CellIndex(r, c))].attr = attribute;
        }
    }
}

namespace {

void Scroll(Console& con, int top, int left, int bottom, int right, int lines, bool up)
{
    if (!InRectangle(top, left, bottom, right)) {
        return;
    }
    auto& cells = con.machine.video.cells;
    // Read before any row moves, because the top-left cell may be overwritten.
    const platform::Cell blank{' ', cells[std::size_t(CellIndex(top, left))].attr};
    const int rows = bottom - top + 1;
    // With lines equal to rows, neither copy loop runs and the blanking loop covers the whole
    // rectangle.
    if (lines <= 0 || lines >= rows) {
        lines = rows;
    }
    auto copyRow = [&](int from, int to) {
        for (int c = left; c <= right; ++c) {
            cells[std::size_t(CellIndex(to, c))] = cells[std::size_t(CellIndex(from, c))];
        }
    };
    auto blankRow = [&](int r) {
        for (int c = left; c <= right; ++c) {
            cells[std::size_t(CellIndex(r, c))] = blank;
        }
    };
    if (up) {
        // Going downwards reads each row before it is overwritten: for rows 5..8 by 1, 6 goes to
        // 5, 7 to 6, 8 to 7, then 8 is blanked.
        for (int r = top; r + lines <= bottom; ++r) {
            copyRow(r + lines, r);
        }
        for (int r = bottom - lines + 1; r <= bottom; ++r) {
            blankRow(r);
        }
    } else {
        // Going upwards, for the same reason; the other order would repeat the top rows down the
        // rectangle.
        for (int r = bottom; r - lines >= top; --r) {
            copyRow(r - lines, r);
        }
        for (int r = top; r < top + lines; ++r) {
            blankRow(r);
        }
    }
}

} // namespace

void ScrollUp(Console& con, int top, int left, int bottom, int right, int lines)
{
    Scroll(con, top, left, bottom, right, lines, true);
}

void ScrollDown(Console& con, int top, int left, int bottom, int right, int lines)
{
    Scroll(con, top, left, bottom, right, lines, false);
}

void SaveScreen(Console& con, ScreenSlot slot)
{
    con.slots[std::size_t(slot)] = con.machine.video.cells;
}

void RestoreScreen(Console& con, ScreenSlot slot)
{
    con.machine.video.cells = con.slots[std::size_t(slot)];
}

void WipeClear(Console& con, std::uint8_t attribute)
{
    static constexpr int Starts[8] = {0, 7, 1, 6, 2, 5, 3, 4};
    // The starts are 0 to 7, once each, so the passes together reach every cell exactly once.
    for (int start : Starts) {
        for (int cell = start; cell < platform::ScreenCells; cell += 8) {
            RetraceDelay(con, 4);
            con.machine.video.cells[std::size_t(cell)] = platform::Cell{' ', attribute};
        }
    }
}

void ClearScreen(Console& con)
{
    con.machine.video.cells.fill(platform::Cell{' ', 0x07});
    SetCursor(con, 1, 1);
}

void SetBlinking(Console& con, bool on)
{
    con.machine.video.blinking = on;
}

bool IsColourDisplay(const Console& con)
{
    return !con.machine.display.IsMonochrome();
}

void SetCursor(Console& con, int row, int column, std::optional<bool> visible,
               std::optional<int> firstScan, std::optional<int> lastScan)
{
    auto& cursor = con.machine.video.cursor;
    cursor.row = std::clamp(row, 1, platform::ScreenRows);
    cursor.column = std::clamp(column, 1, platform::ScreenColumns);
    if (visible) {
        cursor.visible = *visible;
    }
    if (firstScan) {
        cursor.firstScan = *firstScan;
    }
    if (lastScan) {
        cursor.lastScan = *lastScan;
    }
}

void HideCursor(Console& con)
{
    con.machine.video.cursor.visible = false;
}

// Has no range check, unlike the writing routines: row and column must be on the screen.
platform::Cell CellAt(const Console& con, int row, int column)
{
    return con.machine.video.cells[std::size_t(CellIndex(row, column))];
}

} // namespace console
