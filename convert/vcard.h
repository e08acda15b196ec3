// vCard 2.1, 3.0 and 4.0 as address books write them: many cards in one text, folded lines
// (a line break followed by a blank or a tab), quoted-printable values with their soft line
// breaks, a CHARSET parameter, backslash escapes in text values. The writer makes vCard 3.0
// folded at 75 bytes, which every address book reads.
#pragma once

#include "convert/text_start.h"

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

// Takes what a VcardReader reads, in the order of the text.
class VcardSink {
public:
    virtual ~VcardSink() = default;
    // A card once it has ended (or the text has); false stops the reading there. The card
    // lasts only for the call.
    virtual bool Card(const Vcard& card) = 0;
    // "line 12: ..." for what was passed over.
    virtual void Problem(std::string text) = 0;
};

// Reads a text given a block at a time, each block wherever it ends (inside a line, between
// the CR and the LF), and gives each card to the sink as soon as it is whole. It holds only
// the line and the card being read.
class VcardReader {
public:
    explicit VcardReader(VcardSink& sink) : sink_(sink) {}
    // False once the sink has stopped the reading. Pre: Finish has not been called.
    bool Feed(std::string_view block);
    // The end of the text: what is still held is read out.
    bool Finish();

private:
    void Split(std::string_view block);
    // `next`: the first byte of the line after, or -1 while it is not known; the line lies at
    // [begin, end) in the text, its line end included.
    void Physical(std::string_view line, int number, int next, std::size_t begin, std::size_t end);
    void Logical(std::string_view line, int number, std::size_t begin, std::size_t end);
    void EndCard();
    // The property the next content line is read into: the next of the card's, its storage
    // kept from earlier cards.
    VcardProperty& Slot()
    {
        return used_ < card_.properties.size() ? card_.properties[used_] : NewSlot();
    }
    VcardProperty& NewSlot();

    VcardSink& sink_;
    bool stopped_ = false;
    TextStart start_;
    bool started_ = false;
    std::size_t base_ = 0; // where the block being split begins in the text
    std::string carry_;    // a physical line a block ended inside
    std::size_t carryBegin_ = 0;
    bool afterCr_ = false;
    int number_ = 1;
    std::string logical_; // the logical line read last, until the next one begins
    int logicalNumber_ = 0;
    std::size_t logicalBegin_ = 0;
    std::size_t logicalEnd_ = 0;
    bool hasLogical_ = false;
    bool merged_ = false;  // the last physical line went into logical_ (its LF may follow)
    bool crEnded_ = false; // ... and ended in the CR that ended a block
    Vcard card_;
    std::size_t used_ = 0; // the properties of card_ read so far; those after are spare
    bool inCard_ = false;
    std::vector<VcardProperty> spare_; // more properties of earlier cards
    std::string unquoted_;
};

// Every card of the text. Lines outside a card, and a card without its END, are told as
// problems; what is readable is kept.
VcardText ParseVcards(std::string_view text);

// A text value with its escapes undone: \n and \N a line break, \, \; \\ themselves.
std::string UnescapeText(std::string_view value);
// The same, added to `out`.
void AppendUnescaped(std::string_view value, std::string& out);
// The parts of a structured value (N, ADR, ORG) split at unescaped `separator`, each
// unescaped.
std::vector<std::string> SplitValue(std::string_view value, char separator);

// The parts of a structured value as SplitValue splits it, one at a time and still escaped.
class ValueParts {
public:
    ValueParts(std::string_view value, char separator) : value_(value), separator_(separator) {}
    // False when no part is left.
    bool Next(std::string_view& part);

private:
    std::string_view value_;
    char separator_;
    std::size_t start_ = 0;
    bool done_ = false;
};

// The writer's side: a text escaped for a value, and one content line folded at 75 bytes
// (never inside a UTF-8 character), ending in CR LF.
std::string EscapeText(std::string_view text);
std::string FoldedLine(std::string_view line);
// The same added to `out`.
void AppendFoldedLine(std::string& out, std::string_view line);

} // namespace convert
