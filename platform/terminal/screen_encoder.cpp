/*
 * Turns a video image of character cells into the shortest terminal output found that makes the
 * screen show it. Terminfo strings are read once into TerminalStrings, and the encoder keeps a
 * model of what the terminal shows: its cells, cursor and styles. Frame compares the new image
 * with that model, tries plain rewriting and a few one-line scrolls on copies of it, and keeps the
 * cheapest result with its matching model. Every helper that returns bytes relies on the model it
 * is given being true, so the text must reach the terminal complete and in order. SetSize drops
 * the model, and the next Frame then clears the screen and starts anew.
 */
#include "platform/terminal/screen_encoder.h"

#include <algorithm>
#include <cstring>
#include <term.h>
#include <vector>

namespace platform::terminal {

namespace {

// A terminfo string without its padding marks ($<5>).
std::string WithoutPadding(const char* text)
{
    // Padding marks mean something only to tputs; in text written straight to the terminal they
    // would appear on the screen. A null text gives an empty string, which also covers a failed
    // tiparm.
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            // The jump lands on the '>' and the loop's own step passes it, so "A$<5>B" becomes
            // "AB". A "$<" with no '>' after it is kept as ordinary text.
            if (const char* end = std::strchr(p, '>')) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

// An empty result means the terminal cannot do this, and the encoder tests for that throughout.
// tigetstr reports it in two ways: null for an absent capability and -1 for a name that is no
// string capability.
std::string Capability(const char* name)
{
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
        return {};
    }
    return WithoutPadding(value);
}

// tigetflag gives -1 for a name that is no boolean capability, so only a positive value counts as
// set.
bool Flag(const char* name)
{
    return tigetflag(const_cast<char*>(name)) > 0;
}

// A missing capability stays empty instead of being expanded, so callers can offer the result as
// one way among several and drop it when empty. The text is copied out at once, because tiparm
// reuses its buffer on the next call.
std::string Format(const std::string& capability, int a)
{
    return capability.empty() ? std::string() : WithoutPadding(tiparm(capability.c_str(), a));
}

std::string Format(const std::string& capability, int a, int b)
{
    return capability.empty() ? std::string() : WithoutPadding(tiparm(capability.c_str(), a, b));
}

// The parameters of a plain SGR control (ESC [ params m); false for any other string.
bool SgrParameters(const std::string& control, std::string& params)
{
    // The shortest control accepted is ESC [ m, three bytes, which gives empty parameters. ESC [ 1
    // m gives "1".
    if (control.size() < 3 || control.compare(0, 2, "\x1b[") != 0 || control.back() != 'm') {
        return false;
    }
    params = control.substr(2, control.size() - 3);
    // Only digits and semicolons can be joined with other parameters; a private marker such as '?'
    // makes the control unfit for merging. params is already filled when the answer is false, so
    // callers must look at the result first.
    return std::all_of(params.begin(), params.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

// Whether sgr0 is a plain SGR reset, perhaps with a character set choice before or after it
// (ESC ( B, SI): such a reset can be merged with the controls that follow it as "0;...".
// The character set part is sent with the first reset of a frame that clears the screen.
bool PlainReset(std::string control)
{
    // The parameter is a copy, so the character set parts can be cut off for the comparison: ESC (
    // B ESC [ m is left as ESC [ m and passes.
    if (control.compare(0, 3, "\x1b(B") == 0) {
        control.erase(0, 3);
    }
    if (!control.empty() && control.back() == '\x0f') {
        control.pop_back();
    }
    return control == "\x1b[m" || control == "\x1b[0m";
}

// Colours are left out on purpose: this decides whether the cursor may move without a reset first,
// and that concerns the styles alone.
bool HasStyles(const CellLook& look)
{
    return look.bold || look.blink || look.reverse || look.underline;
}

} // namespace

// Reads from the terminal that is current in the terminfo library, so setupterm must have
// succeeded before. Strings the terminal lacks come out empty.
TerminalStrings TerminalStrings::FromTerminfo()
{
    TerminalStrings s;
    s.clear = Capability("clear");
    s.sgr0 = Capability("sgr0");
    s.bold = Capability("bold");
    s.blink = Capability("blink");
    s.reverse = Capability("rev");
    s.underline = Capability("smul");
    s.setForeground = Capability("setaf");
    s.setBackground = Capability("setab");
    s.cursorAddress = Capability("cup");
    s.columnAddress = Capability("hpa");
    s.rowAddress = Capability("vpa");
    s.left1 = Capability("cub1");
    s.right1 = Capability("cuf1");
    s.left = Capability("cub");
    s.right = Capability("cuf");
    s.down1 = Capability("cud1");
    s.carriageReturn = Capability("cr");
    s.scrollRegion = Capability("csr");
    s.scrollForward = Capability("ind");
    s.scrollReverse = Capability("ri");
    s.scrollForwardN = Capability("indn");
    s.scrollReverseN = Capability("rin");
    s.autoMarginsOff = Capability("rmam");
    s.autoMarginsOn = Capability("smam");
    s.hideCursor = Capability("civis");
    s.normalCursor = Capability("cnorm");
    s.visibleCursor = Capability("cvvis");
    s.cursorShape = Capability("Ss");
    // The reset string is looked up only where the shape can be set at all. Without one of its
    // own, the shape control with parameter 0 takes its place, so Leave has something to send.
    if (!s.cursorShape.empty()) {
        s.cursorShapeReset = Capability("Se");
        if (s.cursorShapeReset.empty()) {
            s.cursorShapeReset = Format(s.cursorShape, 0);
        }
    }
    s.autoMargins = Flag("am");
    s.eatsNewline = Flag("xenl");
    s.movesInStandout = Flag("msgr");
    return s;
}

// Reads another terminal type's strings without disturbing the current one. An unknown type gives
// nullopt.
std::optional<TerminalStrings> TerminalStrings::OfType(const char* term)
{
    TERMINAL* before = cur_term;
    int status = 0;
    // Passing a status pointer makes setupterm return an error; with a null pointer it would print
    // a message and end the program.
    if (setupterm(const_cast<char*>(term), -1, &status) != 0) {
        return std::nullopt;
    }
    TerminalStrings strings = FromTerminfo();
    // set_curterm puts the earlier terminal back and returns the one opened here, which is then
    // freed. The strings are copies by now, so they outlive it.
    del_curterm(set_curterm(before));
    return strings;
}

ScreenEncoder::ScreenEncoder(TerminalStrings strings, ColourLevel level,
                             const std::array<std::string, 256>& glyphs)
    : s_(std::move(strings)), level_(level), glyphs_(glyphs)
{
    // Cells counts one column for each glyph it writes. An empty glyph would leave the real cursor
    // behind the model and shift the rest of the row, so a blank stands in.
    for (std::string& glyph : glyphs_) {
        if (glyph.empty()) {
            glyph = " ";
        }
    }
}

// The size never falls below the program's own screen, so cell positions stay within columns_ and
// rows_. Clearing valid_ makes the next Frame erase and write everything, since a resized terminal
// may have moved or lost text.
void ScreenEncoder::SetSize(int widthCells, int heightCells)
{
    columns_ = std::max(widthCells, ScreenColumns);
    rows_ = std::max(heightCells, ScreenRows);
    valid_ = false;
}

// Nothing counts as shown while the model is invalid, that is, from a SetSize until the next
// Frame.
bool ScreenEncoder::Shows(int index, const Cell& cell) const
{
    return valid_ && model_.known[std::size_t(index)] && model_.cells[std::size_t(index)] == cell;
}

// The same attribute can look different with the blinking mode and the colour level, so looks are
// derived anew from the video state and not stored with the cells.
CellLook ScreenEncoder::LookAt(const VideoState& video, int index) const
{
    return LookOf(video.cells[std::size_t(index)].attr, video.blinking, level_);
}

// Gives the controls that lead from the model's styles to the wanted ones, and records the new
// styles in the model. The caller must send the result, or later frames build on styles the
// terminal does not have.
std::string ScreenEncoder::Styles(Model& m, const CellLook& wanted) const
{
    CellLook look = wanted;
    look.hidden = false; // shown as a blank, not as a style
    if (m.look && *m.look == look) {
        return {};
    }
    // A style is switched off only by sgr0, which drops the others and the colours too. After a
    // reset the comparison therefore starts from resetLook_, and both colours are sent again even
    // if unchanged. Unknown styles also need the reset.
    const bool reset = !m.look || (m.look->bold && !look.bold) || (m.look->blink && !look.blink) ||
                       (m.look->reverse && !look.reverse) || (m.look->underline && !look.underline);
    const CellLook& from = reset ? resetLook_ : *m.look;
    std::vector<std::string> controls;
    if (reset) {
        controls.push_back(s_.sgr0);
    }
    auto add = [&](bool on, bool was, const std::string& control) {
        if (on && !was && !control.empty()) {
            controls.push_back(control);
        }
    };
    add(look.bold, from.bold, s_.bold);
    add(look.blink, from.blink, s_.blink);
    add(look.reverse, from.reverse, s_.reverse);
    add(look.underline, from.underline, s_.underline);
    if (look.foreground >= 0 && (reset || look.foreground != from.foreground)) {
        controls.push_back(Format(s_.setForeground, look.foreground));
    }
    if (look.background >= 0 && (reset || look.background != from.background)) {
        controls.push_back(Format(s_.setBackground, look.background));
    }
    m.look = look;

    // One SGR control in place of several, where each of them is one.
    std::string merged;
    // With the usual ANSI strings, leaving bold for colours 7 on 1 gives ESC [ m, ESC [ 37 m and
    // ESC [ 41 m, 13 bytes; merged they are ESC [ 0;37;41 m, 10 bytes. A single control is sent as
    // it is, so a lone sgr0 keeps its character set part.
    bool mergeable = controls.size() > 1;
    for (std::size_t i = 0; i < controls.size() && mergeable; ++i) {
        std::string params;
        // The reset must come first and is written as 0, because parameters act from left to right
        // and a later 0 would undo the ones before it.
        if (i == 0 && reset) {
            mergeable = PlainReset(controls[0]);
            params = "0";
        } else {
            mergeable = SgrParameters(controls[i], params);
        }
        merged += (i == 0 ? "" : ";") + params;
    }
    if (mergeable) {
        return "\x1b[" + merged + "m";
    }
    // One control that cannot be merged is enough to send all of them separately, in the same
    // order.
    std::string out;
    for (const std::string& control : controls) {
        out += control;
    }
    return out;
}

// The cells from..to-1 of the row written again, when the terminal shows them already in the
// current styles (a move that costs a byte a cell); empty when it does not.
std::string ScreenEncoder::Rewrite(const Model& m, const VideoState& video, int row, int from,
                                   int to) const
{
    std::string over;
    // With unknown styles there is no telling whether rewritten text would keep its appearance.
    if (!m.look) {
        return over;
    }
    for (int c = from; c < to; ++c) {
        const int i = row * ScreenColumns + c;
        const Cell& cell = video.cells[std::size_t(i)];
        CellLook look = LookAt(video, i);
        const bool hidden = look.hidden;
        look.hidden = false;
        // One cell that fails rules out the whole stretch. The last column is refused because the
        // cursor's place is uncertain after writing there. The hidden mark is left out of the
        // comparison, as Styles never stores it in the model.
        if (!m.known[std::size_t(i)] || !(m.cells[std::size_t(i)] == cell) || !(look == *m.look) ||
            LastColumn(c)) {
            return {};
        }
        over += hidden ? std::string(" ") : glyphs_[cell.ch];
    }
    return over;
}

// Collects the ways along one row and returns the shortest in bytes, or an empty text when there
// is none. From column 10 to 12 over two plain letters already shown, writing them again costs 2
// bytes where ESC [ 2 C costs 4.
std::string ScreenEncoder::RowMove(const Model& m, const VideoState& video, int row, int from,
                                   int to) const
{
    std::vector<std::string> ways;
    ways.push_back(Format(s_.columnAddress, to));
    if (to < from) {
        const int n = from - to;
        // Single steps left pay off only over short distances, so no more than 8 are tried.
        if (!s_.left1.empty() && n <= 8) {
            std::string back;
            for (int i = 0; i < n; ++i) {
                back += s_.left1;
            }
            ways.push_back(back);
        }
        ways.push_back(Format(s_.left, n));
    } else {
        ways.push_back(Format(s_.right, to - from));
        ways.push_back(Rewrite(m, video, row, from, to));
    }
    if (!s_.carriageReturn.empty() && to < from) {
        if (to == 0) {
            ways.push_back(s_.carriageReturn);
        } else {
            const std::string over = Rewrite(m, video, row, 0, to);
            if (!over.empty()) {
                ways.push_back(s_.carriageReturn + over);
            }
            ways.push_back(s_.carriageReturn + Format(s_.right, to));
        }
    }
    std::string best;
    // Empty entries are ways this terminal or this row does not offer. On equal length the earlier
    // one stays.
    for (const std::string& way : ways) {
        if (!way.empty() && (best.empty() || way.size() < best.size())) {
            best = way;
        }
    }
    return best;
}

std::string ScreenEncoder::MoveTo(const Model& m, const VideoState& video, int row,
                                  int column) const
{
    if (m.cursorKnown && m.row == row && m.column == column) {
        return {};
    }
    // The absolute move is the yardstick, and the only choice when the cursor's place is unknown,
    // since the others count from where it stands or keep its row or column.
    std::string best = Format(s_.cursorAddress, row, column);
    if (!m.cursorKnown) {
        return best;
    }
    // The vertical part goes first, so the move along happens on the target row, and that is the
    // row whose cells RowMove may write again. If no way along exists, the candidate is dropped.
    auto consider = [&](std::string vertical) {
        if (column != m.column) {
            const std::string along = RowMove(m, video, row, m.column, column);
            if (along.empty()) {
                return;
            }
            vertical += along;
        }
        if (!vertical.empty() && vertical.size() < best.size()) {
            best = vertical;
        }
    };
    if (row == m.row) {
        consider({});
    } else {
        if (!s_.rowAddress.empty()) {
            consider(Format(s_.rowAddress, row));
        }
        // A line feed or two, where the output is not translated (the session sends LF as
        // it is): never from the last row, where it would scroll.
        if (!s_.down1.empty() && row > m.row && row - m.row <= 2) {
            // From row 3 to row 4 in column 10, a line feed is 1 byte where ESC [ 5 ; 11 H is 7.
            // Moving down keeps the column, so only a column difference still needs RowMove.
            consider(row - m.row == 1 ? s_.down1 : s_.down1 + s_.down1);
        }
    }
    return best;
}

// Brings the model's cells in line with the video by writing just those that differ or are
// unknown, left to right and top to bottom. Runs of changed cells need no moves, because each
// glyph leaves the cursor at the next one.
std::string ScreenEncoder::Cells(Model& m, const VideoState& video) const
{
    std::string out;
    for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            const int i = row * ScreenColumns + column;
            const Cell& cell = video.cells[std::size_t(i)];
            if (m.known[std::size_t(i)] && m.cells[std::size_t(i)] == cell) {
                continue;
            }
            // The bottom right cell of a terminal that scrolls when it is written, and that
            // cannot switch its margins off: left as it is.
            const bool corner = row == rows_ - 1 && LastColumn(column);
            const bool scrollsAtCorner = corner && s_.autoMargins && !s_.eatsNewline;
            if (scrollsAtCorner && (s_.autoMarginsOff.empty() || s_.autoMarginsOn.empty())) {
                m.cells[std::size_t(i)] = cell;
                m.known.set(std::size_t(i));
                continue;
            }
            const bool moving = !m.cursorKnown || m.row != row || m.column != column;
            // Without msgr a terminal may smear or lose styles when the cursor moves while they
            // are on. They are reset first, and Styles turns them on again where the next cell
            // needs them.
            if (moving && !s_.movesInStandout && m.look && HasStyles(*m.look)) {
                out += s_.sgr0;
                m.look = resetLook_;
            }
            // The move comes before the style change: MoveTo may write cells again, and it judges
            // them by the styles in force now.
            out += MoveTo(m, video, row, column);
            const CellLook look = LookAt(video, i);
            out += Styles(m, look);
            if (scrollsAtCorner) {
                // Automatic margins are off just for this one glyph, so writing the corner cannot
                // scroll the screen.
                out += s_.autoMarginsOff;
            }
            out += look.hidden ? std::string(" ") : glyphs_[cell.ch];
            if (scrollsAtCorner) {
                out += s_.autoMarginsOn;
            }
            m.cells[std::size_t(i)] = cell;
            m.known.set(std::size_t(i));
            m.row = row;
            m.column = column + 1;
            // After the last column terminals differ: some wrap at once, some wait.
            m.cursorKnown = !LastColumn(column);
        }
    }
    return out;
}

// found and gains run in parallel and hold the best rectangles so far, in no particular order.
void ScreenEncoder::KeepScroll(Rect* found, int* gains, int maxFound, int& count, const Rect& rect,
                               int gain)
{
    // FindScrolls meets the same rectangle again from each of its rows, so without this test one
    // large scroll could fill all the places.
    for (int k = 0; k < count; ++k) {
        const Rect& f = found[k];
        if (f.top == rect.top && f.left == rect.left && f.bottom == rect.bottom &&
            f.right == rect.right && f.up == rect.up) {
            return;
        }
    }
    int slot = count < maxFound ? count++ : -1;
    if (slot < 0) {
        // When full, the weakest entry gives way only to a greater gain: with gains 40, 12, 20 and
        // 9, a new 15 replaces the 9, while another 9 is dropped.
        slot = int(std::min_element(gains, gains + maxFound) - gains);
        if (gains[slot] >= gain) {
            return;
        }
    }
    found[slot] = rect;
    gains[slot] = gain;
}

// Looks for areas of the video that match the model one row lower or higher. These are only
// candidates: the gain counts cells and knows nothing of the bytes a scroll costs, which Frame
// measures afterwards.
void ScreenEncoder::FindScrolls(const Model& m, const VideoState& video, Rect* found,
                                int& count) const
{
    // The caller's array must have room for this many rectangles; Frame declares it with 4.
    constexpr int MaxFound = 4;
    constexpr int MinWidth = 4;
    constexpr int MinGain = 8; // cells that would not need writing
    int gains[MaxFound] = {};
    count = 0;
    auto index = [](int row, int column) {
        return std::size_t(row) * ScreenColumns + std::size_t(column);
    };
    // An unknown source cell never matches, since scrolling it would bring up text nobody can
    // vouch for.
    auto moves = [&](int row, int from, int column) {
        return m.known[index(from, column)] &&
               m.cells[index(from, column)] == video.cells[index(row, column)];
    };
    auto needs = [&](int row, int column) {
        return !m.known[index(row, column)] ||
               !(m.cells[index(row, column)] == video.cells[index(row, column)]);
    };
    // Both the row and its source must lie on the screen. This ends the growth of a rectangle at
    // the edges and keeps the extra row of the final one in range.
    auto rowMoves = [&](int row, int shift, int left, int right) {
        const int from = row + shift;
        if (row < 0 || row >= ScreenRows || from < 0 || from >= ScreenRows) {
            return false;
        }
        for (int c = left; c <= right; ++c) {
            if (!moves(row, from, c)) {
                return false;
            }
        }
        return true;
    };
    for (int shift : {1, -1}) { // 1: row r now shows what row r + 1 showed (moved up)
        for (int row = 0; row < ScreenRows; ++row) {
            const int from = row + shift;
            if (from < 0 || from >= ScreenRows) {
                continue;
            }
            for (int column = 0; column < ScreenColumns;) {
                if (!moves(row, from, column)) {
                    ++column;
                    continue;
                }
                const int left = column;
                while (column < ScreenColumns && moves(row, from, column)) {
                    ++column;
                }
                const int right = column - 1;
                if (right - left + 1 < MinWidth) {
                    continue;
                }
                // The run of columns stays fixed while the rectangle grows up and down as far as
                // whole rows still match.
                int top = row;
                int bottom = row;
                while (rowMoves(top - 1, shift, left, right)) {
                    --top;
                }
                while (rowMoves(bottom + 1, shift, left, right)) {
                    ++bottom;
                }
                // Only cells that are wrong now count. A blank area matches itself shifted by a
                // row, but gains nothing and is dropped here.
                int gain = 0;
                for (int r = top; r <= bottom; ++r) {
                    for (int c = left; c <= right; ++c) {
                        gain += needs(r, c) ? 1 : 0;
                    }
                }
                // The rectangle takes in the source row as well. If rows 5 to 9 now show what 6 to
                // 10 showed, it is 5 to 10, upwards; if rows 6 to 10 show what 5 to 9 showed, it
                // is 5 to 10, downwards.
                const Rect rect = shift > 0 ? Rect{top, left, bottom + 1, right, true}
                                            : Rect{top - 1, left, bottom, right, false};
                if (gain >= MinGain) {
                    KeepScroll(found, gains, MaxFound, count, rect, gain);
                }
            }
        }
    }
}

// Gives the controls for a scroll by one row and applies the same shift to the model. An empty
// result means this terminal cannot do it; the model's styles may have changed by then, so the
// caller must discard that copy.
std::string ScreenEncoder::Scroll(Model& m, const Rect& r) const
{
    std::string out;
    const bool wholeWidth = r.left == 0 && r.right == ScreenColumns - 1;
    if (wholeWidth && !s_.scrollRegion.empty()) {
        // Beyond the program's 80 columns the scrolled-in row is erased in the current
        // colours: the terminal's own ones keep it as the rest of that area.
        if (columns_ > ScreenColumns && !(m.look && *m.look == resetLook_)) {
            out += s_.sgr0;
            m.look = resetLook_;
        }
        out += Format(s_.scrollRegion, r.top, r.bottom);
        if (r.up) {
            if (!s_.scrollForwardN.empty()) {
                out += Format(s_.scrollForwardN, 1);
            } else if (!s_.scrollForward.empty()) {
                // A plain index scrolls only when the cursor is on the bottom row of the region,
                // and a reverse index only on the top row, hence the move before each.
                out += Format(s_.cursorAddress, r.bottom, 0) + s_.scrollForward;
            } else {
                return {};
            }
        } else {
            if (!s_.scrollReverseN.empty()) {
                out += Format(s_.scrollReverseN, 1);
            } else if (!s_.scrollReverse.empty()) {
                out += Format(s_.cursorAddress, r.top, 0) + s_.scrollReverse;
            } else {
                return {};
            }
        }
        // The region goes back to the whole terminal, which may have more rows than the program's
        // screen.
        out += Format(s_.scrollRegion, 0, rows_ - 1);
    } else if (margins_) {
        // Left and right margins (DECLRMM, DECSLRM) around a top and bottom margin
        // (DECSTBM), one scroll (SU, SD), then every margin back to the whole screen.
        out += "\x1b[?69h\x1b[" + std::to_string(r.left + 1) + ";" + std::to_string(r.right + 1) +
               "s\x1b[" + std::to_string(r.top + 1) + ";" + std::to_string(r.bottom + 1) + "r" +
               (r.up ? "\x1b[S" : "\x1b[T") + "\x1b[r\x1b[s\x1b[?69l";
    } else {
        return {};
    }
    auto index = [](int row, int column) {
        return std::size_t(row) * ScreenColumns + std::size_t(column);
    };
    const int freed = r.up ? r.bottom : r.top;
    // Rows are copied starting at the end the text moves towards, so each source row is read
    // before it is overwritten. The other order would spread one row over the whole rectangle.
    if (r.up) {
        for (int row = r.top; row < r.bottom; ++row) {
            for (int c = r.left; c <= r.right; ++c) {
                m.cells[index(row, c)] = m.cells[index(row + 1, c)];
                m.known[index(row, c)] = m.known[index(row + 1, c)];
            }
        }
    } else {
        for (int row = r.bottom; row > r.top; --row) {
            for (int c = r.left; c <= r.right; ++c) {
                m.cells[index(row, c)] = m.cells[index(row - 1, c)];
                m.known[index(row, c)] = m.known[index(row - 1, c)];
            }
        }
    }
    // The freed row is marked unknown, so Cells writes it whatever colours the terminal erased it
    // with.
    for (int c = r.left; c <= r.right; ++c) {
        m.known[index(freed, c)] = false;
    }
    m.cursorKnown = false; // the margins moved it
    return out;
}

// Returns everything needed to go from the last frame to this one and moves the model along with
// it. Leaving out or repeating a returned text would put the terminal and the model out of step.
std::string ScreenEncoder::Frame(const VideoState& video)
{
    std::string out;
    const CursorState& cursor = video.cursor;
    const bool block = cursor.firstScan <= 0;
    // Mode 0 is hidden, 1 normal and 2 very visible. Mode 2 stands for a block cursor only where
    // the shape cannot be set directly.
    const int mode = !cursor.visible ? 0 : block && s_.cursorShape.empty() ? 2 : 1;
    // Hiding comes before any writing, so the cursor is not seen running over the screen; showing
    // waits until it is in place.
    if (mode == 0 && cursorMode_ != 0) {
        out += s_.hideCursor;
        cursorMode_ = 0;
    }
    // A change of the blinking mode alters how attributes look while the cells still compare
    // equal, so the comparison would miss it and everything is written again. The reset precedes
    // the clear so that the screen is erased in the terminal's own colours.
    if (!valid_ || video.blinking != blinking_) {
        out += s_.sgr0 + s_.clear;
        model_ = Model{};
        model_.look = resetLook_;
        model_.cursorKnown = true; // clearing puts it home
        valid_ = true;
        blinking_ = video.blinking;
    }
    // Each attempt works on its own copy and model_ stays untouched until the choice is made, so a
    // rejected scroll leaves no trace. At most one scroll is used in a frame, and only if it is
    // strictly shorter than plain rewriting.
    Model best = model_;
    std::string bytes = Cells(best, video);
    Rect scrolls[4];
    int count = 0;
    FindScrolls(model_, video, scrolls, count);
    for (int k = 0; k < count; ++k) {
        Model m = model_;
        std::string way = Scroll(m, scrolls[k]);
        if (way.empty()) {
            continue;
        }
        way += Cells(m, video);
        if (way.size() < bytes.size()) {
            bytes = std::move(way);
            best = m;
        }
    }
    out += bytes;
    model_ = best;
    if (mode != 0) {
        // The video's cursor counts from 1 and is held to the screen: column 81 becomes 79 counted
        // from 0, and row 0 becomes 0.
        const int row = std::clamp(cursor.row, 1, ScreenRows) - 1;
        const int column = std::clamp(cursor.column, 1, ScreenColumns) - 1;
        out += MoveTo(model_, video, row, column);
        model_.row = row;
        model_.column = column;
        model_.cursorKnown = true;
        if (mode != cursorMode_) {
            out += mode == 2 && !s_.visibleCursor.empty() ? s_.visibleCursor : s_.normalCursor;
            cursorMode_ = mode;
        }
        constexpr int BlockShape = 2; // steady shapes of the cursor-shape control
        constexpr int UnderlineShape = 4;
        const int shape = block ? BlockShape : UnderlineShape;
        // The shape is sent only when it changes, and not while the cursor is hidden; a change
        // made meanwhile goes out with the first frame that shows it.
        if (!s_.cursorShape.empty() && shape != shapeSent_) {
            out += Format(s_.cursorShape, shape);
            shapeSent_ = shape;
        }
    }
    return out;
}

// Puts styles and cursor back for whatever uses the terminal next. The shape is reset only if this
// encoder has sent one, so a shape the user chose is otherwise kept. The encoder's own state does
// not change.
std::string ScreenEncoder::Leave() const
{
    std::string out = s_.sgr0 + s_.normalCursor;
    if (shapeSent_ >= 0) {
        out += s_.cursorShapeReset;
    }
    return out;
}

} // namespace platform::terminal
