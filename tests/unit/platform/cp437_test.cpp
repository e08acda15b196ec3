// Code page 437 from Unicode: the byte of every glyph of the upper half and of ASCII, none for
// the glyphs the control codes and 0x7F show, nor for what the code page lacks.
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, EveryPrintableByteComesBackFromItsGlyph)
{
    for (int b = 0; b < 256; ++b) {
        const char32_t glyph = platform::Cp437ToUnicode(std::uint8_t(b));
        const bool printable = (b >= 0x20 && b < 0x7F) || b >= 0x80;
        EXPECT_EQ(platform::Cp437FromUnicode(glyph), printable ? b : (b == 0 ? 0x20 : -1))
            << std::hex << b;
    }
    for (const char32_t missing : {U'\u20AC', U'\u0141', U'\u65E5', U'\0', U'\U0001F600'}) {
        EXPECT_EQ(platform::Cp437FromUnicode(missing), -1) << std::hex << int(missing);
    }
}

} // namespace
