// The bytes that bring a terminal from what it shows to the program's cells.
//
// The encoder keeps a model of the terminal: the cells it shows (or that a cell is not known,
// after a clear or a scroll), where its cursor is (not known after a write into its last
// column, where terminals differ on the pending wrap, or after a scroll region was set), and
// its current colours and styles. A frame sends only the cells that differ, each run reached
// by the cheapest cursor move the terminal's description offers (a column or row address, a
// few backspaces, a line feed, or rewriting the cells in between when that is shorter), and
// leaves the colours as the last cell needed them: a character typed into a field costs the
// character. Cells are always written, never erased: terminals differ in the colours an
// erase leaves (the foreground of an erased cell is the terminal's own on some), and a
// cell must show exactly its colours whatever came before.
//
// Where a block of cells moved up or down one row (a list that scrolls), the encoder also
// tries moving it on the terminal: a scroll region across the whole width, or, on a terminal
// that confirmed left and right margins (xterm's DECSLRM, which only an answer to a query
// proves: several terminals that take the name xterm lack it), a region of those columns
// alone. Each way is encoded in full and the shortest one sent; a scrolled-in row counts as
// unknown, so what the terminal shows is right whichever way was taken.
#pragma once

#include "platform/terminal/cell_look.h"
#include "platform/video.h"

#include <array>
#include <bitset>
#include <optional>
#include <string>

namespace platform::terminal {

// What a terminal's description offers. Parameterised strings are in terminfo's form (given
// to tiparm); an empty string is a capability the terminal lacks.
struct TerminalStrings {
    std::string clear, sgr0, bold, blink, reverse, underline;
    std::string setForeground, setBackground;
    std::string cursorAddress, columnAddress, rowAddress;
    std::string left1, right1, left, right, down1, carriageReturn;
    std::string scrollRegion, scrollForward, scrollReverse, scrollForwardN, scrollReverseN;
    std::string autoMarginsOff, autoMarginsOn;
    std::string hideCursor, normalCursor, visibleCursor, cursorShape, cursorShapeReset;
    bool autoMargins = false;
    bool eatsNewline = false;     // writing the last column leaves the cursor there (xenl)
    bool movesInStandout = false; // cursor moves keep the styles (msgr)

    // The strings of the terminal description set up last (setupterm), padding removed.
    static TerminalStrings FromTerminfo();
    // The strings of a terminal type's description, read on their own; nothing when the type
    // is unknown. The description set up before stays the current one.
    static std::optional<TerminalStrings> OfType(const char* term);
};

class ScreenEncoder {
public:
    // `glyphs` holds the bytes that show each code page 437 byte (UTF-8 or plain ASCII).
    ScreenEncoder(TerminalStrings strings, ColourLevel level,
                  const std::array<std::string, 256>& glyphs);

    // The terminal's size in cells; the program's screen takes its top left 80 x 25.
    void SetSize(int widthCells, int heightCells);
    // Whether the terminal answered that it has left and right margins.
    void SetMarginsConfirmed(bool confirmed) { margins_ = confirmed; }
    bool MarginsConfirmed() const { return margins_; }
    // Forgets what the terminal shows: the next frame clears it and draws every cell.
    void Invalidate() { valid_ = false; }
    // The bytes of one frame; afterwards the model holds what the terminal shows.
    std::string Frame(const VideoState& video);
    // The bytes that hand the terminal back: styles off, the cursor shown in the terminal's
    // own shape (when the program changed it).
    std::string Leave() const;

    // The model of what the terminal shows, for tests: whether the cell is known to show.
    bool Shows(int index, const Cell& cell) const;

private:
    struct Model {
        CellArray cells{};
        std::bitset<ScreenCells> known;
        int row = 0, column = 0; // 0-based; meaningful only when cursorKnown
        bool cursorKnown = false;
        std::optional<CellLook> look; // the terminal's current styles; nullopt: not known
    };
    struct Rect {
        int top, left, bottom, right; // 0-based, inclusive: the region that scrolls
        bool up;                      // content moves up one row
    };

    std::string Cells(Model& m, const VideoState& video) const;
    std::string MoveTo(const Model& m, const VideoState& video, int row, int column) const;
    std::string RowMove(const Model& m, const VideoState& video, int row, int from, int to) const;
    std::string Rewrite(const Model& m, const VideoState& video, int row, int from, int to) const;
    std::string Styles(Model& m, const CellLook& look) const;
    std::string Scroll(Model& m, const Rect& r) const;
    void FindScrolls(const Model& m, const VideoState& video, Rect* found, int& count) const;
    // Adds `rect` to the scrolls found unless it is there already; when all `maxFound` are
    // taken, it replaces the one of least gain if its own gain is greater.
    static void KeepScroll(Rect* found, int* gains, int maxFound, int& count, const Rect& rect,
                           int gain);
    CellLook LookAt(const VideoState& video, int index) const;
    bool LastColumn(int column) const { return column == columns_ - 1; }

    TerminalStrings s_;
    ColourLevel level_;
    std::array<std::string, 256> glyphs_;
    CellLook resetLook_{};
    int columns_ = ScreenColumns;
    int rows_ = ScreenRows;
    bool margins_ = false;
    bool valid_ = false;
    bool blinking_ = false;
    Model model_;
    int cursorMode_ = -1; // 0 hidden, 1 normal, 2 very visible; -1 not known
    int shapeSent_ = -1;  // the cursor shape last sent; -1 none
};

} // namespace platform::terminal
