// Files in the layouts real address books export, read into contacts and into records.
#include "console/utilities.h"
#include "convert/mapping.h"
#include "convert/operations.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace convert;

// Binary mode keeps line ends and non-ASCII bytes as they are in the fixture. A file that can't be
// opened gives an empty string and no error here, so a wrong path shows up only in the checks of
// the caller.
std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(TESSALY_CONVERT_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<Contact> Read(const std::string& name, ReadOptions options = {})
{
    std::vector<Contact> contacts;
    std::vector<std::string> problems;
    std::string error;
    // ASSERT can't be used in a function that returns a value. After a failure the contacts read
    // so far are still returned, so callers check the size before they index. The problems are
    // dropped here; a test that needs them calls ReadContacts itself.
    EXPECT_TRUE(ReadContacts(Fixture(name), name, options, contacts, problems, error)) << error;
    return contacts;
}

// A contact's record, each field trimmed, in first-name-first order.
std::vector<std::string> FieldsOf(const Contact& c)
{
    ImportedRecord r;
    Report report;
    Contact only = c;
    // The codes are made from this contact alone, so the other contacts of a fixture can't
    // influence what is expected for it.
    const std::vector<CategoryCode> codes = CodesOfCategories({only}, report);
    EXPECT_TRUE(RecordOfContact(only, records::NameOrder::First, codes, r, report));
    std::vector<std::string> fields;
    // Fields are numbered from one, so the loop includes FieldCount.
    for (int n = 1; n <= records::FieldCount; ++n) {
        std::string f = r.record.FieldText(n).Text();
        // Removes trailing blanks only. For a blank field find_last_not_of gives npos, and npos +
        // 1 wraps to 0, so the whole text is erased.
        f.erase(f.find_last_not_of(' ') + 1);
        fields.push_back(f);
    }
    return fields;
}

struct ExporterCase {
    const char* file;
    std::size_t contact;
    // Expected texts in field order, in the one-byte character set of the record: the é that a
    // Contact holds as C3 A9 is 0x82 here.
    std::vector<std::string> fields;
};

TEST(Exporters, EachLayoutGivesTheRecordAUserExpects)
{
    // The seventh field takes the category codes and then the note. What doesn't fit moves on at a
    // word break behind "info" in the eighth: "Wrote the first program, for the" is followed by
    // "info Engine".
    const ExporterCase cases[] = {
        {"google.csv",
         0,
         {"Zo\x89 \x8Fngstr\x94m", "Storgatan 1", "Sweden", "Stockholm, 111 22", "Nordic AB",
          "+46 70 123 45 67", "FRIEN BOOKC Likes \"good\" coffee", "info"}},
        {"outlook.csv",
         0,
         {"Ren\x82 Dupr\x82", "1 Rue de la Paix", "France", "Paris, 75002", "Title: Manager",
          "+33 1 23 45 67 89", "CLIEN VIP", "info"}},
        {"thunderbird.csv",
         0,
         {"Mary Jones", "12 Oak Lane", "Apt 4", "Springfield, IL 62701", "", "555-0101",
          "Neighbour", "info"}},
        {"apple.vcf",
         0,
         {"John Appleseed", "1 Infinite Loop", "United States", "Cupertino, CA 95014", "Apple Inc.",
          "(408) 555-5270", "WORK CONFE Met at WWDC", "info"}},
        {"android.vcf",
         0,
         {"Lucja W\xA2jcik", "", "", "", "", "+48600111222", "Przyjaci\xA2lka ze szkoly, dzwonic",
          "info wieczorem po dziewiatej"}},
        {"android.vcf",
         1,
         {"J\x81rgen M\x81ller",
          "Hauptstra\xE1"
          "e 5",
          "", "M\x81nchen, 80331", "", "", "", ""}},
        {"vcard4.vcf",
         0,
         {"Dr. Ada Lovelace", "10 Downing Street", "Floor 2", "London, SW1A 2AA",
          "Analytical Engines Ltd", "+44-7700-900123", "Wrote the first program, for the",
          "info Engine"}},
    };
    for (const ExporterCase& c : cases) {
        const std::vector<Contact> contacts = Read(c.file);
        // Has to stop the test, since the next line indexes by c.contact; android.vcf is read for
        // its contacts 0 and 1.
        ASSERT_GT(contacts.size(), c.contact) << c.file;
        EXPECT_EQ(FieldsOf(contacts[c.contact]), c.fields) << c.file << " #" << c.contact;
    }
}

TEST(Exporters, WhatHasNoFieldGoesToThePageAndOnlyWhatHasNoPlaceIsTold)
{
    const std::vector<Contact> contacts = Read("apple.vcf");
    ASSERT_EQ(contacts.size(), 1u);
    ImportedRecord r;
    Report report;
    const auto codes = CodesOfCategories(contacts, report);
    ASSERT_TRUE(RecordOfContact(contacts[0], records::NameOrder::First, codes, r, report));
    // The whole list is compared, so this also shows that nothing else in the card was reported as
    // lost.
    EXPECT_EQ(report.lost,
              std::vector<std::string>{
                  "line 1 (John Appleseed): left out, no place in a record: X-ABADR: us"});
    EXPECT_TRUE(r.hasPage);
    // The lines are trimmed before comparing, so padding doesn't count. The size does: five filled
    // lines and seven blank ones make a page of twelve.
    std::vector<std::string> page;
    for (const auto& line : r.page.lines) {
        page.push_back(console::Trimmed(line.View()));
    }
    const std::vector<std::string> expected = {"Work e-mail: john@example.com",
                                               "Mobile: (408) 555-5270",
                                               "Work phone: (408) 555-1212",
                                               "Title: Engineer",
                                               "Asked about the keynote.",
                                               "",
                                               "",
                                               "",
                                               "",
                                               "",
                                               "",
                                               ""};
    EXPECT_EQ(page, expected);
}

TEST(Exporters, ColumnsGivenByNameOrNumber)
{
    ReadOptions options;
    // Each entry is field=column, the column given by its heading or its number. Column 12 holds
    // 555-0199, while the automatic choice for the same file is 555-0101, so the result shows that
    // the list was used.
    options.columns = "name=Display Name,phone=12,notes=Notes";
    const std::vector<Contact> contacts = Read("thunderbird.csv", options);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].formattedName, "Mary Jones");
    ASSERT_EQ(contacts[0].phones.size(), 1u);
    EXPECT_EQ(contacts[0].phones[0].number, "555-0199");
    // Without a list this file gives "12 Oak Lane"; a list replaces the automatic choice instead
    // of adding to it.
    EXPECT_TRUE(contacts[0].streetLines.empty());

    ReadOptions noHeader;
    // The first line is now data, so two lines give two contacts, and the columns have no headings
    // to be named by.
    noHeader.noHeader = true;
    noHeader.columns = "given=1,family=2";
    std::vector<Contact> rows;
    std::vector<std::string> problems;
    std::string error;
    ASSERT_TRUE(ReadContacts("Ann,Lee\nBo,Ek\n", "x.csv", noHeader, rows, problems, error));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].familyName, "Ek");
}

struct BadInputCase {
    const char* what;
    std::string bytes;
    // The name of the input file, not of a contact.
    std::string name;
    ReadOptions options;
    const char* message;
};

TEST(Exporters, BadInputIsRefusedWithAReason)
{
    // The four option sets fail in different places: a field that doesn't exist, a column the
    // header lacks, a character set nobody knows, and a format forced onto bytes that aren't in
    // it.
    ReadOptions unknownColumn;
    unknownColumn.columns = "nmae=1";
    ReadOptions missingColumn;
    missingColumn.columns = "name=Nickname";
    ReadOptions badCharset;
    badCharset.encoding = "no-such-set";
    ReadOptions asVcard;
    asVcard.format = Format::Vcard;
    const BadInputCase cases[] = {
        {"neither format", "hello world\n", "notes.dat", {}, "unknown format"},
        {"CSV without a name column",
         "Colour,Size\nred,3\n",
         "x.csv",
         {},
         "no column gives a name"},
        {"unknown field", "Name\nAnn\n", "x.csv", unknownColumn, "unknown field"},
        {"missing column", "Name\nAnn\n", "x.csv", missingColumn, "does not have"},
        {"unknown character set", "Name\nAnn\n", "x.csv", badCharset, "unknown character set"},
        {"open quote", "Name\n\"Ann\n", "x.csv", {}, "not readable as CSV"},
        {"not a vCard", "Name\nAnn\n", "x.vcf", asVcard, "not a vCard"},
    };
    for (const BadInputCase& c : cases) {
        // Fresh for each case, so a message left by an earlier one can't satisfy the check.
        std::vector<Contact> contacts;
        std::vector<std::string> problems;
        std::string error;
        EXPECT_FALSE(ReadContacts(c.bytes, c.name, c.options, contacts, problems, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Exporters, Latin1CsvIsReadAndSaidSo)
{
    std::vector<Contact> contacts;
    std::vector<std::string> problems;
    std::string error;
    ASSERT_TRUE(ReadContacts(Fixture("outlook.csv"), "outlook.csv", {}, contacts, problems, error));
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].givenName, "Ren\xC3\xA9");
    // The fallback to Latin-1 is a remark and not a failure: the read succeeds and adds one
    // problem for the file, not one for each letter.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Latin-1"), std::string::npos);
}

} // namespace
