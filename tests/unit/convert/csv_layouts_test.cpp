// CSV as real spreadsheets and address books in other languages write it.
#include "convert/operations.h"

#include <gtest/gtest.h>

namespace {

using namespace convert;

// UTF-8 of one- and two-byte letters as UTF-16LE with its byte order mark.
std::string Utf16Le(const std::string& utf8)
{
    // In little-endian order U+FEFF is stored low byte first, so the mark is FF FE.
    std::string out = "\xFF\xFE";
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        unsigned code = (unsigned char)utf8[k];
        // The cast matters where char is signed: a byte such as 0xBC would otherwise turn into a
        // huge unsigned value and pass the lead-byte test.
        if (code >= 0xC0) {
            // Five bits come from the lead byte and six from the next: C3 BC gives 3 << 6 | 0x3C =
            // 0xFC, written as FC 00. The ++k consumes the second byte. A three-byte letter would
            // come out wrong, so the cases must keep to shorter ones.
            code = (code & 0x1F) << 6 | ((unsigned char)utf8[++k] & 0x3F);
        }
        out += char(code & 0xFF);
        out += char(code >> 8);
    }
    return out;
}

struct LayoutCase {
    const char* what;
    std::string bytes;
    // Empty turns the name check off, which the single Name column needs. In the fields below,
    // empty means that the contact must have no such value.
    std::string name;    // the contact's given and family name
    std::string street2; // its second street line
    std::string locality;
    std::string phone; // its first telephone
    std::string email;
};

TEST(CsvLayouts, SpreadsheetsAndOutlookInOtherLanguages)
{
    const LayoutCase cases[] = {
        {"Excel's Unicode text: UTF-16 with a byte order mark, tab-separated",
         Utf16Le(
             "First Name\tLast Name\tHome City\nJ\xC3\xBCrgen\tM\xC3\xBCller\tM\xC3\xBCnchen\n"),
         "J\xC3\xBCrgen M\xC3\xBCller", "", "M\xC3\xBCnchen", "", ""},
        {"German Outlook",
         "Vorname,Nachname,Stra\xC3\x9f"
         "e privat,Stra\xC3\x9f"
         "e privat 2,Ort privat,"
         "Mobiltelefon,E-Mail-Adresse\nAnna,Schmidt,Hauptstr. 1,Hinterhaus,Berlin,0170 1,a@b.de\n",
         "Anna Schmidt", "Hinterhaus", "Berlin", "0170 1", "a@b.de"},
        {"French Outlook",
         "Pr\xC3\xA9nom,Nom,Rue (domicile),Ville (domicile),T\xC3\xA9l\xC3\xA9phone (domicile),"
         "Adresse de messagerie\nRen\xC3\xA9,Dupr\xC3\xA9,1 rue X,Paris,01 2,r@x.fr\n",
         "Ren\xC3\xA9 Dupr\xC3\xA9", "", "Paris", "01 2", "r@x.fr"},
        {"Spanish Outlook",
         "Nombre,Apellidos,Calle del domicilio,Ciudad de residencia,M\xC3\xB3vil,"
         "Direcci\xC3\xB3n de correo electr\xC3\xB3nico\nAna,Garc\xC3\xAD"
         "a,Calle 1,Madrid,600 1,a@x.es\n",
         "Ana Garc\xC3\xAD"
         "a",
         "", "Madrid", "600 1", "a@x.es"},
        {"a plain Street 2", "Name,Street,Street 2,City\nAnn Lee,1 High St,Flat 2,Leeds\n", "",
         "Flat 2", "Leeds", "", ""},
    };
    for (const LayoutCase& c : cases) {
        std::vector<Contact> contacts;
        std::vector<std::string> problems;
        std::string error;
        // The file name ends in .txt in each case, so it doesn't say CSV. The ASSERTs here and
        // below also guard contacts[0].
        ASSERT_TRUE(ReadContacts(c.bytes, "export.txt", {}, contacts, problems, error))
            << c.what << ": " << error;
        ASSERT_EQ(contacts.size(), 1u) << c.what;
        const Contact& k = contacts[0];
        if (!c.name.empty()) {
            EXPECT_EQ(k.givenName + " " + k.familyName, c.name) << c.what;
        }
        EXPECT_EQ(k.streetLines.size() > 1 ? k.streetLines[1] : "", c.street2) << c.what;
        EXPECT_EQ(k.locality, c.locality) << c.what;
        EXPECT_EQ(k.phones.empty() ? "" : k.phones[0].number, c.phone) << c.what;
        EXPECT_EQ(k.emails.empty() ? "" : k.emails[0].address, c.email) << c.what;
        // The message is evaluated only when the check fails, so leftOut[0] is never read from an
        // empty list.
        EXPECT_TRUE(k.leftOut.empty()) << c.what << ": " << k.leftOut[0];
    }
}

TEST(CsvLayouts, WithoutANameColumnTheMessageShowsTheColumnsAndTheWayOut)
{
    std::vector<Contact> contacts;
    std::vector<std::string> problems;
    std::string error;
    EXPECT_FALSE(ReadContacts("Kunde,Telefon\nAnn,555\n", "x.csv", {}, contacts, problems, error));
    EXPECT_NE(error.find("--columns"), std::string::npos) << error;
    // Columns are numbered from one, the same numbers a column list such as "given=1" takes.
    EXPECT_NE(error.find("1 \"Kunde\", 2 \"Telefon\""), std::string::npos) << error;
}

} // namespace
