/*
 * Turns the manual's UTF-8 text into pages and writes those pages out as a fixed-layout help file
 * in code page 437 and as a roff man page. ParseManual comes first: it checks the numbering, the
 * characters, the line widths and the page lengths, and stops at the first breach with its line
 * number. HelpFileBytes and ManPage have no way to report an error and rely on those checks. Pages
 * keep their text in UTF-8; each output converts it for itself, through Padded or RoffText.
 */
#include "tools/manual_source.h"

#include "platform/cp437.h"

#include <charconv>
#include <cstdio>

namespace tools {

namespace {

// The mark is shorter than the prefix on purpose of the check: a near miss such as "=== Page 2: X"
// is reported as a malformed page line instead of passing as text.
constexpr std::string_view PageMark = "===";
constexpr std::string_view PagePrefix = "=== page ";

// The code points of a UTF-8 text; false at a malformed sequence.
bool DecodeUtf8(std::string_view text, std::u32string& out)
{
    // On failure `out` keeps the characters decoded before the bad one, so callers must look at
    // the result first.
    out.clear();
    for (std::size_t k = 0; k < text.size();) {
        const auto lead = static_cast<unsigned char>(text[k]);
        std::size_t length = 0;
        char32_t cp = 0;
        // The lead byte gives the length and the top bits of the character. A continuation byte in
        // this place, or one from 0xF8 up, matches no branch and fails.
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return false;
        }
        // Tested before the loop below reads ahead, so a sequence cut off by the end of the text
        // is refused without reading past it.
        if (k + length > text.size()) {
            return false;
        }
        for (std::size_t j = 1; j < length; ++j) {
            const auto next = static_cast<unsigned char>(text[k + j]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: 0xC3 0xA9 gives 3, then 3 * 64 + 0x29 = 0xE9.
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are not characters.
        static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        // Least is indexed by the sequence length. The bytes 0xC0 0x80 decode to 0 with length 2,
        // below 0x80, and are refused.
        if (cp < Least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        out += cp;
        k += length;
    }
    return true;
}

// The line's code page 437 bytes; false with the message when a character has none.
bool ToCp437(std::string_view utf8, std::string& bytes, std::string& message)
{
    std::u32string codepoints;
    if (!DecodeUtf8(utf8, codepoints)) {
        message = "not valid UTF-8";
        return false;
    }
    // Cleared only after decoding succeeded: malformed UTF-8 leaves `bytes` as it was, while a
    // character without a match leaves the bytes before it.
    bytes.clear();
    for (std::size_t k = 0; k < codepoints.size(); ++k) {
        const int byte = platform::Cp437FromUnicode(codepoints[k]);
        if (byte < 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", unsigned(codepoints[k]));
            // The position counts characters from 1, not UTF-8 bytes, so it matches the column an
            // editor shows for plain text.
            message = "character " + std::to_string(k + 1) + " (" + hex +
                      ") has no code page 437 character";
            return false;
        }
        bytes += char(byte);
    }
    return true;
}

// Dropping '\r' lets files with CRLF line ends parse like the others, and a line of spaces becomes
// empty and counts as blank. Leading spaces and tabs stay.
std::string TrimEnd(std::string_view line)
{
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\r')) {
        --end;
    }
    return std::string(line.substr(0, end));
}

// A title or text line: in code page 437 and at most 70 characters.
bool CheckLine(const std::string& line, std::string_view what, ManualError& error, int lineNumber)
{
    std::string bytes;
    std::string message;
    if (!ToCp437(line, bytes, message)) {
        error = {lineNumber, std::string(what) + ": " + message};
        return false;
    }
    // The width is taken from the converted bytes, one per character; the UTF-8 size would count
    // an accented letter twice.
    if (bytes.size() > ManualLineChars) {
        error = {lineNumber, std::string(what) + " has " + std::to_string(bytes.size()) +
                                 " characters, more than " + std::to_string(ManualLineChars)};
        return false;
    }
    return true;
}

// Blank lines between text lines stay; a page of nothing but blank lines ends up with no lines.
void DropTrailingBlankLines(ManualPage& page)
{
    while (!page.lines.empty() && page.lines.back().empty()) {
        page.lines.pop_back();
    }
}

// Brings a line to exactly ManualLineChars bytes. The result of the conversion is not looked at,
// so the text must have passed CheckLine; a longer line would be cut by the resize.
std::string Padded(const std::string& utf8)
{
    std::string bytes;
    std::string message;
    ToCp437(utf8, bytes, message);
    bytes.resize(ManualLineChars, ' ');
    return bytes;
}

// A title as one quoted roff argument.
std::string RoffArgument(std::string_view utf8)
{
    std::string out = "\"";
    // Quotes are replaced after RoffText has run, so the backslash of the new escape is not itself
    // escaped. A bare quote would end the argument early: Say "hi" becomes "Say \(dqhi\(dq".
    for (char ch : RoffText(utf8)) {
        if (ch == '"') {
            out += "\\(dq";
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// A page line ("=== page N: TITLE") starts the next page of `pages`; false with `error` when
// it is malformed, out of order or has a title the help file cannot hold.
bool ReadPageLine(const std::string& line, int lineNumber, std::vector<ManualPage>& pages,
                  ManualError& error)
{
    // Numbers must run 1, 2, 3 without gaps, so the count of pages read so far fixes the next one.
    const int expected = int(pages.size()) + 1;
    int number = 0;
    const std::size_t colon = line.find(':');
    // The prefix holds no colon, so when both tests pass the colon lies at or after the prefix's
    // end and the range parsed below is valid. The first colon ends the number; a title may hold
    // others.
    bool wellFormed = line.starts_with(PagePrefix) && colon != std::string::npos;
    if (wellFormed) {
        const char* first = line.data() + PagePrefix.size();
        const char* last = line.data() + colon;
        const auto [ptr, ec] = std::from_chars(first, last, number);
        // The number must fill the whole space up to the colon: "=== page 3 : X" stops at the
        // blank and is malformed, as is a number too large for int.
        wellFormed = ec == std::errc() && ptr == last && first != last;
    }
    if (!wellFormed) {
        error = {lineNumber, "a page line must read \"=== page N: TITLE\""};
        return false;
    }
    if (number != expected) {
        error = {lineNumber, "page " + std::to_string(number) + " where page " +
                                 std::to_string(expected) + " comes next"};
        return false;
    }
    // The line comes in already trimmed, so a colon with only blanks after it finds nothing here
    // and leaves the title empty.
    const std::size_t titleStart = line.find_first_not_of(' ', colon + 1);
    const std::string title =
        titleStart == std::string::npos ? std::string() : line.substr(titleStart);
    if (title.empty()) {
        error = {lineNumber, "page " + std::to_string(number) + " has no title"};
        return false;
    }
    if (!CheckLine(title, "the title", error, lineNumber)) {
        return false;
    }
    // The page is added only once every check has passed, so `pages` never holds one with a bad
    // number or title.
    pages.push_back({number, title, {}});
    return true;
}

// The man page up to its manual: name, synopsis, description, options and environment.
std::string ManHead(const ManPageFacts& facts)
{
    // The text below is raw roff, escaped by hand: a hyphen is written \\- in these literals. A
    // macro counts only at the start of a line, so each piece must end in a newline before the
    // next one begins with a dot. Only the version goes through RoffArgument.
    std::string out;
    out +=
        ".TH TESSALY 1 \"\" " + RoffArgument("tessaly " + facts.version) + " \"User Commands\"\n";
    out += ".SH NAME\n";
    out += "tessaly \\- contact and mailing\\-list manager for the text terminal\n";
    out += ".SH SYNOPSIS\n";
    out += ".B tessaly\n[\\fB\\-\\-dir\\fR \\fIDIR\\fR]\n";
    out += ".br\n.B tessaly \\-h\n|\n.B \\-\\-help\n";
    out += ".br\n.B tessaly \\-\\-version\n";
    out += ".br\n.B tessaly \\-\\-list\\-label\\-sheets\n.RI [ text ]\n";
    out += ".br\n.B tessaly \\-\\-label\\-test\\-sheet\n.RI [ sheet ]\n";
    out += ".SH DESCRIPTION\n";
    out += "Tessaly keeps lists of contacts in data files of up to 40 records, finds and\n"
           "narrows them by words and short codes, and prints labels, envelopes and\n"
           "reports. It runs full\\-screen in a terminal of at least 80 columns and 25 rows.\n";
    out += ".PP\n";
    // Arguments of .BR are set bold and roman in turn and joined without a space, which puts the
    // comma right after the option. The \\% keeps roff from hyphenating the command name.
    out += "It keeps its files in its working directory: the directory given with\n"
           ".BR \\-\\-dir ,\n"
           "else the one\n"
           ".B TESSALY_DIR\n"
           "names, else the directory it is started from. To keep the lists in a directory\n"
           "of their own, start it as\n"
           ".B \\%tessaly \\-\\-dir \\(ti/.local/share/tessaly\n"
           "(or set\n"
           ".B TESSALY_DIR\n"
           "to that directory in the shell's profile); the directory is made when it is\n"
           "missing. The data files go into the working directory too, until another data\n"
           "directory is chosen in the program (F on the file screen).\n";
    out += ".PP\n";
    out += "Inside the program F1 opens the online manual at the page of the screen in use.\n"
           "That manual follows here, one subsection per page.\n";
    out += ".SH OPTIONS\n";
    out += ".TP\n.BI \\-\\-dir \" \" DIR\nWork in\n.IR DIR :\n"
           "keep the settings, the defaults, the catalogue and the data files there. The\n"
           "directory, and those above it, are made when missing.\n";
    // The quoted comma and blank are the roman argument between two bold ones; without the quotes
    // the blank would be lost.
    out += ".TP\n.BR \\-h \", \" \\-\\-help\nShow a short usage and exit.\n";
    out += ".TP\n.B \\-\\-version\nShow the version and exit.\n";
    out += ".TP\n.BI \\-\\-list\\-label\\-sheets \" \" text\n"
           "List the sheets of labels of the label template database (glabels\\-data) whose\n"
           "name or description holds\n.IR text ,\nfor the\n.B label sheet\n"
           "setting of\n.IR tessaly.ini .\n";
    out += ".TP\n.BI \\-\\-label\\-test\\-sheet \" \" sheet\n"
           "Write a PDF test sheet with the outline and the number of every label of the\n"
           "sheet that\n.I tessaly.ini\nsets (or of\n.IR sheet ),\nmoved by its\n"
           ".BR \"label offset\" ,\nto standard output.\n";
    out += ".SH ENVIRONMENT\n";
    out += ".TP\n.B TESSALY_DIR\nThe working directory when\n.B \\-\\-dir\nis not given.\n";
    return out;
}

// The manual's pages, one subsection each.
std::string ManManual(const std::vector<ManualPage>& pages)
{
    std::string out;
    out += ".SH MANUAL\n";
    for (const ManualPage& page : pages) {
        out += ".SS " + RoffArgument(std::to_string(page.number) + ". " + page.title) + "\n";
        // Filling is off for the page's text, so its line breaks stay as written; .fi turns it on
        // again for what follows.
        out += ".nf\n";
        for (const std::string& line : page.lines) {
            // The spacing request bypasses RoffText, which would guard its leading dot and print
            // it as text.
            out += line.empty() ? std::string(".sp") : RoffText(line);
            out += "\n";
        }
        out += ".fi\n";
    }
    return out;
}

// The man page's files and see also.
std::string ManFiles(const ManPageFacts& facts)
{
    std::string out;
    out += ".SH FILES\n";
    out += "The program's own files are in the working directory, the data files in the data\n"
           "directory (at first the working directory too).\n";
    // The installed path depends on the build's arguments, so it is escaped through RoffText; the
    // space before the full stop makes that a separate, roman argument.
    out += ".TP\n.I ktbx.hlp\nThe online manual. Looked for in the working directory first, then\n"
           "beside the program, then as installed in\n.IR " +
           RoffText(facts.helpFileLocation) + " .\n";
    out += ".TP\n.I tessaly-print\nThe printing program, which draws the PDF files and jobs, "
           "reads the sheets of\nlabels and sends jobs to the print service; it is started "
           "when a print run\nneeds it. Looked for beside the program, then in\n"
           ".I ../libexec/tessaly\nfrom it.\n";
    out += ".TP\n.I mlstfn.dnf\nThe program defaults: the default data file and the data "
           "directory.\n";
    out += ".TP\n.I mlstfn.mlt\nThe catalogue of data files.\n";
    out += ".TP\n.I mlstfn.prn\nThe envelope settings.\n";
    // The page title named here is fixed text that nothing compares with the manual, so renaming
    // that page means changing it here too.
    out += ".TP\n.I tessaly.ini\nOptional settings, one a line:\n.BR drive ,\n.BR printer ,\n"
           ".BR paper ,\n.BR \"label lines\" ,\n.BR \"label sheet\" ,\n.BR \"first label\" ,\n"
           ".BR \"label offset\" ,\n.B sort\nand\n.BR monochrome ;\n"
           "the manual's page\n.I The Settings File tessaly.ini\nabove shows each.\n";
    out += ".TP\n.I printer.out\nWhat is printed, unless\n.I tessaly.ini\nsays otherwise.\n";
    out += ".TP\n.I NAME.cif, NAME.mgr, NAME.inf\n"
           "A data file's records, quick sort codes and information pages.\n";
    out += ".SH SEE ALSO\n";
    out += ".BR tessaly-convert (1),\n.BR lp (1),\n.BR lpstat (1)\n";
    return out;
}

} // namespace

bool ParseManual(std::string_view text, std::vector<ManualPage>& pages, ManualError& error)
{
    // Earlier contents are discarded. After a failure `pages` holds what was read up to the error
    // and is not fit for output.
    pages.clear();
    int lineNumber = 0;
    // The line of the current page's last text line, for the message when there are too many.
    int pageLine = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string line = TrimEnd(text.substr(start, end - start));
        // For a last line without a newline this goes one past the size and ends the loop. A final
        // newline adds no extra empty line.
        start = end + 1;
        ++lineNumber;

        if (line.starts_with(PageMark)) {
            // The finished page is trimmed before ReadPageLine appends, because afterwards back()
            // is the new page.
            if (!pages.empty()) {
                DropTrailingBlankLines(pages.back());
            }
            if (!ReadPageLine(line, lineNumber, pages, error)) {
                return false;
            }
            continue;
        }
        // Such lines are not checked for width or characters, but one that starts with the page
        // mark is still read as a page line.
        if (pages.empty()) {
            continue; // a comment before the first page
        }
        ManualPage& page = pages.back();
        if (!CheckLine(line, "the line", error, lineNumber)) {
            return false;
        }
        page.lines.push_back(line);
        if (!line.empty()) {
            pageLine = lineNumber;
        }
        // Blank lines may run past the page's end: they are dropped when the page ends.
        std::size_t used = page.lines.size();
        // Counts up to the last line with text. With a full page, three blank lines and then one
        // more line of text, the blanks pass and the text line fails, as the count jumps by four.
        while (used > 0 && page.lines[used - 1].empty()) {
            --used;
        }
        if (used > ManualTextLines) {
            error = {pageLine, "page " + std::to_string(page.number) + " has more than " +
                                   std::to_string(ManualTextLines) + " lines of text"};
            return false;
        }
    }
    // The last page has no page line after it to trigger the trimming, so it is done here.
    if (!pages.empty()) {
        DropTrailingBlankLines(pages.back());
    }
    if (pages.empty()) {
        // The line reported is the last one read, or 0 for an empty text.
        error = {lineNumber, "the text has no page"};
        return false;
    }
    return true;
}

// There is no header and no separator: every page takes (ManualTextLines + 1) * ManualLineChars
// bytes, the title first, so page N starts at N - 1 times that size. Short pages are filled up
// with blank lines to keep this true.
std::string HelpFileBytes(const std::vector<ManualPage>& pages)
{
    std::string out;
    for (const ManualPage& page : pages) {
        out += Padded(page.title);
        for (std::size_t k = 0; k < ManualTextLines; ++k) {
            out += Padded(k < page.lines.size() ? page.lines[k] : std::string());
        }
    }
    return out;
}

std::string RoffText(std::string_view utf8)
{
    std::u32string codepoints;
    if (!DecodeUtf8(utf8, codepoints)) {
        // Malformed UTF-8 gives an empty string, with no other sign of failure.
        return {};
    }
    std::string out;
    // A dot or an apostrophe at the start of a line would make roff read it as a request; the
    // zero-width \\& in front prevents that. Later ones need no guard.
    if (!codepoints.empty() && (codepoints[0] == '.' || codepoints[0] == '\'')) {
        out += "\\&";
    }
    for (char32_t cp : codepoints) {
        if (cp == '\\') {
            out += "\\e";
        } else if (cp == '-') {
            // A plain hyphen may be set as a typographic one, which breaks options copied from the
            // page.
            out += "\\-";
        } else if (cp < 0x80) {
            out += char(cp);
        } else {
            char escape[16];
            // At least four hex digits: U+00E9 becomes \\[u00E9].
            std::snprintf(escape, sizeof escape, "\\[u%04X]", unsigned(cp));
            out += escape;
        }
    }
    return out;
}

std::string ManPage(const std::vector<ManualPage>& pages, const ManPageFacts& facts)
{
    // The order matters to the wording: the description says that the manual follows, and the
    // files section points to a page above it.
    return ManHead(facts) + ManManual(pages) + ManFiles(facts);
}

} // namespace tools
