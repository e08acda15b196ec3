// The other ways out and in: vCard 4.0, the CSV of Google and Outlook, LDIF, each read back
// into the same records; and the query a mail client asks.
#include "command_rig.h"
#include "convert/ldif.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using testsupport::VcardOf;

// Chosen to strain the formats: several telephones and addresses for one person, letters outside
// ASCII, a state, a pager. The doubled backslashes put the vCard escape \n into the values, so
// these breaks lie inside a street or note and don't end a line.
const std::string Cards =
    VcardOf("Ann Lee",
            "TEL:0113 496 0000\r\nTEL;TYPE=CELL:07700 900123\r\nTEL;TYPE=FAX:0113 496 0001\r\n"
            "EMAIL:ann@example.com\r\nEMAIL:ann.lee@example.org\r\n"
            "ADR:;;1 High St\\nFlat 2;Leeds;;LS1 4AB;United Kingdom\r\n"
            "ORG:Acme\r\nTITLE:Buyer\r\nBDAY:1970-05-01\r\nNOTE:likes tea\\nand cake\r\n") +
    VcardOf("Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m",
            "EMAIL:zoe@example.se\r\nADR:;;Storgatan 1;Stockholm;;111 22;\r\n"
            "TEL;TYPE=HOME:+46 8 555 12\r\nNOTE:\xC3\xA9t\xC3\xA9\r\n") +
    VcardOf("Bo Ek", "ADR:;;12 Oak;Springfield;IL;62701;\r\nTEL;TYPE=PAGER:555-0101\r\n");

// The pages of a .inf, in no particular order.
std::multiset<std::string> Pages(const std::string& inf)
{
    // A multiset, so that two equal pages count twice and a lost duplicate is noticed.
    std::multiset<std::string> pages;
    // Pages are 997 bytes: a file of 1994 gives those at 0 and 997. The bound is a sum because
    // size() - 997 would wrap for a shorter file. A partial page at the end is left out.
    for (std::size_t at = 0; at + 997 <= inf.size(); at += 997) {
        pages.insert(inf.substr(at, 997));
    }
    return pages;
}

struct FormatCase {
    const char* what;
    std::vector<std::string> options;
    const char* file;
    // When false, the input gets no categories and the .mgr files aren't compared.
    bool codes; // the format keeps categories
};

TEST(Formats, EachExportImportsBackIntoTheSameRecords)
{
    const FormatCase cases[] = {
        {"vCard 3.0", {}, "out.vcf", true},
        {"vCard 4.0", {"--vcard", "4.0"}, "out4.vcf", true},
        {"Google CSV", {"--csv", "google"}, "google.csv", true},
        {"Outlook CSV", {"--csv", "outlook"}, "outlook.csv", true},
        {"LDIF", {}, "out.ldif", false},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each format gives each its own directory, so BACK never exists beforehand.
        // TestBody is pure virtual in GoogleTest and needs a body before the class can be created
        // by hand.
        struct Rig : testsupport::CommandRig {
            void TestBody() override {}
        } r;
        const std::string categories = c.codes ? "CATEGORIES:Friends,Book club\r\n" : "";
        r.ImportCards("LIST", VcardOf("Cy Po", categories) + Cards);
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"LIST", c.file});
        ASSERT_EQ(r.Run(args), 0) << r.err.str();
        // No format option is passed, so the import has to recognise the layout from the file
        // itself.
        ASSERT_EQ(r.Run({"import", c.file, "BACK"}), 0) << r.err.str();
        EXPECT_EQ(r.Data("BACK.cif"), r.Data("LIST.cif"));
        // The records must match byte for byte, but the pages may be stored in another order.
        EXPECT_EQ(Pages(r.Data("BACK.inf")), Pages(r.Data("LIST.inf")));
        if (c.codes) {
            EXPECT_EQ(r.Data("BACK.mgr"), r.Data("LIST.mgr"));
        }
        // A 3.0 file would survive the round trip just as well, so the version has to be checked
        // in the file.
        if (c.options == std::vector<std::string>{"--vcard", "4.0"}) {
            EXPECT_NE(r.Data(c.file).find("\r\nVERSION:4.0\r\n"), std::string::npos);
        }
    }
}

TEST(Formats, LdifValuesThatAreNotSafeAsciiGoInBase64)
{
    convert::Contact c;
    c.formattedName = "Zo\xC3\xAB Lee";
    c.givenName = "Zo\xC3\xAB";
    c.familyName = "Lee";
    c.emails = {{"zoe@example.com", convert::EmailKind::Plain}};
    // LDIF doesn't allow a plain value to begin with a colon, so this one needs base64 although it
    // is all ASCII. In the output a double colon marks such a value.
    c.note = ":starts with a colon";
    const std::string ldif = convert::LdifOfContact(c);
    EXPECT_NE(ldif.find("\ncn:: Wm/DqyBMZWU=\n"), std::string::npos) << ldif;
    EXPECT_NE(ldif.find("\nsn: Lee\n"), std::string::npos) << ldif;
    EXPECT_NE(ldif.find("\ndescription:: OnN0YXJ0cyB3aXRoIGEgY29sb24=\n"), std::string::npos)
        << ldif;
    std::vector<std::string> problems;
    // The added entry tests two more rules. A line starting with a space continues the one before,
    // so "Tw" and "o" join to "Two". A value after ":<" is a URL; it is reported as a problem and
    // gives no address.
    const auto back = convert::ContactsFromLdif(
        "version: 1\n\n" + ldif + "dn: cn=Two\ncn: Tw\n o\nmail:< file:///etc/passwd\n", problems);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].formattedName, c.formattedName);
    EXPECT_EQ(back[0].note, c.note);
    EXPECT_EQ(back[0].emails, c.emails);
    EXPECT_EQ(back[1].formattedName, "Two");
    EXPECT_TRUE(back[1].emails.empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("not read"), std::string::npos);
}

class Query : public testsupport::CommandRig {};

struct QueryCase {
    const char* text;
    // Address, name and data file, separated by tabs.
    std::vector<std::string> lines; // after the first line
};

TEST_F(Query, PrintsTheAddressesOfMatchingRecordsAsMailClientsReadThem)
{
    ImportCards("LIST", Cards);
    // WORK is stored last name first, yet its names must still be printed as "Ann Lee" and "Cy
    // Po".
    ImportCards("WORK",
                VcardOf("Ann Lee", "ORG:Acme\r\nEMAIL;TYPE=WORK:ann@acme.example\r\n") +
                    VcardOf("Cy Po", "ORG:Zebra Ltd\r\nEMAIL:cy@zebra.example\r\n"),
                {"--order", "last"});
    // Matching ignores case and accents and looks across both sets. When the text fits just one
    // address, as "example.org" does, the other address of that person isn't printed.
    const QueryCase cases[] = {
        {"ann",
         {"ann@example.com\tAnn Lee\tLIST", "ann.lee@example.org\tAnn Lee\tLIST",
          "ann@acme.example\tAnn Lee\tWORK"}},
        {"ANGSTR", {"zoe@example.se\tZo\xC3\xAB \xC3\x85ngstr\xC3\xB6m\tLIST"}},
        {"\xC3\xA5ngstr\xC3\xB6m", {"zoe@example.se\tZo\xC3\xAB \xC3\x85ngstr\xC3\xB6m\tLIST"}},
        {"zebra", {"cy@zebra.example\tCy Po\tWORK"}},
        {"example.org", {"ann.lee@example.org\tAnn Lee\tLIST"}},
    };
    for (const QueryCase& c : cases) {
        ASSERT_EQ(Run({"query", c.text}), 0) << c.text << ": " << err.str();
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        std::string first;
        // Taken off before comparing. It must hold no tab, or a client could take it for an
        // address.
        std::getline(in, first);
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first.find('\t'), std::string::npos) << "the first line is free text";
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines) << c.text;
    }
    // Bo has no address: a match with nothing to complete says nothing.
    EXPECT_EQ(Run({"query", "Bo Ek"}), 1);
    // Even the free first line is missing here, and the exit code is the same as for a text that
    // matches no record.
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(Run({"query", "nobody"}), 1);
    EXPECT_EQ(out.str(), "");
}

} // namespace
