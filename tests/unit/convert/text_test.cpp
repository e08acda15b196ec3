// The text layers of the converter: vCard lines (folding, quoted-printable, character sets,
// escapes), CSV fields (quoting, delimiters) and the conversion to code page 437.
#include "convert/code_page.h"
#include "convert/csv_contacts.h"
#include "convert/vcard.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace convert;

// The decoded value of the first property `name` of the only card in `text`.
std::string ValueOf(const std::string& text, const std::string& name)
{
    const VcardText parsed = ParseVcards(text);
    if (parsed.cards.size() != 1) {
        // A card count other than one comes back as text in angle brackets, so the caller's
        // comparison fails and shows the count, and cards[0] is not read from an empty list.
        return "<" + std::to_string(parsed.cards.size()) + " cards>";
    }
    const VcardProperty* p = parsed.cards[0].Find(name);
    return p ? UnescapeText(p->value) : "<none>";
}

struct LineCase {
    const char* what;
    std::string card;
    const char* property;
    std::string expected;
};

TEST(VcardLines, FoldingEncodingsAndEscapes)
{
    // The cards say version 3.0, yet rows below expect the 2.1 forms to decode too, so the parser
    // has to go by a line's parameters and not by the version.
    const std::string begin = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    const std::string end = "END:VCARD\r\n";
    // Unfolding takes out the line break and exactly one blank or tab: of the two blanks before
    // "Lee" one stays. The lines are joined before the bytes are read as letters, or the two
    // halves of the folded \xC3\xBC would not meet. A soft break drops "=" and the line end but no
    // blank, hence "one twothree".
    const LineCase cases[] = {
        {"plain", begin + "FN:Ann Lee\r\n" + end, "FN", "Ann Lee"},
        {"folded with a blank", begin + "FN:Ann\r\n  Lee\r\n" + end, "FN", "Ann Lee"},
        {"folded with a tab", begin + "FN:Ann \r\n\tLee\r\n" + end, "FN", "Ann Lee"},
        {"folded inside a UTF-8 letter", begin + "FN:M\xC3\r\n \xBCller\r\n" + end, "FN",
         "M\xC3\xBCller"},
        {"LF line ends", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\n  Lee\nEND:VCARD\n", "FN", "Ann Lee"},
        {"escapes", begin + "NOTE:a\\, b\\; c\\\\d\\ne\\Nf\r\n" + end, "NOTE", "a, b; c\\d\ne\nf"},
        {"quoted-printable UTF-8",
         begin + "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=B6rg\r\n" + end, "FN",
         "J\xC3\xB6rg"},
        {"quoted-printable soft line break",
         begin + "NOTE;ENCODING=QUOTED-PRINTABLE:one=\r\n two=\r\nthree\r\n" + end, "NOTE",
         "one twothree"},
        {"bare 2.1 QUOTED-PRINTABLE parameter", begin + "FN;QUOTED-PRINTABLE:A=3DB\r\n" + end, "FN",
         "A=B"},
        {"Latin-1 by CHARSET", begin + "FN;CHARSET=ISO-8859-1:J\xFCrgen\r\n" + end, "FN",
         "J\xC3\xBCrgen"},
        {"Latin-1 without CHARSET", begin + "FN:Ren\xE9\r\n" + end, "FN", "Ren\xC3\xA9"},
        {"group and lower-case name", begin + "item1.fn:Ann\r\n" + end, "FN", "Ann"},
        {"colon inside a quoted parameter", begin + "TEL;TYPE=\"a:b\":555\r\n" + end, "TEL", "555"},
        {"byte order mark", "\xEF\xBB\xBF" + begin + "FN:Ann\r\n" + end, "FN", "Ann"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(ValueOf(c.card, c.property), c.expected) << c.what;
    }
}

TEST(VcardLines, ManyCardsAndDamagedOnes)
{
    const std::string text = "junk before\r\n"
                             "BEGIN:VCARD\r\nFN:One\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nFN:Two\r\nno colon here\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nFN:Three\r\n";
    const VcardText parsed = ParseVcards(text);
    ASSERT_EQ(parsed.cards.size(), 3u);
    EXPECT_EQ(parsed.cards[2].Find("FN")->value, "Three");
    // The problems stand in the order of the text, one for each kind of damage, and the damaged
    // cards are still among the three.
    ASSERT_EQ(parsed.problems.size(), 3u);
    EXPECT_NE(parsed.problems[0].find("line 1"), std::string::npos);
    EXPECT_NE(parsed.problems[1].find("line 7"), std::string::npos);
    EXPECT_NE(parsed.problems[2].find("without END"), std::string::npos);
}

TEST(VcardLines, StructuredValuesSplitAtUnescapedSeparators)
{
    // The split comes before the unescaping: the escaped semicolon stays inside "Doe;Jr", and each
    // part comes out unescaped. Two separators in a row give an empty part, and so does one at the
    // very end.
    const auto parts = SplitValue("Doe\\;Jr;John;;x\\,y;", ';');
    const std::vector<std::string> expected = {"Doe;Jr", "John", "", "x,y", ""};
    EXPECT_EQ(parts, expected);
    // A backslash with nothing after it escapes nothing; it must neither read past the end nor add
    // a part. UnescapeText keeps such a backslash as it is.
    EXPECT_EQ(SplitValue("ends in a backslash\\", ';').size(), 1u);
    EXPECT_EQ(UnescapeText("a\\nb\\Nc\\\\d\\,e\\"), "a\nb\nc\\d,e\\");
}

TEST(VcardLines, FoldedLinesUnfoldToTheSameTextAndKeepLettersWhole)
{
    std::string value;
    // Sixty rounds of three bytes make 180, so the line has to be folded more than once. With
    // two-byte letters throughout, a fold that only counted bytes could cut one in half.
    for (int k = 0; k < 60; ++k) {
        value += "\xC3\xA9x"; // é and x: a fold may fall at any byte
    }
    // Escaping goes first, so the line break in the value becomes text and cannot end the line.
    // FoldedLine supplies the closing line end itself, as END:VCARD follows it directly.
    const std::string card =
        "BEGIN:VCARD\r\n" + FoldedLine("NOTE:" + EscapeText(value + ", ;\n")) + "END:VCARD\r\n";
    std::size_t start = 0;
    // The card ends in CRLF, so a line end is found from every start inside it. The 75 bytes are
    // counted without the line end but with the leading blank of a continued line.
    while (start < card.size()) {
        const std::size_t end = card.find("\r\n", start);
        EXPECT_LE(end - start, 75u);
        const std::string_view line(card.data() + start, end - start);
        // A letter cut by a fold would leave a lone \xC3 at the end of one line and fail here,
        // even if unfolding put it together again.
        EXPECT_TRUE(IsValidUtf8(line)) << line;
        start = end + 2;
    }
    EXPECT_EQ(ValueOf(card, "NOTE"), value + ", ;\n");
}

TEST(VcardLines, TypesAndParameters)
{
    const VcardText parsed =
        ParseVcards("BEGIN:VCARD\r\nTEL;TYPE=\"voice,cell\";PREF=1:1\r\nTEL;HOME;VOICE:2\r\n"
                    "END:VCARD\r\n");
    ASSERT_EQ(parsed.cards.size(), 1u);
    const auto& props = parsed.cards[0].properties;
    // Types match without regard to case, "cell" against "CELL", and a quoted list is split at its
    // commas. Bare parameters such as HOME count as types as well.
    EXPECT_TRUE(props[0].HasType("CELL"));
    EXPECT_EQ(props[0].Parameter("PREF"), "1");
    EXPECT_TRUE(props[1].HasType("HOME"));
    EXPECT_TRUE(props[1].HasType("VOICE"));
    EXPECT_FALSE(props[1].HasType("CELL"));
}

struct CsvCase {
    const char* what;
    std::string text;
    char delimiter;
    std::vector<std::vector<std::string>> rows;
};

TEST(CsvFields, QuotingAndDelimiters)
{
    const CsvCase cases[] = {
        {"plain", "a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}},
        {"quoted comma and doubled quote",
         "\"x, y\",\"say \"\"hi\"\"\"\n",
         ',',
         {{"x, y", "say \"hi\""}}},
        {"line break in a quoted field", "\"one\ntwo\",3\n", ',', {{"one\ntwo", "3"}}},
        {"empty fields", "a,,\n", ',', {{"a", "", ""}}},
        {"no line end at the end", "a,b", ',', {{"a", "b"}}},
        {"semicolon", "a;\"b;c\"\n", ';', {{"a", "b;c"}}},
        {"tab", "a\tb\n", '\t', {{"a", "b"}}},
        {"byte order mark", "\xEF\xBB\xBFName\n", ',', {{"Name"}}},
    };
    for (const CsvCase& c : cases) {
        // Both are made anew for each case, so no rows or message of one case can reach the next.
        std::vector<std::vector<std::string>> rows;
        std::string error;
        EXPECT_TRUE(ReadCsvRows(c.text, c.delimiter, rows, error)) << c.what << ": " << error;
        EXPECT_EQ(rows, c.rows) << c.what;
    }
    std::vector<std::vector<std::string>> rows;
    std::string error;
    // A quote that is never closed takes the delimiter and the line end into its field; reaching
    // the end of the text like that is an error, not a last row.
    EXPECT_FALSE(ReadCsvRows("\"open quote,b\n", ',', rows, error));
    EXPECT_FALSE(error.empty());
}

TEST(CsvFields, GuessesTheDelimiterFromTheFirstLine)
{
    // The second line has three semicolons against one comma in the first, so counting past the
    // first line would give the wrong answer. In the next check the two commas stand inside quotes
    // and must not outweigh the semicolons.
    EXPECT_EQ(GuessDelimiter("Name,Phone\nA;B;C;D\n"), ',');
    EXPECT_EQ(GuessDelimiter("Name;Phone;\"a,b,c\"\n"), ';');
    EXPECT_EQ(GuessDelimiter("Name\tPhone\n"), '\t');
}

// `changed` tells that a letter was replaced by plainer ones, `lost` holds in UTF-8 what has no
// counterpart at all. A loss alone does not set `changed`, as the emoji row shows, nor do blanks
// put for line breaks or dropped control characters.
struct CodePageCase {
    const char* what;
    std::string utf8;
    std::string bytes;
    bool changed;
    std::string lost;
};

TEST(CodePage, ConvertsTransliteratesAndTellsWhatWasLost)
{
    // A hex escape runs on over every hex digit after it, so literals are split where an "a" or
    // "b" follows. The invalid \xFF is reported as U+FFFD. In the last row o and its combining
    // mark still become \x94, although a letter the code page lacks came before them.
    const CodePageCase cases[] = {
        {"ASCII", "Ann Lee", "Ann Lee", false, ""},
        {"letters the code page has", "M\xC3\xBCller \xC3\x89mile \xC3\xB1",
         "M\x81ller \x90mile \xA4", false, ""},
        {"a combining accent is composed first", "Rene\xCC\x81", "Ren\x82", false, ""},
        {"Polish L with stroke", "\xC5\x81ukasz", "Lukasz", true, ""},
        {"Hungarian double acute", "Erd\xC5\x91s", "Erdos", true, ""},
        {"Vietnamese e with two marks", "Nguy\xE1\xBB\x85n", "Nguyen", true, ""},
        {"Danish o with stroke and a ligature", "S\xC3\xB8ren \xC5\x92uvre", "Soren OEuvre", true,
         ""},
        {"Cyrillic", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "Ivan", true, ""},
        {"line breaks and tabs become blanks", "a\nb\tc", "a b c", false, ""},
        {"control characters are dropped", std::string("a\x01") + "b", "ab", false, ""},
        {"an emoji is lost", "Hi \xF0\x9F\x98\x80", "Hi ", false, "\xF0\x9F\x98\x80"},
        {"a byte that is not UTF-8 is lost",
         "\xC5\x81"
         "a\xFF"
         "b",
         "Lab", true, "\xEF\xBF\xBD"},
        {"a letter it lacks, then one not composed", "\xC5\x81o\xCC\x88", "L\x94", true, ""},
    };
    for (const CodePageCase& c : cases) {
        const CodePageText t = ToCodePage437(c.utf8);
        EXPECT_EQ(t.bytes, c.bytes) << c.what;
        EXPECT_EQ(t.changed, c.changed) << c.what;
        EXPECT_EQ(t.lost, c.lost) << c.what;
    }
}

TEST(CodePage, BackToUtf8AndOtherCharacterSets)
{
    // Going back, a control byte becomes a blank, whereas ToCodePage437 drops control characters.
    EXPECT_EQ(FromCodePage437("M\x81ller\x01"), "M\xC3\xBCller ");
    EXPECT_EQ(ToUtf8("J\xFCrgen", "ISO-8859-1").value_or("?"), "J\xC3\xBCrgen");
    EXPECT_EQ(ToUtf8("\x80", "windows-1252").value_or("?"), "\xE2\x82\xAC");
    EXPECT_FALSE(ToUtf8("x", "no-such-charset").has_value());
    EXPECT_TRUE(IsValidUtf8("\xC3\xBC"));
    EXPECT_FALSE(IsValidUtf8("\xFC"));
}

// The checks that go eight bytes at a time tell what a byte at a time tells, wherever in a
// text of any length the telling byte stands.
TEST(CodePage, WordAtATimeChecksAgreeWithEachByte)
{
    // Lengths up to 24 cover one to three whole words of eight bytes and every remainder from 0 to
    // 7, with the telling byte at each place in them.
    for (std::size_t length = 0; length <= 24; ++length) {
        // The max lets the empty text through once; with `length` alone as the bound it would
        // never be checked.
        for (std::size_t at = 0; at < std::max<std::size_t>(length, 1); ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text(length, 'a');
                if (length > 0) {
                    text[at] = char(byte);
                }
                const bool printable = length == 0 || (byte >= 0x20 && byte < 0x7F);
                ASSERT_EQ(IsPrintableAscii(text), printable) << length << " " << at << " " << byte;
                // A single byte from 0x80 up among plain letters is never valid UTF-8: it is
                // either a lead byte without its continuation or a continuation without a lead.
                const bool ascii = length == 0 || byte < 0x80;
                ASSERT_EQ(IsValidUtf8(text), ascii) << length << " " << at << " " << byte;
            }
        }
    }
    // A letter of two bytes anywhere, and one cut at the end.
    for (std::size_t length = 2; length <= 24; ++length) {
        // The bound leaves room for both bytes, so the replacement keeps the length. At 7 the
        // letter lies across two words of eight bytes.
        for (std::size_t at = 0; at + 1 < length; ++at) {
            std::string text(length, 'a');
            text.replace(at, 2, "\xC3\xBC");
            ASSERT_TRUE(IsValidUtf8(text)) << length << " " << at;
            ASSERT_FALSE(IsPrintableAscii(text));
        }
        std::string cut(length - 1, 'a');
        cut += '\xC3';
        ASSERT_FALSE(IsValidUtf8(cut)) << length;
    }
}

} // namespace
