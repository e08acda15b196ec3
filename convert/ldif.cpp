/*
 * Reads LDIF text into contacts and writes a contact as an LDIF entry. On reading, Feed cuts
 * blocks into physical lines, Physical joins folded ones, Logical decodes each into an attribute
 * of the current entry, and EndEntry turns the entry into a contact for the sink. A line cut by
 * the end of a block, the line that may still be folded and the open entry are held between calls,
 * so Finish must follow the last Feed to release them. Once the sink refuses a contact, stopped_
 * ends all further reading. LdifOfContact works by itself, with no state, and does not fold long
 * lines.
 */
#include "convert/ldif.h"

#include "console/utilities.h"

#include <algorithm>
#include <array>
#include <map>

namespace convert {

namespace {

constexpr std::string_view Base64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes at a time into 24 bits and cuts those into four digits of 6 bits. A short last
// group is filled with zero bits and "=": "A" is 0x41, n is 0x410000, the first two digits are
// both 16, and the result is "QQ==".
std::string Base64(std::string_view bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) {
            // By way of uint8_t, since a char of 0x80 or more may be negative and its sign bits
            // would spill over the byte before it.
            n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        }
        if (i + 2 < bytes.size()) {
            n |= std::uint8_t(bytes[i + 2]);
        }
        out += Base64Digits[(n >> 18) & 63];
        out += Base64Digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? Base64Digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? Base64Digits[n & 63] : '=';
    }
    return out;
}

// Gathers 6 bits a digit and gives out a byte whenever 8 are there. "QQ==" brings 12 bits: the
// upper 8 are 0x41, "A", and the 4 left over are dropped. Bytes already given out stay in `bits`
// until they shift off its top, which is why the mask is needed.
std::string FromBase64(std::string_view text)
{
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char ch : text) {
        const auto at = Base64Digits.find(ch);
        if (at == std::string_view::npos) {
            continue; // padding, blanks
        }
        bits = (bits << 6) | std::uint32_t(at);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xFF);
        }
    }
    return out;
}

// A value LDIF may write as it is: ASCII without NUL, CR and LF, not beginning with a blank,
// a colon or "<", not ending in a blank.
bool IsSafe(std::string_view value)
{
    // Must come first: front() and back() are undefined on an empty view.
    if (value.empty()) {
        return true;
    }
    if (value.front() == ' ' || value.front() == ':' || value.front() == '<' ||
        value.back() == ' ') {
        return false;
    }
    // A line feed or a byte of UTF-8 beyond ASCII sends the whole value to base64, so a note of
    // several lines still takes one line of the file.
    return std::all_of(value.begin(), value.end(), [](char ch) {
        const auto b = std::uint8_t(ch);
        return b > 0 && b < 0x80 && ch != '\n' && ch != '\r';
    });
}

void AppendAttribute(std::string& out, std::string_view name, std::string_view value)
{
    out.append(name);
    // One colon announces a plain value and two a base64 one; Logical tells them apart by the
    // character after the first colon.
    if (IsSafe(value)) {
        out += ": ";
        out.append(value);
    } else {
        out += ":: ";
        out += Base64(value);
    }
    out += '\n';
}

// A value inside a distinguished name, its special characters escaped.
std::string DnValue(std::string_view value)
{
    std::string out;
    for (const char ch : value) {
        // Keeps a comma of the value from starting a new part of the name: "Smith, Ann" becomes
        // "Smith\, Ann".
        if (std::string_view(",+\"\\<>;=").find(ch) != std::string_view::npos) {
            out += '\\';
        }
        out += ch;
    }
    return out;
}

// The physical lines joined where they are folded (a line that begins with one blank goes
// on the line before, without the blank).
std::vector<std::string> LogicalLines(std::string_view text)
{
    // Serves LooksLikeLdif alone; LdifReader joins lines itself across blocks, and the two must
    // keep to the same rule for folds.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // A fold with no line before it has nothing to join and stands as a line of its own.
        if (!line.empty() && line.front() == ' ' && !lines.empty()) {
            lines.back().append(line.substr(1));
        } else {
            lines.emplace_back(line);
        }
        // Text that ends in a line feed gets here with an empty last line: "a\n" gives "a" and "".
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// What the value of an attribute is used for. Silent ones are known and dropped without trace,
// unlike unknown attributes, which end up in the contact's leftOut.
enum class Kind {
    Silent,
    Name,
    Given,
    Family,
    Email,
    Phone,
    Street,
    Street2,
    Locality,
    Region,
    Postcode,
    Country,
    PostalAddress,
    Organisation,
    Title,
    Note,
    Nickname,
    Web,
    BirthYear,
    BirthMonth,
    BirthDay
};

struct Known {
    Kind kind;
    // Also the index into EntryReading::addresses, so it must stay below 3. Every address kind
    // needs 1 or 2 here, as ContactOfEntry looks at no other slot.
    int group = 0; // 1: the home address, 2: the work address
    PhoneKind phone = PhoneKind::Plain;
};

// Keys must be in lower case and without options, because Logical brings names into that form
// before they are looked up. Built at the first call and shared by later ones.
const std::map<std::string, Known>& Attributes()
{
    static const std::map<std::string, Known> known = {
        {"dn", {Kind::Silent}},
        {"objectclass", {Kind::Silent}},
        {"version", {Kind::Silent}},
        {"changetype", {Kind::Silent}},
        {"modifytimestamp", {Kind::Silent}},
        {"createtimestamp", {Kind::Silent}},
        {"cn", {Kind::Name}},
        {"displayname", {Kind::Name}},
        {"givenname", {Kind::Given}},
        {"sn", {Kind::Family}},
        {"surname", {Kind::Family}},
        {"mail", {Kind::Email}},
        {"mozillasecondemail", {Kind::Email}},
        {"telephonenumber", {Kind::Phone}},
        {"homephone", {Kind::Phone, 0, PhoneKind::Home}},
        {"mobile", {Kind::Phone, 0, PhoneKind::Mobile}},
        {"cellphone", {Kind::Phone, 0, PhoneKind::Mobile}},
        {"facsimiletelephonenumber", {Kind::Phone, 0, PhoneKind::Fax}},
        {"fax", {Kind::Phone, 0, PhoneKind::Fax}},
        {"pager", {Kind::Phone, 0, PhoneKind::Pager}},
        {"mozillahomestreet", {Kind::Street, 1}},
        {"mozillahomestreet2", {Kind::Street2, 1}},
        {"mozillahomelocalityname", {Kind::Locality, 1}},
        {"mozillahomestate", {Kind::Region, 1}},
        {"mozillahomepostalcode", {Kind::Postcode, 1}},
        {"mozillahomecountryname", {Kind::Country, 1}},
        {"homepostaladdress", {Kind::PostalAddress, 1}},
        {"street", {Kind::Street, 2}},
        {"streetaddress", {Kind::Street, 2}},
        {"mozillaworkstreet2", {Kind::Street2, 2}},
        {"streetaddress2", {Kind::Street2, 2}},
        {"l", {Kind::Locality, 2}},
        {"locality", {Kind::Locality, 2}},
        {"st", {Kind::Region, 2}},
        {"postalcode", {Kind::Postcode, 2}},
        {"c", {Kind::Country, 2}},
        {"co", {Kind::Country, 2}},
        {"countryname", {Kind::Country, 2}},
        {"postaladdress", {Kind::PostalAddress, 2}},
        {"o", {Kind::Organisation}},
        {"title", {Kind::Title}},
        {"description", {Kind::Note}},
        {"mozillanickname", {Kind::Nickname}},
        {"xmozillanickname", {Kind::Nickname}},
        {"mozillahomeurl", {Kind::Web}},
        {"mozillaworkurl", {Kind::Web}},
        {"homeurl", {Kind::Web}},
        {"workurl", {Kind::Web}},
        {"labeleduri", {Kind::Web}},
        {"birthyear", {Kind::BirthYear}},
        {"birthmonth", {Kind::BirthMonth}},
        {"birthday", {Kind::BirthDay}},
    };
    return known;
}

using Entry = LdifReader::Entry;

struct AddressParts {
    std::vector<std::string> street;
    std::string locality, region, postcode, country;
    bool Empty() const
    {
        return street.empty() && locality.empty() && region.empty() && postcode.empty() &&
               country.empty();
    }
};

// What an entry's values build up before they go into the contact.
struct EntryReading {
    // Indexed by Known::group. Slot 0 stays empty: it is what non-address values point to, and
    // ReadAddressValue turns those down before touching it.
    std::array<AddressParts, 3> addresses;
    std::string year, month, day;
};

// A postal address's lines (split at '$') as the street, unless the street is given already.
void ReadPostalAddress(const std::string& value, AddressParts& a)
{
    if (!a.street.empty()) {
        return;
    }
    std::size_t start = 0;
    // Runs one past the end, so that the last line is closed as if a '$' followed it. Blank lines
    // are dropped.
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i == value.size() || value[i] == '$') {
            if (const std::string line = Trim(value.substr(start, i - start)); !line.empty()) {
                a.street.push_back(line);
            }
            start = i + 1;
        }
    }
}

// A value of an address into its parts; false when the value is of no address.
bool ReadAddressValue(Kind kind, const std::string& value, AddressParts& a)
{
    switch (kind) {
    case Kind::Street:
        // Put in front so that the order of the attributes does not matter: "Flat 2" as Street2
        // followed by "1 High St" as Street still gives "1 High St", "Flat 2".
        a.street.insert(a.street.begin(), value);
        break;
    case Kind::Street2:
        a.street.push_back(value);
        break;
    case Kind::Locality:
        a.locality = value;
        break;
    case Kind::Region:
        a.region = value;
        break;
    case Kind::Postcode:
        a.postcode = value;
        break;
    case Kind::Country:
        a.country = value;
        break;
    case Kind::PostalAddress:
        ReadPostalAddress(value, a);
        break;
    default:
        return false;
    }
    return true;
}

// A value of a known attribute into the contact, or into what is built up for it.
void ReadKnownValue(const Known& k, const std::string& value, Contact& c, EntryReading& r)
{
    // Address kinds are settled here; false means the value was not touched and the switch below
    // has to place it.
    if (ReadAddressValue(k.kind, value, r.addresses[std::size_t(k.group)])) {
        return;
    }
    switch (k.kind) {
    case Kind::Name:
        // Both cn and displayname arrive here; the first that is not empty wins.
        if (c.formattedName.empty()) {
            c.formattedName = value;
        }
        break;
    case Kind::Given:
        c.givenName = value;
        break;
    case Kind::Family:
        c.familyName = value;
        break;
    case Kind::Email:
        c.emails.push_back({value, EmailKind::Plain});
        break;
    case Kind::Phone:
        c.phones.push_back({value, k.phone});
        break;
    case Kind::Organisation:
        c.organisation = value;
        break;
    case Kind::Title:
        c.title = value;
        break;
    case Kind::Note:
        // An entry may repeat its description; each further one starts a new line of the note.
        c.note += (c.note.empty() ? "" : "\n") + value;
        break;
    case Kind::Nickname:
        c.nickname = value;
        break;
    case Kind::Web:
        c.urls.push_back(value);
        break;
    case Kind::BirthYear:
        r.year = value;
        break;
    case Kind::BirthMonth:
        r.month = value;
        break;
    case Kind::BirthDay:
        r.day = value;
        break;
    default: // silent, or an address's, read above
        break;
    }
}

// Places the values in the order of the entry, but leaves the address and the birthday to the end,
// since their parts may come in any order and are only complete then.
Contact ContactOfEntry(const Entry& entry)
{
    Contact c;
    c.where = "line " + std::to_string(entry.line);
    EntryReading r;
    for (const auto& [name, value] : entry.values) {
        const auto it = Attributes().find(name);
        if (it == Attributes().end()) {
            // Name and value are both kept, so that the caller can tell what did not find a place.
            c.leftOut.push_back(name + ": " + value);
            continue;
        }
        ReadKnownValue(it->second, value, c, r);
    }
    // The home address goes first and the work address counts only when the home one has no part
    // at all; the two are never mixed.
    for (const int group : {1, 2}) {
        const AddressParts& a = r.addresses[std::size_t(group)];
        if (!a.Empty()) {
            c.streetLines = a.street;
            c.locality = a.locality;
            c.region = a.region;
            c.postcode = a.postcode;
            c.country = a.country;
            break;
        }
    }
    // Pads to two digits: year "1970", month "5" and day "1" give "1970-05-01". With no year the
    // "-" in its place makes "--05-01". A day or a month without the other is dropped, and the
    // year stands alone if there is one.
    const auto two = [](std::string text) { return text.size() == 1 ? "0" + text : text; };
    if (!r.day.empty() && !r.month.empty()) {
        c.birthday = (r.year.empty() ? "-" : r.year) + "-" + two(r.month) + "-" + two(r.day);
    } else if (!r.year.empty()) {
        c.birthday = r.year;
    }
    return c;
}

} // namespace

bool LooksLikeLdif(std::string_view text)
{
    // Only the opening 4096 bytes are examined. Folds are joined first, so the continuation of a
    // comment is not taken for the line that decides.
    for (const std::string& line : LogicalLines(text.substr(0, 4096))) {
        const std::string t = console::LowerCased(console::TrimmedView(line));
        if (t.empty() || t[0] == '#') {
            continue;
        }
        // The first line that is neither blank nor a comment decides, whichever way it goes; later
        // lines are not tried.
        return t.rfind("version:", 0) == 0 || t.rfind("dn:", 0) == 0;
    }
    return false;
}

bool LdifReader::Feed(std::string_view block)
{
    if (!started_) {
        // A byte order mark at the very start is no part of the text.
        if (!start_.Take(block)) {
            return !stopped_;
        }
        // Set before the nested Feed, which would otherwise enter this branch again.
        started_ = true;
        if (!start_.IsMark() && !Feed(start_.Text())) {
            return false;
        }
    }
    std::size_t at = 0;
    // Physical can end an entry and the sink can refuse it, so the flag is tested before every
    // line; the rest of the block is then dropped.
    while (!stopped_) {
        const std::size_t end = block.find('\n', at);
        if (end == std::string_view::npos) {
            // Kept for the next block: "sn: Sm" and then "ith\n" make the one line "sn: Smith".
            carry_.append(block.substr(at));
            break;
        }
        if (carry_.empty()) {
            // A line wholly inside the block is passed on as a view, without going through carry_.
            Physical(block.substr(at, end - at));
        } else {
            carry_.append(block.substr(at, end - at));
            Physical(carry_);
            carry_.clear();
        }
        at = end + 1;
    }
    return !stopped_;
}

bool LdifReader::Finish()
{
    // The opening bytes are still held back when the text ended before Feed got past them; they
    // are fed now, unless they are the mark.
    if (!started_) {
        started_ = true;
        if (!start_.IsMark() && !Feed(start_.Text())) {
            return false;
        }
    }
    if (stopped_) {
        return false;
    }
    // What follows the last line end is a line too, even an empty one.
    const std::string last = std::move(carry_);
    // A string that was moved from has an unspecified value, so it is emptied explicitly.
    carry_.clear();
    Physical(last);
    // Physical has only stored the last line, since a fold might have followed; nothing can follow
    // now, so it is read here. Physical may also have ended an entry that the sink refused, hence
    // the second test.
    if (hasLogical_ && !stopped_) {
        hasLogical_ = false;
        Logical(logical_);
    }
    if (!stopped_) {
        // Hands over an entry that no blank line closed. If one did, the entry is empty by now and
        // nothing is sent twice.
        EndEntry();
    }
    return !stopped_;
}

// The physical lines joined where they are folded (a line that begins with one blank goes
// on the line before, without the blank).
void LdifReader::Physical(std::string_view line)
{
    // Done before the tests below, so that a blank line ending in CR LF still counts as empty and
    // ends the entry.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (!line.empty() && line.front() == ' ' && hasLogical_) {
        logical_.append(line.substr(1));
        return;
    }
    // Only a line that is no fold shows that the one before it is complete, so Logical runs one
    // line behind the input.
    if (hasLogical_) {
        Logical(logical_);
    }
    logical_.assign(line);
    hasLogical_ = true;
}

void LdifReader::EndEntry()
{
    // An entry without values yields no contact, so several blank lines in a row, or a block of
    // comments, do no harm.
    if (!entry_.values.empty()) {
        Contact contact = ContactOfEntry(entry_);
        anyContact_ = true;
        stopped_ = !sink_.Take(contact);
    }
    entry_ = Entry{};
}

void LdifReader::Logical(const std::string& line)
{
    ++number_; // the logical line; close enough to tell where
    if (line.empty()) {
        EndEntry();
        return;
    }
    if (line[0] == '#') {
        return;
    }
    const auto colon = line.find(':');
    if (colon == std::string::npos || colon == 0) {
        sink_.Problem("line " + std::to_string(number_) + ": not an attribute, passed over");
        return;
    }
    std::string name =
        console::LowerCased(console::TrimmedView(std::string_view(line).substr(0, colon)));
    if (const auto options = name.find(';'); options != std::string::npos) {
        name.resize(options); // cn;lang-de
    }
    std::string_view rest = std::string_view(line).substr(colon + 1);
    std::string value;
    // "sn:: U21pdGg=" leaves ": U21pdGg=" here, and what follows the second colon decodes to
    // "Smith"; FromBase64 skips the blank itself.
    if (!rest.empty() && rest[0] == ':') {
        value = FromBase64(rest.substr(1));
    } else if (!rest.empty() && rest[0] == '<') {
        sink_.Problem("line " + std::to_string(number_) + ": " + name +
                      " is given by a URL, which is not read");
        return;
    } else {
        value = std::string(console::TrimmedView(rest));
    }
    // The entry is placed at its first stored attribute. A leading version line sets the number
    // too, but is not stored, so the next attribute sets it again.
    if (entry_.values.empty()) {
        entry_.line = number_;
    }
    // A version line at the head of the text belongs to no entry; stored, it would yield an empty
    // contact when a blank line follows it. Anywhere else it is stored and Attributes() makes it
    // silent.
    if (name != "version" || !entry_.values.empty() || anyContact_) {
        entry_.values.emplace_back(name, Trim(value));
    }
}

namespace {

// Gathers the contacts of a whole text and never stops the reading. The list of problems is the
// caller's and must outlive the collector.
struct Collector final : LdifSink {
    std::vector<Contact> contacts;
    std::vector<std::string>& problems;
    explicit Collector(std::vector<std::string>& p) : problems(p) {}
    bool Take(Contact& contact) override
    {
        contacts.push_back(std::move(contact));
        return true;
    }
    void Problem(std::string text) override { problems.push_back(std::move(text)); }
};

} // namespace

std::vector<Contact> ContactsFromLdif(std::string_view text, std::vector<std::string>& problems)
{
    Collector collector(problems);
    LdifReader reader(collector);
    // The results can be ignored because Collector's Take never refuses.
    reader.Feed(text);
    reader.Finish();
    // A member of a local object is not moved by a plain return, so the move is spelled out to
    // spare a copy of the list.
    return std::move(collector.contacts);
}

std::string LdifOfContact(const Contact& c)
{
    std::string out;
    out.reserve(640);
    // Each value is escaped before the parts are joined, so the comma and "=" between the parts
    // stay as they are. The first e-mail address tells apart contacts of the same name.
    std::string dn = "cn=" + DnValue(c.formattedName);
    if (!c.emails.empty()) {
        dn += ",mail=" + DnValue(c.emails.front().address);
    }
    AppendAttribute(out, "dn", dn);
    for (const char* cls :
         {"top", "person", "organizationalPerson", "inetOrgPerson", "mozillaAbPersonAlpha"}) {
        AppendAttribute(out, "objectclass", cls);
    }
    // Leaves out attributes without a value, so a sparse contact gets a short entry.
    const auto add = [&out](std::string_view name, const std::string& value) {
        if (!value.empty()) {
            AppendAttribute(out, name, value);
        }
    };
    add("givenName", c.givenName);
    add("sn", c.familyName);
    add("cn", c.formattedName);
    add("mozillaNickname", c.nickname);
    for (std::size_t k = 0; k < c.emails.size(); ++k) {
        // Only the second address takes the other name; a third goes back to "mail". Reading
        // treats both names alike and keeps the order.
        add(k == 1 ? "mozillaSecondEmail" : "mail", c.emails[k].address);
    }
    for (const Phone& p : c.phones) {
        // Work and plain numbers share telephoneNumber, so a work number reads back as a plain
        // one.
        add(p.kind == PhoneKind::Home     ? "homePhone"
            : p.kind == PhoneKind::Mobile ? "mobile"
            : p.kind == PhoneKind::Fax    ? "facsimileTelephoneNumber"
            : p.kind == PhoneKind::Pager  ? "pager"
                                          : "telephoneNumber",
            p.number);
    }
    // There are two attributes for any number of lines: "1 High St", "Flat 2", "Rear" become "1
    // High St" and "Flat 2, Rear".
    if (!c.streetLines.empty()) {
        add("mozillaHomeStreet", c.streetLines.front());
        std::string rest;
        for (std::size_t k = 1; k < c.streetLines.size(); ++k) {
            rest += (rest.empty() ? "" : ", ") + c.streetLines[k];
        }
        add("mozillaHomeStreet2", rest);
    }
    add("mozillaHomeLocalityName", c.locality);
    add("mozillaHomeState", c.region);
    add("mozillaHomePostalCode", c.postcode);
    add("mozillaHomeCountryName", c.country);
    add("o", c.organisation);
    add("title", c.title);
    for (const std::string& url : c.urls) {
        add("mozillaHomeUrl", url);
    }
    // A birthday as 1970-05-01 (or --05-01) goes into Thunderbird's three attributes.
    const std::string& b = c.birthday;
    // The length and the dashes fix the positions: "1970-05-01" is cut at 0, 5 and 8, "--05-01" at
    // 2 and 5. Digits alone count as a year, and a birthday of another form is not written.
    if (b.size() == 10 && b[4] == '-' && b[7] == '-') {
        add("birthyear", b.substr(0, 4));
        add("birthmonth", b.substr(5, 2));
        add("birthday", b.substr(8, 2));
    } else if (b.size() == 7 && b.rfind("--", 0) == 0 && b[4] == '-') {
        add("birthmonth", b.substr(2, 2));
        add("birthday", b.substr(5, 2));
    } else if (!b.empty() && std::all_of(b.begin(), b.end(), ::isdigit)) {
        add("birthyear", b);
    }
    add("description", c.note);
    // The blank line closes the entry, so entries can be written one after another and Logical
    // still separates them.
    return out + "\n";
}

} // namespace convert
