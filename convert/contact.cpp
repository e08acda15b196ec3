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

bool Contact::SameValues(const Contact& o) const
{
    return formattedName == o.formattedName && givenName == o.givenName &&
           additionalNames == o.additionalNames && familyName == o.familyName &&
           streetLines == o.streetLines && locality == o.locality && region == o.region &&
           postcode == o.postcode && country == o.country && organisation == o.organisation &&
           title == o.title && phones == o.phones && emails == o.emails && urls == o.urls &&
           nickname == o.nickname && birthday == o.birthday && label == o.label && note == o.note &&
           categories == o.categories && codeWords == o.codeWords;
}

namespace {

std::string Part(const std::vector<std::string>& parts, std::size_t k)
{
    return k < parts.size() ? Trim(parts[k]) : std::string();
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

std::string Joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (const auto& part : parts) {
        if (!part.empty()) {
            out += (out.empty() ? "" : std::string(separator)) + part;
        }
    }
    return out;
}

// What of a card says nothing a user would miss: never told as left out.
bool Silent(const std::string& name)
{
    // X-TESSALY-RECORD is the export's own digest of the record a card was written from.
    static const char* const silent[] = {"VERSION",   "PRODID",  "REV",    "KIND",
                                         "X-ABLABEL", "X-ABUID", "SOURCE", "X-TESSALY-RECORD"};
    return std::find(std::begin(silent), std::end(silent), name) != std::end(silent);
}

// A value for the report: a short text, or what kind of data it is.
std::string Shown(const VcardProperty& p)
{
    const std::string encoding = console::UpperCased(p.Parameter("ENCODING"));
    if (encoding == "B" || encoding == "BASE64" || p.value.rfind("data:", 0) == 0) {
        return "(data, " + std::to_string(p.value.size()) + " bytes)";
    }
    std::string text = Trim(UnescapeText(p.value));
    for (char& ch : text) {
        if (ch == '\n') {
            ch = ' ';
        }
    }
    constexpr std::size_t Longest = 60;
    if (text.size() > Longest) {
        std::size_t cut = Longest;
        while (cut > 0 && (std::uint8_t(text[cut]) & 0xC0) == 0x80) {
            --cut; // not inside a letter
        }
        text = text.substr(0, cut) + "...";
    }
    return text;
}

std::string AddressText(const VcardProperty& adr)
{
    std::vector<std::string> parts;
    for (const auto& part : SplitValue(adr.value, ';')) {
        parts.push_back(Trim(part));
    }
    std::string text = Joined(parts, ", ");
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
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

std::string EmailHead(EmailKind kind)
{
    switch (kind) {
    case EmailKind::Home:
        return "EMAIL;TYPE=home";
    case EmailKind::Work:
        return "EMAIL;TYPE=work";
    case EmailKind::Plain:
        break;
    }
    return "EMAIL";
}

// A parameter value in double quotes: a quote inside becomes a single one.
std::string QuotedParameter(std::string text)
{
    std::replace(text.begin(), text.end(), '"', '\'');
    return "\"" + text + "\"";
}

bool HasAddress(const Contact& c)
{
    return !c.streetLines.empty() || !c.locality.empty() || !c.region.empty() ||
           !c.postcode.empty() || !c.country.empty();
}

bool IsDate(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {
        return std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' || ch == 'T' ||
               ch == ':' || ch == 'Z';
    });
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

EmailKind KindOfEmail(const VcardProperty& email)
{
    if (email.HasType("WORK")) {
        return EmailKind::Work;
    }
    if (email.HasType("HOME")) {
        return EmailKind::Home;
    }
    return EmailKind::Plain;
}

Contact ContactFromVcard(const Vcard& card)
{
    Contact c;
    c.where = "line " + std::to_string(card.line);
    const VcardProperty* address = nullptr;
    const VcardProperty* label = nullptr;
    bool phonePreferred = false;
    bool emailPreferred = false;
    std::vector<const VcardProperty*> otherAddresses;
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
                if (address != nullptr) {
                    otherAddresses.push_back(address);
                }
                address = &p;
            } else {
                otherAddresses.push_back(&p);
            }
        } else if (p.name == "LABEL") {
            if (label == nullptr || (Preferred(p) && !Preferred(*label))) {
                label = &p;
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
        } else if (p.name == "EMAIL") {
            std::string mail = Trim(UnescapeText(p.value));
            if (mail.size() > 7 && (mail[0] | 0x20) == 'm' && (mail[1] | 0x20) == 'a' &&
                (mail[2] | 0x20) == 'i' && (mail[3] | 0x20) == 'l' && (mail[4] | 0x20) == 't' &&
                (mail[5] | 0x20) == 'o' && mail[6] == ':') {
                mail = Trim(mail.substr(7));
            }
            if (mail.empty()) {
                continue;
            }
            Email email{std::move(mail), KindOfEmail(p)};
            if (Preferred(p) && !emailPreferred) {
                c.emails.insert(c.emails.begin(), std::move(email));
                emailPreferred = true;
            } else {
                c.emails.push_back(std::move(email));
            }
        } else if (p.name == "URL") {
            if (std::string url = Trim(UnescapeText(p.value)); !url.empty()) {
                c.urls.push_back(std::move(url));
            }
        } else if (p.name == "NICKNAME") {
            std::vector<std::string> names{c.nickname};
            for (const auto& name : SplitValue(p.value, ',')) {
                names.push_back(Trim(name));
            }
            c.nickname = Joined(names, ", ");
        } else if (p.name == "BDAY") {
            if (c.birthday.empty()) {
                c.birthday = Trim(UnescapeText(p.value));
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
        } else if (!Silent(p.name) && !Trim(p.value).empty()) {
            c.leftOut.push_back(p.name + ": " + Shown(p));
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
    // The label of the address: vCard 3.0's LABEL, or 4.0's parameter of the ADR.
    std::string labelText = label != nullptr     ? UnescapeText(label->value)
                            : address != nullptr ? address->Parameter("LABEL")
                                                 : std::string();
    if (!labelText.empty()) {
        for (std::size_t at = 0; (at = labelText.find("^n")) != std::string::npos;) {
            labelText.replace(at, 2, "\n");
        }
        c.label = Joined(Lines(labelText), ", ");
    }
    for (const VcardProperty* other : otherAddresses) {
        c.leftOut.push_back("ADR: " + AddressText(*other));
    }
    return c;
}

std::vector<std::string> PartLines(const Contact& c, CardPart part, VcardVersion version)
{
    std::vector<std::string> lines;
    switch (part) {
    case CardPart::Name: {
        lines.push_back("FN:" + EscapeText(c.formattedName));
        std::string& n = lines.emplace_back("N:");
        for (const std::string* value : {&c.familyName, &c.givenName, &c.additionalNames}) {
            n += EscapeText(*value);
            n += ';';
        }
        n += ';';
        break;
    }
    case CardPart::Address:
        if (HasAddress(c)) {
            std::string street;
            for (const auto& s : c.streetLines) {
                street += (street.empty() ? "" : "\n") + s;
            }
            std::string head = "ADR;TYPE=home";
            if (version == VcardVersion::V4 && !c.label.empty()) {
                head += ";LABEL=" + QuotedParameter(c.label);
            }
            std::string& line = lines.emplace_back(std::move(head));
            line += ":;;";
            line += EscapeText(street);
            for (const std::string* value : {&c.locality, &c.region, &c.postcode, &c.country}) {
                line += ';';
                line += EscapeText(*value);
            }
        }
        break;
    case CardPart::Label:
        if (!c.label.empty() && (version == VcardVersion::V3 || !HasAddress(c))) {
            lines.push_back(version == VcardVersion::V3
                                ? "LABEL;TYPE=home:" + EscapeText(c.label)
                                : "ADR;TYPE=home;LABEL=" + QuotedParameter(c.label) + ":;;;;;;");
        }
        break;
    case CardPart::Organisation:
        if (!c.organisation.empty()) {
            lines.push_back("ORG:" + EscapeText(c.organisation));
        }
        break;
    case CardPart::Title:
        if (!c.title.empty()) {
            lines.push_back("TITLE:" + EscapeText(c.title));
        }
        break;
    case CardPart::Phones:
        for (const Phone& phone : c.phones) {
            lines.push_back(TelHead(phone.kind) + ":" + EscapeText(phone.number));
        }
        break;
    case CardPart::Emails:
        for (const Email& email : c.emails) {
            lines.push_back(EmailHead(email.kind) + ":" + EscapeText(email.address));
        }
        break;
    case CardPart::Urls:
        for (const std::string& url : c.urls) {
            lines.push_back("URL:" + url);
        }
        break;
    case CardPart::Nickname:
        if (!c.nickname.empty()) {
            lines.push_back("NICKNAME:" + EscapeText(c.nickname));
        }
        break;
    case CardPart::Birthday:
        if (!c.birthday.empty()) {
            lines.push_back(IsDate(c.birthday) ? "BDAY:" + c.birthday
                            : version == VcardVersion::V4
                                ? "BDAY;VALUE=text:" + EscapeText(c.birthday)
                                : "BDAY:" + EscapeText(c.birthday));
        }
        break;
    case CardPart::Note:
        if (!c.note.empty()) {
            lines.push_back("NOTE:" + EscapeText(c.note));
        }
        break;
    case CardPart::Categories:
        if (!c.categories.empty()) {
            std::string cats;
            std::string words;
            for (std::size_t k = 0; k < c.categories.size(); ++k) {
                cats += (k ? "," : "") + EscapeText(c.categories[k]);
            }
            for (std::size_t k = 0; k < c.codeWords.size(); ++k) {
                words += (k ? "," : "") + c.codeWords[k];
            }
            lines.push_back("CATEGORIES:" + cats);
            if (!words.empty()) {
                lines.push_back("X-TESSALY-CODES:" + EscapeText(words));
            }
        }
        break;
    }
    return lines;
}

std::string VcardOfContact(const Contact& c, VcardVersion version,
                           const std::vector<std::string>& more)
{
    std::string out = version == VcardVersion::V4 ? "BEGIN:VCARD\r\nVERSION:4.0\r\n"
                                                  : "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    out.reserve(512);
    for (const CardPart part : AllCardParts) {
        for (const std::string& line : PartLines(c, part, version)) {
            AppendFoldedLine(out, line);
        }
    }
    for (const std::string& line : more) {
        AppendFoldedLine(out, line);
    }
    if (!c.uid.empty()) {
        AppendFoldedLine(out, "UID:" + EscapeText(c.uid));
    }
    out += "END:VCARD\r\n";
    return out;
}

} // namespace convert
