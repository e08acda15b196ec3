// A name comes out the same typed at the keyboard and imported by the converter: the Latin
// letters the code page lacks take the same plain letters both ways.
#include "convert/code_page.h"
#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The code page bytes of the keys the terminal's UTF-8 makes.
std::string Typed(const std::string& utf8)
{
    platform::terminal::InputDecoder decoder;
    decoder.Feed(utf8);
    decoder.Timeout();
    std::string bytes;
    while (decoder.HasKey()) {
        bytes += decoder.Next();
    }
    return bytes;
}

TEST(TypedAndImported, TheSameNameGivesTheSameBytes)
{
    struct Case {
        const char* name; // UTF-8
        const char* bytes;
    };
    const Case cases[] = {
        {"Søren Kierkegaard", "Soren Kierkegaard"},
        {"Łukasz Żółć", "Lukasz Z\xa2lc"},
        {"Erdős Pál", "Erdos P\xa0l"},
        {"Œuvre Ærø", "OEuvre \x92ro"},
        {"Þóra Ðís", "TH\xa2ra D\xa1s"},
        {"Ǣ Ŀ ẞ", "\x92 L\xfa SS"},
        {"Dvořák Müller", "Dvor\xa0k M\x81ller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const convert::CodePageText imported = convert::ToCodePage437(c.name);
        EXPECT_EQ(imported.bytes, c.bytes);
        EXPECT_TRUE(imported.lost.empty());
        EXPECT_EQ(Typed(c.name), imported.bytes);
    }
}

} // namespace
