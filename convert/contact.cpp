/*
 * Turns a parsed vCard into a Contact, and a Contact back into vCard lines. Reading empties the
 * contact, then hands the properties in card order to ReadProperty; addresses and labels are only
 * pointed at until the last one is seen, since a later preferred one can displace an earlier.
 * Writing walks AllCardParts, asks PartLines for the lines of each part and folds them into one
 * text. A Contact passed in again keeps its storage, so leftovers of the previous card must be
 * overwritten or cut off before reading ends.
 */
#include "convert/contact.h"

#include "console/utilities.h"
#include "platform/ascii.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace convert {

// The result is a view into the caller's text and lives no longer than that text. A text of blanks
// alone gives an empty view.
std::string_view TrimView(std::string_view text)
{
    std::size_t a = 0;
    std::size_t b = text.size();
    // isspace is undefined for negative values, which bytes of 0x80 and up are where char is
    // signed; hence the cast.
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) {
        ++a;
    }
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) {
        --b;
    }
    return text.substr(a, b - a);
}

std::string Trim(std::string_view text)
{
    return std::string(TrimView(text));
}

bool Contact::SameValues(const Contact& o) const
{
    // `uid`, `where` and `leftOut` are not compared, so the same person read from two places
    // counts as equal. Lists compare in order: the same telephones in another order make a
    // difference.
    return formattedName == o.formattedName && givenName == o.givenName &&
           additionalNames == o.additionalNames && familyName == o.familyName &&
           streetLines == o.streetLines && locality == o.locality && region == o.region &&
           postcode == o.postcode && country == o.country && organisation == o.organisation &&
           title == o.title && phones == o.phones && emails == o.emails && urls == o.urls &&
           nickname == o.nickname && birthday == o.birthday && label == o.label && note == o.note &&
           categories == o.categories && codeWords == o.codeWords;
}

namespace {

// What std::isspace takes for a blank in the C locale.
bool IsSpace(char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

std::string_view TrimmedSpace(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Trim in place.
void TrimSpace(std::string& text)
{
    if (text.empty() || (!IsSpace(text.front()) && !IsSpace(text.back()))) {
        return; // the common case: nothing to trim
    }
    // The end is cut before the front, so that the erase has less to move: in "  ab " `end` is 4
    // and `first` is 2, which leaves "ab". In a text of blanks `end` reaches 0 and nothing is
    // left.
    std::size_t end = text.size();
    while (end > 0 && IsSpace(text[end - 1])) {
        --end;
    }
    std::size_t first = 0;
    while (first < end && IsSpace(text[first])) {
        ++first;
    }
    if (end < text.size()) {
        text.resize(end);
    }
    if (first > 0) {
        text.erase(0, first);
    }
}

// A text value (or a part of one) unescaped and trimmed, in place of `out`.
void TextOf(std::string_view value, std::string& out)
{
    // `value` must not point into `out`, which is emptied before it is read. Trimming follows
    // unescaping, so an escaped line break at either end goes too.
    out.clear();
    AppendUnescaped(value, out);
    TrimSpace(out);
}

// The words of a property's TYPE parameters that tell a kind or a preference, as bits.
enum TypeWord : unsigned {
    Fax = 1,
    Pager = 2,
    Cell = 4,
    Mobile = 8,
    Iphone = 16,
    Work = 32,
    Home = 64,
    Pref = 128,
};

// HasType of each of them, in one pass over the parameters.
unsigned TypeWordsOf(const VcardProperty& p)
{
    // Parameter names must be in capitals here, while the words match in any case. "TYPE=work,fax"
    // and "TYPE=work;TYPE=fax" both give Work | Fax, which is 33; an unknown word adds nothing.
    static constexpr std::pair<std::string_view, TypeWord> Words[] = {
        {"FAX", Fax},       {"PAGER", Pager}, {"CELL", Cell}, {"MOBILE", Mobile},
        {"IPHONE", Iphone}, {"WORK", Work},   {"HOME", Home}, {"PREF", Pref},
    };
    unsigned found = 0;
    for (const auto& parameter : p.parameters) {
        if (parameter.name != "TYPE") {
            continue;
        }
        std::string_view rest = parameter.value;
        while (true) {
            const std::size_t comma = rest.find(',');
            const std::string_view word = console::TrimmedView(rest.substr(0, comma));
            for (const auto& [text, bit] : Words) {
                if (platform::EqualNoCase(word, text)) {
                    found |= bit;
                }
            }
            if (comma == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(comma + 1);
        }
    }
    return found;
}

PhoneKind KindOfTelWords(unsigned words)
{
    // The order of the tests settles mixed words, the device before the place: work and fax (33)
    // is Fax, home and cell (68) is Mobile. Moving Work up would turn office fax numbers into
    // plain work telephones.
    return (words & Fax) != 0                        ? PhoneKind::Fax
           : (words & Pager) != 0                    ? PhoneKind::Pager
           : (words & (Cell | Mobile | Iphone)) != 0 ? PhoneKind::Mobile
           : (words & Work) != 0                     ? PhoneKind::Work
           : (words & Home) != 0                     ? PhoneKind::Home
                                                     : PhoneKind::Plain;
}

EmailKind KindOfEmailWords(unsigned words)
{
    // Work wins when an address carries both words.
    return (words & Work) != 0   ? EmailKind::Work
           : (words & Home) != 0 ? EmailKind::Home
                                 : EmailKind::Plain;
}

// Whether the property is marked as preferred, its TYPE words known.
bool PreferredOf(const VcardProperty& p, unsigned words)
{
    // Two notations are taken: the word PREF among the types, and the parameter PREF of vCard 4.0.
    // Of the latter the first one found decides, and only the value 1 counts, so PREF=2 is not
    // preferred even if no other property ranks higher.
    if ((words & Pref) != 0) {
        return true;
    }
    for (const auto& parameter : p.parameters) {
        if (parameter.name == "PREF") {
            return TrimmedSpace(parameter.value) == "1";
        }
    }
    return false;
}

// Empties a contact for the next, each field's storage kept.
void Recycle(Contact& c)
{
    // Every field is cleared here: a field added to Contact must be added here too.
    static_assert(sizeof(Contact) == 16 * sizeof(std::string) + 7 * sizeof(std::vector<int>),
                  "Recycle clears every field of Contact");
    for (std::string* text :
         {&c.formattedName, &c.givenName, &c.additionalNames, &c.familyName, &c.locality, &c.region,
          &c.postcode, &c.country, &c.organisation, &c.title, &c.nickname, &c.birthday, &c.label,
          &c.note, &c.uid, &c.where}) {
        text->clear();
    }
    for (std::vector<std::string>* list :
         {&c.streetLines, &c.urls, &c.categories, &c.codeWords, &c.leftOut}) {
        list->clear();
    }
    // The telephones and e-mail addresses stay as spare places: the reading counts those it
    // fills and drops the rest (UsedOnly).
}

// The next place of a list whose places are kept from the contact before; `used` counts those
// filled for this one.
template <typename T> T& NextOf(std::vector<T>& list, std::size_t& used)
{
    // A kept place still holds the values of the contact before, so the caller has to set each of
    // its fields. Adding a place may move the list, which ends references handed out earlier.
    if (used == list.size()) {
        list.emplace_back();
    }
    return list[used++];
}

// The filled places alone, the first `used`.
template <typename T> void UsedOnly(std::vector<T>& list, std::size_t used)
{
    // With three places kept from the contact before and one filled now, the last two go.
    list.resize(used);
}

// The lines of a text, each trimmed, empty ones dropped.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The loop runs one step past the last character, so that a final line without a line break is
    // taken as well: "a\n\nb" gives "a" and "b".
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
    // An empty part brings no separator with it: "a", "" and "b" joined by ", " give "a, b".
    std::string out;
    for (const auto& part : parts) {
        if (!part.empty()) {
            out += (out.empty() ? "" : std::string(separator)) + part;
        }
    }
    return out;
}

// What of a card says nothing a user would miss: never told as left out.
bool Silent(std::string_view name)
{
    // X-TESSALY-RECORD is the export's own digest of the record a card was written from.
    static constexpr std::string_view SilentNames[] = {
        "VERSION", "PRODID", "REV", "KIND", "X-ABLABEL", "X-ABUID", "SOURCE", "X-TESSALY-RECORD"};
    return std::find(std::begin(SilentNames), std::end(SilentNames), name) != std::end(SilentNames);
}

// A value for the report: a short text, or what kind of data it is.
std::string Shown(const VcardProperty& p)
{
    // Encoded data is told by its length as it stands in the card, not by its decoded length, and
    // never copied into the report.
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
        // A UTF-8 continuation byte has the top bits 10. If a letter takes bytes 59 and 60, byte
        // 60 is such a byte, so the cut moves back to 59 and the letter is dropped whole.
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
    // Empty components vanish in the joining: ";;1 High St;Leeds;;LS1;UK" is told as "1 High St,
    // Leeds, LS1, UK". Line breaks become blanks to keep the report's entry on one line.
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
    // There is no default case, so a compiler can warn when a new kind has no type here.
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
    // A double quote inside would end the quoted value early and spoil the rest of the line.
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
    // Only the characters are looked at, not whether they form a real date: "1980-05-17" and
    // "--0517" pass, "17 May 1980" fails on its blanks and letters. PartLines picks the form of
    // BDAY by this.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {
        return std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' || ch == 'T' ||
               ch == ':' || ch == 'Z';
    });
}

} // namespace

PhoneKind KindOfTel(const VcardProperty& tel)
{
    return KindOfTelWords(TypeWordsOf(tel));
}

EmailKind KindOfEmail(const VcardProperty& email)
{
    return KindOfEmailWords(TypeWordsOf(email));
}

Contact ContactFromVcard(const Vcard& card)
{
    // A fresh contact has no storage to reuse; a caller reading many cards gains from the other
    // overload, which fills the same one again.
    Contact c;
    ContactFromVcard(card, c);
    return c;
}

namespace {

// What reading a card keeps from one property to the next.
struct CardReading {
    // These pointers lead into the properties of the card being read, so they hold only while that
    // card exists unchanged.
    const VcardProperty* address = nullptr;
    const VcardProperty* label = nullptr;
    // Set once a preferred entry has been moved to the front, so that a second preferred one does
    // not push it down again.
    bool phonePreferred = false;
    bool emailPreferred = false;
    // How many places of the contact's list are filled by this card; places beyond the count still
    // belong to the contact before.
    std::size_t phoneCount = 0;
    std::size_t emailCount = 0;
    std::vector<const VcardProperty*> otherAddresses;
};

void ReadName(const VcardProperty& p, Contact& c)
{
    // The order is that of the N property: family, given, additional names. All three are emptied
    // first, so that a shorter second N leaves nothing of the first: "Doe;John" leaves the
    // additional names empty. Components after the third are not read.
    std::string* const parts[] = {&c.familyName, &c.givenName, &c.additionalNames};
    for (std::string* part : parts) {
        part->clear();
    }
    ValueParts each(p.value, ';');
    std::string_view part;
    for (std::string* to : parts) {
        if (!each.Next(part)) {
            break;
        }
        TextOf(part, *to);
    }
}

// The preferred address is the contact's; the others are told as left out.
void TakeAddress(const VcardProperty& p, CardReading& r)
{
    // The first address holds until a preferred one comes, and the first preferred one then stays.
    // Given A, B preferred and C preferred, B displaces A, and both A and C end among the others.
    if (r.address == nullptr || (Preferred(p) && !Preferred(*r.address))) {
        if (r.address != nullptr) {
            r.otherAddresses.push_back(r.address);
        }
        r.address = &p;
    } else {
        r.otherAddresses.push_back(&p);
    }
}

void ReadOrganisation(const VcardProperty& p, Contact& c, std::string& text)
{
    // Units are joined into one text: "Acme;Sales" becomes "Acme, Sales". A later ORG replaces an
    // earlier one. `text` is scratch storage lent by the caller.
    c.organisation.clear();
    ValueParts each(p.value, ';');
    for (std::string_view unit; each.Next(unit);) {
        TextOf(unit, text);
        if (!text.empty()) {
            c.organisation += c.organisation.empty() ? "" : ", ";
            c.organisation += text;
        }
    }
}

void ReadPhone(const VcardProperty& p, Contact& c, CardReading& r, std::string& text)
{
    TextOf(p.value, text);
    // vCard 4.0 may give the number as a URI; its scheme is not part of the number.
    if (text.rfind("tel:", 0) == 0) {
        text.erase(0, 4);
    }
    // This must come before NextOf, which counts a place as filled as soon as it hands it out.
    if (text.empty()) {
        return;
    }
    const unsigned words = TypeWordsOf(p);
    Phone& phone = NextOf(c.phones, r.phoneCount);
    phone.number.clear();
    phone.number.append(text);
    phone.kind = KindOfTelWords(words);
    // NextOf has already raised the count, so the new telephone is the last filled place. Rotating
    // A, B, P gives P, A, B. The range ends at the count and not at the list's end, or a leftover
    // of the contact before would be brought to the front.
    if (PreferredOf(p, words) && !r.phonePreferred) {
        // The preferred one first, the others after it in their order.
        const auto end = c.phones.begin() + std::ptrdiff_t(r.phoneCount);
        std::rotate(c.phones.begin(), end - 1, end);
        r.phonePreferred = true;
    }
}

void ReadEmail(const VcardProperty& p, Contact& c, CardReading& r, std::string& text)
{
    TextOf(p.value, text);
    std::string& mail = text;
    // Setting bit 0x20 turns a capital ASCII letter into its small one, so "MAILTO:" matches too.
    // The length test comes first and keeps the indexes within the text.
    if (mail.size() > 7 && (mail[0] | 0x20) == 'm' && (mail[1] | 0x20) == 'a' &&
        (mail[2] | 0x20) == 'i' && (mail[3] | 0x20) == 'l' && (mail[4] | 0x20) == 't' &&
        (mail[5] | 0x20) == 'o' && mail[6] == ':') {
        // Trim builds its own string before the assignment, so reading from the text that is being
        // replaced does no harm.
        mail = Trim(std::string_view(mail).substr(7));
    }
    if (mail.empty()) {
        return;
    }
    const unsigned words = TypeWordsOf(p);
    Email& email = NextOf(c.emails, r.emailCount);
    email.address.clear();
    email.address.append(mail);
    email.kind = KindOfEmailWords(words);
    // The same move to the front as for telephones, with its own flag and count.
    if (PreferredOf(p, words) && !r.emailPreferred) {
        const auto end = c.emails.begin() + std::ptrdiff_t(r.emailCount);
        std::rotate(c.emails.begin(), end - 1, end);
        r.emailPreferred = true;
    }
}

void ReadNickname(const VcardProperty& p, Contact& c)
{
    // The nicknames read so far go first, so a second property adds to them: "Al", then "Bert,Bo",
    // gives "Al, Bert, Bo". Joined drops the empty start of the first one.
    std::vector<std::string> names{c.nickname};
    for (const auto& nick : SplitValue(p.value, ',')) {
        names.push_back(Trim(nick));
    }
    c.nickname = Joined(names, ", ");
}

void ReadCategories(const VcardProperty& p, Contact& c, std::string& text)
{
    // One more than the commas is the most this property can add; escaped commas make the guess
    // too high, which costs only room.
    c.categories.reserve(c.categories.size() +
                         std::size_t(std::count(p.value.begin(), p.value.end(), ',')) + 1);
    ValueParts each(p.value, ',');
    for (std::string_view category; each.Next(category);) {
        TextOf(category, text);
        if (!text.empty()) {
            c.categories.push_back(text);
        }
    }
}

void ReadCodes(const VcardProperty& p, Contact& c)
{
    // One text value: its commas are escaped (older exports left them bare).
    const std::string words = UnescapeText(p.value);
    // Splitting after unescaping lets both forms divide alike: "a\,b" and "a,b" each give "a" and
    // "b". The words are views into `words`, which therefore has to outlive the loop.
    ValueParts each(words, ',');
    for (std::string_view word; each.Next(word);) {
        TextOf(word, c.codeWords.emplace_back());
    }
}

// One property of the card into the contact (the addresses and labels only noted, to be read
// once the card's last is seen).
void ReadProperty(const VcardProperty& p, Contact& c, CardReading& r, std::string& text)
{
    // Names are compared in capitals. What a repeated property does differs by case: the last FN,
    // N, ORG, TITLE or UID stands, the first BDAY that is not empty stands, and notes, nicknames,
    // categories, telephones and the like add up.
    const std::string_view name = p.name;
    if (name == "FN") {
        TextOf(p.value, c.formattedName);
    } else if (name == "N") {
        ReadName(p, c);
    } else if (name == "ADR") {
        TakeAddress(p, r);
    } else if (name == "LABEL") {
        // The same choice as in TakeAddress, except that a displaced label is not told as left
        // out.
        if (r.label == nullptr || (Preferred(p) && !Preferred(*r.label))) {
            r.label = &p;
        }
    } else if (name == "ORG") {
        ReadOrganisation(p, c, text);
    } else if (name == "TITLE") {
        TextOf(p.value, c.title);
    } else if (name == "TEL") {
        ReadPhone(p, c, r, text);
    } else if (name == "EMAIL") {
        ReadEmail(p, c, r, text);
    } else if (name == "URL") {
        TextOf(p.value, text);
        if (!text.empty()) {
            c.urls.push_back(text);
        }
    } else if (name == "NICKNAME") {
        ReadNickname(p, c);
    } else if (name == "BDAY") {
        if (c.birthday.empty()) {
            TextOf(p.value, c.birthday);
        }
    } else if (name == "NOTE") {
        // Several notes become one, each starting on a new line. The text is appended untrimmed,
        // unlike the other values, so the note's own indentation and blank lines stay.
        if (!c.note.empty()) {
            c.note += '\n';
        }
        AppendUnescaped(p.value, c.note);
    } else if (name == "CATEGORIES") {
        ReadCategories(p, c, text);
    } else if (name == "X-TESSALY-CODES") {
        ReadCodes(p, c);
    } else if (name == "UID") {
        TextOf(p.value, c.uid);
    } else if (!Silent(name) && !TrimmedSpace(p.value).empty()) {
        c.leftOut.push_back(p.name + ": " + Shown(p));
    }
}

void ReadAddress(const VcardProperty& address, Contact& c, std::string& text)
{
    // post office box; extended address; street; locality; region; postal code; country
    std::string_view parts[7];
    // The views start empty, so an address with fewer than seven components leaves the remaining
    // fields empty rather than stale.
    ValueParts each(address.value, ';');
    for (std::string_view& part : parts) {
        if (!each.Next(part)) {
            break;
        }
    }
    c.streetLines.reserve(c.streetLines.size() + 2);
    // Street first, then the extended address, then the box, so that the first line of the contact
    // is the street when there is one.
    for (const std::size_t k : {std::size_t(2), std::size_t(1), std::size_t(0)}) {
        TextOf(parts[k], text);
        std::string_view lines = text;
        while (!lines.empty()) {
            const std::size_t end = std::min(lines.find('\n'), lines.size());
            const std::string_view line = TrimmedSpace(lines.substr(0, end));
            if (!line.empty()) {
                // Component 0 holds a bare box number: "12" becomes "PO Box 12". The other two are
                // kept as written.
                std::string& street = c.streetLines.emplace_back(k == 0 ? "PO Box " : "");
                street.append(line);
            }
            // Steps over the line break as well. The last line has none, so `end` + 1 would pass
            // the end; the smaller value stops at it and the loop finishes.
            lines.remove_prefix(std::min(end + 1, lines.size()));
        }
    }
    TextOf(parts[3], c.locality);
    TextOf(parts[4], c.region);
    TextOf(parts[5], c.postcode);
    TextOf(parts[6], c.country);
}

// The label of the address: vCard 3.0's LABEL, or 4.0's parameter of the ADR.
void ReadLabel(const CardReading& r, Contact& c)
{
    // A LABEL property wins over the parameter, whichever address it came with.
    std::string labelText = r.label != nullptr     ? UnescapeText(r.label->value)
                            : r.address != nullptr ? r.address->Parameter("LABEL")
                                                   : std::string();
    if (!labelText.empty()) {
        // In parameter values "^n" stands for a line break. Each replacement removes a caret, so
        // the search comes to an end. "1 High St^nLeeds" ends up as "1 High St, Leeds".
        for (std::size_t at = 0; (at = labelText.find("^n")) != std::string::npos;) {
            labelText.replace(at, 2, "\n");
        }
        c.label = Joined(Lines(labelText), ", ");
    }
}

} // namespace

void ContactFromVcard(const Vcard& card, Contact& c)
{
    // Must come before anything is read: street lines, notes and categories are added to what the
    // contact already holds.
    Recycle(c);
    c.where = "line ";
    char digits[16];
    c.where.append(digits, std::to_chars(digits, digits + sizeof digits, card.line).ptr);
    CardReading r;
    thread_local std::string text; // its storage serves every value that is read through it
    for (const VcardProperty& p : card.properties) {
        ReadProperty(p, c, r, text);
    }
    // Drops the telephones and e-mail addresses left from the contact before. It has to wait for
    // the last property, when the counts are final; without it, this person would get the previous
    // one's numbers.
    UsedOnly(c.phones, r.phoneCount);
    UsedOnly(c.emails, r.emailCount);
    if (r.address != nullptr) {
        ReadAddress(*r.address, c, text);
    }
    ReadLabel(r, c);
    // Told last, once it is settled which address the contact keeps.
    for (const VcardProperty* other : r.otherAddresses) {
        c.leftOut.push_back("ADR: " + AddressText(*other));
    }
}

namespace {

void AddNameLines(const Contact& c, std::vector<std::string>& lines)
{
    // FN and N are written even when empty, as vCard 3.0 requires both.
    lines.push_back("FN:" + EscapeText(c.formattedName));
    std::string& n = lines.emplace_back("N:");
    for (const std::string* value : {&c.familyName, &c.givenName, &c.additionalNames}) {
        n += EscapeText(*value);
        n += ';';
    }
    // One more separator makes the five components of N, with prefixes and suffixes empty: Doe,
    // John gives "N:Doe;John;;;".
    n += ';';
}

void AddAddressLine(const Contact& c, VcardVersion version, std::vector<std::string>& lines)
{
    std::string street;
    for (const auto& s : c.streetLines) {
        street += (street.empty() ? "" : "\n") + s;
    }
    std::string head = "ADR;TYPE=home";
    // vCard 4.0 has no LABEL property, so the label travels inside the address. For 3.0 it is
    // written by the Label part of PartLines.
    if (version == VcardVersion::V4 && !c.label.empty()) {
        head += ";LABEL=" + QuotedParameter(c.label);
    }
    std::string& line = lines.emplace_back(std::move(head));
    // The box and the extended address are left empty and all lines go into the street. A line "PO
    // Box 12" is thus read back from the street component and does not get its prefix a second
    // time.
    line += ":;;";
    line += EscapeText(street);
    for (const std::string* value : {&c.locality, &c.region, &c.postcode, &c.country}) {
        line += ';';
        line += EscapeText(*value);
    }
}

// The categories, then the code words, when there are any.
void AddCategoryLines(const Contact& c, std::vector<std::string>& lines)
{
    std::string cats;
    std::string words;
    for (std::size_t k = 0; k < c.categories.size(); ++k) {
        // Each category is escaped alone, so a comma within one stays apart from the commas
        // between them.
        cats += (k ? "," : "") + EscapeText(c.categories[k]);
    }
    for (std::size_t k = 0; k < c.codeWords.size(); ++k) {
        // Code words are joined bare and escaped together below, as the property is one text
        // value; ReadCodes undoes this in the reverse order.
        words += (k ? "," : "") + c.codeWords[k];
    }
    lines.push_back("CATEGORIES:" + cats);
    if (!words.empty()) {
        lines.push_back("X-TESSALY-CODES:" + EscapeText(words));
    }
}

} // namespace

std::vector<std::string> PartLines(const Contact& c, CardPart part, VcardVersion version)
{
    // The lines come unfolded and without line ends; VcardOfContact adds both. Apart from the
    // name, a part with nothing to say gives no lines.
    std::vector<std::string> lines;
    switch (part) {
    case CardPart::Name:
        AddNameLines(c, lines);
        break;
    case CardPart::Address:
        if (HasAddress(c)) {
            AddAddressLine(c, version, lines);
        }
        break;
    case CardPart::Label:
        // For 4.0 the address line already carries the label, so it is written here only when
        // there is no address: an ADR with seven empty components and the label as its parameter.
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
            // A URL is a URI value and not a text, so its commas and semicolons are not escaped.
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
            // vCard 4.0 expects a date here unless VALUE=text says otherwise, so free text such as
            // "17 May" needs the mark; 3.0 gets it as it is.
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
            AddCategoryLines(c, lines);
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
    // The order of AllCardParts is the order of the lines in the card.
    for (const CardPart part : AllCardParts) {
        for (const std::string& line : PartLines(c, part, version)) {
            AppendFoldedLine(out, line);
        }
    }
    // The caller's extra lines must be complete and already escaped: they are folded but otherwise
    // written as given, between the contact's parts and the UID.
    for (const std::string& line : more) {
        AppendFoldedLine(out, line);
    }
    // PartLines never gives the UID, so it is added here; a contact without one gets no line.
    if (!c.uid.empty()) {
        AppendFoldedLine(out, "UID:" + EscapeText(c.uid));
    }
    out += "END:VCARD\r\n";
    return out;
}

} // namespace convert
