// The manual's text (manual/text/manual.txt) and what the build makes of it: the help file
// the program shows and the man page.
//
// The text is UTF-8. Lines before the first page line are comments. A page starts with
// "=== page N: TITLE" (N counting 1, 2, 3, ... without gaps); up to 19 text lines follow,
// each of up to 70 characters, every one of them in code page 437. Blank lines inside a
// page are kept; blank lines at its end are dropped, and a page with fewer lines is filled
// with blank ones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools {

constexpr std::size_t ManualLineChars = 70;
constexpr std::size_t ManualTextLines = 19;

struct ManualPage {
    int number = 0;
    std::string title;              // UTF-8
    std::vector<std::string> lines; // UTF-8, trailing blank lines dropped
};

// What is wrong with the text, and on which line (1-based).
struct ManualError {
    int line = 0;
    std::string message;
};

// Reads the text into pages. False, with the first breach in `error`, when the text does
// not follow the format.
bool ParseManual(std::string_view text, std::vector<ManualPage>& pages, ManualError& error);

// The help file: per page the title and 19 lines, each padded with blanks to 70 code page
// 437 characters. Pre: the pages came from ParseManual.
std::string HelpFileBytes(const std::vector<ManualPage>& pages);

struct ManPageFacts {
    std::string version;
    std::string helpFileLocation; // where the installed help file is
};

// The man page tessaly(1) in roff: the program's synopsis and options, then every page of
// the manual as a subsection.
std::string ManPage(const std::vector<ManualPage>& pages, const ManPageFacts& facts);

// One line of text for roff: backslashes, minus signs, a leading "." or "'", and every
// character beyond ASCII escaped.
std::string RoffText(std::string_view utf8);

} // namespace tools
