// Direct text-screen output: every write names its row, column and colours, and goes
// straight into the cells of the video memory. Rows 1..25 and columns 1..80.
#pragma once

#include "console/console.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

// ((b & 15) << 4) | ((f & 16) << 3) | (f & 15)
std::uint8_t MakeAttribute(int foreground, int background);

// Writes the text into consecutive cells from (row, column); text past column 80 goes on at
// column 1 of the next row, and whatever would fall beyond the last cell is dropped.
void PrintAt(Console& con, std::string_view text, int row, int column, int foreground,
             int background);
void PrintAttrAt(Console& con, std::string_view text, int row, int column, std::uint8_t attribute);
// `width` blanks in bright white on bright white from (row, column): the empty field a prompt
// is typed into.
void PrintWhiteField(Console& con, int width, int row, int column);
void PaintAttribute(Console& con, int top, int left, int bottom, int right, std::uint8_t attribute);

// Moves the rectangle's contents by `lines`; the freed lines become blanks in the attribute
// the top-left cell had. 0 lines, or at least as many as the rectangle has rows, blank it.
void ScrollUp(Console& con, int top, int left, int bottom, int right, int lines);
void ScrollDown(Console& con, int top, int left, int bottom, int right, int lines);

void SaveScreen(Console& con, ScreenSlot slot);
void RestoreScreen(Console& con, ScreenSlot slot);

// Blanks the screen in eight interleaved passes, waiting four retrace periods per cell.
void WipeClear(Console& con, std::uint8_t attribute);
// Blanks the screen white on black and puts the cursor at row 1, column 1.
void ClearScreen(Console& con);
void SetBlinking(Console& con, bool on);
bool IsColourDisplay(const Console& con);

// Moves the cursor; the optional parts change visibility and shape.
void SetCursor(Console& con, int row, int column, std::optional<bool> visible = std::nullopt,
               std::optional<int> firstScan = std::nullopt,
               std::optional<int> lastScan = std::nullopt);
void HideCursor(Console& con);

// Reads back one cell (for drawing code that recolours, and for tests).
platform::Cell CellAt(const Console& con, int row, int column);

} // namespace console
