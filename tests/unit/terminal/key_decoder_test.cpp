/*
 * Feeds raw terminal bytes to the key decoder and compares the keys that come out with the
 * expected ones. One table drives two tests, through DecodeKeys in a single call and through a
 * KeyDecoder byte by byte, so both ways must agree. Further tests cover sequences split between
 * feeds, what a timeout does with an unfinished sequence, and sequences added with AddSequence.
 * The order of calls is Feed, then Timeout where input may be unfinished, then Next for as long as
 * HasKey is true.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::terminal::DecodeKeys;
using platform::terminal::KeyDecoder;
using Keys = std::vector<std::string>;

// An extended key is two bytes, a zero and then the scan code. The string is built from a list of
// characters because a plain literal that begins with a zero byte would give an empty string.
std::string Ext(unsigned char scan)
{
    return std::string{'\0', char(scan)};
}

// Keys as readable text for failure messages: printable bytes as themselves, others as
// <n>, extended keys as [scan].
std::string Show(const Keys& keys)
{
    std::string out;
    for (const auto& key : keys) {
        if (key.size() == 2 && key[0] == '\0') {
            // The cast keeps codes above 127 positive where char is signed: Ext(132) shows as
            // [132], not [-124].
            out += "[" + std::to_string((unsigned char)key[1]) + "]";
        } else {
            for (unsigned char c : key) {
                out +=
                    (c >= 32 && c < 127) ? std::string(1, char(c)) : "<" + std::to_string(c) + ">";
            }
        }
        // The space shows where each key ends: the keys "a" and "b" give "a b ", one key "ab"
        // gives "ab ".
        out += ' ';
    }
    return out;
}

struct Case {
    const char* name;
    // Held with its length, so it can contain a zero byte, provided the row gives the length as
    // "NUL dropped" does.
    std::string bytes;
    Keys keys;
};

const std::vector<Case>& Cases()
{
    // Built once, on the first call, and shared by both tests, so a new row is checked both ways.
    // In xterm sequences the number after the semicolon is the modifier: 2 is Shift, 3 Alt, 5
    // Ctrl, so F1 as 1;2P, 1;3P and 1;5P gives 84, 104 and 94. Some literals are split because a
    // hex escape takes every hex digit that follows it: "\x1b1" would be one escape, not ESC and a
    // 1.
    static const std::vector<Case> cases = {
        {"letter", "a", {"a"}},
        {"several keys in one read", "ab\x1b[Ac", {"a", "b", Ext(72), "c"}},
        {"enter is CR", "\r", {"\r"}},
        {"LF counts as enter", "\n", {"\r"}},
        {"backspace 127", "\x7f", {"\x7f"}},
        {"backspace 8", "\x08", {"\x08"}},
        {"ctrl keys are ordinary", "\x03\x1a\x13\x11", {"\x03", "\x1a", "\x13", "\x11"}},
        {"NUL dropped", std::string("\0x", 2), {"x"}},
        {"lone esc", "\x1b", {"\x1b"}},
        {"esc esc", "\x1b\x1b", {"\x1b", "\x1b"}},
        {"esc then CR", "\x1b\r", {"\x1b", "\r"}},
        // Cursor and editing keys, CSI and SS3.
        {"up csi", "\x1b[A", {Ext(72)}},
        {"down ss3", "\x1bOB", {Ext(80)}},
        {"right", "\x1b[C", {Ext(77)}},
        {"left ss3", "\x1bOD", {Ext(75)}},
        {"home csi H", "\x1b[H", {Ext(71)}},
        {"end ss3 F", "\x1bOF", {Ext(79)}},
        {"home 1~", "\x1b[1~", {Ext(71)}},
        {"end 4~", "\x1b[4~", {Ext(79)}},
        {"home rxvt 7~", "\x1b[7~", {Ext(71)}},
        {"end rxvt 8~", "\x1b[8~", {Ext(79)}},
        {"insert", "\x1b[2~", {Ext(82)}},
        {"delete", "\x1b[3~", {Ext(83)}},
        {"pgup", "\x1b[5~", {Ext(73)}},
        {"pgdn", "\x1b[6~", {Ext(81)}},
        {"shift-tab", "\x1b[Z", {Ext(15)}},
        {"shift-up is up", "\x1b[1;2A", {Ext(72)}},
        // Ctrl with the cursor keys, xterm and rxvt.
        {"ctrl-left", "\x1b[1;5D", {Ext(115)}},
        {"ctrl-right", "\x1b[1;5C", {Ext(116)}},
        {"ctrl-end", "\x1b[1;5F", {Ext(117)}},
        {"ctrl-home", "\x1b[1;5H", {Ext(119)}},
        {"ctrl-pgup", "\x1b[5;5~", {Ext(132)}},
        {"ctrl-pgdn", "\x1b[6;5~", {Ext(118)}},
        {"rxvt ctrl-left", "\x1bOd", {Ext(115)}},
        {"rxvt ctrl-right", "\x1bOc", {Ext(116)}},
        {"rxvt ctrl-end", "\x1b[8^", {Ext(117)}},
        {"rxvt ctrl-home", "\x1b[7^", {Ext(119)}},
        {"rxvt ctrl-pgup", "\x1b[5^", {Ext(132)}},
        {"rxvt ctrl-pgdn", "\x1b[6^", {Ext(118)}},
        {"rxvt shift-insert", "\x1b[2$", {Ext(82)}},
        // Function keys.
        {"f1 ss3", "\x1bOP", {Ext(59)}},
        {"f1 vt220", "\x1b[11~", {Ext(59)}},
        {"f1 linux console", "\x1b[[A", {Ext(59)}},
        {"f5 linux console", "\x1b[[E", {Ext(63)}},
        {"f10", "\x1b[21~", {Ext(68)}},
        {"alt-f1", "\x1b[1;3P", {Ext(104)}},
        {"shift-f1", "\x1b[1;2P", {Ext(84)}},
        {"ctrl-f1", "\x1b[1;5P", {Ext(94)}},
        {"alt-f2 tilde form", "\x1b[12;3~", {Ext(105)}},
        // Alt with a character.
        {"alt-p", "\x1bp", {Ext(25)}},
        {"alt-P", "\x1bP", {Ext(25)}},
        {"alt-x", "\x1bx", {Ext(45)}},
        {"alt-q", "\x1bq", {Ext(16)}},
        {"alt-1",
         "\x1b"
         "1",
         {Ext(120)}},
        // Sequences that are no key are swallowed whole.
        {"unknown tilde", "\x1b[99~x", {"x"}},
        {"device report", "\x1b[?1;2c", {}},
        {"mouse sgr", "\x1b[<0;10;5M", {}},
        {"focus in", "\x1b[I", {}},
        {"broken sequence", "\x1b[1\x01", {"\x01"}},
        {"overlong sequence", "\x1b[" + std::string(100, '1') + "Ab", {"b"}},
        // Typed UTF-8 becomes code page 437.
        {"e acute", "\xc3\xa9", {"\x82"}},
        {"box corner", "\xe2\x94\x8c", {"\xda"}},
        {"nbsp", "\xc2\xa0", {"\xff"}},
        {"no cp437 glyph",
         "\xe2\x82\xac"
         "a",
         {"a"}},
        {"stray continuation",
         "\x80"
         "a",
         {"a"}},
        {"invalid lead",
         "\xff"
         "a",
         {"a"}},
        {"overlong encoding",
         "\xe0\x80\xaf"
         "a",
         {"a"}},
        {"lead cut short",
         "\xc3"
         "a",
         {"a"}},
    };
    return cases;
}

// The whole input comes in one call, so DecodeKeys must also finish what is pending at its end:
// "lone esc" expects the ESC key, not an empty list.
TEST(KeyDecoder, DecodesByteStrings)
{
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Show(DecodeKeys(c.bytes)), Show(c.keys));
    }
}

// A terminal may deliver a sequence in pieces: byte by byte, with no pause long enough
// for a timeout, gives the same keys.
TEST(KeyDecoder, SameKeysWhenBytesArriveOneAtATime)
{
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder;
        for (char b : c.bytes) {
            // The length is given because b has no terminator and may itself be zero. The view
            // points at the loop variable, so it is good only during this pass.
            decoder.Feed(std::string_view(&b, 1));
        }
        // Without this the last ESC of "lone esc" would stay pending and give no key.
        decoder.Timeout();
        Keys keys;
        while (decoder.HasKey()) {
            keys.push_back(decoder.Next());
        }
        EXPECT_EQ(Show(keys), Show(c.keys));
    }
}

TEST(KeyDecoder, IncompleteSequenceWaitsForItsRest)
{
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    EXPECT_FALSE(decoder.HasKey());
    EXPECT_TRUE(decoder.Pending());
    decoder.Feed("[1;");
    EXPECT_FALSE(decoder.HasKey());
    decoder.Feed("5C");
    // Asked before Next takes the key: Pending is about unfinished bytes, not about keys that are
    // ready.
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(Show({decoder.Next()}), Show({Ext(116)}));

    // The same decoder goes on, so the finished key must leave nothing behind. Two of the three
    // UTF-8 bytes give no key; the third completes U+2500, a horizontal line, which is C4 in code
    // page 437.
    decoder.Feed("\xe2\x94");
    EXPECT_FALSE(decoder.HasKey());
    decoder.Feed("\x80");
    EXPECT_EQ(Show({decoder.Next()}), Show({"\xc4"}));
}

struct TimeoutCase {
    const char* name;
    std::string before; // fed, then the timeout
    std::string after;  // fed after the timeout
    Keys keys;
};

TEST(KeyDecoder, TimeoutFinishesWhatIsPending)
{
    // The bytes fed afterwards show that decoding starts afresh. Without the timeout, ESC and then
    // p would be Alt-P, scan code 25; with it they are two keys. ESC [ alone still gives a key,
    // but once parameters have followed, the whole piece is dropped.
    const TimeoutCase cases[] = {
        {"lone esc then a letter", "\x1b", "p", {"\x1b", "p"}},
        {"esc [ alone is alt-[", "\x1b[", "", {Ext(26)}},
        {"esc O alone is alt-O", "\x1bO", "", {Ext(24)}},
        {"partial csi is dropped", "\x1b[1;5", "x", {"x"}},
        {"partial utf-8 is dropped", "\xe2\x94", "a", {"a"}},
        {"nothing pending", "a", "b", {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder;
        decoder.Feed(c.before);
        decoder.Timeout();
        // Checked before the second feed, which could change the answer.
        EXPECT_FALSE(decoder.Pending());
        decoder.Feed(c.after);
        Keys keys;
        while (decoder.HasKey()) {
            keys.push_back(decoder.Next());
        }
        EXPECT_EQ(Show(keys), Show(c.keys));
    }
}

TEST(KeyDecoder, TerminalDescriptionWinsOverBuiltInReading)
{
    KeyDecoder decoder;
    decoder.AddSequence("\x1b[25~", Ext(59)); // a terminal whose F1 sends this
    decoder.AddSequence("\x1b[1~", Ext(82));  // and whose Find key sits where Insert is
    decoder.AddSequence("\x08", Ext(75));     // not an escape sequence: ignored
    // The first two sequences take their added meanings, so 1~ gives 82 and not the built-in 71.
    // Byte 8 stays an ordinary key, and 4~, which was not added, keeps its built-in 79.
    decoder.Feed("\x1b[25~\x1b[1~\x08\x1b[4~");
    Keys keys;
    while (decoder.HasKey()) {
        keys.push_back(decoder.Next());
    }
    EXPECT_EQ(Show(keys), Show({Ext(59), Ext(82), "\x08", Ext(79)}));
}

} // namespace
