/*
 * Checks the functions that turn a PC text cell and a terminal's abilities into what is drawn:
 * colours, styles, glyphs, the character set the locale implies, and the notice for a window that
 * is too small. Most tests walk a table of inputs and wanted results, with a trace or message
 * naming the row, so one wrong row does not hide the others. The C locale is process-wide state:
 * the width test changes it and sets it back at its end.
 */
#include "platform/cp437.h"
#include "platform/terminal/cell_look.h"
#include "platform/terminal/terminal_session.h"

#include <clocale>
#include <cwchar>
#include <gtest/gtest.h>
#include <string>

namespace platform::terminal {
namespace {

TEST(CellLook, PcColoursSwapRedAndBlueForTheTerminal)
{
    // black blue green cyan red magenta brown white, then the bright eight
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) {
        SCOPED_TRACE(pc);
        // The swap exchanges bits 0 and 2 and keeps the bright bit: 3 (011) becomes 6 (110), 9
        // (1001) becomes 12 (1100).
        EXPECT_EQ(TerminalColourOf(pc), expected[pc]);
        EXPECT_EQ(TerminalColourOf(TerminalColourOf(pc)), pc);
    }
}

TEST(CellLook, LevelFollowsColoursAndPairs)
{
    struct Case {
        bool hasColours;
        int colours;
        int pairs;
        bool force;
        ColourLevel level;
    };
    // Every foreground on every background takes 16 x 16 = 256 pairs, or 8 x 8 = 64, so one pair
    // fewer drops to the next level down. The force flag wins over any number of colours.
    const Case cases[] = {
        {true, 256, 65536, false, ColourLevel::Sixteen},
        {true, 16, 256, false, ColourLevel::Sixteen}, // pair 0 serves grey on black
        {true, 16, 255, false, ColourLevel::Eight},
        {true, 8, 64, false, ColourLevel::Eight},
        {true, 8, 63, false, ColourLevel::Monochrome},
        {false, 0, 0, false, ColourLevel::Monochrome},
        {true, 256, 65536, true, ColourLevel::Monochrome},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << " colours, " << c.pairs << " pairs");
        EXPECT_EQ(ChooseColourLevel(c.hasColours, c.colours, c.pairs, c.force), c.level);
    }
}

TEST(CellLook, AttributesAtEachLevel)
{
    struct Case {
        std::uint8_t attribute;
        bool blinking;
        ColourLevel level;
        // Initialised in the order foreground, background, bold, blink, reverse, underline,
        // hidden; -1 is the terminal's own colour.
        CellLook look;
    };
    using L = ColourLevel;
    // The low four bits are the foreground, the high four the background. For 0x9e with 8 colours,
    // foreground 14 loses its bright bit to bold, leaving 6, which is terminal colour 3;
    // background 9 is cut to 1, terminal colour 4.
    const Case cases[] = {
        // 16 colours: bright backgrounds are real when blinking is off.
        {0x1f, false, L::Sixteen, {15, 4}},
        {0xb0, false, L::Sixteen, {0, 14}},            // black on light cyan
        {0xf0, false, L::Sixteen, {0, 15}},            // black on bright white
        {0xf0, true, L::Sixteen, {0, 7, false, true}}, // blink mode: bit 7 blinks
        {0x08, false, L::Sixteen, {8, 0}},
        // 8 colours: bright foreground bold in its base colour, bright background dropped.
        {0x9e, false, L::Eight, {3, 4, true}}, // yellow on light blue
        {0xb0, false, L::Eight, {0, 6}},
        {0x4c, false, L::Eight, {1, 1, true}}, // light red on red
        // Monochrome: as a monochrome adapter reads the byte.
        {0x07, false, L::Monochrome, {}},
        {0x0f, false, L::Monochrome, {-1, -1, true}},
        {0x70, false, L::Monochrome, {-1, -1, false, false, true}},
        {0x79, false, L::Monochrome, {-1, -1, true, false, true}},
        {0x09, false, L::Monochrome, {-1, -1, true, false, false, true}},
        {0x77, false, L::Monochrome, {-1, -1, false, false, true, false, true}},
        {0x00, false, L::Monochrome, {-1, -1, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        // Without the cast the stream would print the byte as a character.
        SCOPED_TRACE(testing::Message() << std::hex << int(c.attribute));
        EXPECT_EQ(LookOf(c.attribute, c.blinking, c.level), c.look);
    }
}

TEST(CellLook, GlyphsFallBackToAsciiWithoutUnicode)
{
    // The counter is an int because an 8-bit one would wrap to 0 and never reach 256.
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(GlyphOf(std::uint8_t(b), true), Cp437ToUnicode(std::uint8_t(b))) << b;
        char32_t ascii = GlyphOf(std::uint8_t(b), false);
        EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7f) << b;
    }
    struct Case {
        std::uint8_t byte;
        char32_t glyph;
    };
    const Case cases[] = {{'A', U'A'},  {0xc9, U'+'}, {0xcd, U'-'}, {0xba, U'|'},
                          {0xb1, U'#'}, {0xdb, U'#'}, {0x82, U'?'}, {0x00, U' '}};
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphOf(c.byte, false), c.glyph) << int(c.byte);
    }
}

TEST(CellLook, TheLocaleNamesItsCharacterSetInTheOrderSetlocaleTakesThem)
{
    struct Case {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        bool utf8;
    };
    // The first variable that is set and not empty decides alone, so LC_ALL "C" gives false
    // although LANG names UTF-8. Case, the hyphen or underscore, and a modifier after @ do not
    // matter.
    const Case cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", true},
        {nullptr, nullptr, "de_DE.utf8@euro", true},
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, "ja_JP.Utf_8", true},
        {nullptr, nullptr, "en_US", false},
        {nullptr, nullptr, "en_US.ISO-8859-1", false},
        {nullptr, nullptr, "UTF-8", false}, // no locale of that name: the C locale
        {nullptr, nullptr, "en_US.UTF-16", false},
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
        {"C", nullptr, "en_US.UTF-8", false},     // LC_ALL first
        {"", "C.UTF-8", "POSIX", true},           // an empty one is not set
        {nullptr, "POSIX", "en_US.UTF-8", false}, // LC_CTYPE before LANG
        {"en_GB.UTF-8", "C", "C", true},
    };
    for (const Case& c : cases) {
        // A null pointer must not reach std::string, so an unset variable is traced as "-".
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcCtype ? c.lcCtype : "-") +
                     " " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(LocaleIsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8);
    }
}

TEST(CellLook, EveryGlyphIsOneCellWide)
{
    // As the C library of a UTF-8 locale counts them: a wider one would shift the screen.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (int b = 0; b < 256; ++b) {
        const char32_t glyph = GlyphOf(std::uint8_t(b), true);
        // wcwidth gives no width of 1 for control characters, so these are left out.
        if (glyph >= 0x20 && glyph != 0x7f) {
            EXPECT_EQ(wcwidth(wchar_t(glyph)), 1) << b;
        }
    }
    // Tests that run later in this process would otherwise inherit the UTF-8 locale.
    std::setlocale(LC_CTYPE, "C");
}

TEST(CellLook, SizeNoticeNamesTheSizeAndFitsTheWidth)
{
    // The whole notice is 65 characters long: too wide for 60 columns, so it breaks after the
    // semicolon, but it fits in 79.
    auto narrow = SizeNoticeLines(60, 20);
    // Stops the test here on a wrong count, since the indexing below would read past the end.
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_EQ(narrow[0], "Tessaly needs a terminal of at least 80 x 25;");
    EXPECT_EQ(narrow[1], "this one is 60 x 20");
    auto wide = SizeNoticeLines(79, 40);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0], "Tessaly needs a terminal of at least 80 x 25; this one is 79 x 40");
}

} // namespace
} // namespace platform::terminal
