#include "platform/terminal/colour_map.h"

#include <gtest/gtest.h>

namespace {

using platform::terminal::CellStyle;
using platform::terminal::ColourDepth;
using platform::terminal::DepthFor;
using platform::terminal::PcToTerminalColour;
using platform::terminal::StyleOf;

TEST(ColourMap, PcColoursSwapRedAndBlue)
{
    // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 white, +8 bright.
    // ANSI: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white, +8 bright.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) {
        SCOPED_TRACE(pc);
        EXPECT_EQ(PcToTerminalColour(pc), expected[pc]);
    }
}

TEST(ColourMap, DepthFromTerminal)
{
    EXPECT_EQ(DepthFor(true, 256, false), ColourDepth::Sixteen);
    EXPECT_EQ(DepthFor(true, 16, false), ColourDepth::Sixteen);
    EXPECT_EQ(DepthFor(true, 8, false), ColourDepth::Eight);
    EXPECT_EQ(DepthFor(true, 256, true), ColourDepth::None);
    EXPECT_EQ(DepthFor(false, 0, false), ColourDepth::None);
}

struct Case {
    std::uint8_t attribute;
    bool blinking;
    ColourDepth depth;
    CellStyle style;
};

CellStyle Colours(int fg, int bg, bool bold = false, bool blink = false)
{
    CellStyle s;
    s.foreground = fg;
    s.background = bg;
    s.bold = bold;
    s.blink = blink;
    return s;
}

CellStyle Mono(bool bold, bool reverse, bool blank = false, bool blink = false)
{
    CellStyle s;
    s.bold = bold;
    s.reverse = reverse;
    s.blank = blank;
    s.blink = blink;
    return s;
}

TEST(ColourMap, AttributeStyles)
{
    const auto Sixteen = ColourDepth::Sixteen;
    const auto Eight = ColourDepth::Eight;
    const auto None = ColourDepth::None;
    const Case cases[] = {
        // Bright white on blue; black on light cyan with bit 7 as bright background.
        {0x1F, false, Sixteen, Colours(15, 4)},
        {0xB0, false, Sixteen, Colours(0, 14)},
        // The same byte in blink mode: cyan background, blinking.
        {0xB0, true, Sixteen, Colours(0, 6, false, true)},
        {0x08, false, Sixteen, Colours(8, 0)},
        {0xCE, false, Sixteen, Colours(11, 9)},
        // Eight colours: bright foreground bold in its base colour, bright background base.
        {0x1F, false, Eight, Colours(7, 4, true)},
        {0xB0, false, Eight, Colours(0, 6)},
        {0xCE, false, Eight, Colours(3, 1, true)},
        {0x08, false, Eight, Colours(0, 0, true)},
        {0xB0, true, Eight, Colours(0, 6, false, true)},
        // No colour: the monochrome adapter's reading.
        {0x07, false, None, Mono(false, false)},
        {0x0F, false, None, Mono(true, false)},
        {0x70, false, None, Mono(false, true)},
        {0xF0, false, None, Mono(false, true)},
        {0xF0, true, None, Mono(false, true, false, true)},
        {0x79, false, None, Mono(true, false)},
        {0x77, false, None, Mono(false, false, true)},
        {0x00, false, None, Mono(false, false, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "attribute 0x" << std::hex << int(c.attribute)
                     << (c.blinking ? " blinking" : "") << " depth " << int(c.depth));
        EXPECT_EQ(StyleOf(c.attribute, c.blinking, c.depth), c.style);
    }
}

} // namespace
