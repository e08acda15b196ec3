// Between records and contacts: what the export makes of a record's fields, and what the
// import makes of a contact's values.
#include "console/utilities.h"
#include "convert/code_page.h"
#include "convert/csv_contacts.h"
#include "convert/mapping.h"
#include "convert/postal.h"
#include "support/storage_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace convert;

// The third and fourth lines of a record's address and the parts the export must make of them. The
// order of expected has to match the vector got in the test below.
struct AddressCase {
    const char* line2;
    const char* city;
    std::vector<std::string> expected; // second street line, locality, region, postcode, country
};

TEST(ExportedAddress, RegionPostcodeAndCountryOnlyWhereTheyCanBeToldApart)
{
    // The text after the last comma is split off when it is a postcode, or a short region code and
    // a postcode. "Comma, Town, NY 10001" thus gives "Comma, Town", NY and 10001, while "West
    // Yorkshire LS1 4AB" and "Somerset" do not fit and the line stays whole. The second line
    // becomes the country if it names one, in any case and as typed; "Flat 2" remains a street
    // line.
    const AddressCase cases[] = {
        {"", "Springfield, IL 62701", {"", "Springfield", "IL", "62701", ""}},
        {"", "Springfield, IL 62701-1234", {"", "Springfield", "IL", "62701-1234", ""}},
        {"", "Toronto, ON M5V 3L9", {"", "Toronto", "ON", "M5V 3L9", ""}},
        {"", "Paris, 75002", {"", "Paris", "", "75002", ""}},
        {"", "Stockholm, 111 22", {"", "Stockholm", "", "111 22", ""}},
        {"", "London, NW1 6XE", {"", "London", "", "NW1 6XE", ""}},
        {"", "London, SW1A 2AA", {"", "London", "", "SW1A 2AA", ""}},
        {"", "Amsterdam, 1012 AB", {"", "Amsterdam", "", "1012 AB", ""}},
        {"", "Dublin, D02 X285", {"", "Dublin", "", "D02 X285", ""}},
        {"", "Leeds, West Yorkshire LS1 4AB", {"", "Leeds, West Yorkshire LS1 4AB", "", "", ""}},
        {"", "Comma, Town, NY 10001", {"", "Comma, Town", "NY", "10001", ""}},
        {"", "Bath, Somerset", {"", "Bath, Somerset", "", "", ""}},
        {"", "Springfield", {"", "Springfield", "", "", ""}},
        {"Sweden", "Stockholm, 111 22", {"", "Stockholm", "", "111 22", "Sweden"}},
        {"united states", "Cupertino, CA 95014", {"", "Cupertino", "CA", "95014", "united states"}},
        {"Flat 2", "Leeds", {"Flat 2", "Leeds", "", "", ""}},
    };
    for (const AddressCase& c : cases) {
        const records::ContactRecord r =
            testsupport::MakeRecord({"Ann Lee", "1 High St", c.line2, c.city});
        const Contact contact = ContactOfRecord(r, records::NameOrder::First,
                                                std::vector<records::CodeEntry>{}, nullptr);
        // A record without a second street line may give one entry, so the size is checked before
        // the second is read.
        const std::vector<std::string> got = {
            contact.streetLines.size() > 1 ? contact.streetLines[1] : "", contact.locality,
            contact.region, contact.postcode, contact.country};
        EXPECT_EQ(got, c.expected) << c.line2 << " / " << c.city;
        // The CSV export writes the same parts.
        const std::string row = CsvRowOfContact(contact);
        // The quotes are part of the search, so the locality must fill a whole field: "Leeds, West
        // Yorkshire LS1 4AB" may not be split at its comma.
        EXPECT_NE(row.find("\"" + c.expected[1] + "\""), std::string::npos) << row;
    }
}

} // namespace

namespace {

// fn is the contact's formatted name, family and given are the parts of N; stored is the name
// expected in the record without its trailing blanks.
struct NameCase {
    const char* what;
    std::string fn;
    std::string family;
    std::string given;
    records::NameOrder order;
    std::string stored;
};

TEST(ImportedName, AnotherScriptTakesNsPartsAndALongNameIsCutAtAWordKeepingTheFamilyName)
{
    using records::NameOrder;
    // Han characters give way to the parts of N, but a letter with a near relative in the code
    // page is replaced and FN stays. Long names must fit 37 characters: "Maria Fernanda Rodriguez
    // de la Garcia" is exactly 37, so words before the family name were dropped. With the last
    // name first, "Garcia, Maria Fernanda Rodriguez de" has 35 and " la" would make 38.
    const NameCase cases[] = {
        {"Han with N in Latin", "\xE5\xBC\xA0\xE4\xBC\x9F", "Zhang", "Wei", NameOrder::First,
         "Wei Zhang"},
        {"Latin letters the code page lacks keep FN", "\xC5\x81ukasz Nowak", "Nowak",
         "\xC5\x81ukasz", NameOrder::First, "Lukasz Nowak"},
        {"long, with N", "Maria Fernanda Rodriguez de la Concepcion Garcia", "Garcia", "Maria",
         NameOrder::First, "Maria Fernanda Rodriguez de la Garcia"},
        {"long, with N, last name first", "Maria Fernanda Rodriguez de la Concepcion Garcia",
         "Garcia", "Maria", NameOrder::Last, "Garcia, Maria Fernanda Rodriguez de"},
        {"long, without N", "Aaaaa Bbbbbbbbb Cccccccccc Dddddddddd Eeeee", "", "", NameOrder::First,
         "Aaaaa Bbbbbbbbb Cccccccccc Dddddddddd"},
    };
    for (const NameCase& c : cases) {
        Contact contact;
        contact.formattedName = c.fn;
        contact.familyName = c.family;
        contact.givenName = c.given;
        ImportedRecord r;
        Report report;
        ASSERT_TRUE(RecordOfContact(contact, c.order, {}, r, report)) << c.what;
        // The stored field is filled up with blanks, so it is trimmed before the comparison.
        EXPECT_EQ(console::Trimmed(r.record.PrimaryNameText().View()), c.stored) << c.what;
    }
}

} // namespace
