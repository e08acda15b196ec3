// The text display as the program sees it: 2000 cells of code page 437 character and PC
// attribute byte, a cursor, and the blink/bright-background switch. The toolkit writes
// these cells directly; a Display backend shows them on the host when the program waits.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;
constexpr int ScreenCells = ScreenRows * ScreenColumns;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

using CellArray = std::array<Cell, ScreenCells>;

struct CursorState {
    int row = 1;    // 1..25
    int column = 1; // 1..80
    bool visible = true;
    int firstScan = 6; // scan lines of the character cell, 0 at the top
    int lastScan = 7;
    friend bool operator==(const CursorState&, const CursorState&) = default;
};

struct VideoState {
    CellArray cells{};
    CursorState cursor{};
    bool blinking = true; // attribute bit 7: blink (true) or bright background (false)
};

} // namespace platform
