// A contact as address books hold it, in UTF-8, between the outside formats (vCard, CSV) and
// the records of a data file.
#pragma once

#include "convert/vcard.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace convert {

// The text without blanks, tabs and line ends at either end.
std::string Trim(std::string_view text);
// The same as a view of the text.
std::string_view TrimView(std::string_view text);

// The kind of a telephone, as vCard's TYPE and the CSV layouts' columns tell it.
enum class PhoneKind { Plain, Mobile, Home, Work, Fax, Pager };

struct Phone {
    std::string number;
    PhoneKind kind = PhoneKind::Plain;
    friend bool operator==(const Phone&, const Phone&) = default;
};

enum class EmailKind { Plain, Home, Work };

struct Email {
    std::string address;
    EmailKind kind = EmailKind::Plain;
    friend bool operator==(const Email&, const Email&) = default;
};

struct Contact {
    std::string formattedName;
    std::string givenName;
    std::string additionalNames;
    std::string familyName;
    std::vector<std::string> streetLines; // the street of the address, line by line
    std::string locality;
    std::string region;
    std::string postcode;
    std::string country;
    std::string organisation;
    std::string title;
    std::vector<Phone> phones; // the preferred first
    std::vector<Email> emails; // the preferred first
    std::vector<std::string> urls;
    std::string nickname;
    std::string birthday; // as written: 1970-05-01, 19700501, --0501
    std::string label;    // the address as a label, its lines joined by ", "
    std::string note;     // may hold line breaks
    std::vector<std::string> categories;
    std::vector<std::string> codeWords; // the codes the categories had when they were exported
    std::string uid;
    std::string where; // for the report: "line 12" or a file name
    // What has no place in a record: a property's or a column's name, a colon and its value.
    std::vector<std::string> leftOut;

    // The same values, whatever the report and the origin say.
    bool SameValues(const Contact& other) const;
};

// The contact of a card: FN (else N), the first address (the preferred one when marked),
// ORG and TITLE, the telephones, the e-mail addresses, URL, NICKNAME, BDAY, LABEL, NOTE,
// CATEGORIES, UID.
Contact ContactFromVcard(const Vcard& card);
// The same into `contact`, whose storage it reuses: every field is set as for a new contact.
void ContactFromVcard(const Vcard& card, Contact& contact);
// The kind of a TEL property by its TYPE parameter: fax, pager, cell, work, home, else plain.
PhoneKind KindOfTel(const VcardProperty& tel);
// The kind of an EMAIL property: work, home, else plain.
EmailKind KindOfEmail(const VcardProperty& email);

enum class VcardVersion { V3, V4 };

// The parts of a card the export writes from a record, in the order it writes them.
enum class CardPart {
    Name,         // FN and N
    Address,      // ADR (in 4.0 with the label as its LABEL parameter)
    Label,        // LABEL (3.0)
    Organisation, // ORG
    Title,        // TITLE
    Phones,       // TEL
    Emails,       // EMAIL
    Urls,         // URL
    Nickname,     // NICKNAME
    Birthday,     // BDAY
    Note,         // NOTE
    Categories,   // CATEGORIES and X-TESSALY-CODES
};
constexpr CardPart AllCardParts[] = {
    CardPart::Name,     CardPart::Address,  CardPart::Label,  CardPart::Organisation,
    CardPart::Title,    CardPart::Phones,   CardPart::Emails, CardPart::Urls,
    CardPart::Nickname, CardPart::Birthday, CardPart::Note,   CardPart::Categories};

// The content lines of one part of the contact (unfolded, without line ends), values escaped.
std::vector<std::string> PartLines(const Contact& contact, CardPart part, VcardVersion version);

// A vCard of the contact (3.0 unless asked), CR LF line ends, folded; `more` content lines
// come before its UID.
std::string VcardOfContact(const Contact& contact, VcardVersion version = VcardVersion::V3,
                           const std::vector<std::string>& more = {});

} // namespace convert
