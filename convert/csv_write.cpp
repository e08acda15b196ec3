/*
 * Writes contacts as CSV in three layouts, a header row and then one row per contact.
 * CsvRowOfContact joins the street lines and picks the builder for the layout; each builder lists
 * its values by position, and Row quotes them and ends the line with CR LF. Nothing ties a value
 * to its column but its place, so a change to a header needs the same change in its builder.
 * Missing values become empty fields, which keeps the later columns in place.
 */
#include "convert/csv_contacts.h"

#include <csv.h>

namespace convert {

namespace {

std::string Quoted(const std::string& field)
{
    // The longest result doubles each byte and adds two enclosing quotes. For the three bytes a"b
    // the buffer has 8 bytes, csv_write returns 6, and the resize cuts the rest.
    std::string out(field.size() * 2 + 2, '\0');
    out.resize(csv_write(out.data(), out.size(), field.data(), field.size()));
    return out;
}

const char* const PlainHeader = "Name,Given Name,Family Name,Street,City,State,Postal Code,Country,"
                                "Organization,Title,Phone,Notes,Categories,E-mail";
const char* const GoogleHeader =
    "Name,Given Name,Additional Name,Family Name,Nickname,Birthday,Notes,Group Membership,"
    "E-mail 1 - Type,E-mail 1 - Value,E-mail 2 - Type,E-mail 2 - Value,E-mail 3 - Type,"
    "E-mail 3 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,"
    "Phone 3 - Type,Phone 3 - Value,Phone 4 - Type,Phone 4 - Value,Address 1 - Type,"
    "Address 1 - Street,Address 1 - City,Address 1 - Region,Address 1 - Postal Code,"
    "Address 1 - Country,Organization 1 - Name,Organization 1 - Title,Website 1 - Value";
const char* const OutlookHeader =
    "First Name,Middle Name,Last Name,Company,Job Title,Home Street,Home Street 2,Home City,"
    "Home State,Home Postal Code,Home Country/Region,Primary Phone,Home Phone,Home Phone "
    "2,Business Phone,"
    "Business Phone 2,Mobile Phone,Business Fax,Pager,Other Phone,E-mail Address,"
    "E-mail 2 Address,E-mail 3 Address,Birthday,Web Page,Categories,Notes";

// Quotes each field, empty ones too, so commas, quotes and line breaks inside a value do not split
// the row.
std::string Row(const std::vector<std::string>& fields)
{
    std::string row;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        row += (k ? "," : "") + Quoted(fields[k]);
    }
    return row + "\r\n";
}

std::string JoinedWith(const std::vector<std::string>& parts, const char* separator)
{
    std::string out;
    for (const auto& part : parts) {
        // The test is on the text so far, not on the position: empty parts at the front add no
        // separator, while later ones do. With "; " the parts a, empty, b give "a; ; b".
        out += (out.empty() ? "" : separator) + part;
    }
    return out;
}

const char* GoogleKind(PhoneKind kind)
{
    switch (kind) {
    case PhoneKind::Mobile:
        return "Mobile";
    case PhoneKind::Home:
        return "Home";
    case PhoneKind::Work:
        return "Work";
    case PhoneKind::Fax:
        return "Work Fax";
    case PhoneKind::Pager:
        return "Pager";
    // Plain leaves the switch for the shared return below, which also serves a value outside the
    // enumeration.
    case PhoneKind::Plain:
        break;
    }
    return "Other";
}

// Builds the 31 values of GoogleHeader in order: 8 here, 6 for e-mail, 8 for telephones and 9 for
// address, organisation and website.
std::string GoogleRow(const Contact& c, const std::string& street)
{
    std::vector<std::string> f = {c.formattedName,
                                  c.givenName,
                                  c.additionalNames,
                                  c.familyName,
                                  c.nickname,
                                  c.birthday,
                                  c.note,
                                  JoinedWith(c.categories, " ::: ")};
    // Each of the three slots adds a type and a value even when the contact has fewer addresses.
    // Addresses after the third are not written.
    for (std::size_t k = 0; k < 3; ++k) {
        const bool has = k < c.emails.size();
        const EmailKind kind = has ? c.emails[k].kind : EmailKind::Plain;
        f.push_back(!has                      ? ""
                    : kind == EmailKind::Home ? "Home"
                    : kind == EmailKind::Work ? "Work"
                                              : "Other");
        f.push_back(has ? c.emails[k].address : "");
    }
    for (std::size_t k = 0; k < 4; ++k) {
        // A fourth slot holds the rest, joined as Google joins them.
        std::vector<std::string> numbers;
        // Slots 0 to 2 stop after their own number, while slot 3 runs on to the end. With six
        // telephones the last slot holds the fourth, fifth and sixth, under the type of the
        // fourth.
        for (std::size_t n = k; n < c.phones.size() && (k == 3 || n == k); ++n) {
            numbers.push_back(c.phones[n].number);
        }
        f.push_back(k < c.phones.size() ? GoogleKind(c.phones[k].kind) : "");
        f.push_back(JoinedWith(numbers, " ::: "));
    }
    const bool address = !street.empty() || !c.locality.empty() || !c.postcode.empty();
    f.insert(f.end(), {address ? "Home" : "", street, c.locality, c.region, c.postcode, c.country,
                       c.organisation, c.title, JoinedWith(c.urls, " ::: ")});
    return Row(f);
}

// Sorts the telephones into the columns of their kinds, then lists the 27 values in the order of
// OutlookHeader. A number that finds its columns full goes to the joined Other Phone column
// instead of being lost.
std::string OutlookRow(const Contact& c)
{
    std::vector<std::string> home;
    std::vector<std::string> work;
    std::vector<std::string> other;
    std::string mobile;
    std::string fax;
    std::string pager;
    // The first telephone is the primary one, and also in the column of its kind.
    const std::string primary = c.phones.empty() ? "" : c.phones.front().number;
    for (const Phone& p : c.phones) {
        // A first telephone without a kind is already in the primary column and would otherwise
        // appear again under Other Phone. Comparing addresses rather than numbers skips that one
        // entry only.
        if (&p == &c.phones.front() && p.kind == PhoneKind::Plain) {
            continue;
        }
        std::string* single = p.kind == PhoneKind::Mobile  ? &mobile
                              : p.kind == PhoneKind::Fax   ? &fax
                              : p.kind == PhoneKind::Pager ? &pager
                                                           : nullptr;
        // A second mobile, fax or pager number finds its column taken, matches neither branch
        // below and ends in other, as does a third home or work number.
        if (single != nullptr && single->empty()) {
            *single = p.number;
        } else if (p.kind == PhoneKind::Home && home.size() < 2) {
            home.push_back(p.number);
        } else if (p.kind == PhoneKind::Work && work.size() < 2) {
            work.push_back(p.number);
        } else {
            other.push_back(p.number);
        }
    }
    // The row reads both elements of each list, so shorter lists are filled up with empty strings.
    home.resize(2);
    work.resize(2);
    const auto line = [&c](std::size_t k) {
        return k < c.streetLines.size() ? c.streetLines[k] : "";
    };
    std::vector<std::string> rest;
    for (std::size_t k = 2; k < c.streetLines.size(); ++k) {
        rest.push_back(c.streetLines[k]);
    }
    // The layout has two street columns, so the second takes all lines after the first: A, B, C, D
    // give "A" and "B, C, D".
    std::string street2 = line(1);
    if (!rest.empty()) {
        street2 += ", " + JoinedWith(rest, ", ");
    }
    const auto email = [&c](std::size_t k) {
        return k < c.emails.size() ? c.emails[k].address : "";
    };
    return Row({c.givenName,
                c.additionalNames,
                c.familyName,
                c.organisation,
                c.title,
                line(0),
                street2,
                c.locality,
                c.region,
                c.postcode,
                c.country,
                primary,
                home[0],
                home[1],
                work[0],
                work[1],
                mobile,
                fax,
                pager,
                JoinedWith(other, "; "),
                email(0),
                email(1),
                email(2),
                c.birthday,
                c.urls.empty() ? "" : c.urls.front(),
                JoinedWith(c.categories, ";"),
                c.note});
}

} // namespace

// The header names go out unquoted, which works because none contains a comma or a quote. Any
// layout other than Google or Outlook gets the plain header.
std::string CsvHeaderRow(CsvLayout layout)
{
    return std::string(layout == CsvLayout::Google    ? GoogleHeader
                       : layout == CsvLayout::Outlook ? OutlookHeader
                                                      : PlainHeader) +
           "\r\n";
}

std::string CsvRowOfContact(const Contact& c, CsvLayout layout)
{
    std::string street;
    for (const auto& s : c.streetLines) {
        // The line breaks stay inside one quoted field, so the address still takes a single
        // column.
        street += (street.empty() ? "" : "\n") + s;
    }
    if (layout == CsvLayout::Google) {
        return GoogleRow(c, street);
    }
    if (layout == CsvLayout::Outlook) {
        return OutlookRow(c);
    }
    // The plain layout has one telephone column and one e-mail column: only the first number is
    // written, but all the addresses are, joined.
    return Row({c.formattedName, c.givenName, c.familyName, street, c.locality, c.region,
                c.postcode, c.country, c.organisation, c.title,
                c.phones.empty() ? std::string() : c.phones.front().number, c.note,
                JoinedWith(c.categories, ";"), [&c] {
                    std::vector<std::string> addresses;
                    for (const Email& e : c.emails) {
                        addresses.push_back(e.address);
                    }
                    return JoinedWith(addresses, " ::: ");
                }()});
}

} // namespace convert
