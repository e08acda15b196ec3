#include "platform/terminal/input_decoder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform::terminal {
namespace {

using Keys = std::vector<std::string>;

std::string Ext(int scan)
{
    return std::string{'\0', char(scan)};
}

const std::string Untypable = Ext(255);

// Shows key texts readably in failures: extended keys as <scan>, bytes below 32 as ^x.
std::string Show(const Keys& keys)
{
    std::string out;
    for (const auto& key : keys) {
        if (key.size() == 2 && key[0] == '\0') {
            out += "<" + std::to_string(int(static_cast<unsigned char>(key[1]))) + ">";
        } else {
            for (unsigned char ch : key) {
                out += ch < 32 ? "^" + std::string(1, char(ch + 64)) : std::to_string(ch);
                out += ' ';
            }
        }
    }
    return out;
}

Keys Drain(InputDecoder& decoder)
{
    Keys keys;
    while (decoder.HasKey()) {
        keys.push_back(decoder.Next());
    }
    return keys;
}

TEST(InputDecoder, CompleteByteStrings)
{
    struct Case {
        std::string bytes;
        Keys keys;
    };
    const Case cases[] = {
        // Ordinary keys and control codes.
        {"aZ", {"a", "Z"}},
        {"\r", {"\r"}},
        {"\n", {"\r"}},
        {"\x7f\b", {"\x7f", "\b"}},
        {"\x03\x1a\x13\x11", {"\x03", "\x1a", "\x13", "\x11"}},
        {std::string(1, '\0'), {Ext(3)}},
        // Cursor and editing keys, CSI and SS3 forms.
        {"\x1b[A\x1b[B\x1b[C\x1b[D", {Ext(72), Ext(80), Ext(77), Ext(75)}},
        {"\x1bOA\x1bOB\x1bOC\x1bOD", {Ext(72), Ext(80), Ext(77), Ext(75)}},
        {"\x1b[H\x1b[F\x1bOH\x1bOF", {Ext(71), Ext(79), Ext(71), Ext(79)}},
        {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {Ext(71), Ext(79), Ext(71), Ext(79)}},
        {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {Ext(82), Ext(83), Ext(73), Ext(81)}},
        {"\x1b[Z", {Ext(15)}},
        // With modifiers: xterm parameters, rxvt finals.
        {"\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[1;5H", {Ext(115), Ext(116), Ext(117), Ext(119)}},
        {"\x1b[5;5~\x1b[6;5~\x1b[1;5A", {Ext(132), Ext(118), Ext(141)}},
        {"\x1b[1;2C\x1b[1;3A", {Ext(77), Ext(152)}},
        {"\x1bOd\x1bOc\x1b[8^\x1b[7^", {Ext(115), Ext(116), Ext(117), Ext(119)}},
        {"\x1bO5D", {Ext(115)}},
        // Function keys.
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", {Ext(59), Ext(60), Ext(61), Ext(62)}},
        {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~", {Ext(59), Ext(63), Ext(64), Ext(68)}},
        {"\x1b[[A\x1b[[E", {Ext(59), Ext(63)}},
        {"\x1b[1;3P\x1b[1;2P\x1b[1;5P", {Ext(104), Ext(84), Ext(94)}},
        {"\x1b\x1bOP", {Ext(104)}},
        {"\x1b\x1b[A", {Ext(152)}},
        // Alt with a character: the PC's Alt scan codes.
        {"\x1bp\x1bP\x1bq\x1b"
         "a\x1bm",
         {Ext(25), Ext(25), Ext(16), Ext(30), Ext(50)}},
        {"\x1b"
         "1\x1b"
         "0\x1b=",
         {Ext(120), Ext(129), Ext(131)}},
        // Esc before a control code is the Esc key and then that key.
        {"\x1b\r", {"\x1b", "\r"}},
        // Sequences that name no key are swallowed whole; what follows is read normally.
        {"\x1b[99~x", {"x"}},
        {"\x1b[<0;12;3Mx", {"x"}},
        {"\x1b[?1;2cx", {"x"}},
        {"\x1b[1;5Ex", {"x"}},
        {"\x1b[12\rx", {"\r", "x"}},
        // Typed UTF-8: its code page 437 byte; a character the code page lacks, or bytes
        // that are no character, as the key a field refuses with the bell.
        {"\xc3\xa9", {"\x82"}},
        {"Eve M\xc3\xbcller", {"E", "v", "e", " ", "M", "\x81", "l", "l", "e", "r"}},
        {"\xe2\x94\x80\xe2\x95\x94", {"\xc4", "\xc9"}},
        {"\xc2\xa0", {"\xff"}},
        // A Latin letter the code page lacks: its nearest plain letters.
        {"S\xc3\xb8ren", {"S", "o", "r", "e", "n"}}, // ø
        {"\xc5\x81\xc3\xb3"
         "d\xc5\xba",
         {"L", "\xa2", "d", "z"}},                        // Ł, ó is in the code page, ź
        {"\xc5\x91", {"o"}},                              // ő
        {"\xc5\x92uvre", {"O", "E", "u", "v", "r", "e"}}, // Œ
        {"\xc3\x9e", {"T", "H"}},                         // Þ
        {"\xc7\xa2", {"\x92"}},                           // Ǣ: Æ
        {"\xe1\xba\x9e", {"S", "S"}},                     // ẞ
        {"\xc6\x8f"
         "a",
         {Untypable, "a"}}, // Ə has no plain letter
        {"\xe2\x82\xac"
         "a",
         {Untypable, "a"}}, // euro sign: not in the code page
        {"\xe6\x97\xa5"
         "a",
         {Untypable, "a"}}, // a CJK character
        {"\xf0\x9f\x98\x80"
         "a",
         {Untypable, "a"}}, // a four-byte character
        {"\xe2\x98\xba"
         "a",
         {Untypable, "a"}}, // a glyph of a control code stays out
        {"\xff\x80\xc3(a", {Untypable, Untypable, Untypable, "(", "a"}}, // invalid bytes
        {"\xed\xa0\x80"
         "a",
         {Untypable, "a"}}, // an encoded surrogate
        {"\xc1\xa9"
         "a",
         {Untypable, Untypable, "a"}}, // an overlong form: neither byte starts a character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Keys keys = DecodeAll(c.bytes);
        EXPECT_EQ(keys, c.keys) << Show(keys) << " wanted " << Show(c.keys);
    }
}

// Bytes arriving in parts: an incomplete sequence waits, and the timeout finishes it.
TEST(InputDecoder, IncompleteSequencesWaitForTheRestOrTheTimeout)
{
    struct Case {
        std::vector<std::string> parts; // fed one after another, no timeout between them
        bool pending;
        Keys beforeTimeout;
        Keys afterTimeout;
    };
    const Case cases[] = {
        {{"\x1b"}, true, {}, {"\x1b"}},
        {{"\x1b", "[", "A"}, false, {Ext(72)}, {}},
        {{"\x1b", "[1;", "5C"}, false, {Ext(116)}, {}},
        {{"\x1b\x1b"}, true, {}, {"\x1b", "\x1b"}},
        {{"\x1b\x1bO"}, true, {}, {}},
        {{"\x1b["}, true, {}, {Ext(26)}}, // Alt-[
        {{"\x1bO"}, true, {}, {Ext(24)}}, // Alt-O
        {{"\x1b[1;5"}, true, {}, {}},
        {{"\xc3"}, true, {}, {Untypable}},
        {{"\xe2\x94", "\x80"}, false, {"\xc4"}, {}},
        {{"a\x1b"}, true, {"a"}, {"\x1b"}},
    };
    for (const Case& c : cases) {
        std::string all;
        for (const auto& part : c.parts) {
            all += part;
        }
        SCOPED_TRACE(testing::PrintToString(all));
        InputDecoder decoder;
        for (const auto& part : c.parts) {
            decoder.Feed(part);
        }
        EXPECT_EQ(Drain(decoder), c.beforeTimeout);
        EXPECT_EQ(decoder.Pending(), c.pending);
        decoder.Timeout();
        EXPECT_FALSE(decoder.Pending());
        EXPECT_EQ(Drain(decoder), c.afterTimeout);
        // Nothing of the old sequence is left to spoil the next key.
        decoder.Feed("z");
        EXPECT_EQ(Drain(decoder), Keys{"z"});
    }
}

TEST(InputDecoder, LoneEscapeIsDeliveredOnlyAfterTheTimeout)
{
    InputDecoder decoder;
    decoder.Feed("\x1b");
    EXPECT_TRUE(decoder.Pending());
    EXPECT_FALSE(decoder.HasKey());
    decoder.Timeout();
    EXPECT_EQ(decoder.Next(), "\x1b");
    EXPECT_EQ(decoder.Next(), "");
    // A timeout with nothing pending changes nothing.
    decoder.Timeout();
    EXPECT_FALSE(decoder.HasKey());
}

TEST(InputDecoder, TerminalOwnSequencesWinAndMayBeLongerThanTheBuiltInReading)
{
    InputDecoder decoder;
    decoder.AddSequence("\x1bOw", Ext(79)); // built in, ESC O w is the keypad's 7
    decoder.AddSequence("\x1bX1", Ext(59)); // built in, ESC X would be Alt-X at once
    decoder.AddSequence("\x7f", Ext(83));   // not an escape sequence: ignored
    decoder.AddSequence("\x1bOw", Ext(71)); // a second definition replaces the first
    decoder.Feed("\x1bOw");
    EXPECT_EQ(Drain(decoder), Keys{Ext(71)});
    decoder.Feed("\x1bX");
    EXPECT_TRUE(decoder.Pending());
    decoder.Feed("1\x7f");
    EXPECT_EQ(Drain(decoder), (Keys{Ext(59), "\x7f"}));
    decoder.Feed("\x1bX");
    decoder.Timeout();
    EXPECT_EQ(Drain(decoder), Keys{Ext(45)}); // not followed by 1: Alt-X after all
}

// The terminal's answers to queries never become keys; they are kept, in order, for the
// session, even when they come between keys or in pieces. rxvt's Shift mark ESC [ 2 $ stays
// a key.
TEST(InputDecoder, AnswersToQueriesAreKeptApartFromTheKeys)
{
    InputDecoder decoder;
    decoder.Feed("a\x1b[?69;2$yb\x1b[?6");
    EXPECT_EQ(Drain(decoder), (Keys{"a", "b"}));
    EXPECT_TRUE(decoder.Pending());
    decoder.Feed("4;1;2c\x1b[2$");
    EXPECT_EQ(Drain(decoder), Keys{Ext(82)}); // Shift-Insert reads as Insert
    EXPECT_EQ(decoder.TakeReplies(), (Keys{"?69;2$y", "?64;1;2c"}));
    EXPECT_TRUE(decoder.TakeReplies().empty());
}

TEST(InputDecoder, TerminfoNamesCoverTheKeysTheProgramUses)
{
    std::vector<std::string> names;
    for (const auto& key : TerminfoKeys()) {
        names.push_back(key.capability);
    }
    for (const char* name :
         {"kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend", "kich1", "kdch1", "kpp", "knp",
          "kf1", "kf10", "kcbt", "kLFT5", "kRIT5", "kEND5", "kf49"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    for (const auto& key : TerminfoKeys()) {
        if (key.capability == "kf49") {
            EXPECT_EQ(key.key, Ext(104)); // Alt-F1
        }
        if (key.capability == "kEND5") {
            EXPECT_EQ(key.key, Ext(117)); // Ctrl-End
        }
    }
}

} // namespace
} // namespace platform::terminal
