/*
 * Carries the changes of a contact into the text of an existing vCard and leaves the rest of that
 * text as it was. Two contacts are compared part by part: what the card gave and what is wanted
 * now. Each differing part records its edits by property index, and only then is the text rebuilt
 * in one pass from the byte offsets of the parsed card. The text and the parsed card must
 * therefore belong together. The digest and revision helpers supply the values that mark a card as
 * updated.
 */
#include "convert/card_update.h"

#include "console/utilities.h"
#include "convert/code_page.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>

namespace convert {

namespace {

// Lists are compared with their order, so two swapped telephones count as a difference. All fields
// of the name count as one part, because FN and N are rewritten together.
bool Differs(CardPart part, const Contact& a, const Contact& b)
{
    switch (part) {
    case CardPart::Name:
        return a.formattedName != b.formattedName || a.givenName != b.givenName ||
               a.additionalNames != b.additionalNames || a.familyName != b.familyName;
    case CardPart::Address:
        return a.streetLines != b.streetLines || a.locality != b.locality || a.region != b.region ||
               a.postcode != b.postcode || a.country != b.country;
    case CardPart::Label:
        return a.label != b.label;
    case CardPart::Organisation:
        return a.organisation != b.organisation;
    case CardPart::Title:
        return a.title != b.title;
    case CardPart::Phones:
        return a.phones != b.phones;
    case CardPart::Emails:
        return a.emails != b.emails;
    case CardPart::Urls:
        return a.urls != b.urls;
    case CardPart::Nickname:
        return a.nickname != b.nickname;
    case CardPart::Birthday:
        return a.birthday != b.birthday;
    case CardPart::Note:
        return a.note != b.note;
    case CardPart::Categories:
        return a.categories != b.categories || a.codeWords != b.codeWords;
    }
    return false;
}

// The name of a content line: up to its first ';' or ':'.
std::string NameOfLine(std::string_view line)
{
    // "TEL;TYPE=home:123" gives "TEL". With neither delimiter present, find_first_of returns npos
    // and the whole line is the name.
    return console::UpperCased(line.substr(0, line.find_first_of(";:")));
}

// A value as the record would hold it, back in UTF-8: what tells two values apart.
std::string Key(std::string_view value)
{
    // The round trip through the code page puts the card's value and the record's value through
    // the same losses. A character the record cannot hold therefore does not make an otherwise
    // equal value look changed.
    return console::Trimmed(FromCodePage437(ToCodePage437(console::TrimmedView(value)).bytes));
}

// The contact of a card of this one property.
Contact ContactOfProperty(const VcardProperty& p)
{
    // Going through the importer makes a single property read by the same rules as a whole card.
    Vcard one;
    one.properties.push_back(p);
    return ContactFromVcard(one);
}

// The head of a property (group, name, parameters) with the parameters that described the
// old value's bytes left out, and `label` as its LABEL parameter when given.
std::string HeadOf(const VcardProperty& p, const std::string& label, bool replaceLabel)
{
    // Group "item1" and name "ADR" give "item1.ADR", which keeps the property tied to others of
    // its group.
    std::string head = (p.group.empty() ? "" : p.group + ".") + p.name;
    for (const VcardParameter& parameter : p.parameters) {
        // An ENCODING left in place would make a reader decode a value that is now written
        // plainly. An old LABEL goes even when the new label is empty, which is how a label is
        // removed.
        if (parameter.name == "ENCODING" || parameter.name == "CHARSET" ||
            (replaceLabel && parameter.name == "LABEL")) {
            continue;
        }
        // Outside quotes, any of these characters would end the parameter value or the head too
        // early.
        const bool quote = parameter.value.find_first_of(",;:") != std::string::npos;
        head +=
            ";" + parameter.name + "=" + (quote ? "\"" + parameter.value + "\"" : parameter.value);
    }
    if (replaceLabel && !label.empty()) {
        std::string text = label;
        // A quoted parameter value cannot contain a double quote, so an apostrophe takes its
        // place.
        std::replace(text.begin(), text.end(), '"', '\'');
        head += ";LABEL=\"" + text + "\"";
    }
    return head;
}

// What becomes of each property of a card: kept as it is, replaced by a line, removed; and the
// lines that come after it, or before the card's END.
struct Edits {
    // The fields are independent when the text is rebuilt: a replacement wins over removed, and
    // the lines in after are written even if the property itself goes.
    struct Change {
        bool removed = false;
        std::optional<std::string> replacement;
        std::vector<std::string> after;
    };
    // Held by reference, so the card must outlive the edits and keep its properties: changes[k]
    // belongs to card.properties[k], and k is not checked.
    const Vcard& card;
    std::vector<Change> changes;
    std::vector<std::string> tail;

    explicit Edits(const Vcard& c) : card(c), changes(c.properties.size()) {}
    void Remove(std::size_t k) { changes[k].removed = true; }
    void Replace(std::size_t k, std::string line) { changes[k].replacement = std::move(line); }
    void InsertAt(std::size_t k, std::string line) { changes[k].after.push_back(std::move(line)); }
};

// Gives the positions in ascending card order, which is what makes the first one found the first
// in the text. Names are compared exactly, case included.
std::vector<std::size_t> Indexes(const Vcard& card, const std::string& name)
{
    std::vector<std::size_t> found;
    for (std::size_t k = 0; k < card.properties.size(); ++k) {
        if (card.properties[k].name == name) {
            found.push_back(k);
        }
    }
    return found;
}

// One property of a name: the first takes the new line (or goes), the others go.
void SetSingle(Edits& e, const std::string& name, const std::optional<std::string>& line)
{
    const auto found = Indexes(e.card, name);
    for (std::size_t n = 0; n < found.size(); ++n) {
        if (n == 0 && line) {
            e.Replace(found[n], *line);
        } else {
            e.Remove(found[n]);
        }
    }
    // With no such property and no line, nothing is recorded, so an absent value causes no edit.
    if (found.empty() && line) {
        e.tail.push_back(*line);
    }
}

// One part can cover several properties, as the name does with FN and N, so each property name
// looks for its own line. A name that finds none passes an empty line on, and SetSingle then
// removes that property from the card.
void UpdateSingleParts(Edits& e, CardPart part, const Contact& wanted, VcardVersion version)
{
    const std::vector<std::string> lines = PartLines(wanted, part, version);
    std::vector<std::string> names;
    switch (part) {
    case CardPart::Name:
        names = {"FN", "N"};
        break;
    case CardPart::Label:
        names = {"LABEL"};
        break;
    case CardPart::Organisation:
        names = {"ORG"};
        break;
    case CardPart::Title:
        names = {"TITLE"};
        break;
    case CardPart::Nickname:
        names = {"NICKNAME"};
        break;
    case CardPart::Birthday:
        names = {"BDAY"};
        break;
    case CardPart::Note:
        names = {"NOTE"};
        break;
    // Addresses, lists and categories have their own update functions; arriving here they would
    // record no edit.
    default:
        return;
    }
    for (const std::string& name : names) {
        std::optional<std::string> line;
        for (const std::string& l : lines) {
            if (NameOfLine(l) == name) {
                line = l;
            }
        }
        SetSingle(e, name, line);
    }
}

// The address the import took (the preferred one, else the first) takes the new value; its
// group and parameters stay.
void UpdateAddress(Edits& e, const Contact& wanted, VcardVersion version)
{
    std::optional<std::size_t> chosen;
    for (const std::size_t k : Indexes(e.card, "ADR")) {
        // Only a preferred address displaces a chosen one, and only one that is not preferred. Of
        // plain, preferred, preferred the second is chosen; of several plain ones, the first.
        if (!chosen ||
            (Preferred(e.card.properties[k]) && !Preferred(e.card.properties[*chosen]))) {
            chosen = k;
        }
    }
    const std::vector<std::string> lines = PartLines(wanted, CardPart::Address, version);
    if (!chosen) {
        e.tail.insert(e.tail.end(), lines.begin(), lines.end());
        return;
    }
    // The chosen address alone is removed; other addresses on the card were not the record's and
    // stay.
    if (lines.empty()) {
        e.Remove(*chosen);
        return;
    }
    const std::string& line = lines.front();
    const std::string value = line.substr(line.find(':'));
    // In version 4 the label is a parameter of the address and is rewritten with it. In version 3
    // an existing LABEL parameter is kept, since the label is a property of its own there.
    e.Replace(*chosen,
              HeadOf(e.card.properties[*chosen], wanted.label, version == VcardVersion::V4) +
                  value);
}

using ListValue = std::pair<std::string, int>; // key and kind

// The values of the contact's telephones, e-mail addresses or web addresses.
std::vector<ListValue> ValuesOfList(CardPart part, const Contact& c)
{
    std::vector<ListValue> values;
    if (part == CardPart::Phones) {
        for (const Phone& p : c.phones) {
            values.emplace_back(Key(p.number), int(p.kind));
        }
    } else if (part == CardPart::Emails) {
        for (const Email& m : c.emails) {
            values.emplace_back(Key(m.address), int(m.kind));
        }
    } else {
        for (const std::string& u : c.urls) {
            // Web addresses have no kind; the constant 0 lets them go through the same comparisons
            // as the other lists.
            values.emplace_back(Key(u), 0);
        }
    }
    return values;
}

// Telephones, e-mail addresses, web addresses. The record's first telephone (its phone field)
// takes the place of the card's telephone that gave it; a value the record has and the card
// has not comes after the others of its kind; a value whose kind the record changed takes the
// record's kind. A value only the card has stays: the export adds and changes, and never takes
// a value from a card.
void UpdateList(Edits& e, CardPart part, const std::string& name, const Contact& had,
                const Contact& wanted, VcardVersion version, ListValues lists)
{
    using Value = ListValue;
    const auto valuesOf = [part](const Contact& c) { return ValuesOfList(part, c); };
    const std::vector<Value> held = valuesOf(had);
    const std::vector<Value> want = valuesOf(wanted);
    // Value w is written as newLines[w], so the lines must match the values one to one and in the
    // same order.
    const std::vector<std::string> newLines = PartLines(wanted, part, version);
    // One property of the card with the value the importer reads from it. The flag replaced means
    // the property is spoken for, either by a new line or by an unchanged value that matches it.
    struct OnCard {
        std::size_t index;
        Value value;
        bool replaced = false;
    };
    std::vector<OnCard> onCard;
    for (const std::size_t k : Indexes(e.card, name)) {
        const auto values = valuesOf(ContactOfProperty(e.card.properties[k]));
        // A property that yields no value takes no part in the matching and so stays untouched.
        if (!values.empty()) {
            onCard.push_back({k, values.front()});
        }
    }
    std::vector<bool> placed(want.size(), false);
    const auto replace = [&](OnCard& card, std::size_t w) {
        e.Replace(card.index, newLines[w]);
        card.replaced = true;
        placed[w] = true;
    };
    // Must come before the general matching. If 111 was the first number and 333 is now, the
    // card's line for 111 becomes 333; the loop below would instead add 333 after the last
    // telephone. The kind is ignored in finding the old line.
    if (part == CardPart::Phones && !want.empty() && !held.empty() && want[0] != held[0]) {
        for (OnCard& card : onCard) {
            if (card.value.first == held[0].first) {
                replace(card, 0);
                break;
            }
        }
    }
    for (std::size_t w = 0; w < want.size() && w < newLines.size(); ++w) {
        if (placed[w]) {
            continue;
        }
        // An equal key and kind needs no edit; the property is only claimed, so that its line
        // keeps its exact bytes.
        for (OnCard& card : onCard) {
            if (!card.replaced && card.value == want[w]) {
                placed[w] = true;
                card.replaced = true; // stands for this value: not matched again
                break;
            }
        }
        // The same key with another kind is rewritten only if the record held the card's version
        // of it. Where the card's kind is not the one that was held, its line is left alone and
        // the wanted value is added below.
        for (OnCard& card : onCard) {
            if (!placed[w] && !card.replaced && card.value.first == want[w].first &&
                std::find(held.begin(), held.end(), card.value) != held.end()) {
                replace(card, w);
            }
        }
        if (!placed[w]) {
            // New values follow the last property of the name, so the list stays together.
            // InsertAt appends, so several additions keep the record's order.
            if (!onCard.empty()) {
                e.InsertAt(onCard.back().index, newLines[w]);
            } else {
                e.tail.push_back(newLines[w]);
            }
            placed[w] = true;
        }
    }
    // Up to here values have only been added or changed; removal is reserved for Follow.
    if (lists != ListValues::Follow) {
        return;
    }
    // A value the record held and holds no more was dropped there.
    const auto holds = [](const std::vector<Value>& values, const std::string& key) {
        return std::any_of(values.begin(), values.end(),
                           [&key](const Value& v) { return v.first == key; });
    };
    // Compares keys without kinds, so a changed kind does not count as a dropped value. With 111,
    // 222 and 333 on the card, 111 and 222 held and only 111 wanted, 222 is removed; 333 was never
    // held and stays.
    for (const OnCard& card : onCard) {
        if (!card.replaced && holds(held, card.value.first) && !holds(want, card.value.first)) {
            e.Remove(card.index);
        }
    }
}

// The categories of the record, then those of the card that have no code in the record's set.
void UpdateCategories(Edits& e, const Contact& had, const Contact& wanted, VcardVersion version)
{
    Contact merged = wanted;
    // Code words are paired with categories by index. Padding to equal length keeps the pairs
    // aligned when categories from the card are appended with an empty word.
    merged.codeWords.resize(merged.categories.size());
    for (const std::size_t k : Indexes(e.card, "CATEGORIES")) {
        for (const std::string& category : ContactOfProperty(e.card.properties[k]).categories) {
            const auto same = [&category](const std::string& other) {
                return console::LowerCased(other) == console::LowerCased(category);
            };
            // The test against had keeps a category dropped from the record from coming back
            // through the card. With A and B held, A wanted and A, B and C on the card, the result
            // is A and C. Case is ignored for ASCII letters.
            if (std::none_of(had.categories.begin(), had.categories.end(), same) &&
                std::none_of(merged.categories.begin(), merged.categories.end(), same)) {
                merged.categories.push_back(category);
                merged.codeWords.emplace_back();
            }
        }
    }
    // Padding alone must not look like data: if no category has a word, the list becomes empty
    // again.
    if (std::all_of(merged.codeWords.begin(), merged.codeWords.end(),
                    [](const std::string& w) { return w.empty(); })) {
        merged.codeWords.clear();
    }
    std::optional<std::string> categories;
    std::optional<std::string> words;
    for (const std::string& line : PartLines(merged, CardPart::Categories, version)) {
        (NameOfLine(line) == "CATEGORIES" ? categories : words) = line;
    }
    // Several CATEGORIES properties shrink to the first one. Nothing of the card's own is lost by
    // that, because merged has already gathered the values of all of them.
    SetSingle(e, "CATEGORIES", categories);
    SetSingle(e, "X-TESSALY-CODES", words);
}

std::string Folded(const std::string& line, bool crlf)
{
    std::string out = FoldedLine(line);
    if (!crlf) {
        // Erasing at the match removes the carriage return and leaves at on the line feed, from
        // where the search goes on.
        for (std::size_t at = 0; (at = out.find("\r\n", at)) != std::string::npos;) {
            out.erase(at, 1);
        }
    }
    return out;
}

} // namespace

// Joins the fields in a fixed order and hashes the result to 64 bits. The order of the fields, the
// separators and the constants are all part of the result: changing one gives a different digest
// for an unchanged contact, which would no longer equal a digest already written to a card.
std::string RecordDigest(const Contact& c)
{
    std::string all;
    const auto add = [&all](std::string_view text) {
        // The separator keeps field borders visible: without it "ab", "c" and "a", "bc" would hash
        // alike.
        all.append(text);
        all += '\x1f';
    };
    for (const std::string* text :
         {&c.formattedName, &c.givenName, &c.additionalNames, &c.familyName, &c.locality, &c.region,
          &c.postcode, &c.country, &c.organisation, &c.title, &c.nickname, &c.birthday, &c.label,
          &c.note}) {
        add(*text);
    }
    for (const auto* list : {&c.streetLines, &c.urls, &c.categories, &c.codeWords}) {
        for (const std::string& text : *list) {
            add(text);
        }
        // Marks the end of a list, so that a text moved from the end of one list to the start of
        // the next changes the digest.
        add("\x1e");
    }
    for (const Phone& phone : c.phones) {
        add(phone.number);
        add(std::to_string(int(phone.kind)));
    }
    add("\x1e");
    for (const Email& email : c.emails) {
        add(email.address);
        add(std::to_string(int(email.kind)));
    }
    std::uint64_t hash = 14695981039346656037ull;
    for (const char ch : all) {
        // The cast gives the same result whether char is signed or not, and the unsigned product
        // wraps modulo 2^64 by definition.
        hash = (hash ^ std::uint8_t(ch)) * 1099511628211ull;
    }
    // Sixteen digits and the terminator; the zero padding keeps the length fixed for small hashes.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

std::string DigestLine(const Contact& contact)
{
    return std::string(DigestProperty) + ":" + RecordDigest(contact);
}

std::string RevisionNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The time is broken down in UTC, as the closing Z of the format says; gmtime_r fills the
    // local structure instead of a shared one.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

namespace {

// The card's edits for each part in which the record differs from what the card gave; whether
// one did.
bool EditParts(Edits& e, const Contact& had, const Contact& wanted, VcardVersion version,
               ListValues lists)
{
    bool changed = false;
    for (const CardPart part : AllCardParts) {
        // In version 4 a changed label has to trigger the address update even when the address
        // itself is equal, because the label is written there.
        const bool labelInAddress = version == VcardVersion::V4 && part == CardPart::Address &&
                                    Differs(CardPart::Label, had, wanted);
        if (!Differs(part, had, wanted) && !labelInAddress) {
            continue;
        }
        if (version == VcardVersion::V4 && part == CardPart::Label) {
            continue; // the address's parameter
        }
        // Says that the contacts differ, not that an edit was made: a telephone dropped from the
        // record records none unless lists is Follow.
        changed = true;
        switch (part) {
        case CardPart::Address:
            UpdateAddress(e, wanted, version);
            break;
        case CardPart::Phones:
            UpdateList(e, part, "TEL", had, wanted, version, lists);
            break;
        case CardPart::Emails:
            UpdateList(e, part, "EMAIL", had, wanted, version, lists);
            break;
        case CardPart::Urls:
            UpdateList(e, part, "URL", had, wanted, version, lists);
            break;
        case CardPart::Categories:
            UpdateCategories(e, had, wanted, version);
            break;
        default:
            UpdateSingleParts(e, part, wanted, version);
        }
    }
    return changed;
}

// The text with the card's edits made, the rest of it as it was.
std::string EditedText(std::string_view text, const Vcard& card, const Edits& e, bool crlf)
{
    std::string out(text.substr(0, card.begin));
    // Marks the first byte of the text not yet dealt with. It only moves forward, so the
    // properties must be in text order and must not overlap.
    std::size_t at = card.begin;
    for (std::size_t k = 0; k < card.properties.size(); ++k) {
        const VcardProperty& p = card.properties[k];
        const Edits::Change& change = e.changes[k];
        // Whatever lies between two properties is copied unchanged.
        out.append(text.substr(at, p.begin - at));
        at = p.end;
        if (change.replacement) {
            out += Folded(*change.replacement, crlf);
        } else if (!change.removed) {
            out.append(text.substr(p.begin, p.end - p.begin));
        }
        for (const std::string& line : change.after) {
            out += Folded(line, crlf);
        }
    }
    // The END line (or the card's end) follows what is new.
    std::size_t end = card.end;
    const std::string_view rest = text.substr(at, card.end - at);
    // Upper-casing finds the END line in any case and changes no length, so the position also
    // holds in the original text. The search starts after the last property, where no property
    // value can be mistaken for it.
    if (const auto endLine = console::UpperCased(rest).rfind("END:VCARD");
        endLine != std::string::npos) {
        end = at + endLine;
        // The END line may be indented or follow blank lines: they stay before it.
        while (end > at && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
            --end;
        }
    }
    out.append(text.substr(at, end - at));
    // Applies when no END line was found: without a line break here, the first new line would run
    // on from the card's last one.
    if (end == card.end && !out.empty() && out.back() != '\n') {
        out += crlf ? "\r\n" : "\n";
    }
    for (const std::string& line : e.tail) {
        out += Folded(line, crlf);
    }
    // From the END line on, including any text after this card, everything is copied as it is.
    out.append(text.substr(end));
    return out;
}

} // namespace

std::string UpdatedCard(std::string_view text, const Vcard& card, const Contact& had,
                        const Contact& wanted, std::string_view now, ListValues lists)
{
    const VcardProperty* versionProperty = card.Find("VERSION");
    // A missing VERSION, or any value but 4.0, is handled as version 3.
    const VcardVersion version =
        versionProperty != nullptr && console::TrimmedView(versionProperty->value) == "4.0"
            ? VcardVersion::V4
            : VcardVersion::V3;
    const std::string_view cardText = text.substr(card.begin, card.end - card.begin);
    // New lines take the card's own line ends: bare line feeds only if the card has those and no
    // CR LF. A card without any line break gets CR LF.
    const bool crlf = cardText.find("\r\n") != std::string_view::npos ||
                      cardText.find('\n') == std::string_view::npos;

    Edits e(card);
    const bool changed = EditParts(e, had, wanted, version, lists);
    const bool edited =
        !e.tail.empty() || std::any_of(e.changes.begin(), e.changes.end(), [](const auto& c) {
            return c.removed || c.replacement || !c.after.empty();
        });
    // Both tests are needed, since contacts can differ without an edit resulting. The text then
    // goes back unchanged, with its old revision and digest. The check must precede the two
    // updates below, which would themselves count as edits.
    if (!changed || !edited) {
        return std::string(text);
    }
    // An existing REV is renewed, but none is added to a card that has none; the digest line is
    // added when missing.
    for (const std::size_t k : Indexes(card, "REV")) {
        e.Replace(k, "REV:" + std::string(now));
    }
    SetSingle(e, std::string(DigestProperty), DigestLine(wanted));
    return EditedText(text, card, e, crlf);
}

} // namespace convert
