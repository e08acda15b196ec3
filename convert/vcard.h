// vCard 2.1, 3.0 and 4.0 as address books write them: many cards in one text, folded lines
// (a line break followed by a blank or a tab), quoted-printable values with their soft line
// breaks, a CHARSET parameter, backslash escapes in text values. The writer makes vCard 3.0
// folded at 75 bytes, which every address book reads.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace convert {

struct VcardParameter {
    std::string name;  // upper case; a bare 2.1 parameter (TEL;HOME) is named TYPE
    std::string value; // as written, quotes removed
};

struct VcardProperty {
    std::string group; // "item1" of "item1.ADR", else empty
    std::string name;  // upper case
    std::vector<VcardParameter> parameters;
    std::string value; // decoded to UTF-8 (quoted-printable and character set undone), still
                       // escaped
    int line = 0;      // where the property starts in the text, from 1
    // Where its content line lies in the text given to ParseVcards, its folded lines and line
    // end included: [begin, end).
    std::size_t begin = 0;
    std::size_t end = 0;

    // The value of the first parameter of that name (upper case), or empty.
    std::string Parameter(std::string_view upperName) const;
    // Whether a TYPE parameter lists the type (upper case), also as TYPE=a,b and "a,b".
    bool HasType(std::string_view upperType) const;
};

// Whether the property is marked as the preferred one of its kind (TYPE=PREF, or PREF=1).
bool Preferred(const VcardProperty& p);

struct Vcard {
    std::vector<VcardProperty> properties;
    int line = 0; // the BEGIN line
    // Where the card lies in the text, from BEGIN to the line end after END: [begin, end).
    std::size_t begin = 0;
    std::size_t end = 0;

    // The first property of that name, or nullptr.
    const VcardProperty* Find(std::string_view upperName) const;
};

struct VcardText {
    std::vector<Vcard> cards;
    std::vector<std::string> problems; // "line 12: ..." for what was passed over
};

// Every card of the text. Lines outside a card, and a card without its END, are told as
// problems; what is readable is kept.
VcardText ParseVcards(std::string_view text);

// A text value with its escapes undone: \n and \N a line break, \, \; \\ themselves.
std::string UnescapeText(std::string_view value);
// The parts of a structured value (N, ADR, ORG) split at unescaped `separator`, each
// unescaped.
std::vector<std::string> SplitValue(std::string_view value, char separator);

// The writer's side: a text escaped for a value, and one content line folded at 75 bytes
// (never inside a UTF-8 character), ending in CR LF.
std::string EscapeText(std::string_view text);
std::string FoldedLine(std::string_view line);
// The same added to `out`.
void AppendFoldedLine(std::string& out, std::string_view line);

} // namespace convert
