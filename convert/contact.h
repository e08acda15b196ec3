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

// The kind of a telephone, as vCard's TYPE and the CSV layouts' columns tell it.
enum class PhoneKind { Plain, Mobile, Home, Work, Fax, Pager };

struct Phone {
    std::string number;
    PhoneKind kind = PhoneKind::Plain;
    friend bool operator==(const Phone&, const Phone&) = default;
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
    std::string note;          // may hold line breaks
    std::vector<std::string> categories;
    std::vector<std::string> codeWords; // the codes the categories had when they were exported
    std::string uid;
    std::string where; // for the report: "line 12" or a file name
    // Properties or columns with a value that has no place in a record, by name.
    std::vector<std::string> leftOut;
};

// The contact of a card: FN (else N), the first address (the preferred one when marked),
// ORG or TITLE, the telephones, NOTE, CATEGORIES, UID.
Contact ContactFromVcard(const Vcard& card);
// The kind of a TEL property by its TYPE parameter: fax, pager, cell, work, home, else plain.
PhoneKind KindOfTel(const VcardProperty& tel);

// A vCard 3.0 of the contact, CR LF line ends, folded.
std::string VcardOfContact(const Contact& contact);

} // namespace convert
