#include "convert/contact.h"

#include "console/utilities.h"

#include <algorithm>
#include <cctype>

namespace convert {

std::string Trim(std::string_view text)
{
    std::size_t a = 0;
    std::size_t b = text.size();
    while (a < b && std::isspace((unsigned char)text[a])) {
        ++a;
    }
    while (b > a && std::isspace((unsigned char)text[b - 1])) {
        --b;
    }
    return std::string(text.substr(a, b - a));
}

namespace {

std::string Part(const std::vector<std::string>& parts, std::size_t k)
{
    return k < parts.size() ? Trim(parts[k]) : std::string();
}

bool Preferred(const VcardProperty& p)
{
    return p.HasType("PREF") || Trim(p.Parameter("PREF")) == "1";
}

// The lines of a text, each trimmed, empty ones dropped.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            std::string line = Trim(std::string_view(text).substr(start, i - start));
            if (!line.empty()) {
                lines.push_back(line);
            }
            start = i + 1;
        }
    }
    return lines;
}

// What of a card the record has no place for: told once per name.
bool Kept(const std::string& name)
{
    static const char* const kept[] = {
        "VERSION", "FN",        "N",          "ADR",    "ORG", "TITLE",           "TEL",
        "NOTE",    "UID",       "CATEGORIES", "PRODID", "REV", "X-TESSALY-CODES", "LABEL",
        "KIND",    "X-ABLABEL", "X-ABUID",    "SOURCE"};
    return std::find(std::begin(kept), std::end(kept), name) != std::end(kept);
}

// A TEL with the type of its kind; a plain telephone has none.
std::string TelHead(PhoneKind kind)
{
    switch (kind) {
    case PhoneKind::Mobile:
        return "TEL;TYPE=cell";
    case PhoneKind::Home:
        return "TEL;TYPE=home";
    case PhoneKind::Work:
        return "TEL;TYPE=work";
    case PhoneKind::Fax:
        return "TEL;TYPE=fax";
    case PhoneKind::Pager:
        return "TEL;TYPE=pager";
    case PhoneKind::Plain:
        break;
    }
    return "TEL";
}

} // namespace

PhoneKind KindOfTel(const VcardProperty& tel)
{
    if (tel.HasType("FAX")) {
        return PhoneKind::Fax;
    }
    if (tel.HasType("PAGER")) {
        return PhoneKind::Pager;
    }
    if (tel.HasType("CELL") || tel.HasType("MOBILE") || tel.HasType("IPHONE")) {
        return PhoneKind::Mobile;
    }
    if (tel.HasType("WORK")) {
        return PhoneKind::Work;
    }
    if (tel.HasType("HOME")) {
        return PhoneKind::Home;
    }
    return PhoneKind::Plain;
}

Contact ContactFromVcard(const Vcard& card)
{
    Contact c;
    c.where = "line " + std::to_string(card.line);
    const VcardProperty* address = nullptr;
    bool phonePreferred = false;
    for (const VcardProperty& p : card.properties) {
        if (p.name == "FN") {
            c.formattedName = Trim(UnescapeText(p.value));
        } else if (p.name == "N") {
            const auto parts = SplitValue(p.value, ';');
            c.familyName = Part(parts, 0);
            c.givenName = Part(parts, 1);
            c.additionalNames = Part(parts, 2);
        } else if (p.name == "ADR") {
            if (address == nullptr || (Preferred(p) && !Preferred(*address))) {
                address = &p;
            }
        } else if (p.name == "ORG") {
            std::string org;
            for (const auto& unit : SplitValue(p.value, ';')) {
                const std::string u = Trim(unit);
                if (!u.empty()) {
                    org += (org.empty() ? "" : ", ") + u;
                }
            }
            c.organisation = org;
        } else if (p.name == "TITLE") {
            c.title = Trim(UnescapeText(p.value));
        } else if (p.name == "TEL") {
            std::string number = Trim(UnescapeText(p.value));
            if (number.rfind("tel:", 0) == 0) {
                number = number.substr(4);
            }
            if (number.empty()) {
                continue;
            }
            Phone phone{std::move(number), KindOfTel(p)};
            if (Preferred(p) && !phonePreferred) {
                c.phones.insert(c.phones.begin(), std::move(phone));
                phonePreferred = true;
            } else {
                c.phones.push_back(std::move(phone));
            }
        } else if (p.name == "NOTE") {
            const std::string note = UnescapeText(p.value);
            c.note += (c.note.empty() ? "" : "\n") + note;
        } else if (p.name == "CATEGORIES") {
            for (const auto& cat : SplitValue(p.value, ',')) {
                const std::string t = Trim(cat);
                if (!t.empty()) {
                    c.categories.push_back(t);
                }
            }
        } else if (p.name == "X-TESSALY-CODES") {
            // One text value: its commas are escaped (older exports left them bare).
            for (const auto& word : SplitValue(UnescapeText(p.value), ',')) {
                c.codeWords.push_back(Trim(word));
            }
        } else if (p.name == "UID") {
            c.uid = Trim(UnescapeText(p.value));
        } else if (!Kept(p.name) && !Trim(p.value).empty() &&
                   std::find(c.leftOut.begin(), c.leftOut.end(), p.name) == c.leftOut.end()) {
            c.leftOut.push_back(p.name);
        }
    }
    if (address != nullptr) {
        const auto parts = SplitValue(address->value, ';');
        // post office box; extended address; street; locality; region; postal code; country
        for (const std::size_t k : {std::size_t(2), std::size_t(1), std::size_t(0)}) {
            for (auto& line : Lines(Part(parts, k))) {
                c.streetLines.push_back(k == 0 ? "PO Box " + line : line);
            }
        }
        c.locality = Part(parts, 3);
        c.region = Part(parts, 4);
        c.postcode = Part(parts, 5);
        c.country = Part(parts, 6);
    }
    return c;
}

std::string VcardOfContact(const Contact& c)
{
    std::string out = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    auto line = [&out](const std::string& text) { out += FoldedLine(text); };
    line("FN:" + EscapeText(c.formattedName));
    line("N:" + EscapeText(c.familyName) + ";" + EscapeText(c.givenName) + ";" +
         EscapeText(c.additionalNames) + ";;");
    if (!c.streetLines.empty() || !c.locality.empty() || !c.region.empty() || !c.postcode.empty() ||
        !c.country.empty()) {
        std::string street;
        for (const auto& s : c.streetLines) {
            street += (street.empty() ? "" : "\n") + s;
        }
        line("ADR;TYPE=home:;;" + EscapeText(street) + ";" + EscapeText(c.locality) + ";" +
             EscapeText(c.region) + ";" + EscapeText(c.postcode) + ";" + EscapeText(c.country));
    }
    if (!c.organisation.empty()) {
        line("ORG:" + EscapeText(c.organisation));
    }
    if (!c.title.empty()) {
        line("TITLE:" + EscapeText(c.title));
    }
    for (const Phone& phone : c.phones) {
        line(TelHead(phone.kind) + ":" + EscapeText(phone.number));
    }
    if (!c.note.empty()) {
        line("NOTE:" + EscapeText(c.note));
    }
    if (!c.categories.empty()) {
        std::string cats;
        std::string words;
        for (std::size_t k = 0; k < c.categories.size(); ++k) {
            cats += (k ? "," : "") + EscapeText(c.categories[k]);
        }
        for (std::size_t k = 0; k < c.codeWords.size(); ++k) {
            words += (k ? "," : "") + c.codeWords[k];
        }
        line("CATEGORIES:" + cats);
        if (!words.empty()) {
            line("X-TESSALY-CODES:" + EscapeText(words));
        }
    }
    if (!c.uid.empty()) {
        line("UID:" + EscapeText(c.uid));
    }
    out += "END:VCARD\r\n";
    return out;
}

} // namespace convert
