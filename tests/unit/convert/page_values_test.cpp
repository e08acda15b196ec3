// The values a record has no field for (e-mail addresses, further telephones, the title beside
// an organisation, web addresses, birthday, nickname, label) on the information page as
// labelled lines: written by the import, read back by the export, also as a user edited them.
#include "command_rig.h"
#include "convert/labelled_lines.h"

#include <gtest/gtest.h>

namespace {

using testsupport::VcardOf;

// The 12 lines of the first page of the set, trimmed.
std::vector<std::string> PageLines(const std::string& inf, std::size_t page = 0)
{
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < 12; ++k) {
        // A page is 997 bytes: 37 before the lines, then twelve lines of 80. The first line of
        // page 1 starts at 997 + 37 = 1034. If the file ends before a line starts, substr throws
        // and the test fails.
        std::string line = inf.substr(page * 997 + 37 + k * 80, 80);
        // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
        // is erased and an empty string remains.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class PageValues : public testsupport::CommandRig {};

TEST_F(PageValues, ACardsValuesGoToThePageAndComeBackOnExport)
{
    ImportCards("LIST", VcardOf("Ann Lee", "TEL;TYPE=CELL:+44 7700 900123\r\n"
                                           "EMAIL;TYPE=INTERNET,WORK:ann@work.example\r\n"
                                           "EMAIL:ann@home.example\r\n"
                                           "TEL;TYPE=FAX:+44 113 496 0000\r\n"
                                           "ORG:Acme\r\nTITLE:Buyer\r\n"
                                           "URL:https://ann.example/\r\n"
                                           "BDAY:1970-05-01\r\nNICKNAME:Annie\r\n"
                                           "LABEL:1 High St\\nLeeds\r\n"
                                           "NOTE:first line\\nsecond line\r\n"));
    EXPECT_TRUE(err.str().empty()) << err.str();
    EXPECT_FALSE(Has(out.str(), "left out")) << out.str();
    // The values come in a fixed order, not that of the card: e-mail addresses, telephones, title,
    // web address, birthday, nickname, label, and then the note from its second line on. The line
    // break inside the label becomes a comma and a blank, as a value has one line.
    const std::vector<std::string> expected = {"Work e-mail: ann@work.example",
                                               "E-mail: ann@home.example",
                                               "Mobile: +44 7700 900123",
                                               "Fax: +44 113 496 0000",
                                               "Title: Buyer",
                                               "Web: https://ann.example/",
                                               "Birthday: 1970-05-01",
                                               "Nickname: Annie",
                                               "Label: 1 High St, Leeds",
                                               "second line",
                                               "",
                                               ""};
    EXPECT_EQ(PageLines(Data("LIST.inf")), expected);
    // The sixth field of 37 bytes, at offset 185, is the telephone. The mobile number is kept
    // there and on the page as well, where its label tells what kind it is.
    EXPECT_EQ(Data("LIST.cif").substr(5 * 37, 37).substr(0, 15), "+44 7700 900123");

    ASSERT_EQ(Run({"export", "LIST", "out.vcf"}), 0) << err.str();
    const std::string card = Data("out.vcf");
    // Each expected text has the line ends on both sides, so a property must match as a whole
    // line. The comma that the import put into the label is now escaped, and the note has its two
    // lines together again.
    for (const char* line :
         {"\r\nTEL;TYPE=cell:+44 7700 900123\r\n", "\r\nTEL;TYPE=fax:+44 113 496 0000\r\n",
          "\r\nEMAIL;TYPE=work:ann@work.example\r\n", "\r\nEMAIL:ann@home.example\r\n",
          "\r\nORG:Acme\r\n", "\r\nTITLE:Buyer\r\n", "\r\nURL:https://ann.example/\r\n",
          "\r\nBDAY:1970-05-01\r\n", "\r\nNICKNAME:Annie\r\n",
          "\r\nLABEL;TYPE=home:1 High St\\, Leeds\r\n", "\r\nNOTE:first line\\nsecond line\r\n"}) {
        EXPECT_TRUE(Has(card, line)) << line << " in\n" << card;
    }
    // Each of the two addresses holds one @, so a third would mean that an e-mail line of the page
    // was also copied into the note.
    EXPECT_EQ(std::count(card.begin(), card.end(), '@'), 2) << "an address written twice";
    // Imported again, the export gives the same set.
    ASSERT_EQ(Run({"import", "out.vcf", "BACK"}), 0) << err.str();
    EXPECT_EQ(Data("BACK.inf"), Data("LIST.inf"));
    EXPECT_EQ(Data("BACK.cif"), Data("LIST.cif"));
}

TEST_F(PageValues, AFullPageKeepsTheValuesFirstAndTellsWhatItLeftOut)
{
    std::string more;
    // Thirteen addresses are one more than the page has lines. The last address finds no room, and
    // neither does the second note line, which comes after the values.
    for (int k = 1; k <= 13; ++k) {
        more += "EMAIL:a" + std::to_string(k) + "@example.com\r\n";
    }
    ImportCards("LIST", VcardOf("Ann Lee", more + "NOTE:one\\ntwo\r\n"));
    const auto page = PageLines(Data("LIST.inf"));
    EXPECT_EQ(page.front(), "E-mail: a1@example.com");
    EXPECT_EQ(page.back(), "E-mail: a12@example.com");
    EXPECT_TRUE(Has(out.str(), "\"E-mail: a13@example.com\" left out: the information page holds "
                               "twelve lines"))
        << out.str();
    EXPECT_TRUE(Has(out.str(), "\"two\" left out")) << out.str();
}

TEST_F(PageValues, APageAUserTypedIsReadWithoutRegardToCase)
{
    // The second note line is there to make the import write a page, which the test then
    // overwrites as a user would.
    ImportCards("LIST", VcardOf("Ann Lee", "NOTE:x\\ny\r\n"));
    std::string inf = Data("LIST.inf");
    const std::vector<std::string> typed = {"e-MAIL :  typed@example.com", "MOBILE: 07700 900999",
                                            "Phone: ask Ann at the door", "web:www.example.com",
                                            "a plain line"};
    for (std::size_t k = 0; k < typed.size(); ++k) {
        // Each line is filled up to exactly 80 characters, so the file keeps its length and the
        // later lines their offsets. A typed text must not be longer than 80, or the unsigned
        // subtraction would wrap.
        inf.replace(37 + k * 80, 80, typed[k] + std::string(80 - typed[k].size(), ' '));
    }
    rig.dir.Write("LIST.inf", inf);
    ASSERT_EQ(Run({"export", "LIST", "out.vcf"}), 0) << err.str();
    const std::string card = Data("out.vcf");
    EXPECT_TRUE(Has(card, "\r\nEMAIL:typed@example.com\r\n")) << card;
    EXPECT_TRUE(Has(card, "\r\nTEL;TYPE=cell:07700 900999\r\n")) << card;
    EXPECT_TRUE(Has(card, "\r\nURL:www.example.com\r\n")) << card;
    // "Phone:" is a label, but the text after it is no number, so the line stays in the note in
    // its place before the plain line. The x comes from the record's own note.
    EXPECT_TRUE(Has(card, "\r\nNOTE:x\\nPhone: ask Ann at the door\\na plain line\r\n")) << card;
}

struct CsvCase {
    const char* file;
    std::vector<std::string> page;   // the first lines of the page
    std::vector<std::string> report; // parts of the report
    std::vector<std::string> absent; // parts the report must not hold
};

TEST_F(PageValues, CsvLayoutsGiveTheirAddressesAndTellTheValuesTheyLeaveOut)
{
    // The absent texts are names of columns whose values found a place: if the report mentioned
    // one, the import would have taken that column for unknown.
    const CsvCase cases[] = {
        {"google.csv",
         {"Home e-mail: zoe@example.org", "Mobile: +46 70 123 45 67", "Mobile: +46 8 555 12",
          "Work phone: +46 8 555 99", "Title: Buyer"},
         {},
         {"E-mail 1", "Address 1 - Formatted", "Phone 1"}},
        {"outlook.csv",
         {"E-mail: rene@example.fr", "Work phone: +33 1 23 45 67 89"},
         {"left out, no place in a record: Title: Mr."},
         {"E-mail"}},
        {"thunderbird.csv",
         {"E-mail: mary@example.com", "Home phone: 555-0101", "Mobile: 555-0199"},
         {},
         {"Primary Email"}},
    };
    for (const CsvCase& c : cases) {
        ASSERT_EQ(Run({"import", "--replace",
                       Input(c.file, testsupport::SlurpFile(std::string(TESSALY_CONVERT_FIXTURES) +
                                                            "/" + c.file)),
                       "LIST"}),
                  0)
            << err.str();
        const auto page = PageLines(Data("LIST.inf"));
        // Just the first lines are compared, as many as the case lists, so that number may not
        // exceed the twelve of a page.
        EXPECT_EQ(
            std::vector<std::string>(page.begin(), page.begin() + std::ptrdiff_t(c.page.size())),
            c.page)
            << c.file;
        for (const std::string& part : c.report) {
            EXPECT_TRUE(Has(out.str(), part)) << c.file << ": " << part << "\n" << out.str();
        }
        for (const std::string& part : c.absent) {
            EXPECT_FALSE(Has(out.str(), part)) << c.file << ": " << part << "\n" << out.str();
        }
    }
}

// read is empty where the line has to remain ordinary text.
struct LineCase {
    const char* line;
    std::optional<convert::LabelledLine> read;
};

TEST(LabelledLines, OnlyALabelWithAFittingValueIsRead)
{
    using convert::LineLabel;
    // The label is matched without regard to case or to blanks around it, and "EMAIL" counts like
    // "e-mail". The value must fit the label: an e-mail needs an address and a fax a number, while
    // a birthday may be free text. An unknown label, a missing value or a missing colon gives
    // nothing.
    const LineCase cases[] = {
        {"E-mail: a@b.example", convert::LabelledLine{LineLabel::Email, "a@b.example"}},
        {"  work EMAIL :a@b.example  ", convert::LabelledLine{LineLabel::WorkEmail, "a@b.example"}},
        {"E-mail: none yet", std::nullopt},
        {"Fax: 0113 496", convert::LabelledLine{LineLabel::Fax, "0113 496"}},
        {"Fax: ask first", std::nullopt},
        {"Birthday: 5 May", convert::LabelledLine{LineLabel::Birthday, "5 May"}},
        {"Remember: the cat", std::nullopt},
        {"Web:", std::nullopt},
        {"no colon", std::nullopt},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(convert::ReadLabelledLine(c.line), c.read) << c.line;
    }
    // What was read is written as a line and read again, and must come back the same, so an export
    // followed by an import keeps the value. Cases that gave nothing have no line to write and are
    // passed over.
    for (const LineCase& c : cases) {
        if (c.read) {
            EXPECT_EQ(convert::ReadLabelledLine(convert::LineText(*c.read)), c.read) << c.line;
        }
    }
}

} // namespace
