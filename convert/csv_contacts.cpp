/*
 * Turns a contact table's columns into uses and its rows into contacts. The uses come from
 * RecogniseHeader, which reads the header row, or from MappingFromOption, which reads a mapping in
 * text; both give a vector indexed by column, and ContactFromRow reads a row against it. A header
 * is first brought to a normalised key, looked up among exact names, and then tried against the
 * numbered and worded patterns. Group and pair numbers in a use are settled row by row: one
 * address group is chosen and the type columns are read before the values are taken. The functions
 * share constant tables and no changing state.
 */
#include "convert/csv_contacts.h"

#include "console/utilities.h"

#include <algorithm>
#include <csv.h>
#include <map>
#include <optional>
#include <tuple>

namespace convert {

namespace {

// The address kinds of the common layouts, as groups: the first is used when it has a value.
int AddressGroup(const std::string& prefix)
{
    // A smaller number wins in RowAddressGroup, so a home address is preferred to a business one.
    // "business" and "work" share 2 because they are two layouts' words for the same address. 0 is
    // the answer for a word that is no address kind.
    static const std::map<std::string, int> groups = {
        {"home", 1}, {"business", 2}, {"work", 2}, {"other", 3}};
    const auto it = groups.find(prefix);
    return it == groups.end() ? 0 : it->second;
}

// The text a header is known by: trimmed, in small letters.
std::string HeaderKey(const std::string& header)
{
    // The tables below are compared byte for byte with this key, so their entries have to be in
    // small letters and without outer blanks.
    std::string h = console::LowerCased(Trim(header));
    // Accented capitals the ASCII lowering leaves: the few the headers of Outlook begin with.
    for (const auto& [upper, lower] :
         {std::pair{"\xC3\x89", "\xC3\xA9"}, {"\xC3\x9C", "\xC3\xBC"}}) {
        // Both forms are two bytes long, so the replacement keeps the length. The search resumes
        // at the same place and moves on, as the small letter no longer matches.
        for (std::size_t at = 0; (at = h.find(upper, at)) != std::string::npos;) {
            h.replace(at, 2, lower);
        }
    }
    return h;
}

// The headers that name a column whatever their place, each once.
constexpr std::pair<std::string_view, Column> PlainHeaders[] = {
    {"name", Column::Name},
    {"display name", Column::Name},
    {"full name", Column::Name},
    {"formatted name", Column::Name},
    {"given name", Column::Given},
    {"first name", Column::Given},
    {"additional name", Column::Middle},
    {"middle name", Column::Middle},
    {"family name", Column::Family},
    {"last name", Column::Family},
    {"surname", Column::Family},
    {"organization 1 - name", Column::Organisation},
    {"organization name", Column::Organisation},
    {"organization", Column::Organisation},
    {"organisation", Column::Organisation},
    {"company", Column::Organisation},
    {"organization 1 - title", Column::Title},
    {"organization title", Column::Title},
    {"job title", Column::Title},
    {"title", Column::Title},
    {"notes", Column::Note},
    {"note", Column::Note},
    {"group membership", Column::Categories},
    {"labels", Column::Categories},
    {"categories", Column::Categories},
    {"groups", Column::Categories},
    {"phone", Column::Phone},
    {"telephone", Column::Phone},
    {"street", Column::Street},
    {"address", Column::Street},
    {"city", Column::Locality},
    {"state", Column::Region},
    {"zip", Column::Postcode},
    {"zip code", Column::Postcode},
    {"postal code", Column::Postcode},
    {"postcode", Column::Postcode},
    {"country", Column::Country},
    {"e-mail", Column::Email},
    {"email", Column::Email},
    {"e-mail address", Column::Email},
    {"email address", Column::Email},
    {"e-mail 2 address", Column::Email},
    {"e-mail 3 address", Column::Email},
    {"primary email", Column::Email},
    {"secondary email", Column::Email},
    {"mail", Column::Email},
    {"nickname", Column::Nickname},
    {"birthday", Column::Birthday},
    {"web page", Column::Web},
    {"web page 1", Column::Web},
    {"web page 2", Column::Web},
    {"website", Column::Web},
    {"web site", Column::Web},
    {"url", Column::Web},
    {"home page", Column::Web},
    {"e-mail type", Column::Known},
    {"e-mail 2 type", Column::Known},
    {"e-mail 3 type", Column::Known},
    {"e-mail display name", Column::Known},
    {"e-mail 2 display name", Column::Known},
    {"e-mail 3 display name", Column::Known},
    {"street 2", Column::Street},
    {"street 3", Column::Street},
    {"address 2", Column::Street},
    {"address line 1", Column::Street},
    {"address line 2", Column::Street},
    {"street address", Column::Street},
    // Outlook in German, French and Spanish.
    {"vorname", Column::Given},
    {"weitere vornamen", Column::Middle},
    {"nachname", Column::Family},
    {"firma", Column::Organisation},
    {"position", Column::Title},
    {"notizen", Column::Note},
    {"kategorien", Column::Categories},
    {"geburtstag", Column::Birthday},
    {"webseite", Column::Web},
    {"e-mail-adresse", Column::Email},
    {"e-mail 2: adresse", Column::Email},
    {"e-mail 3: adresse", Column::Email},
    {"e-mail-typ", Column::Known},
    {"e-mail: angezeigter name", Column::Known},
    {"pr\xC3\xA9nom", Column::Given},
    {"deuxi\xC3\xA8me pr\xC3\xA9nom", Column::Middle},
    {"nom", Column::Family},
    {"soci\xC3\xA9t\xC3\xA9", Column::Organisation},
    {"fonction", Column::Title},
    {"cat\xC3\xA9gories", Column::Categories},
    {"anniversaire", Column::Birthday},
    {"page web", Column::Web},
    {"adresse de messagerie", Column::Email},
    {"adresse de messagerie 2", Column::Email},
    {"adresse de messagerie 3", Column::Email},
    {"type de messagerie", Column::Known},
    {"nombre", Column::Given},
    {"segundo nombre", Column::Middle},
    {"apellidos", Column::Family},
    {"organizaci\xC3\xB3n", Column::Organisation},
    {"compa\xC3\xB1\xC3\xAD"
     "a",
     Column::Organisation},
    {"puesto", Column::Title},
    {"notas", Column::Note},
    {"categor\xC3\xAD"
     "as",
     Column::Categories},
    {"cumplea\xC3\xB1os", Column::Birthday},
    {"p\xC3\xA1gina web", Column::Web},
    {"direcci\xC3\xB3n de correo electr\xC3\xB3nico", Column::Email},
    {"direcci\xC3\xB3n de correo electr\xC3\xB3nico 2", Column::Email},
    {"direcci\xC3\xB3n de correo electr\xC3\xB3nico 3", Column::Email},
    {"tipo de correo electr\xC3\xB3nico", Column::Known},
};

// Outlook's addresses and telephones in German, French and Spanish.
struct Localised {
    // Compared whole with the text HeaderKey gives, so it is written in UTF-8 and small letters.
    const char* header;
    Column column;
    // Numbered as in AddressGroup, 1 for the private address and 2 for the business one; the
    // telephone entries have 0, which keeps them out of the choice of an address.
    int group;
    // Read for telephone columns; the address entries leave it empty as nothing looks at it there.
    PhoneKind kind;
};
// Some literals are cut in two because a hex escape takes in all hex digits that follow it: in
// "\x9f" before "e" the letter would become part of the escape.
constexpr Localised LocalisedHeaders[] = {
    {"stra\xC3\x9f"
     "e privat",
     Column::Street,
     1,
     {}},
    {"stra\xC3\x9f"
     "e privat 2",
     Column::Street,
     1,
     {}},
    {"stra\xC3\x9f"
     "e privat 3",
     Column::Street,
     1,
     {}},
    {"ort privat", Column::Locality, 1, {}},
    {"bundesland/kanton privat", Column::Region, 1, {}},
    {"postleitzahl privat", Column::Postcode, 1, {}},
    {"land/region privat", Column::Country, 1, {}},
    {"stra\xC3\x9f"
     "e gesch\xC3\xA4"
     "ftlich",
     Column::Street,
     2,
     {}},
    {"stra\xC3\x9f"
     "e gesch\xC3\xA4"
     "ftlich 2",
     Column::Street,
     2,
     {}},
    {"ort gesch\xC3\xA4"
     "ftlich",
     Column::Locality,
     2,
     {}},
    {"region gesch\xC3\xA4"
     "ftlich",
     Column::Region,
     2,
     {}},
    {"postleitzahl gesch\xC3\xA4"
     "ftlich",
     Column::Postcode,
     2,
     {}},
    {"land/region gesch\xC3\xA4"
     "ftlich",
     Column::Country,
     2,
     {}},
    {"telefon privat", Column::Phone, 0, PhoneKind::Home},
    {"telefon privat 2", Column::Phone, 0, PhoneKind::Home},
    {"telefon gesch\xC3\xA4"
     "ftlich",
     Column::Phone, 0, PhoneKind::Work},
    {"telefon gesch\xC3\xA4"
     "ftlich 2",
     Column::Phone, 0, PhoneKind::Work},
    {"mobiltelefon", Column::Phone, 0, PhoneKind::Mobile},
    {"fax gesch\xC3\xA4"
     "ftlich",
     Column::Phone, 0, PhoneKind::Fax},
    {"fax privat", Column::Phone, 0, PhoneKind::Fax},
    {"haupttelefon", Column::Phone, 0, PhoneKind::Plain},
    {"weiteres telefon", Column::Phone, 0, PhoneKind::Plain},
    {"rue (domicile)", Column::Street, 1, {}},
    {"rue (domicile) 2", Column::Street, 1, {}},
    {"ville (domicile)", Column::Locality, 1, {}},
    {"d\xC3\xA9p/r\xC3\xA9gion (domicile)", Column::Region, 1, {}},
    {"code postal (domicile)", Column::Postcode, 1, {}},
    {"pays/r\xC3\xA9gion (domicile)", Column::Country, 1, {}},
    {"rue (bureau)", Column::Street, 2, {}},
    {"rue (bureau) 2", Column::Street, 2, {}},
    {"ville (bureau)", Column::Locality, 2, {}},
    {"d\xC3\xA9p/r\xC3\xA9gion (bureau)", Column::Region, 2, {}},
    {"code postal (bureau)", Column::Postcode, 2, {}},
    {"pays/r\xC3\xA9gion (bureau)", Column::Country, 2, {}},
    {"t\xC3\xA9l\xC3\xA9phone (domicile)", Column::Phone, 0, PhoneKind::Home},
    {"t\xC3\xA9l\xC3\xA9phone (bureau)", Column::Phone, 0, PhoneKind::Work},
    {"t\xC3\xA9l. mobile", Column::Phone, 0, PhoneKind::Mobile},
    {"t\xC3\xA9l\xC3\xA9"
     "copie (bureau)",
     Column::Phone, 0, PhoneKind::Fax},
    {"t\xC3\xA9l\xC3\xA9"
     "copie (domicile)",
     Column::Phone, 0, PhoneKind::Fax},
    {"t\xC3\xA9l\xC3\xA9phone principal", Column::Phone, 0, PhoneKind::Plain},
    {"calle del domicilio", Column::Street, 1, {}},
    {"calle del domicilio 2", Column::Street, 1, {}},
    {"ciudad de residencia", Column::Locality, 1, {}},
    {"provincia o estado de residencia", Column::Region, 1, {}},
    {"c\xC3\xB3"
     "digo postal de residencia",
     Column::Postcode,
     1,
     {}},
    {"pa\xC3\xADs o regi\xC3\xB3n de residencia", Column::Country, 1, {}},
    {"calle del trabajo", Column::Street, 2, {}},
    {"calle del trabajo 2", Column::Street, 2, {}},
    {"ciudad de trabajo", Column::Locality, 2, {}},
    {"provincia o estado de trabajo", Column::Region, 2, {}},
    {"c\xC3\xB3"
     "digo postal del trabajo",
     Column::Postcode,
     2,
     {}},
    {"pa\xC3\xADs o regi\xC3\xB3n del trabajo", Column::Country, 2, {}},
    {"particular", Column::Phone, 0, PhoneKind::Home},
    {"tel\xC3\xA9"
     "fono del trabajo",
     Column::Phone, 0, PhoneKind::Work},
    {"m\xC3\xB3vil", Column::Phone, 0, PhoneKind::Mobile},
    {"fax del trabajo", Column::Phone, 0, PhoneKind::Fax},
    {"fax particular", Column::Phone, 0, PhoneKind::Fax},
    {"tel\xC3\xA9"
     "fono principal",
     Column::Phone, 0, PhoneKind::Plain},
};

// Looks for the whole key, first in PlainHeaders and then in LocalisedHeaders; the first match
// ends the search. An empty result lets Recognise go on to the patterns.
std::optional<ColumnUse> NamedUse(const std::string& h)
{
    for (const auto& [header, c] : PlainHeaders) {
        if (h == header) {
            // A plain address column joins group 1 rather than 0. With "City" and "Business City"
            // both filled, group 1 is chosen and the business city is skipped; with 0 the plain
            // city would pass every group test and the two would be joined.
            const bool address = c == Column::Street || c == Column::Locality ||
                                 c == Column::Region || c == Column::Postcode ||
                                 c == Column::Country;
            return ColumnUse{c, address ? 1 : 0};
        }
    }
    for (const Localised& l : LocalisedHeaders) {
        if (h == l.header) {
            ColumnUse use{l.column, l.group};
            use.kind = l.kind;
            return use;
        }
    }
    return std::nullopt;
}

// Telephones: "Phone 1 - Value" and "Phone 1 - Type" (Google), "Mobile Phone", "Home Phone 2",
// "Business Fax", "Pager" (Outlook), "Work Phone", "Fax Number" (Thunderbird).
std::optional<ColumnUse> PhoneUse(const std::string& h)
{
    // "phone 2 - value" has its dash at 7, so the text from 6 gives pair 2 and the text after the
    // dash gives "value". The "phone 2 - type" column gets the same pair, which is how the two
    // find each other in a row.
    if (h.rfind("phone ", 0) == 0) {
        const auto dash = h.find(" - ");
        // atoi gives 0 when no number stands there, and 0 also marks a use without a pair, so the
        // tests below accept numbers from 1.
        const int pair = dash == std::string::npos ? 0 : std::atoi(h.substr(6, dash - 6).c_str());
        const std::string part = dash == std::string::npos ? "" : h.substr(dash + 3);
        if (pair > 0 && part == "value") {
            return ColumnUse{Column::Phone, 0, pair};
        }
        if (pair > 0 && (part == "type" || part == "label")) {
            return ColumnUse{Column::PhoneType, 0, pair};
        }
    }
    std::string base = h;
    // Drops one closing digit after a blank, so that "home phone 2" is judged as "home phone". The
    // size is tested first because the index two from the end would wrap round on a shorter key.
    if (base.size() > 2 && base[base.size() - 2] == ' ' &&
        std::isdigit(static_cast<unsigned char>(base.back()))) {
        base.resize(base.size() - 2);
    }
    const auto endsWith = [&base](std::string_view end) {
        return base.size() >= end.size() &&
               base.compare(base.size() - end.size(), end.size(), end) == 0;
    };
    // The endings include the blank, so they need a word in front; the single words are listed on
    // their own, and a bare "phone" has already been found by NamedUse.
    if (endsWith(" phone") || endsWith(" number") || endsWith(" fax") || base == "pager" ||
        base == "fax" || base == "mobile") {
        ColumnUse use{Column::Phone};
        // The header itself serves as the label: "home phone" gives Home, and "home fax" gives Fax
        // because fax is tested before home.
        use.kind = PhoneKindOfLabel(base);
        return use;
    }
    return std::nullopt;
}

// Google: "E-mail 1 - Value" and "E-mail 1 - Type", "Website 1 - Value".
std::optional<ColumnUse> PairedUse(const std::string& h)
{
    // The type of an e-mail address is kept for KindsOfPairs, while that of a website is Known and
    // so dropped, as the contact's web addresses are stored without a kind.
    for (const auto& [prefix, value, type] :
         {std::tuple{std::string_view("e-mail "), Column::Email, Column::EmailType},
          std::tuple{std::string_view("website "), Column::Web, Column::Known}}) {
        if (h.rfind(prefix, 0) != 0) {
            continue;
        }
        const auto dash = h.find(" - ");
        if (dash == std::string::npos) {
            continue;
        }
        // For "e-mail 1 - value" the prefix takes 7 characters and the dash is at 8, which leaves
        // "1" as the pair.
        const int pair = std::atoi(h.substr(prefix.size(), dash - prefix.size()).c_str());
        const std::string part = h.substr(dash + 3);
        if (pair > 0 && part == "value") {
            return ColumnUse{value, 0, pair};
        }
        if (pair > 0 && (part == "type" || part == "label")) {
            return ColumnUse{type, 0, pair};
        }
    }
    return std::nullopt;
}

// Google: "Address 2 - City".
ColumnUse NumberedAddressUse(const std::string& h)
{
    // The key must begin with "address ", which Recognise has tested; the number is read from
    // position 8. "address 2 - city" has its dash at 9 and gives Locality in group 2.
    const auto dash = h.find(" - ");
    if (dash != std::string::npos) {
        const int group = std::atoi(h.substr(8, dash - 8).c_str());
        const std::string part = h.substr(dash + 3);
        // Street, extended address and PO box all feed the street lines, in the order of their
        // columns.
        static const std::map<std::string, Column> parts = {
            {"street", Column::Street},   {"extended address", Column::Street},
            {"po box", Column::Street},   {"city", Column::Locality},
            {"region", Column::Region},   {"postal code", Column::Postcode},
            {"country", Column::Country}, {"formatted", Column::Known},
            {"type", Column::Known},      {"label", Column::Known}};
        if (const auto it = parts.find(part); it != parts.end() && group > 0) {
            // A type or label must not count as address content. If "Address 1 - Type" held "Home"
            // while the rest of address 1 was empty, a group of 1 here would make RowAddressGroup
            // choose it over a filled address 2.
            return {it->second, it->second == Column::Known ? 0 : group};
        }
    }
    return {};
}

// Outlook "Home Street 2", "Business Postal Code"; Thunderbird "Work Address 2",
// "Home ZipCode".
ColumnUse KindAddressUse(const std::string& h)
{
    // The first blank parts the kind from the rest, which may have blanks of its own: "home postal
    // code" gives "home" and "postal code", so Postcode in group 1.
    const auto blank = h.find(' ');
    if (blank != std::string::npos) {
        const int group = AddressGroup(h.substr(0, blank));
        const std::string part = h.substr(blank + 1);
        static const std::map<std::string, Column> parts = {
            {"street", Column::Street},         {"street 2", Column::Street},
            {"street 3", Column::Street},       {"address", Column::Street},
            {"address 2", Column::Street},      {"city", Column::Locality},
            {"state", Column::Region},          {"postal code", Column::Postcode},
            {"zipcode", Column::Postcode},      {"country", Column::Country},
            {"country/region", Column::Country}};
        // Both halves must be known. Otherwise the default use is returned, which is Ignored, and
        // ContactFromRow reports the column's values as left out.
        if (const auto it = parts.find(part); group > 0 && it != parts.end()) {
            return {it->second, group};
        }
    }
    return {};
}

// The order matters: exact names go first because some would be lost in the patterns. "address 2"
// is a Street column by name, but NumberedAddressUse would find no dash in it and return Ignored.
ColumnUse Recognise(const std::string& header)
{
    const std::string h = HeaderKey(header);
    if (const auto use = NamedUse(h)) {
        return *use;
    }
    if (const auto use = PhoneUse(h)) {
        return *use;
    }
    if (const auto use = PairedUse(h)) {
        return *use;
    }
    // The last two steps give a plain use instead of an optional one, so their Ignored is the
    // final answer.
    if (h.rfind("address ", 0) == 0) {
        return NumberedAddressUse(h);
    }
    return KindAddressUse(h);
}

// Gives at least one part, and keeps empty ones: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty part. Callers have to deal with the empty parts themselves. The separator must
// not be empty, or the start would never advance and the loop would not end.
std::vector<std::string> SplitOn(const std::string& text, std::string_view separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        // Without a further separator the length is npos, which takes the rest of the text.
        parts.push_back(Trim(text.substr(start, at == std::string::npos ? at : at - start)));
        if (at == std::string::npos) {
            return parts;
        }
        start = at + separator.size();
    }
}

} // namespace

// Serves for header names as well as for the labels in type columns, and KindsOfPairs also uses it
// for e-mail labels.
PhoneKind PhoneKindOfLabel(std::string_view label)
{
    const std::string l = console::LowerCased(label);
    // Looks anywhere in the label, so marks and further words around it do no harm: "* Home" has
    // "home" and "Cellular" has "cell".
    const auto has = [&l](std::string_view word) { return l.find(word) != std::string::npos; };
    // The order of the tests decides labels with two words: "Work Fax" is Fax and "Work Mobile" is
    // Mobile, since the device tells more than the place.
    if (has("fax")) {
        return PhoneKind::Fax;
    }
    if (has("pager")) {
        return PhoneKind::Pager;
    }
    if (has("mobile") || has("cell")) {
        return PhoneKind::Mobile;
    }
    if (has("work") || has("business") || has("company")) {
        return PhoneKind::Work;
    }
    if (has("home")) {
        return PhoneKind::Home;
    }
    return PhoneKind::Plain;
}

// One use is added for each header, known or not, so that a use and its column keep the same
// index.
std::vector<ColumnUse> RecogniseHeader(const std::vector<std::string>& header)
{
    std::vector<ColumnUse> uses;
    // Gathered over the whole row before any title is changed, because "Job Title" may stand after
    // "Title".
    bool jobTitle = false;
    for (const auto& h : header) {
        uses.push_back(Recognise(h));
        jobTitle = jobTitle || console::LowerCased(Trim(h)) == "job title";
    }
    // Outlook's "Title" is the name's prefix (Mr., Dr.) when a "Job Title" is there too.
    for (std::size_t k = 0; jobTitle && k < header.size(); ++k) {
        if (console::LowerCased(Trim(header[k])) == "title") {
            // Back to Ignored, so the prefix is listed among the values left out instead of being
            // joined to the job title.
            uses[k] = {};
        }
    }
    return uses;
}

// Columns the option does not name stay Ignored. The first bad item ends the reading with an
// error, and no partial mapping is returned.
std::optional<std::vector<ColumnUse>> MappingFromOption(std::string_view option,
                                                        const std::vector<std::string>& header,
                                                        std::size_t columns, std::string& error)
{
    // The field names of the option are a list of their own, apart from the headers recognised
    // above.
    static const std::map<std::string, Column> fields = {
        {"name", Column::Name},         {"given", Column::Given},
        {"middle", Column::Middle},     {"family", Column::Family},
        {"street", Column::Street},     {"city", Column::Locality},
        {"region", Column::Region},     {"postcode", Column::Postcode},
        {"country", Column::Country},   {"organisation", Column::Organisation},
        {"title", Column::Title},       {"phone", Column::Phone},
        {"notes", Column::Note},        {"categories", Column::Categories},
        {"email", Column::Email},       {"web", Column::Web},
        {"birthday", Column::Birthday}, {"nickname", Column::Nickname}};
    // As wide as the larger of the two counts, so a number can name a column beyond the end of the
    // header.
    std::vector<ColumnUse> uses(std::max(columns, header.size()));
    // A column whose name has a comma has to be given by its number, as the comma parts the items.
    // An empty option or a closing comma leaves an empty item, which is refused as an unknown
    // field.
    for (const std::string& item : SplitOn(std::string(option), ",")) {
        // The first equals sign counts, so a column's name may have others in it. An item with
        // none is looked up whole and refused below, whatever it says.
        const auto eq = item.find('=');
        const std::string field = console::LowerCased(Trim(item.substr(0, eq)));
        const auto f = fields.find(field);
        if (eq == std::string::npos || f == fields.end()) {
            error = "unknown field in --columns: " + item;
            return std::nullopt;
        }
        const std::string which = Trim(item.substr(eq + 1));
        // One past the last column stands for "not found"; both branches leave it so when they
        // find nothing.
        std::size_t index = uses.size();
        // Digits alone are taken as a number, even if a header has the same text.
        if (!which.empty() && std::all_of(which.begin(), which.end(), ::isdigit)) {
            // Reading at most six digits keeps the value to 999999 or less, so stoul cannot throw
            // for a number out of range.
            const auto n = std::stoul(which.substr(0, 6));
            // Numbers count from 1 and indexes from 0: "4" gives 3. A "0" would wrap round in the
            // subtraction, so it becomes "not found".
            index = n >= 1 ? n - 1 : uses.size();
        } else {
            // Among headers with the same name the first is taken; a later one can be reached by
            // its number.
            for (std::size_t k = 0; k < header.size(); ++k) {
                if (console::LowerCased(Trim(header[k])) == console::LowerCased(which)) {
                    index = k;
                    break;
                }
            }
        }
        if (index >= uses.size()) {
            error = "--columns names a column the file does not have: " + which;
            return std::nullopt;
        }
        // All address columns of a mapping form one address, group 1, as for the plain headers in
        // NamedUse.
        const bool address = f->second == Column::Street || f->second == Column::Locality ||
                             f->second == Column::Region || f->second == Column::Postcode ||
                             f->second == Column::Country;
        // A column named twice keeps the later field. One field may be given several columns,
        // though: "city=3,city=5" makes both feed the city. Telephones mapped this way have no
        // pair and the plain kind.
        uses[index] = {f->second, address ? 1 : 0};
    }
    return uses;
}

// Reads the items as MappingFromOption does but needs no header and reports no errors: column
// names and malformed items are passed over. "name=Full Name,phone=4,email=7" gives 7.
std::size_t HighestColumnOf(std::string_view option)
{
    std::size_t highest = 0;
    for (const std::string& item : SplitOn(std::string(option), ",")) {
        const auto eq = item.find('=');
        // The test for a missing equals sign is needed because npos + 1 is 0: an item "12" would
        // otherwise be read whole as a column number.
        const std::string which = eq == std::string::npos ? "" : Trim(item.substr(eq + 1));
        if (!which.empty() && std::all_of(which.begin(), which.end(), ::isdigit)) {
            // The same six digits as in MappingFromOption, so that both read the same number from
            // an item.
            highest = std::max<std::size_t>(highest, std::stoul(which.substr(0, 6)));
        }
    }
    return highest;
}

// Judges the mapping and not the rows, so a contact may still come out without a name when those
// cells are empty. An organisation counts as a name; a middle name or nickname alone does not.
bool MappingHasName(const std::vector<ColumnUse>& uses)
{
    return std::any_of(uses.begin(), uses.end(), [](const ColumnUse& u) {
        return u.column == Column::Name || u.column == Column::Given ||
               u.column == Column::Family || u.column == Column::Organisation;
    });
}

namespace {

// The first address group that has anything in this row.
int RowAddressGroup(const std::vector<std::string>& row, const std::vector<ColumnUse>& uses)
{
    int group = 0;
    // A row may be shorter or longer than the mapping, so both lengths bound the loop.
    for (std::size_t k = 0; k < row.size() && k < uses.size(); ++k) {
        // The lowest number wins, not the leftmost column: with a business city in column 3 and a
        // home city in column 8 the result is 1, and with the home city blank it is 2. 0 means
        // that no address column has a value.
        if (uses[k].group > 0 && !Trim(row[k]).empty() && (group == 0 || uses[k].group < group)) {
            group = uses[k].group;
        }
    }
    return group;
}

// The kinds the type columns give the telephones and e-mail addresses of their pairs.
struct PairKinds {
    // Keyed by the pair number. Telephones and e-mail addresses need separate maps because both
    // layouts count from 1, and "Phone 1" has nothing to do with "E-mail 1".
    std::map<int, PhoneKind> phones;
    std::map<int, EmailKind> emails;
};

// A pass of its own over the row, since a type column may stand before or after the value it
// describes.
PairKinds KindsOfPairs(const std::vector<std::string>& row, const std::vector<ColumnUse>& uses)
{
    PairKinds kinds;
    for (std::size_t k = 0; k < row.size() && k < uses.size(); ++k) {
        if (uses[k].column == Column::PhoneType) {
            kinds.phones[uses[k].pair] = PhoneKindOfLabel(row[k]);
        } else if (uses[k].column == Column::EmailType) {
            // E-mail labels go through the telephone words and keep work and home; a label such as
            // "Mobile" or an empty one gives Plain.
            const PhoneKind kind = PhoneKindOfLabel(row[k]);
            kinds.emails[uses[k].pair] = kind == PhoneKind::Work   ? EmailKind::Work
                                         : kind == PhoneKind::Home ? EmailKind::Home
                                                                   : EmailKind::Plain;
        }
    }
    return kinds;
}

// Each part of the value between the separators that is not empty.
void AddParts(std::vector<std::string>& to, const std::string& value, std::string_view separator)
{
    // The parts come trimmed from SplitOn, so one of blanks alone counts as empty.
    for (const auto& part : SplitOn(value, separator)) {
        if (!part.empty()) {
            to.push_back(part);
        }
    }
}

// One cell may hold several numbers joined with ":::", and all of them get the same kind. Numbers
// are compared as text, so the same number written with other spacing is a second telephone.
void AddPhones(Contact& c, const std::string& value, PhoneKind kind)
{
    for (const auto& number : SplitOn(value, ":::")) {
        // A number given twice ("Primary Phone" and "Business Phone") is one telephone
        // of the kind the second tells.
        const auto same = std::find_if(c.phones.begin(), c.phones.end(),
                                       [&number](const Phone& p) { return p.number == number; });
        if (same != c.phones.end()) {
            // A kind already known stays. A number first met as Plain and then under "Business
            // Phone" becomes Work, and a later "Mobile Phone" column with it changes nothing.
            if (same->kind == PhoneKind::Plain) {
                same->kind = kind;
            }
        } else if (!number.empty()) {
            c.phones.push_back({number, kind});
        }
    }
}

void AddCategories(Contact& c, const std::string& value)
{
    // Google joins labels with " ::: " and marks its own with "*"; Outlook uses ";".
    std::string text = value;
    // Brings the separators to one form, so that a single split is enough: "Friends; Work, Old"
    // becomes "Friends::: Work::: Old" and gives three categories.
    for (const char* sep : {";", ","}) {
        for (std::size_t at = 0; (at = text.find(sep, at)) != std::string::npos;) {
            // The new text has neither separator in it, so the search from the same place moves on
            // and ends.
            text.replace(at, 1, ":::");
        }
    }
    for (const auto& cat : SplitOn(text, ":::")) {
        // The part is already trimmed, so a mark after a blank is seen too: "* myContacts :::
        // Family" leaves "Family".
        if (!cat.empty() && cat[0] != '*') {
            c.categories.push_back(cat);
        }
    }
}

// What the value of a column of a known use gives the contact.
void TakeValue(Contact& c, const ColumnUse& use, const std::string& value, EmailKind emailKind)
{
    // Several columns for one field are joined with a blank in column order: "Bad" and "Ems" in
    // two city columns give "Bad Ems".
    auto add = [](std::string& to, const std::string& text) {
        to += (to.empty() ? "" : " ") + text;
    };
    switch (use.column) {
    case Column::Ignored:
    case Column::Known:
    case Column::EmailType:
    case Column::PhoneType:
        // The type columns have done their work in KindsOfPairs, and Known ones are dropped
        // without a trace. ContactFromRow handles Ignored before it calls this.
        break;
    case Column::Email:
        // All addresses of one cell share the kind of its pair. Unlike telephones, they are not
        // checked for repeats.
        for (const auto& address : SplitOn(value, ":::")) {
            if (!address.empty()) {
                c.emails.push_back({address, emailKind});
            }
        }
        break;
    case Column::Web:
        AddParts(c.urls, value, ":::");
        break;
    case Column::Birthday:
        // Kept as the text of the cell, unparsed; with two birthday columns the later value
        // replaces the earlier.
        c.birthday = value;
        break;
    case Column::Nickname:
        add(c.nickname, value);
        break;
    case Column::Name:
        add(c.formattedName, value);
        break;
    case Column::Given:
        add(c.givenName, value);
        break;
    case Column::Middle:
        add(c.additionalNames, value);
        break;
    case Column::Family:
        add(c.familyName, value);
        break;
    case Column::Street:
        // A cell with line breaks gives one street line for each, and further street columns add
        // theirs after it.
        AddParts(c.streetLines, value, "\n");
        break;
    case Column::Locality:
        add(c.locality, value);
        break;
    case Column::Region:
        add(c.region, value);
        break;
    case Column::Postcode:
        add(c.postcode, value);
        break;
    case Column::Country:
        add(c.country, value);
        break;
    case Column::Organisation:
        add(c.organisation, value);
        break;
    case Column::Title:
        add(c.title, value);
        break;
    case Column::Phone:
        AddPhones(c, value, use.kind);
        break;
    case Column::Note:
        // Notes are joined with a line break instead of a blank, so that each keeps its own lines.
        c.note += (c.note.empty() ? "" : "\n") + value;
        break;
    case Column::Categories:
        AddCategories(c, value);
        break;
    }
}

} // namespace

// The mapping stays as it is from row to row; the choice of the address and the kinds of the pairs
// are made anew for each row.
Contact ContactFromRow(const std::vector<std::string>& row, const std::vector<ColumnUse>& uses,
                       const std::vector<std::string>& header, int rowNumber)
{
    Contact c;
    c.where = "row " + std::to_string(rowNumber);
    // Both need the whole row, so they come before the loop takes the first value.
    const int group = RowAddressGroup(row, uses);
    PairKinds kinds = KindsOfPairs(row, uses);
    // Runs to the end of the row even where it is longer than the mapping, so that surplus values
    // are reported and not lost.
    for (std::size_t k = 0; k < row.size(); ++k) {
        const std::string value = Trim(row[k]);
        if (value.empty()) {
            continue;
        }
        // A copy, since the kind set below belongs to this row alone. A cell beyond the mapping
        // gets the default use, Ignored.
        ColumnUse use = k < uses.size() ? uses[k] : ColumnUse{};
        if (use.column == Column::Phone && use.pair > 0) {
            // The type column decides for a paired telephone. A pair without one gets an entry
            // with the zero value of PhoneKind from the map.
            use.kind = kinds.phones[use.pair];
        }
        // With group 1 chosen, a value in group 2 ends here and is not listed in leftOut. Columns
        // of group 0 belong to no address and pass.
        if (use.group > 0 && use.group != group) {
            continue; // another address of the contact
        }
        if (use.column == Column::Ignored) {
            // Named by the header, or by its number from 1 where the header is blank or too short:
            // the ninth cell gives "column 9: " and its value.
            c.leftOut.push_back((k < header.size() && !Trim(header[k]).empty()
                                     ? Trim(header[k])
                                     : "column " + std::to_string(k + 1)) +
                                ": " + value);
            continue;
        }
        // The kind of an e-mail address comes from its pair alone; a column without a pair gives
        // Plain.
        const EmailKind emailKind =
            use.column == Column::Email && use.pair > 0 ? kinds.emails[use.pair] : EmailKind::Plain;
        TakeValue(c, use, value, emailKind);
    }
    return c;
}

} // namespace convert
