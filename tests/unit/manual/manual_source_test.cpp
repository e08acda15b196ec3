// The build's tool for the manual: the text's format and its breaches, the help file's page
// layout, the man page's escapes.
#include "tools/manual_source.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Folds result and error into one string, "ok" or "LINE: message", so a failed comparison shows
// the parser's complaint.
std::string Parsed(const std::string& text, std::vector<tools::ManualPage>& pages)
{
    tools::ManualError error;
    if (tools::ParseManual(text, pages, error)) {
        return "ok";
    }
    return std::to_string(error.line) + ": " + error.message;
}

TEST(ManualText, PagesTheirTitlesAndLines)
{
    // Mixes the cases the format allows: a comment line, blank lines inside and after a page,
    // blanks around text, CR LF line ends and characters beyond ASCII.
    const std::string text = "# the manual, one comment line\n"
                             "=== page 1: First Steps\n"
                             "Line one\n"
                             "\n"
                             "  indented line   \n"
                             "\n"
                             "\n"
                             "=== page 2:   Second\r\n"
                             "caf\xc3\xa9 \xe2\x95\x90\r\n";
    std::vector<tools::ManualPage> pages;
    ASSERT_EQ(Parsed(text, pages), "ok");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].title, "First Steps");
    // Blank lines inside the page stay and those at its end go; a line keeps its leading blanks
    // and loses the trailing ones.
    EXPECT_EQ(pages[0].lines, (std::vector<std::string>{"Line one", "", "  indented line"}));
    // Neither the extra blanks after the colon nor the CR may end up in the title.
    EXPECT_EQ(pages[1].title, "Second");
    EXPECT_EQ(pages[1].lines, (std::vector<std::string>{"caf\xc3\xa9 \xe2\x95\x90"}));

    const std::string bytes = tools::HelpFileBytes(pages);
    // A page is 20 lines of 70 characters, 1400 bytes, with no line ends stored.
    ASSERT_EQ(bytes.size(), 2u * 1400);
    auto line = [&](int page, int k) {
        return bytes.substr(std::size_t((page - 1) * 1400 + k * 70), 70);
    };
    EXPECT_EQ(line(1, 0), "First Steps" + std::string(59, ' '));
    EXPECT_EQ(line(1, 3), "  indented line" + std::string(55, ' '));
    // Lines the text does not supply are filled with blanks up to the last one.
    EXPECT_EQ(line(1, 19), std::string(70, ' '));
    // Code page 437: e acute is 0x82, the double horizontal line 0xCD.
    EXPECT_EQ(line(2, 1), "caf\x82 \xcd" + std::string(64, ' '));
}

TEST(ManualText, BreachesNameTheirLine)
{
    const std::string longLine(71, 'a');
    const std::string full19 = [] {
        std::string s;
        for (int k = 0; k < 19; ++k) {
            s += "line\n";
        }
        return s;
    }();
    struct Case {
        std::string text;
        std::string expected; // the start of "LINE: message"
    };
    // Positions count characters and not bytes: in "price 5 " plus the euro sign, the sign is
    // character 9. A tab is refused as well, and so is UTF-8 that is cut short or longer than
    // needed.
    const Case cases[] = {
        {"=== page 1: A\n" + std::string(70, 'a') + "\n" + longLine + "\n",
         "3: the line has 71 characters"},
        {"=== page 1: " + longLine + "\n", "1: the title has 71 characters"},
        {"=== page 1: A\n" + full19 + "one too many\n", "21: page 1 has more than 19 lines"},
        {"=== page 1: A\n=== page 3: C\n", "2: page 3 where page 2 comes next"},
        {"=== page 2: B\n", "1: page 2 where page 1 comes next"},
        {"=== page 1: A\n=== page 1: A again\n", "2: page 1 where page 2 comes next"},
        {"=== page one: A\n", "1: a page line must read"},
        {"=== page 1 A\n", "1: a page line must read"},
        {"=== page 1:\n", "1: page 1 has no title"},
        {"=== page 1: A\nprice 5 \xe2\x82\xac\n",
         "2: the line: character 9 (U+20AC) has no code page 437"},
        {"=== page 1: A\na\tb\n", "2: the line: character 2 (U+0009) has no code page 437"},
        {"=== page 1: A\nbad \xc3\n", "2: the line: not valid UTF-8"},
        {"=== page 1: A\nover\xc0\xaflong\n", "2: the line: not valid UTF-8"},
        {"# only a comment\n", "1: the text has no page"},
    };
    for (const Case& c : cases) {
        std::vector<tools::ManualPage> pages;
        const std::string got = Parsed(c.text, pages);
        // Only the start is compared, so a message may go on with further explanation.
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.text;
    }
}

TEST(ManualText, BlankLinesAfterAFullPageAreDropped)
{
    std::string text = "=== page 1: A\n";
    // Fills the page to its limit, so the two blank lines that follow would be too many if they
    // counted before being dropped.
    for (int k = 0; k < 19; ++k) {
        text += "x\n";
    }
    text += "\n\n=== page 2: B\n";
    std::vector<tools::ManualPage> pages;
    ASSERT_EQ(Parsed(text, pages), "ok");
    EXPECT_EQ(pages[0].lines.size(), 19u);
}

TEST(ManPage, TextIsEscapedForRoff)
{
    struct Case {
        std::string text;
        std::string roff;
    };
    // roff reads a dot or a quote at the start of a line as a request, so only there is \& put in
    // front. A backslash becomes \e and a hyphen \-, wherever they stand.
    const Case cases[] = {
        {"plain words", "plain words"},
        {".starts with a dot", "\\&.starts with a dot"},
        {"'starts with a quote", "\\&'starts with a quote"},
        {"a.b and it's", "a.b and it's"},
        {"C:\\HOME\\ANN", "C:\\eHOME\\eANN"},
        {"--help and 555-1234", "\\-\\-help and 555\\-1234"},
        {"caf\xc3\xa9 \xe2\x95\x90", "caf\\[u00E9] \\[u2550]"},
        {"  indented", "  indented"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tools::RoffText(c.text), c.roff) << c.text;
    }
}

TEST(ManPage, HasTheSectionsAndEveryPage)
{
    std::vector<tools::ManualPage> pages;
    // The page has a quoted title, a line starting with a dot and an inner blank line, which come
    // out below as \(dq, \& and .sp.
    ASSERT_EQ(Parsed("=== page 1: The \"Start\"\n.dot line\n\nafter blank\n"
                     "=== page 2: Files\nC:\\LISTS\n",
                     pages),
              "ok");
    const std::string man = tools::ManPage(pages, {"2.0", "/usr/share/tessaly/ktbx.hlp"});
    // Listed in the order they must appear in the man page. \(ti and \(dq are roff's names for the
    // tilde and the double quote; a bare quote would end the quoted heading.
    const std::vector<std::string> parts = {
        ".TH TESSALY 1 \"\" \"tessaly 2.0\"",
        "\n.SH NAME\ntessaly \\- ",
        "\n.SH SYNOPSIS\n",
        "\\-\\-dir",
        "\\-h",
        "\\-\\-help",
        "\\-\\-version",
        "\n.SH DESCRIPTION\n",
        "TESSALY_DIR",
        "\\(ti/.local/share/tessaly",
        "\n.SH OPTIONS\n",
        "\n.SH ENVIRONMENT\n.TP\n.B TESSALY_DIR\n",
        "\n.SS \"1. The \\(dqStart\\(dq\"\n.nf\n\\&.dot line\n.sp\nafter blank\n.fi",
        "\n.SS \"2. Files\"\n.nf\nC:\\eLISTS\n.fi",
        "\n.SH FILES\n",
        "/usr/share/tessaly/ktbx.hlp",
        "\n.SH SEE ALSO\n",
        ".BR tessaly-convert (1)",
    };
    std::size_t at = 0;
    for (const std::string& part : parts) {
        const std::size_t found = man.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << man;
        // The next search starts behind this match, so a part that stands too early counts as
        // missing.
        at = found + part.size();
    }
    // No text line of the man page may start a request by accident.
    std::size_t start = 0;
    while (start < man.size()) {
        const std::size_t end = man.find('\n', start);
        const std::string line = man.substr(start, end - start);
        if (!line.empty() && (line[0] == '.' || line[0] == '\'')) {
            // Macros such as .SH and .TP have a capital after the dot. The cast keeps isupper
            // defined for bytes above 127.
            const bool macro =
                line.size() >= 2 && std::isupper(static_cast<unsigned char>(line[1]));
            // Besides macros only these four lower-case requests are expected; a line such as
            // ".dot line" without its \& fails here.
            EXPECT_TRUE(macro || line.starts_with(".sp") || line.starts_with(".nf") ||
                        line.starts_with(".fi") || line.starts_with(".br"))
                << line;
        }
        start = end + 1;
    }
}

} // namespace
