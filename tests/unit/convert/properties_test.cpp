// The values of a contact as vCard properties and CSV columns give them, and as the export
// writes them again.
#include "convert/contact.h"
#include "convert/csv_contacts.h"
#include "convert/operations.h"

#include <gtest/gtest.h>

namespace {

using namespace convert;

// Wraps `lines` in a minimal version 3.0 card and reads it back as a contact. Each line passed in
// has to bring its own CR LF, because END:VCARD is appended straight after them.
Contact OneCard(const std::string& lines)
{
    const VcardText text =
        ParseVcards("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\n" + lines + "END:VCARD\r\n");
    // An EXPECT, because an ASSERT returns without a value and so cannot stand in a function that
    // returns a Contact. The test goes on after a failure, hence the guard on the next line.
    EXPECT_EQ(text.cards.size(), 1u);
    return text.cards.empty() ? Contact{} : ContactFromVcard(text.cards[0]);
}

// The lines of the card that begin with `name`.
std::vector<std::string> LinesOf(const std::string& card, const std::string& name)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < card.size();) {
        const std::size_t end = card.find("\r\n", at);
        // On a last line without CR LF, `end` is npos and the length far too large; substr then
        // stops at the end of the card.
        const std::string line = card.substr(at, end - at);
        // rfind from position 0 can match only at the start of the line, so this is a prefix test:
        // "TEL" takes "TEL:2" and "TEL;TYPE=cell:1" alike.
        if (line.rfind(name, 0) == 0) {
            lines.push_back(line);
        }
        // Without the npos case, `end + 2` would wrap round to 1 and the loop would read the card
        // again.
        at = end == std::string::npos ? card.size() : end + 2;
    }
    return lines;
}

// `read` is a property line without its CR LF; `written` is the whole line the export has to give
// for it.
struct TelCase {
    const char* read;
    PhoneKind kind;
    const char* written;
};

TEST(Telephones, KeepTheirKindAndAreNeverWrittenAsVoice)
{
    // A type that says only "voice" counts as no type and is not written back. Fax wins over work
    // when both are given, the case of the type does not matter, and the "tel:" of a URI value is
    // dropped from the number.
    const TelCase cases[] = {
        {"TEL;TYPE=CELL:1", PhoneKind::Mobile, "TEL;TYPE=cell:1"},
        {"TEL;TYPE=voice:2", PhoneKind::Plain, "TEL:2"},
        {"TEL;HOME;VOICE:3", PhoneKind::Home, "TEL;TYPE=home:3"},
        {"TEL;TYPE=\"work,fax\":4", PhoneKind::Fax, "TEL;TYPE=fax:4"},
        {"TEL;TYPE=WORK:5", PhoneKind::Work, "TEL;TYPE=work:5"},
        {"TEL;type=PAGER:6", PhoneKind::Pager, "TEL;TYPE=pager:6"},
        {"TEL;VALUE=uri;TYPE=cell:tel:+44-7700", PhoneKind::Mobile, "TEL;TYPE=cell:+44-7700"},
        {"TEL:7", PhoneKind::Plain, "TEL:7"},
    };
    for (const TelCase& c : cases) {
        const Contact contact = OneCard(std::string(c.read) + "\r\n");
        ASSERT_EQ(contact.phones.size(), 1u) << c.read;
        EXPECT_EQ(contact.phones[0].kind, c.kind) << c.read;
        // Comparing the whole list also proves that the export writes one TEL line and not a
        // second for the same number.
        EXPECT_EQ(LinesOf(VcardOfContact(contact), "TEL"), std::vector<std::string>{c.written})
            << c.read;
    }
}

// `phones` is the expected list in order, number and kind together.
struct CsvPhoneCase {
    const char* header;
    const char* row;
    std::vector<Phone> phones;
};

TEST(Telephones, CsvColumnsTellTheirKind)
{
    // In the last case one cell holds two numbers parted by " ::: ", and both take the kind of
    // their type column. The second pair has its type column ahead of its value, so the columns
    // are matched by header and not by position.
    const CsvPhoneCase cases[] = {
        {"Name,Business Phone,Home Phone 2,Mobile Phone,Business Fax,Pager,Other Phone",
         "Ann,1,2,3,4,5,6",
         {{"1", PhoneKind::Work},
          {"2", PhoneKind::Home},
          {"3", PhoneKind::Mobile},
          {"4", PhoneKind::Fax},
          {"5", PhoneKind::Pager},
          {"6", PhoneKind::Plain}}},
        {"Name,Work Phone,Fax Number,Mobile Number",
         "Ann,1,2,3",
         {{"1", PhoneKind::Work}, {"2", PhoneKind::Fax}, {"3", PhoneKind::Mobile}}},
        {"Name,Phone 1 - Value,Phone 1 - Type,Phone 2 - Type,Phone 2 - Value",
         "Ann,1 ::: 2,* Mobile,Work Fax,3",
         {{"1", PhoneKind::Mobile}, {"2", PhoneKind::Mobile}, {"3", PhoneKind::Fax}}},
    };
    for (const CsvPhoneCase& c : cases) {
        std::vector<Contact> contacts;
        std::vector<std::string> problems;
        std::string error;
        ASSERT_TRUE(ReadContacts(std::string(c.header) + "\n" + c.row + "\n", "x.csv", {}, contacts,
                                 problems, error))
            << error;
        ASSERT_EQ(contacts.size(), 1u);
        EXPECT_EQ(contacts[0].phones, c.phones) << c.header;
        // The message is evaluated only when the check fails, and then leftOut has a first item to
        // show.
        EXPECT_TRUE(contacts[0].leftOut.empty()) << c.header << ": " << contacts[0].leftOut[0];
    }
}

} // namespace

namespace {

TEST(Escapes, EveryTextValueIsEscapedAndReadBackWhole)
{
    // Each text field holds characters that vCard uses as separators, so a value written without
    // escapes would be split or cut when read back.
    Contact c;
    c.formattedName = "Lee, Ann; \\the first";
    c.givenName = "Ann; Jo";
    c.familyName = "Lee, Jr";
    c.streetLines = {"1 High St, Flat 2; rear"};
    c.locality = "Leeds; West";
    c.postcode = "LS1, 4AB";
    c.organisation = "Acme, Inc; Ltd";
    c.title = "Buyer, senior";
    c.phones = {{"+44, 1; 2", PhoneKind::Plain}};
    // The note has every character that needs an escape: comma, semicolon, backslash and line
    // break.
    c.note = "a, b; c\\d\nsecond";
    c.categories = {"Work, old", "Friends"};
    c.codeWords = {"WRK", "FRN"};
    c.uid = "id,1;2";
    const std::string card = VcardOfContact(c);
    // The two words share one line, and the comma between them is itself escaped: WRK and FRN
    // become "WRK\,FRN". The last check of this test reads the bare comma too.
    EXPECT_EQ(LinesOf(card, "X-TESSALY-CODES"),
              std::vector<std::string>{"X-TESSALY-CODES:WRK\\,FRN"});
    const VcardText text = ParseVcards(card);
    ASSERT_EQ(text.cards.size(), 1u);
    Contact back = ContactFromVcard(text.cards[0]);
    back.where = c.where;
    EXPECT_EQ(back.formattedName, c.formattedName);
    EXPECT_EQ(back.givenName, c.givenName);
    EXPECT_EQ(back.familyName, c.familyName);
    EXPECT_EQ(back.streetLines, c.streetLines);
    EXPECT_EQ(back.locality, c.locality);
    EXPECT_EQ(back.postcode, c.postcode);
    EXPECT_EQ(back.organisation, c.organisation);
    EXPECT_EQ(back.title, c.title);
    EXPECT_EQ(back.phones, c.phones);
    EXPECT_EQ(back.note, c.note);
    EXPECT_EQ(back.categories, c.categories);
    EXPECT_EQ(back.codeWords, c.codeWords);
    EXPECT_EQ(back.uid, c.uid);
    // The words as an older export wrote them, with bare commas, read the same.
    EXPECT_EQ(OneCard("X-TESSALY-CODES:WRK,FRN\r\n").codeWords, c.codeWords);
}

} // namespace
