// The frames of the screen encoder played into a real terminal emulator (libvterm), for the
// descriptions of the terminals the program meets: after every frame the emulator must show
// each cell's glyph in its colours and styles, and the cursor where the program put it, and
// the same cells as one frame drawn afresh would give.
#include "platform/cp437.h"
#include "platform/terminal/cell_look.h"
#include "platform/terminal/screen_encoder.h"
#include "platform/video.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vterm.h>

namespace platform::terminal {
namespace {

std::array<std::string, 256> Utf8Glyphs()
{
    std::array<std::string, 256> glyphs;
    for (int b = 0; b < 256; ++b) {
        char32_t glyph = GlyphOf(std::uint8_t(b), true);
        if (glyph < 0x20 || glyph == 0x7f) {
            glyph = U' ';
        }
        AppendUtf8(glyphs[std::size_t(b)], glyph);
    }
    return glyphs;
}

char32_t GlyphShown(std::uint8_t byte)
{
    char32_t glyph = GlyphOf(byte, true);
    return glyph < 0x20 || glyph == 0x7f ? U' ' : glyph;
}

// A terminal emulator of the given size that answers queries the way libvterm does.
class Emulator {
public:
    Emulator(int widthCells, int heightCells)
    {
        vt_ = vterm_new(heightCells, widthCells);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    struct Shown {
        char32_t glyph;
        int foreground; // -1: the terminal's own
        int background;
        bool bold, blink, reverse, underline;
        friend bool operator==(const Shown&, const Shown&) = default;
        friend std::ostream& operator<<(std::ostream& os, const Shown& s)
        {
            return os << "{U+" << std::hex << std::uint32_t(s.glyph) << std::dec << " fg "
                      << s.foreground << " bg " << s.background << (s.bold ? " bold" : "")
                      << (s.blink ? " blink" : "") << (s.reverse ? " reverse" : "")
                      << (s.underline ? " underline" : "") << "}";
        }
    };

    Shown At(int row, int column) const
    {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        auto colour = [](const VTermColor& c, bool foreground) {
            if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) {
                return -1;
            }
            return VTERM_COLOR_IS_INDEXED(&c) ? int(c.indexed.idx) : -2;
        };
        return Shown{cell.chars[0] == 0 ? U' ' : char32_t(cell.chars[0]),
                     colour(cell.fg, true),
                     colour(cell.bg, false),
                     cell.attrs.bold != 0,
                     cell.attrs.blink != 0,
                     cell.attrs.reverse != 0,
                     cell.attrs.underline != 0};
    }

    VTermPos Cursor() const
    {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }

private:
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
};

struct Terminal {
    const char* term;
    ColourLevel level;
    bool margins; // the terminal confirmed left and right margins
};

std::ostream& operator<<(std::ostream& os, const Terminal& t)
{
    return os << t.term << (t.level == ColourLevel::Monochrome ? " monochrome" : "")
              << (t.margins ? " with margins" : "");
}

const Terminal Terminals[] = {
    {"xterm-256color", ColourLevel::Sixteen, true},
    {"xterm-256color", ColourLevel::Sixteen, false},
    {"xterm-256color", ColourLevel::Monochrome, false},
    {"xterm", ColourLevel::Eight, false},
    {"tmux-256color", ColourLevel::Sixteen, false},
    {"screen", ColourLevel::Eight, false},
    {"linux", ColourLevel::Eight, false},
    {"vt100", ColourLevel::Monochrome, false},
};

// The strings of a terminal type's description.
TerminalStrings StringsOf(const char* term)
{
    auto strings = TerminalStrings::OfType(term);
    if (!strings) {
        ADD_FAILURE() << "no terminfo entry for " << term;
        return {};
    }
    return *strings;
}

// What the emulator must show for the program's cell.
Emulator::Shown Expected(const VideoState& video, int index, ColourLevel level)
{
    const Cell& cell = video.cells[std::size_t(index)];
    const CellLook look = LookOf(cell.attr, video.blinking, level);
    return Emulator::Shown{look.hidden ? U' ' : GlyphShown(cell.ch),
                           look.foreground,
                           look.background,
                           look.bold,
                           look.blink,
                           look.reverse,
                           look.underline};
}

// The whole screen as the emulator shows it against what the program's cells say; the
// first few cells that differ are reported.
void ExpectShows(const Emulator& emulator, const VideoState& video, ColourLevel level,
                 const std::string& step)
{
    int wrong = 0;
    for (int i = 0; i < ScreenCells && wrong < 5; ++i) {
        const auto shown = emulator.At(i / ScreenColumns, i % ScreenColumns);
        const auto wanted = Expected(video, i, level);
        if (!(shown == wanted)) {
            ++wrong;
            ADD_FAILURE() << step << ": row " << i / ScreenColumns + 1 << ", column "
                          << i % ScreenColumns + 1 << " shows " << shown << ", wanted " << wanted;
        }
    }
    if (video.cursor.visible) {
        const VTermPos at = emulator.Cursor();
        EXPECT_EQ(at.row, video.cursor.row - 1) << step;
        EXPECT_EQ(at.col, video.cursor.column - 1) << step;
    }
}

void Put(VideoState& video, int row, int column, const std::string& text, std::uint8_t attr)
{
    int index = (row - 1) * ScreenColumns + (column - 1);
    for (char ch : text) {
        if (index < ScreenCells) {
            video.cells[std::size_t(index++)] = Cell{std::uint8_t(ch), attr};
        }
    }
}

// Moves the rectangle's rows up (or down) by one, the freed row blank in the attribute of its
// top left cell, as the toolkit's scroll does.
void ScrollRect(VideoState& video, int top, int left, int bottom, int right, bool up)
{
    const std::uint8_t fill = video.cells[std::size_t((top - 1) * ScreenColumns + left - 1)].attr;
    auto at = [&](int row, int column) -> Cell& {
        return video.cells[std::size_t((row - 1) * ScreenColumns + column - 1)];
    };
    for (int step = 0; step < bottom - top; ++step) {
        const int row = up ? top + step : bottom - step;
        for (int c = left; c <= right; ++c) {
            at(row, c) = at(up ? row + 1 : row - 1, c);
        }
    }
    for (int c = left; c <= right; ++c) {
        at(up ? bottom : top, c) = Cell{' ', fill};
    }
}

std::string Name(int n)
{
    const char* first[] = {"Ann", "Robert", "Li", "Margaret", "Tom", "Elizabeth"};
    const char* last[] = {"Abbott", "Baker", "Castellano", "Dunn", "Hollingsworth"};
    std::string name = std::string(first[n % 6]) + " " + last[(n * 7) % 5] + " " + char('A' + n);
    name.resize(38, ' ');
    return name;
}

// A screen laid out as the program's main screen: headings, a menu panel, the record list
// with its bar beside a code list, and the key help.
VideoState MainScreen(int top, int bar)
{
    VideoState video;
    video.blinking = false;
    video.cursor.visible = false;
    video.cells.fill(Cell{' ', 0xb0});
    for (int row = 1; row <= 8; ++row) {
        Put(video, row, 1, " Primary Name   Address Line 1", 0x30);
        Put(video, row, 53, " (A)dd A New Record ", 0xb0);
        Put(video, row, 55, "A", 0xb4);
    }
    Put(video, 9, 1, " Name \xb3 1 / 40 " + std::string(66, '\xc4'), 0x70);
    for (int row = 10; row <= 21; ++row) {
        const int n = top + row - 10;
        Put(video, row, 2, Name(n), row == bar ? 0xf0 : 0x1f);
        Put(video, row, 41, "\xb3", 0x1f);
        Put(video, row, 42, "Customers" + std::string(20, '-') + " CUST" + std::to_string(row),
            0x9f);
    }
    Put(video, 25, 1, " F1 Help  ESC Quit \xdb\xb0\xb1\xb2 \x01\x02\x03 ", 0xb0);
    return video;
}

class ScreenEncoderOn : public testing::TestWithParam<Terminal> {
protected:
    void SetUp() override
    {
        const Terminal& t = GetParam();
        encoder_ = std::make_unique<ScreenEncoder>(StringsOf(t.term), t.level, Utf8Glyphs());
        encoder_->SetMarginsConfirmed(t.margins);
    }

    // One frame into the emulator, then the check of every cell.
    void Show(Emulator& emulator, const VideoState& video, const std::string& step)
    {
        const std::string bytes = encoder_->Frame(video);
        emulator.Feed(bytes);
        ExpectShows(emulator, video, GetParam().level, step);
        sent_ += bytes;
    }

    // The screen a fresh encoder draws in one frame equals what the emulator shows.
    void ExpectSameAsRedrawn(const Emulator& emulator, const VideoState& video, int widthCells,
                             int heightCells)
    {
        const Terminal& t = GetParam();
        ScreenEncoder fresh(StringsOf(t.term), t.level, Utf8Glyphs());
        fresh.SetSize(widthCells, heightCells);
        Emulator redrawn(widthCells, heightCells);
        redrawn.Feed(fresh.Frame(video));
        for (int row = 0; row < heightCells; ++row) {
            for (int column = 0; column < widthCells; ++column) {
                ASSERT_EQ(emulator.At(row, column), redrawn.At(row, column))
                    << "row " << row + 1 << ", column " << column + 1;
            }
        }
    }

    std::unique_ptr<ScreenEncoder> encoder_;
    std::string sent_;
};

TEST_P(ScreenEncoderOn, AListThatScrollsBesideAnotherOne)
{
    Emulator emulator(80, 25);
    VideoState video = MainScreen(1, 10);
    Show(emulator, video, "first frame");
    // The bar down to the last row, then the list scrolls under it, and back up again.
    int top = 1;
    int bar = 10;
    for (int key = 0; key < 30; ++key) {
        const bool down = key < 18;
        if (down ? bar < 21 : bar > 10) {
            Put(video, bar, 2, Name(top + bar - 10), 0x1f);
            bar += down ? 1 : -1;
        } else {
            ScrollRect(video, 10, 2, 21, 39, down);
            top += down ? 1 : -1;
            Put(video, bar, 2, Name(top + bar - 10), 0x1f);
        }
        Put(video, bar, 2, Name(top + bar - 10), 0xf0);
        Put(video, 9, 10, std::to_string(top + bar - 10) + " ", 0x70);
        Show(emulator, video, "key " + std::to_string(key));
    }
    ExpectSameAsRedrawn(emulator, video, 80, 25);
    EXPECT_EQ(sent_.find("\x1b[?69h") != std::string::npos, GetParam().margins);
}

TEST_P(ScreenEncoderOn, TypingIntoAField)
{
    Emulator emulator(80, 25);
    VideoState video = MainScreen(1, 10);
    Show(emulator, video, "first frame");
    video.cursor = CursorState{2, 13, true, 6, 7};
    Put(video, 2, 13, std::string(37, ' '), 0xf0);
    Show(emulator, video, "the field");
    const std::string text = "Typed \x81\x82 \xdb!";
    for (std::size_t i = 0; i < text.size(); ++i) {
        Put(video, 2, 13 + int(i), text.substr(i, 1), 0xf0);
        video.cursor.column = 14 + int(i);
        video.cursor.firstScan = i % 2 == 0 ? 0 : 6; // insert and overtype by turns
        Show(emulator, video, "typed " + std::to_string(i));
    }
    for (std::size_t i = text.size(); i > 0; --i) {
        Put(video, 2, 12 + int(i), " ", 0xf0);
        video.cursor.column = 12 + int(i);
        Show(emulator, video, "Backspace " + std::to_string(i));
    }
    video.cursor.visible = false;
    Show(emulator, video, "the field closed");
    ExpectSameAsRedrawn(emulator, video, 80, 25);
}

// Many frames of random changes: boxes of any character in any attribute (the last cell of
// the screen, blanks in their own colour, hidden text), blocks moved up or down, the cursor
// moved, shown, hidden and reshaped, the blink mode switched.
TEST_P(ScreenEncoderOn, RandomFramesOnTerminalsOfTwoSizes)
{
    for (const auto& [widthCells, heightCells] : {std::pair{80, 25}, std::pair{97, 31}}) {
        SCOPED_TRACE(testing::Message() << widthCells << " x " << heightCells);
        SetUp();
        encoder_->SetSize(widthCells, heightCells);
        Emulator emulator(widthCells, heightCells);
        std::mt19937 random(2024);
        auto pick = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        VideoState video = MainScreen(3, 14);
        video.blinking = false;
        Show(emulator, video, "first frame");
        for (int frame = 0; frame < 250; ++frame) {
            for (int change = pick(1, 3); change > 0; --change) {
                const int top = pick(1, 25);
                const int left = pick(1, 80);
                const int bottom = std::min(25, top + pick(0, 12));
                const int right = std::min(80, left + pick(0, 40));
                switch (pick(0, 5)) {
                case 0:
                case 1: {
                    const std::uint8_t ch = std::uint8_t(pick(0, 255));
                    const std::uint8_t attr = std::uint8_t(pick(0, 255));
                    for (int row = top; row <= bottom; ++row) {
                        Put(video, row, left, std::string(std::size_t(right - left + 1), char(ch)),
                            attr);
                    }
                    break;
                }
                case 2: // text of varied characters in one colour
                    for (int column = left; column <= right; ++column) {
                        Put(video, top, column, std::string(1, char(pick(32, 255))), 0x1e);
                    }
                    break;
                case 3:
                case 4:
                    ScrollRect(video, top, left, std::max(bottom, std::min(25, top + 1)), right,
                               pick(0, 1) == 0);
                    break;
                case 5:
                    video.cursor =
                        CursorState{pick(1, 25), pick(1, 80), pick(0, 1) == 0, pick(0, 1) * 6, 7};
                    if (pick(0, 20) == 0) {
                        video.blinking = !video.blinking;
                    }
                    break;
                }
            }
            Show(emulator, video, "frame " + std::to_string(frame));
            if (HasFailure()) {
                return;
            }
        }
        ExpectSameAsRedrawn(emulator, video, widthCells, heightCells);
        // Outside the program's screen the terminal stays blank in its own colours.
        for (int row = 0; row < heightCells; ++row) {
            for (int column = 0; column < widthCells; ++column) {
                if (row >= ScreenRows || column >= ScreenColumns) {
                    ASSERT_EQ(emulator.At(row, column),
                              (Emulator::Shown{U' ', -1, -1, false, false, false, false}))
                        << "row " << row + 1 << ", column " << column + 1;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScreenEncoderOn, testing::ValuesIn(Terminals),
                         [](const testing::TestParamInfo<Terminal>& param) {
                             std::string name = testing::PrintToString(param.param);
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

// What a frame costs where the terminal already shows most of it.
TEST(ScreenEncoder, AKeyInAFieldCostsWhatChanged)
{
    ScreenEncoder encoder(StringsOf("xterm-256color"), ColourLevel::Sixteen, Utf8Glyphs());
    VideoState video = MainScreen(1, 10);
    video.cursor = CursorState{2, 13, true, 6, 7};
    Put(video, 2, 13, std::string(37, ' '), 0xf0);
    encoder.Frame(video);
    Put(video, 2, 13, "A", 0xf0);
    video.cursor.column = 14;
    encoder.Frame(video); // the field's colours are the terminal's from now on

    Put(video, 2, 14, "b", 0xf0);
    video.cursor.column = 15;
    EXPECT_EQ(encoder.Frame(video), "b"); // typed: the character, and the cursor follows
    Put(video, 2, 14, " ", 0xf0);
    video.cursor.column = 14;
    EXPECT_EQ(encoder.Frame(video), "\b \b"); // Backspace
    EXPECT_EQ(encoder.Frame(video), "");      // nothing changed, nothing sent
}

// Left and right margins are used only on a terminal that said it has them, and there a
// list that scrolls beside another costs less than writing its rows again.
TEST(ScreenEncoder, MarginsOnlyWhenConfirmed)
{
    std::size_t sizes[2] = {};
    for (bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed);
        ScreenEncoder encoder(StringsOf("xterm-256color"), ColourLevel::Sixteen, Utf8Glyphs());
        encoder.SetMarginsConfirmed(confirmed);
        VideoState video = MainScreen(1, 21);
        encoder.Frame(video);
        ScrollRect(video, 10, 2, 21, 39, true);
        Put(video, 21, 2, Name(13), 0xf0);
        Put(video, 20, 2, Name(12), 0x1f);
        const std::string bytes = encoder.Frame(video);
        EXPECT_EQ(bytes.find("\x1b[?69h") != std::string::npos, confirmed)
            << testing::PrintToString(bytes);
        sizes[confirmed ? 1 : 0] = bytes.size();
    }
    EXPECT_LT(sizes[1], sizes[0]);
}

} // namespace
} // namespace platform::terminal
