/*
 * Draws framed pop-up boxes, with optional title, shadow and growing effect, and builds message
 * boxes on top of them. MessageBox fills a PopupFrame and passes it to PopupBox, which calls
 * DrawBox once or once for each growth step; the text lines are then printed over the finished
 * box. Rectangles give the interior, so the frame lies one cell outside them and the shadow beyond
 * that. Both public functions empty the texts passed to them, so a caller must fill these in again
 * before the next box.
 */
#include "console/boxes.h"

#include "console/keys.h"
#include "console/screen_writer.h"
#include "console/timing.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

namespace {

// Printed from column 12, its 56 characters end at column 67, inside the normal message box's
// interior of 10 to 70.
constexpr std::string_view PressAnyKey = "               Press Any Key To Continue                ";
static_assert(PressAnyKey.size() == 56);

constexpr std::uint8_t ShadowDarkGrey = 0x08; // dark grey on black
constexpr std::uint8_t ShadowBlack = 0x00;
constexpr char ShadeCharacter = char(176);

// Code page 437 characters of one frame style: the top corners and horizontal, the
// vertical, the bottom corners and horizontal.
struct FrameChars {
    char topLeft, topHorizontal, topRight;
    char side;
    char bottomLeft, bottomHorizontal, bottomRight;
};

// Indexed by the frame style: 0 blank, 1 single lines, 2 double lines, 3 double sides with single
// horizontals, 4 single sides with double horizontals.
constexpr FrameChars Frames[5] = {
    {' ', ' ', ' ', ' ', ' ', ' ', ' '},
    {char(218), char(196), char(191), char(179), char(192), char(196), char(217)},
    {char(201), char(205), char(187), char(186), char(200), char(205), char(188)},
    {char(214), char(196), char(183), char(186), char(211), char(196), char(189)},
    {char(213), char(205), char(184), char(179), char(212), char(205), char(190)},
};

// Inclusive interior bounds. The comparison lets the growing loop see when it has arrived or has
// stopped moving.
struct Rect {
    int top, left, bottom, right;
    friend bool operator==(const Rect&, const Rect&) = default;
};

bool OnScreen(int row, int column)
{
    return row >= 1 && row <= platform::ScreenRows && column >= 1 &&
           column <= platform::ScreenColumns;
}

// Writes the text along one row, dropping every cell that falls outside the screen (no
// wrap to the next row, unlike PrintAttrAt).
void PutClipped(Console& con, std::string_view text, int row, int column, std::uint8_t attribute)
{
    if (row < 1 || row > platform::ScreenRows) {
        return;
    }
    // The start column may be zero or negative: a left shadow for a box with left 2 starts at
    // column -1, and its two cells are both dropped.
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int c = column + int(k);
        if (OnScreen(row, c)) {
            PrintAttrAt(con, text.substr(k, 1), row, c, attribute);
        }
    }
}

// The width is that of the interior and the two ends are added to it, so 61 gives 63 characters. A
// negative width counts as 0, which leaves two characters for front and back to write to.
std::string FrameLine(char first, char middle, char last, int width)
{
    std::string line(std::size_t(std::max(width, 0) + 2), middle);
    line.front() = first;
    line.back() = last;
    return line;
}

// For an interior of rows 10 to 20 and columns 10 to 70, a positive shadow, -1 and -2 cover
// columns 7 and 8 on rows 10 to 21 and columns 7 to 69 on row 22. With -3 or less the shadow falls
// to the right instead, on columns 72 and 73 of rows 10 to 22 and columns 11 to 72 of row 22. Only
// the positive kind writes shade characters; the others paint attributes.
void DrawShadow(Console& con, const Rect& r, int shadow)
{
    if (shadow > 0) {
        const std::uint8_t attribute = std::uint8_t(shadow);
        const std::string pair(2, ShadeCharacter);
        for (int row = r.top; row <= r.bottom + 1; ++row) {
            PutClipped(con, pair, row, r.left - 3, attribute);
        }
        const int width = r.right - r.left + 1;
        PutClipped(con, std::string(std::size_t(std::max(width, 0) + 2), ShadeCharacter),
                   r.bottom + 2, r.left - 3, attribute);
    } else if (shadow == -1 || shadow == -2) {
        const std::uint8_t attribute = shadow == -1 ? ShadowBlack : ShadowDarkGrey;
        PaintAttribute(con, r.top, r.left - 3, r.bottom + 1, r.left - 2, attribute);
        PaintAttribute(con, r.bottom + 2, r.left - 3, r.bottom + 2, r.right - 1, attribute);
    } else if (shadow <= -3) {
        PaintAttribute(con, r.top, r.right + 2, r.bottom + 2, r.right + 3, ShadowDarkGrey);
        PaintAttribute(con, r.bottom + 2, r.left + 1, r.bottom + 2, r.right + 2, ShadowDarkGrey);
    }
}

void DrawBox(Console& con, const Rect& r, const PopupFrame& frame, int style)
{
    const int width = r.right - r.left + 1;
    const FrameChars& f = Frames[style];
    const std::uint8_t frameAttr = MakeAttribute(frame.foreground, frame.background);

    std::string top = FrameLine(f.topLeft, f.topHorizontal, f.topRight, width);
    const std::string side = FrameLine(f.side, ' ', f.side, width);
    const std::string bottom = FrameLine(f.bottomLeft, f.bottomHorizontal, f.bottomRight, width);

    // Room is kept for both corners, both brackets and at least one line character: an interior 61
    // wide takes a title of up to 58. A longer title is left out, not cut, and a growing box shows
    // its title only once it is wide enough.
    const bool titlePlaced = !frame.title.empty() && int(frame.title.size()) <= (width + 2) - 5;
    if (titlePlaced) {
        // Replaces as many characters as it puts in, so the top line keeps its length.
        top.replace(1, frame.title.size() + 2, "[" + frame.title + "]");
    }

    PutClipped(con, top, r.top - 1, r.left - 1, frameAttr);
    // The title is written a second time over the frame-coloured one. The top line starts at left
    // - 1 and the bracket stands at left, so the title itself begins at left + 1.
    if (titlePlaced && frame.titleColour != -1) {
        const std::uint8_t titleAttr = frame.titleColour < 32
                                           ? MakeAttribute(frame.titleColour, frame.background)
                                           : std::uint8_t(frame.titleColour);
        PutClipped(con, frame.title, r.top - 1, r.left + 1, titleAttr);
    }
    // The side line has blanks between its ends, so drawing the sides also clears the interior.
    for (int row = r.top; row <= r.bottom; ++row) {
        PutClipped(con, side, row, r.left - 1, frameAttr);
    }
    PutClipped(con, bottom, r.bottom + 1, r.left - 1, frameAttr);

    if (frame.shadow != 0) {
        DrawShadow(con, r, frame.shadow);
    }
}

} // namespace

void PopupBox(Console& con, PopupFrame& frame)
{
    HideCursor(con);
    const int style = frame.style >= 0 && frame.style <= 4 ? frame.style : 0;
    const Rect target{frame.top, frame.left, frame.bottom, frame.right};

    if (frame.openingDelay == 0) {
        DrawBox(con, target, frame, style);
    } else {
        // Grow from the centre: 3 columns and 1 row on each side per step.
        const int halfWidth = (target.right - target.left + 1) / 2;
        // An interior of columns 10 to 70 and rows 10 to 20 starts as the single cell at column
        // 40, row 15. An even size starts with its edges crossed by one, which the first step puts
        // right.
        const int halfHeight = (target.bottom - target.top + 1) / 2;
        Rect current{target.top + halfHeight, target.left + halfWidth, target.bottom - halfHeight,
                     target.right - halfWidth};
        for (;;) {
            const Rect before = current;
            if (target.left < current.left) {
                // Steps of three can overshoot, so the columns are clamped to the target; the rows
                // move by one and need no clamp.
                current.left = std::max(current.left - 3, target.left);
            }
            if (current.right < target.right) {
                current.right = std::min(current.right + 3, target.right);
            }
            if (target.top < current.top) {
                current.top -= 1;
            }
            if (current.bottom < target.bottom) {
                current.bottom += 1;
            }
            if (current == before && current != target) {
                // An inverted rectangle never grows into the target: draw it once.
                DrawBox(con, target, frame, style);
                break;
            }
            DrawBox(con, current, frame, style);
            // A negative delay still draws every growth step, but without a pause between them.
            if (frame.openingDelay > 0) {
                RetraceDelay(con, std::uint32_t(frame.openingDelay));
            }
            if (current == target) {
                break;
            }
        }
    }

    // Position, style and colours stay as they were, so the same frame can be passed again and is
    // then drawn at once, without title or shadow.
    frame.title.clear();
    frame.openingDelay = 0;
    frame.shadow = 0;
}

void MessageBox(Console& con, MessageText& text, int row, MessageMode mode)
{
    const bool lightCyan =
        mode == MessageMode::NoWaitLightCyan || mode == MessageMode::WaitForKeyLightCyan;
    const int background = con.C(lightCyan ? Colour::LightCyan : Colour::LightBlue);
    const int foreground = con.C(Colour::BrightWhite);

    PopupFrame box;
    // The tall panel has 22 interior rows of 34 columns, the normal box 11 rows of 61.
    if (con.messagePanelAtLeft) {
        box.top = row;
        box.left = 2;
        box.bottom = row + 21;
        box.right = 35;
    } else {
        box.top = row;
        box.left = 10;
        box.bottom = row + 10;
        box.right = 70;
    }
    box.style = 1;
    box.foreground = foreground;
    box.background = background;
    box.openingDelay = 0;
    box.shadow = -3;
    box.titleColour = con.C(Colour::Yellow);
    box.title = std::move(text.title);
    // A moved-from string is not guaranteed to be empty, and callers rely on an empty title.
    text.title.clear();
    PopupBox(con, box);

    for (int i = 1; i <= 9; ++i) {
        const std::string& line = text.line[std::size_t(i)];
        // Centred on column 40, the middle of the normal box: a line of 9 characters starts at
        // column 36 and ends at 44.
        PrintAt(con, line, row + i, 40 - int(line.size()) / 2, foreground, background);
    }

    if (mode == MessageMode::WaitForKey || mode == MessageMode::WaitForKeyLightCyan) {
        // Uses the normal box's last interior row, just below the ninth text line.
        PrintAt(con, PressAnyKey, row + 10, 12, foreground, background);
        WaitAnyKey(con);
    }

    // Emptied only after any wait for a key, so that a reused MessageText carries no old lines
    // into the next box.
    for (auto& line : text.line) {
        line.clear();
    }
}

} // namespace console
