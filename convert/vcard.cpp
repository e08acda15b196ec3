/*
 * Turns vCard text into properties decoded to UTF-8, and escapes and folds lines for writing. A
 * block goes through Feed to Split, which cuts physical lines; Physical joins them into logical
 * lines; Logical parses and decodes each into a slot of the card, and EndCard hands the card to
 * the sink. Lines and cards cross block ends through members such as carry_, logical_ and card_,
 * so blocks must come in text order and Finish last. Byte positions are counted over the whole
 * text, a byte order mark included. Values stay escaped after the reading; ValueParts, SplitValue
 * and UnescapeText undo that on demand.
 */
#include "convert/vcard.h"

#include "console/utilities.h"
#include "convert/code_page.h"
#include "platform/ascii.h"

#include <algorithm>
#include <cstring>

namespace convert {

namespace {

std::string Upper(std::string_view text)
{
    return console::UpperCased(text);
}

bool SameWord(std::string_view a, std::string_view b)
{
    // Only `a` is trimmed, so `b` has to come without blanks around it.
    return platform::EqualNoCase(console::TrimmedView(a), b);
}

// The text in place of what `to` held, its storage reused (the append keeps it simple).
void AssignTo(std::string& to, std::string_view text)
{
    to.clear();
    to.append(text);
}

void UpperInPlace(std::string& text)
{
    for (char& ch : text) {
        ch = platform::UpperAscii(ch);
    }
}

// One part of a content line's head (its name, or a parameter) without its quotes.
void HeadPart(std::string_view text, bool first, VcardProperty& p)
{
    // The name is put in upper case because Find, Logical and FindParameter compare names exactly.
    // The group keeps the case it was written in.
    if (first) {
        AssignTo(p.name, console::TrimmedView(text));
        UpperInPlace(p.name);
        if (const auto dot = p.name.find('.'); dot != std::string::npos) {
            AssignTo(p.group, text.substr(0, dot));
            p.name.erase(0, dot + 1);
        }
        return;
    }
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) {
        // vCard 2.1: TEL;HOME;VOICE, or ;QUOTED-PRINTABLE alone
        const std::string_view word = console::TrimmedView(text);
        if (word.empty()) {
            return;
        }
        VcardParameter& parameter = p.parameters.emplace_back();
        AssignTo(parameter.value, word);
        UpperInPlace(parameter.value);
        const std::string& w = parameter.value;
        // The four encoding words go under ENCODING, where Logical looks for them; any other bare
        // word becomes a TYPE, so that TEL;HOME answers HasType("HOME").
        parameter.name = w == "QUOTED-PRINTABLE" || w == "BASE64" || w == "8BIT" || w == "7BIT"
                             ? "ENCODING"
                             : "TYPE";
    } else {
        VcardParameter& parameter = p.parameters.emplace_back();
        AssignTo(parameter.name, console::TrimmedView(text.substr(0, eq)));
        UpperInPlace(parameter.name);
        AssignTo(parameter.value, text.substr(eq + 1));
    }
}

// A content line read into the property: the head up to the first ':' outside quotes, split
// into the name and the parameters at each ';' outside quotes, and the raw value after it.
// False for a line without that ':'. `unquoted` holds a part that had quotes.
bool ParseContentLine(std::string_view line, VcardProperty& p, std::string_view& value,
                      std::string& unquoted)
{
    // `p` is a slot reused from earlier lines or cards, so what it held must go first. Its value
    // is not cleared here: Logical overwrites it for the lines it keeps.
    p.group.clear();
    p.name.clear();
    p.parameters.clear();
    bool quoted = false;
    bool hasQuote = false;
    bool first = true;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        // Quotes only switch the state, so the ':' in X;A="b:c":d does not end the head. A quote
        // left open hides every later ':' and the line is refused.
        if (ch == '"') {
            quoted = !quoted;
            hasQuote = true;
            continue;
        }
        if ((ch != ';' && ch != ':') || quoted) {
            continue;
        }
        // The part is copied only when it had quotes. TEL;TYPE="a,b":5 gives the parts TEL and
        // TYPE=a,b and the value 5. HeadPart copies what it keeps, so `unquoted` can be reused for
        // the next part.
        std::string_view text = line.substr(start, i - start);
        if (hasQuote) {
            unquoted.clear();
            for (const char c : text) {
                if (c != '"') {
                    unquoted += c;
                }
            }
            text = unquoted;
            hasQuote = false;
        }
        HeadPart(text, first, p);
        first = false;
        start = i + 1;
        if (ch == ':') {
            value = line.substr(i + 1);
            return true;
        }
    }
    return false;
}

const std::string* FindParameter(const VcardProperty& p, std::string_view upperName)
{
    // A pointer into `p`, not a copy: null tells an absent parameter from an empty one, and it
    // holds only while the parameters are unchanged.
    for (const auto& parameter : p.parameters) {
        if (parameter.name == upperName) {
            return &parameter.value;
        }
    }
    return nullptr;
}

void DecodeQuotedPrintable(std::string_view value, std::string& out)
{
    // `out` is emptied before `value` is read, so `value` must not be a view of `out`.
    out.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        // =C3=A9 becomes the two bytes C3 and A9; the character set is dealt with afterwards. An
        // "=" without two hex digits after it, as in =G1, is kept as written.
        if (value[i] == '=' && i + 2 < value.size() && platform::HexDigit(value[i + 1]) >= 0 &&
            platform::HexDigit(value[i + 2]) >= 0) {
            out += char(platform::HexDigit(value[i + 1]) * 16 + platform::HexDigit(value[i + 2]));
            i += 2;
        } else if (value[i] == '=' && i + 1 == value.size()) {
            // a soft line break left at the very end
        } else {
            out += value[i];
        }
    }
}

bool IsQuotedPrintable(std::string_view head)
{
    // The head is searched as text, not parsed, which finds both ENCODING=QUOTED-PRINTABLE and the
    // bare word of vCard 2.1.
    return Upper(head).find("QUOTED-PRINTABLE") != std::string::npos;
}

} // namespace

std::string VcardProperty::Parameter(std::string_view upperName) const
{
    for (const auto& p : parameters) {
        if (p.name == upperName) {
            return p.value;
        }
    }
    return {};
}

bool VcardProperty::HasType(std::string_view upperType) const
{
    for (const auto& p : parameters) {
        if (p.name != "TYPE") {
            continue;
        }
        std::size_t start = 0;
        const std::string& v = p.value;
        // The loop runs one past the last character so that the end closes the last entry as a
        // comma would: "home,pref" is compared as home, then as pref.
        for (std::size_t i = 0; i <= v.size(); ++i) {
            if (i == v.size() || v[i] == ',') {
                if (SameWord(std::string_view(v).substr(start, i - start), upperType)) {
                    return true;
                }
                start = i + 1;
            }
        }
    }
    return false;
}

bool Preferred(const VcardProperty& p)
{
    // Of the PREF values only 1 counts; PREF=2 does not make a property preferred.
    return p.HasType("PREF") || console::TrimmedView(p.Parameter("PREF")) == "1";
}

const VcardProperty* Vcard::Find(std::string_view upperName) const
{
    for (const auto& p : properties) {
        if (p.name == upperName) {
            return &p;
        }
    }
    return nullptr;
}

bool VcardReader::Feed(std::string_view block)
{
    if (!started_) {
        // Until three bytes are held nothing is split, so a mark spread over several small blocks
        // is still recognised. Take also removes from `block` what it held.
        if (!start_.Take(block)) {
            return !stopped_;
        }
        started_ = true;
        if (start_.IsMark()) {
            // The mark is left out of the lines but counted in the positions. Without a mark,
            // splitting the held bytes moves base_ on by the same three.
            base_ = TextStart::Mark.size();
        } else {
            Split(start_.Text());
        }
    }
    Split(block);
    return !stopped_;
}

bool VcardReader::Finish()
{
    // A text shorter than three bytes never completed the start, so its bytes are still waiting
    // here.
    if (!started_) {
        started_ = true;
        Split(start_.Text());
    }
    // The order matters: the unfinished physical line may continue the held logical line, and that
    // line may be the END:VCARD that closes the card. Only then is a card still open really
    // without its end.
    if (!carry_.empty() && !stopped_) {
        Physical(carry_, number_, -1, carryBegin_, base_);
    }
    carry_.clear();
    if (hasLogical_ && !stopped_) {
        hasLogical_ = false;
        Logical(logical_, logicalNumber_, logicalBegin_, logicalEnd_);
    }
    if (inCard_ && !stopped_) {
        card_.end = base_;
        sink_.Problem("line " + std::to_string(card_.line) +
                      ": a card without END:VCARD, read as far as it goes");
        EndCard();
    }
    return !stopped_;
}

// Physical lines end at LF, CR LF or a lone CR.
void VcardReader::Split(std::string_view block)
{
    std::size_t start = 0;
    // A CR ended the last block, and an LF that opens this one belongs to the same line end; read
    // as a line of its own it would put the line numbers out. With "A\r" and then "\nB", the end
    // of A moves from 2 to 3.
    if (afterCr_ && !block.empty()) {
        afterCr_ = false;
        start = block[0] == '\n' ? 1 : 0;
        if (start == 1 && crEnded_ && hasLogical_) {
            ++logicalEnd_; // the LF of the CR LF that ended the last block
        }
    }
    std::size_t lf = 0; // the next LF at or after start, or the block's end
    bool lfKnown = false;
    while (start < block.size() && !stopped_) {
        // The next LF is remembered and bounds the search for a CR, so a text with many lone CRs
        // is not searched to its end again for each line.
        if (!lfKnown || lf < start) {
            lfKnown = true;
            const auto* at = static_cast<const char*>(
                std::memchr(block.data() + start, '\n', block.size() - start));
            lf = at ? std::size_t(at - block.data()) : block.size();
        }
        const auto* cr =
            static_cast<const char*>(std::memchr(block.data() + start, '\r', lf - start));
        std::size_t i = cr ? std::size_t(cr - block.data()) : lf;
        // No line end is left in the block; the rest waits in carry_.
        if (i == block.size()) {
            break;
        }
        const char ch = block[i];
        const std::string_view line = block.substr(start, i - start);
        const std::size_t after =
            i + (ch == '\r' && i + 1 < block.size() && block[i + 1] == '\n' ? 2 : 1);
        // The byte after the line end tells Physical whether the line can be continued. At the
        // block's end it is unknown, and the line is held to be sure.
        const int next = after < block.size() ? static_cast<unsigned char>(block[after]) : -1;
        if (carry_.empty()) {
            Physical(line, number_, next, base_ + start, base_ + after);
        } else {
            carry_.append(line);
            Physical(carry_, number_, next, carryBegin_, base_ + after);
            carry_.clear();
        }
        ++number_;
        if (ch == '\r') {
            if (i + 1 == block.size()) {
                afterCr_ = true;
                // Remembers whether this line went into logical_. After a blank line it did not,
                // and a following LF must not lengthen the older line still held there.
                crEnded_ = merged_;
            } else if (block[i + 1] == '\n') {
                ++i;
            }
        }
        start = i + 1;
    }
    if (!stopped_) {
        // Only the first piece of a line sets where it begins; a line spread over three blocks
        // keeps the position from the first.
        if (carry_.empty()) {
            carryBegin_ = base_ + std::min(start, block.size());
        }
        carry_.append(block.substr(std::min(start, block.size())));
    }
    // Moved on last, since the positions above are all relative to the start of this block.
    base_ += block.size();
}

// A logical line is a physical line with those that continue it: a line that begins with a
// blank or a tab, and the line after a quoted-printable line that ends in "=".
void VcardReader::Physical(std::string_view line, int number, int next, std::size_t begin,
                           std::size_t end)
{
    merged_ = true;
    // A held line is never blank, so back() has a character. The head is checked because a base64
    // value may also end in "=", and that must not draw in the next property.
    if (hasLogical_ && logical_.back() == '=') {
        // A soft line break of quoted-printable: the next line goes on whole.
        const auto colon = logical_.find(':');
        if (colon != std::string::npos &&
            IsQuotedPrintable(std::string_view(logical_).substr(0, colon))) {
            logical_.pop_back();
            // Unlike a folded line, this one keeps a leading blank, which is part of the value.
            logical_.append(line);
            logicalEnd_ = end;
            return;
        }
    }
    const bool continues = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    if (continues && hasLogical_) {
        // Exactly one blank is dropped: "NOTE:ab" followed by "  cd" gives "NOTE:ab cd".
        logical_.append(line.substr(1));
        logicalEnd_ = end;
        return;
    }
    merged_ = false;
    if (std::all_of(line.begin(), line.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) <= ' '; })) {
        // A blank line does not end the held line, which can still be continued by the line after.
        return;
    }
    // The held line is now known to be complete, and is read before the new one to keep the order
    // of the text.
    if (hasLogical_) {
        hasLogical_ = false;
        Logical(logical_, logicalNumber_, logicalBegin_, logicalEnd_);
    }
    // A line that the next cannot continue (it begins with neither a blank nor a line break,
    // and this one does not end as a soft break) is read where it is.
    if (next > ' ' && line.back() != '=') {
        Logical(line, number, begin, end);
        return;
    }
    AssignTo(logical_, line);
    logicalNumber_ = number;
    logicalBegin_ = begin;
    logicalEnd_ = end;
    hasLogical_ = true;
    merged_ = true;
}

VcardProperty& VcardReader::NewSlot()
{
    std::vector<VcardProperty>& properties = card_.properties;
    if (spare_.empty()) {
        properties.emplace_back();
    } else {
        // Taking a spare property saves allocating its strings again. Slot calls this only when
        // used_ equals the size, so the new element is the one at used_. Adding it may move the
        // others, so references to earlier properties do not survive.
        properties.push_back(std::move(spare_.back()));
        spare_.pop_back();
    }
    return properties[used_];
}

void VcardReader::EndCard()
{
    inCard_ = false;
    std::vector<VcardProperty>& properties = card_.properties;
    // The sink must see only this card's properties, so the slots beyond used_, among them the one
    // that took the END line, are set aside in spare_. The others stay and are overwritten by the
    // next card.
    for (std::size_t k = used_; k < properties.size(); ++k) {
        spare_.push_back(std::move(properties[k]));
    }
    properties.resize(used_);
    used_ = 0;
    if (!sink_.Card(card_)) {
        stopped_ = true;
    }
}

void VcardReader::Logical(std::string_view line, int number, std::size_t begin, std::size_t end)
{
    std::string_view raw;
    const auto where = [number] { return "line " + std::to_string(number) + ": "; };
    // The slot joins the card only at ++used_ below. A line that returns before that (BEGIN, END,
    // unreadable, outside a card) leaves it to be overwritten by the next line.
    VcardProperty& p = Slot();
    if (!ParseContentLine(line, p, raw, unquoted_)) {
        sink_.Problem(where() + "not a vCard line, passed over");
        return;
    }
    p.line = number;
    p.begin = begin;
    p.end = end;
    const std::string_view name = p.name;
    if (name == "BEGIN" && SameWord(raw, "VCARD")) {
        if (inCard_) {
            sink_.Problem(where() + "a card begins before the one before ended");
            // EndCard takes away the slot that `p` and `name` refer to, so neither may be used
            // after it, here or at END.
            EndCard();
        }
        inCard_ = true;
        card_.line = number;
        card_.begin = begin;
        card_.end = 0; // a card that another begins before it ends has none
        return;
    }
    if (name == "END" && SameWord(raw, "VCARD")) {
        if (!inCard_) {
            sink_.Problem(where() + "END:VCARD without BEGIN:VCARD");
        } else {
            card_.end = end;
            EndCard();
        }
        return;
    }
    if (!inCard_) {
        sink_.Problem(where() + "outside a card, passed over");
        return;
    }
    const std::string* encoding = p.parameters.empty() ? nullptr : FindParameter(p, "ENCODING");
    // The value of ENCODING=... keeps its written case, hence the comparison without case.
    if (encoding != nullptr && platform::EqualNoCase(*encoding, "QUOTED-PRINTABLE")) {
        DecodeQuotedPrintable(raw, p.value);
    } else {
        AssignTo(p.value, raw);
    }
    const std::string* charset = p.parameters.empty() ? nullptr : FindParameter(p, "CHARSET");
    // This comes after the quoted-printable step, which yields bytes in the named set: with
    // CHARSET=ISO-8859-1, =E9 is first the byte E9, then C3 A9 in UTF-8. A value declared as UTF-8
    // goes on to the validity check below like one with no CHARSET.
    if (charset != nullptr && !charset->empty() && !SameWord(*charset, "UTF-8")) {
        if (auto decoded = ToUtf8(p.value, *charset)) {
            p.value = std::move(*decoded);
        } else {
            sink_.Problem(where() + "unknown character set " + *charset + ", read as Latin-1");
            p.value = ToUtf8(p.value, "ISO-8859-1").value_or("");
        }
    } else if (!IsValidUtf8(p.value)) {
        // Older phones write Latin-1 without saying so.
        p.value = ToUtf8(p.value, "windows-1252").value_or("");
    }
    ++used_;
}

namespace {

struct Collector final : VcardSink {
    VcardText text;
    bool Card(const Vcard& card) override
    {
        text.cards.push_back(card);
        return true;
    }
    void Problem(std::string problem) override { text.problems.push_back(std::move(problem)); }
};

} // namespace

VcardText ParseVcards(std::string_view text)
{
    // The whole text is one block, so the positions in the cards index `text` directly. The
    // collector never stops the reading, so the results of Feed and Finish need no check.
    Collector collector;
    VcardReader reader(collector);
    reader.Feed(text);
    reader.Finish();
    return std::move(collector.text);
}

void AppendUnescaped(std::string_view value, std::string& out)
{
    if (out.size() + value.size() > out.capacity()) {
        out.reserve(out.size() + value.size()); // never longer than the escaped text
    }
    while (!value.empty()) {
        const std::size_t slash = value.find('\\');
        out.append(value.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        if (slash + 1 == value.size()) {
            out += '\\'; // a backslash at the very end stands for itself
            break;
        }
        const char next = value[slash + 1];
        // Any other escaped character stands for itself, so an unknown escape such as \x loses
        // only its backslash.
        out += (next == 'n' || next == 'N') ? '\n' : next;
        value.remove_prefix(slash + 2);
    }
}

std::string UnescapeText(std::string_view value)
{
    std::string out;
    AppendUnescaped(value, out);
    return out;
}

bool ValueParts::Next(std::string_view& part)
{
    if (done_) {
        return false;
    }
    // With ';' as separator, a\;b;c gives a\;b and then c; the parts keep their escapes.
    for (std::size_t i = start_; i < value_.size(); ++i) {
        if (value_[i] == '\\') {
            ++i; // the escaped character is part of the value
        } else if (value_[i] == separator_) {
            part = value_.substr(start_, i - start_);
            start_ = i + 1;
            return true;
        }
    }
    // What follows the last separator is a part even when empty: "a;" has two parts and an empty
    // value has one. done_ is needed because an empty part cannot itself mark the end.
    part = value_.substr(std::min(start_, value_.size()));
    done_ = true;
    return true;
}

std::vector<std::string> SplitValue(std::string_view value, char separator)
{
    std::vector<std::string> parts;
    // Escaped separators are counted too, so this is an upper bound.
    parts.reserve(std::size_t(std::count(value.begin(), value.end(), separator)) + 1);
    ValueParts each(value, separator);
    for (std::string_view part; each.Next(part);) {
        parts.push_back(UnescapeText(part));
    }
    return parts;
}

std::string EscapeText(std::string_view text)
{
    // Most of the work is saved for text with nothing to escape. Separators are escaped as well,
    // so a structured value must have its parts escaped first and joined afterwards.
    if (std::none_of(text.begin(), text.end(), [](char ch) {
            return ch == '\\' || ch == ',' || ch == ';' || ch == '\n' || ch == '\r';
        })) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + 8);
    for (const char ch : text) {
        switch (ch) {
        case '\\':
        case ',':
        case ';':
            out += '\\';
            out += ch;
            break;
        case '\n':
            out += "\\n";
            break;
        // Dropped, so that CR LF becomes a single \n.
        case '\r':
            break;
        default:
            out += ch;
        }
    }
    return out;
}

void AppendFoldedLine(std::string& out, std::string_view line)
{
    if (line.size() <= 75) {
        out.append(line);
        out += "\r\n";
        return;
    }
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t length = 1;
        // The lead byte gives the length of the UTF-8 character, which is then copied whole; the
        // min below keeps a character cut off at the end inside the line.
        const auto lead = std::uint8_t(line[i]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        length = std::min(length, line.size() - i);
        // The blank that opens a continuation counts towards its 75 bytes, so width restarts at 1.
        // A line of 100 ASCII bytes becomes 75 bytes, then a blank and 25.
        if (width + length > 75) {
            out += "\r\n ";
            width = 1;
        }
        out.append(line.substr(i, length));
        width += length;
        i += length;
    }
    out += "\r\n";
}

std::string FoldedLine(std::string_view line)
{
    std::string out;
    // Each fold adds three bytes for 74 of text, and the line end two: 100 ASCII bytes need 105.
    // Folds made early for longer characters may need more, and the string then grows.
    out.reserve(line.size() + line.size() / 74 * 3 + 2);
    AppendFoldedLine(out, line);
    return out;
}

} // namespace convert
