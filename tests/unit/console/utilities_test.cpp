/*
 * Checks the console helpers for trimming, ASCII case folding, removing characters, searching a
 * byte range, copying bytes and timed waits. The tests are mostly tables of cases run in a loop,
 * with a trace message that names the failing row. Helpers that edit a string in place work on a
 * copy of the case's text, and both the returned length and the text left behind are compared.
 * Only the timing test needs a console rig, whose clock counts the ticks and retraces that a wait
 * used up.
 */
#include "console/timing.h"
#include "console/utilities.h"
#include "console_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using consoletest::ConsoleRig;

TEST(TrimText, RemovesBlanksOfCodes0To32FromTheChosenSides)
{
    struct Case {
        std::string text;
        console::TrimSides sides;
        std::string expected;
    };
    using enum console::TrimSides;
    // The NUL is appended as a char because a string built from a plain literal would end at it.
    // The blanks are then codes 9, 1, 0 and 32.
    const std::string controlBlanks = std::string("\t\x01") + '\0' + " ";
    const Case cases[] = {
        {"  ab c  ", Both, "ab c"},
        {"  ab c  ", Trailing, "  ab c"},
        {"  ab c  ", Leading, "ab c  "},
        {controlBlanks + "x y" + controlBlanks, Both, "x y"},
        {"x\x21", Both, "x\x21"}, // 33 is not a blank
        {"    ", Both, ""},
        {"    ", Leading, ""},
        {"", Both, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' sides " << int(c.sides));
        std::string text = c.text;
        // The return value is the length after trimming: "  ab c  " trimmed on the trailing side
        // gives 6.
        EXPECT_EQ(console::TrimText(text, c.sides), c.expected.size());
        EXPECT_EQ(text, c.expected);
        // Trimmed and TrimmedView take no side argument, so only the Both rows apply to them.
        if (c.sides == console::TrimSides::Both) {
            EXPECT_EQ(console::Trimmed(c.text), c.expected);
            EXPECT_EQ(console::TrimmedView(c.text), c.expected);
        }
    }
}

// Names, words and keys fold a..z and A..Z only; bytes above 127 and the neighbours of the
// letters ('@', '[', '`', '{') stay as they are.
TEST(CaseFolding, OnlyTheAsciiLettersFold)
{
    // '[' and '{', '@' and '`', and \xc9 and \xe9 each differ by 0x20, just as 'A' and 'a' do, so
    // a fold that flips that bit without a range check fails here.
    const std::string mixed = "aZ09@[`{\x82\x9a\xe9\xc9";
    EXPECT_EQ(console::UpperCased(mixed), "AZ09@[`{\x82\x9a\xe9\xc9");
    EXPECT_EQ(console::LowerCased(mixed), "az09@[`{\x82\x9a\xe9\xc9");
    struct Case {
        std::string a, b;
        bool equal;
    };
    // The last row has a NUL as its second character: a comparison that stopped at the NUL would
    // wrongly call the two equal.
    const Case cases[] = {
        {"List", "LIST", true},
        {"list", "list", true},
        {"", "", true},
        {"LIST", "LISTS", false},
        {"LIST", "LIS", false},
        {"LIST", "LIsX", false},
        {"[", "{", false},
        {"@", "`", false},
        {"\xe9", "\xc9", false},
        {"\x82", "\x82", true},
        {std::string("A\0", 2), "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.a << "' '" << c.b << "'");
        EXPECT_EQ(console::EqualNoCase(c.a, c.b), c.equal);
        // Swapping the arguments catches a comparison that notices a longer string on one side
        // only.
        EXPECT_EQ(console::EqualNoCase(c.b, c.a), c.equal);
    }
}

TEST(RemoveChars, ClosesUpAroundEveryCharacterOfTheSet)
{
    struct Case {
        std::string text, set, expected;
    };
    const Case cases[] = {
        {"a-b (d)", "-()", "ab d"}, {"a-b (d)", "", "a-b (d)"}, {"", "-", ""},
        {"---", "-", ""},           {"aAbB", "ab", "AB"}, // exact characters, case counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' without '" << c.set << "'");
        std::string text = c.text;
        EXPECT_EQ(console::RemoveChars(text, c.set), c.expected.size());
        EXPECT_EQ(text, c.expected);
    }
}

TEST(FindInBuffer, LeftmostMatchWhollyInsideTheRange)
{
    // Positions are 1-based, end is inclusive and 0 means not found. In "abab" from 2 to 4 the
    // search starts on 'b', so the match is at 3.
    struct Case {
        std::string buffer;
        int start, end;
        std::string pattern;
        bool exactCase;
        int expected;
    };
    const Case cases[] = {
        {"xxAB", 1, 4, "ab", false, 3},
        {"xxAB", 1, 4, "ab", true, 0},
        {"xxAB", 1, 4, "AB", true, 3},
        {"xxAB", 4, 4, "ab", false, 0}, // the match would not fit
        {"xxAB", 1, 3, "ab", false, 0}, // the match runs past the end
        {"abab", 2, 4, "AB", false, 3}, // the leftmost match from the start
        {"aab", 1, 3, "ab", false, 2},  // a partial match at the first hit
        {"xxAB", 0, 4, "ab", false, 0},
        {"xxAB", 1, 0, "ab", false, 0},
        {"xxAB", 1, 4, "", false, 0},
        {"ab", 1, 2, "abc", false, 0},         // longer than the range
        {"x\xe9\xc9", 1, 3, "\xc9", false, 3}, // only a..z fold
        {"x\xe9\xc9", 1, 3, "\xe9", false, 2},
        {"x[{", 1, 3, "{", false, 3}, // '[' is not '{' upper-cased
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "'" << c.pattern << "' in '" << c.buffer << "' " << c.start << ".." << c.end
                     << (c.exactCase ? " exact" : ""));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.buffer.data());
        EXPECT_EQ(
            console::FindInBuffer(bytes, c.buffer.size(), c.start, c.end, c.pattern, c.exactCase),
            c.expected);
    }
}

TEST(FindInBuffer, NeverReadsPastTheBuffer)
{
    // No NUL follows the 'c'. The end of 100 must be cut to the size of 3: "cd" matches its first
    // byte at position 3 and has to stop there.
    const std::uint8_t bytes[] = {'a', 'b', 'c'};
    EXPECT_EQ(console::FindInBuffer(bytes, 3, 1, 100, "bc", true), 2);
    EXPECT_EQ(console::FindInBuffer(bytes, 3, 2, 100, "cd", true), 0);
}

TEST(MemMove, CopiesOneByteAtATimeUpwards)
{
    std::string plain = "abcdef";
    std::string copy(6, '-');
    console::MemMove(plain.data(), copy.data(), 4);
    EXPECT_EQ(copy, "abcd--");

    // Overlapping upwards: each copied byte is read again, so the first byte repeats.
    std::string overlap = "abcdef";
    // The arguments are source, destination, count. A copy that respects overlap, as std::memmove
    // does, would give "aabcde" instead.
    console::MemMove(overlap.data(), overlap.data() + 1, 5);
    EXPECT_EQ(overlap, "aaaaaa");

    std::string down = "abcdef";
    // With the destination below the source, each byte is read before it is overwritten; the last
    // two bytes are not touched.
    console::MemMove(down.data() + 2, down.data(), 4);
    EXPECT_EQ(down, "cdefef");
}

// Waits count clock tick changes (18 per second) and retrace periods; 0 returns at once.
TEST(Timing, WaitsCountTicksAndRetracePeriods)
{
    struct Case {
        const char* name;
        void (*wait)(console::Console&, int);
        int n;
        std::uint32_t ticks;
        std::uint64_t retraces;
    };
    // Two seconds at 18 ticks each make 36 ticks.
    const Case cases[] = {
        {"DelaySeconds 2", [](console::Console& c, int n) { console::DelaySeconds(c, n); }, 2, 36,
         0},
        {"DelaySeconds 0", [](console::Console& c, int n) { console::DelaySeconds(c, n); }, 0, 0,
         0},
        {"DelayTicks 5", [](console::Console& c, int n) { console::DelayTicks(c, n); }, 5, 5, 0},
        {"DelayTicks 0", [](console::Console& c, int n) { console::DelayTicks(c, n); }, 0, 0, 0},
        {"RetraceDelay 400",
         [](console::Console& c, int n) { console::RetraceDelay(c, std::uint32_t(n)); }, 400, 0,
         400},
        {"RetraceDelay 0",
         [](console::Console& c, int n) { console::RetraceDelay(c, std::uint32_t(n)); }, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected counts are totals, so each case starts with a new rig and clock.
        ConsoleRig rig;
        c.wait(rig.con(), c.n);
        EXPECT_EQ(rig.clock.Ticks(), c.ticks);
        // Both counters are checked, so a wait in one unit must leave the other at 0.
        EXPECT_EQ(rig.clock.retraces, c.retraces);
    }
}

} // namespace
