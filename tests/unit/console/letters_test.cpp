// The letters of the code page in the other case: the eight pairs beyond ASCII fold, a letter
// without a capital stays itself, and every other byte stays as ASCII folding leaves it.
#include "console/utilities.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Letters, TheCodePagePairsFoldBothWays)
{
    struct Case {
        const char* name;
        std::string small, capital;
    };
    const Case cases[] = {
        {"ascii", "abcxyz", "ABCXYZ"},
        {"u umlaut", "m\x81ller", "M\x9ALLER"},
        {"e acute", "\x82mile", "\x90MILE"},
        {"a umlaut", "\x84", "\x8E"},
        {"o umlaut", "\x94", "\x99"},
        {"a ring", "\x86", "\x8F"},
        {"ae", "\x91", "\x92"},
        {"n tilde", "\x84\xA4", "\x8E\xA5"},
        {"c cedilla", "\x87", "\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(console::UpperLetters(c.small), c.capital);
        EXPECT_EQ(console::LowerLetters(c.capital), c.small);
        EXPECT_EQ(console::UpperLetters(c.capital), c.capital);
        EXPECT_EQ(console::LowerLetters(c.small), c.small);
    }
    // No pair: á, è, ß, ÿ and the other letters without a capital in the code page, the
    // neighbours of the ASCII letters, digits, box drawing and the Greek signs stay.
    const std::string alone = "\xA0\x8A\xE1\x98\x83\xA2@[`{09\xC9\xE0\xE4\xE5";
    EXPECT_EQ(console::UpperLetters(alone), alone);
    EXPECT_EQ(console::LowerLetters(alone), alone);
    // Names of files keep to ASCII.
    EXPECT_EQ(console::UpperCased("m\x81ller"), "M\x81LLER");
}

TEST(Letters, APageSearchFoldsThemToo)
{
    struct Case {
        std::string buffer, pattern;
        int expected;
    };
    const Case cases[] = {
        {"x M\x9ALLER", "m\x81ller", 3},         {"x m\x81ller", "M\x9ALLER", 3},
        {"x D\x9ASSELDORF", "d\x81sseldorf", 3}, {"x Tom\xA0s", "TOMAS", 0}, // á is not a
        {"x Tom\xA0s", "TOM\xA0S", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.buffer.data());
        EXPECT_EQ(console::FindInBuffer(bytes, c.buffer.size(), 1, int(c.buffer.size()), c.pattern,
                                        false),
                  c.expected);
        EXPECT_EQ(
            console::FindInBuffer(bytes, c.buffer.size(), 1, int(c.buffer.size()), c.pattern, true),
            c.buffer.find(c.pattern) == std::string::npos ? 0 : int(c.buffer.find(c.pattern)) + 1);
    }
}

} // namespace
