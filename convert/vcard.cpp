#include "convert/vcard.h"

#include "console/utilities.h"
#include "convert/code_page.h"
#include "platform/ascii.h"

#include <algorithm>
#include <cctype>

namespace convert {

namespace {

std::string Upper(std::string_view text)
{
    return console::UpperCased(text);
}

bool SameWord(std::string_view a, std::string_view b)
{
    a = console::TrimmedView(a);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper((unsigned char)x) == std::toupper((unsigned char)y);
           });
}

// A physical line of the text, without its line break.
struct Physical {
    std::string_view text;
    int number;
    std::size_t end; // after the line's end, from the start of the text split
};

std::vector<Physical> SplitLines(std::string_view text)
{
    std::vector<Physical> lines;
    int number = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            const bool any = i < text.size() || start < i;
            const std::string_view line = text.substr(start, i - start);
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            if (any) {
                lines.push_back({line, number, std::min(i + 1, text.size())});
            }
            ++number;
            start = i + 1;
        }
    }
    return lines;
}

// The name part of a content line (up to the first ':' outside quotes) and the raw value.
bool SplitContentLine(std::string_view line, std::string_view& head, std::string_view& value)
{
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == ':' && !quoted) {
            head = line.substr(0, i);
            value = line.substr(i + 1);
            return true;
        }
    }
    return false;
}

// A part of the head without its quotes.
std::string Unquoted(std::string_view part)
{
    std::string out;
    out.reserve(part.size());
    for (const char ch : part) {
        if (ch != '"') {
            out += ch;
        }
    }
    return out;
}

void ParseHead(std::string_view head, VcardProperty& p)
{
    bool quoted = false;
    bool first = true;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= head.size(); ++i) {
        if (i < head.size() && head[i] == '"') {
            quoted = !quoted;
        }
        if (i < head.size() && (head[i] != ';' || quoted)) {
            continue;
        }
        const std::string text = Unquoted(head.substr(start, i - start));
        start = i + 1;
        if (first) {
            first = false;
            std::string name = Upper(console::TrimmedView(text));
            if (const auto dot = name.find('.'); dot != std::string::npos) {
                p.group = text.substr(0, dot);
                name = name.substr(dot + 1);
            }
            p.name = std::move(name);
            continue;
        }
        const auto eq = text.find('=');
        if (eq == std::string::npos) {
            // vCard 2.1: TEL;HOME;VOICE, or ;QUOTED-PRINTABLE alone
            std::string word = Upper(console::TrimmedView(text));
            if (word == "QUOTED-PRINTABLE" || word == "BASE64" || word == "8BIT" ||
                word == "7BIT") {
                p.parameters.push_back({"ENCODING", std::move(word)});
            } else if (!word.empty()) {
                p.parameters.push_back({"TYPE", std::move(word)});
            }
        } else {
            p.parameters.push_back(
                {Upper(console::TrimmedView(std::string_view(text).substr(0, eq))),
                 text.substr(eq + 1)});
        }
    }
}

std::string DecodeQuotedPrintable(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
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
    return out;
}

bool IsQuotedPrintable(std::string_view head)
{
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

VcardText ParseVcards(std::string_view text)
{
    VcardText result;
    const char* const origin = text.data();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    const auto offset = [origin](std::string_view part) {
        return std::size_t(part.data() - origin);
    };
    const std::size_t shift = offset(text);
    const std::vector<Physical> lines = SplitLines(text);
    // Logical lines: a physical line that begins with a blank or a tab continues the one
    // before it; so does the line after a quoted-printable line that ends in "=".
    struct Logical {
        std::string_view line; // the physical line, while nothing continues it
        std::string joined;    // the line with what continues it
        bool continued = false;
        int number = 0;
        std::size_t begin = 0; // of its first physical line in the text
        std::size_t end = 0;   // after its last physical line and that line's end
        std::string_view Text() const { return continued ? std::string_view(joined) : line; }
        void Append(std::string_view more)
        {
            if (!continued) {
                joined.assign(line);
                continued = true;
            }
            joined.append(more);
        }
    };
    std::vector<Logical> logical;
    logical.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i].text;
        if (!logical.empty()) {
            // A soft line break of quoted-printable: the next line goes on whole.
            Logical& last = logical.back();
            const std::string_view lastText = last.Text();
            const auto colon = lastText.find(':');
            if (lastText.back() == '=' && colon != std::string_view::npos &&
                IsQuotedPrintable(lastText.substr(0, colon))) {
                last.Append({});
                last.joined.pop_back();
                last.Append(line);
                last.end = shift + lines[i].end;
                continue;
            }
        }
        const bool continues = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        if (continues && !logical.empty()) {
            logical.back().Append(line.substr(1));
            logical.back().end = shift + lines[i].end;
            continue;
        }
        if (console::TrimmedView(line).empty()) {
            continue;
        }
        Logical l;
        l.line = line;
        l.number = lines[i].number;
        l.begin = offset(line);
        l.end = shift + lines[i].end;
        logical.push_back(std::move(l));
    }

    Vcard* card = nullptr;
    for (const Logical& l : logical) {
        std::string_view head;
        std::string_view raw;
        const auto where = [&l] { return "line " + std::to_string(l.number) + ": "; };
        if (!SplitContentLine(l.Text(), head, raw)) {
            result.problems.push_back(where() + "not a vCard line, passed over");
            continue;
        }
        VcardProperty p;
        ParseHead(head, p);
        p.line = l.number;
        p.begin = l.begin;
        p.end = l.end;
        if (p.name == "BEGIN" && SameWord(raw, "VCARD")) {
            if (card != nullptr) {
                result.problems.push_back(where() + "a card begins before the one before ended");
            }
            result.cards.emplace_back();
            card = &result.cards.back();
            card->line = l.number;
            card->begin = l.begin;
            card->properties.reserve(16);
            continue;
        }
        if (p.name == "END" && SameWord(raw, "VCARD")) {
            if (card == nullptr) {
                result.problems.push_back(where() + "END:VCARD without BEGIN:VCARD");
            } else {
                card->end = l.end;
            }
            card = nullptr;
            continue;
        }
        if (card == nullptr) {
            result.problems.push_back(where() + "outside a card, passed over");
            continue;
        }
        std::string value(raw);
        const std::string encoding = Upper(p.Parameter("ENCODING"));
        if (encoding == "QUOTED-PRINTABLE") {
            value = DecodeQuotedPrintable(value);
        }
        const std::string charset = p.Parameter("CHARSET");
        if (!charset.empty() && !SameWord(charset, "UTF-8")) {
            if (auto decoded = ToUtf8(value, charset)) {
                value = *decoded;
            } else {
                result.problems.push_back(where() + "unknown character set " + charset +
                                          ", read as Latin-1");
                value = ToUtf8(value, "ISO-8859-1").value_or("");
            }
        } else if (!IsValidUtf8(value)) {
            // Older phones write Latin-1 without saying so.
            value = ToUtf8(value, "windows-1252").value_or("");
        }
        p.value = std::move(value);
        card->properties.push_back(std::move(p));
    }
    if (card != nullptr) {
        card->end = std::size_t(text.data() + text.size() - origin);
        result.problems.push_back("line " + std::to_string(card->line) +
                                  ": a card without END:VCARD, read as far as it goes");
    }
    return result;
}

std::string UnescapeText(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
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
        out += (next == 'n' || next == 'N') ? '\n' : next;
        value.remove_prefix(slash + 2);
    }
    return out;
}

std::vector<std::string> SplitValue(std::string_view value, char separator)
{
    std::vector<std::string> parts;
    parts.reserve(std::size_t(std::count(value.begin(), value.end(), separator)) + 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            ++i; // the escaped character is part of the value
        } else if (value[i] == separator) {
            parts.push_back(UnescapeText(value.substr(start, i - start)));
            start = i + 1;
        }
    }
    parts.push_back(UnescapeText(value.substr(std::min(start, value.size()))));
    return parts;
}

std::string EscapeText(std::string_view text)
{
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
        const auto lead = std::uint8_t(line[i]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        length = std::min(length, line.size() - i);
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
    out.reserve(line.size() + line.size() / 74 * 3 + 2);
    AppendFoldedLine(out, line);
    return out;
}

} // namespace convert
