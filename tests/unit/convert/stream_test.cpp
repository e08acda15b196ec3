// The readers given their input a block at a time: wherever the blocks end (inside a line,
// between a CR and its LF, inside a UTF-8 letter or a UTF-16 pair, inside a quoted field), they
// read what they read from the whole text at once.
#include "convert/code_page.h"
#include "convert/contact_stream.h"
#include "convert/vcard.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace convert;

std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(TESSALY_CONVERT_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text in blocks: cut at `at`, or (at 0) one byte each.
std::vector<std::string_view> Blocks(std::string_view text, std::size_t at)
{
    std::vector<std::string_view> blocks;
    if (at == 0) {
        for (std::size_t k = 0; k < text.size(); ++k) {
            blocks.push_back(text.substr(k, 1));
        }
    } else {
        blocks = {text.substr(0, at), text.substr(at)};
    }
    return blocks;
}

std::string Describe(const VcardText& text)
{
    std::ostringstream out;
    for (const Vcard& card : text.cards) {
        out << "card " << card.line << " [" << card.begin << "," << card.end << ")\n";
        for (const VcardProperty& p : card.properties) {
            out << " " << p.line << " [" << p.begin << "," << p.end << ") " << p.group << "."
                << p.name;
            for (const VcardParameter& parameter : p.parameters) {
                out << ";" << parameter.name << "=" << parameter.value;
            }
            out << ":" << p.value << "\n";
        }
    }
    for (const std::string& problem : text.problems) {
        out << "problem " << problem << "\n";
    }
    return out.str();
}

struct Collected final : VcardSink {
    VcardText text;
    bool Card(const Vcard& card) override
    {
        text.cards.push_back(card);
        return true;
    }
    void Problem(std::string problem) override { text.problems.push_back(std::move(problem)); }
};

TEST(StreamedReaders, VcardsReadTheSameWhereverTheBlocksEnd)
{
    const std::string texts[] = {
        Fixture("android.vcf"),
        Fixture("apple.vcf"),
        // A byte order mark, lone CRs, a blank line inside a folded line, quoted-printable soft
        // breaks, a card cut off by the next and the last one never ended.
        "\xEF\xBB\xBF\r\n  \rBEGIN:VCARD\rFN;CHARSET=ISO-8859-1:Ren\xE9\r\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE:a=\r\n=C3=A9=\r\n\r\nb\r\n"
        "item1.TEL;TYPE=\"a;b\";PREF:1\r\n\r\n  2\r\nstray\r\nBEGIN:VCARD\nFN:B\n  o\nEND:VCARD\n"
        "END:VCARD\r\nBEGIN:VCARD\r\nFN:Last",
    };
    for (const std::string& text : texts) {
        const std::string whole = Describe(ParseVcards(text));
        for (std::size_t at = 0; at < text.size(); ++at) {
            Collected collected;
            VcardReader reader(collected);
            for (const std::string_view block : Blocks(text, at)) {
                ASSERT_TRUE(reader.Feed(block));
            }
            ASSERT_TRUE(reader.Finish());
            ASSERT_EQ(Describe(collected.text), whole) << "cut at " << at << " of " << text;
        }
    }
}

std::string Describe(const Contact& c)
{
    std::ostringstream out;
    const auto list = [&out](const std::vector<std::string>& items) {
        for (const std::string& item : items) {
            out << item << "|";
        }
        out << "\n";
    };
    out << c.where << "\n"
        << c.formattedName << "|" << c.givenName << "|" << c.additionalNames << "|" << c.familyName
        << "\n";
    list(c.streetLines);
    out << c.locality << "|" << c.region << "|" << c.postcode << "|" << c.country << "|"
        << c.organisation << "|" << c.title << "|" << c.note << "|" << c.uid << "\n";
    for (const Phone& phone : c.phones) {
        out << phone.number << " " << int(phone.kind) << "|";
    }
    for (const Email& email : c.emails) {
        out << email.address << " " << int(email.kind) << "|";
    }
    out << c.nickname << "|" << c.birthday << "|" << c.label << "\n";
    list(c.urls);
    list(c.categories);
    list(c.codeWords);
    list(c.leftOut);
    return out.str();
}

struct Contacts final : ContactSink {
    std::string read;
    Contact next;
    Contact& Next() override { return next; }
    bool Take(Contact& c) override
    {
        read += Describe(c);
        return true;
    }
    void Problem(std::string text) override { read += "problem " + text + "\n"; }
};

// What the reader gives of the blocks, asked again from the start as Latin-1 when it says so;
// or its error.
std::string ReadBlocks(const std::vector<std::string_view>& blocks, const std::string& name,
                       const ReadOptions& options)
{
    for (const bool notUtf8 : {false, true}) {
        Contacts contacts;
        ContactReader reader(name, options, contacts, notUtf8);
        std::string error;
        using Outcome = ContactReader::Outcome;
        Outcome outcome = Outcome::More;
        for (std::size_t k = 0; k < blocks.size() && outcome == Outcome::More; ++k) {
            outcome = reader.Feed(blocks[k], error);
        }
        if (outcome == Outcome::More) {
            outcome = reader.Finish(error);
        }
        if (outcome == Outcome::Again) {
            continue;
        }
        return outcome == Outcome::Done ? contacts.read : "error " + error;
    }
    return "asked again twice";
}

TEST(StreamedReaders, ContactsReadTheSameWhereverTheBlocksEnd)
{
    ReadOptions byNumber;
    byNumber.noHeader = true;
    byNumber.columns = "name=1,phone=2,notes=3";
    ReadOptions pastTheRows = byNumber;
    pastTheRows.columns = "name=1,phone=4";
    ReadOptions utf16;
    utf16.encoding = "UTF-16LE";
    struct Case {
        const char* name;
        std::string bytes;
        ReadOptions options;
    };
    const Case cases[] = {
        {"google.csv", Fixture("google.csv"), {}},
        {"outlook.csv", Fixture("outlook.csv"), {}},
        {"thunderbird", Fixture("thunderbird.csv"), {}}, // told by its header alone
        {"android.vcf", Fixture("android.vcf"), {}},
        {"vcard4", Fixture("vcard4.vcf"), {}}, // told by its first line
        // Valid UTF-8 up to the last row, which is Latin-1: the whole file is Latin-1.
        {"latin.csv", "Name,Phone\r\n\xC3\xA9mile,1\r\nJos\xE9,2\r\n", {}},
        {"rows.csv", "\xEF\xBB\xBF\"Ann\r\nLee\",1,\"a \"\"b\"\"\"\r\n\r\n,,\r\nBo;x,2,\r\n",
         byNumber},
        {"short.csv", "Ann,1\r\nBo,2,3\r\n", pastTheRows},
        {"open.csv", "Name,Phone\r\nAnn,\"1\r\n", {}},
        // UTF-16 (little-endian, told by its byte order mark) with a letter outside the BMP.
        {"wide.csv",
         std::string("\xFF\xFEN\0a\0m\0e\0,\0P\0h\0o\0n\0e\0\n\0A\0\x3D\xD8\x00\xDE,\0001\0\n\0",
                     36),
         {}},
        // LDIF: a byte order mark, folded lines, CR LF, base64, a comment, a URL.
        {"book.ldif",
         "\xEF\xBB\xBFversion: 1\r\n\r\n# a comment\r\ndn: cn=Ann Lee\r\ncn: Ann\r\n  Lee\r\n"
         "mail: ann@example.org\r\ndescription:: SGVsbG8gd29ybGQ=\r\nphoto:< file:///x\r\n"
         "nonsense\r\n\r\n\r\ndn: cn=Bo\ncn: Bo\ntelephoneNumber: 1\n",
         {}},
        // The same without its mark, the encoding given.
        {"given.csv",
         std::string("N\0a\0m\0e\0,\0P\0h\0o\0n\0e\0\n\0A\0\x3D\xD8\x00\xDE,\0001\0\n\0", 34),
         utf16},
    };
    for (const Case& c : cases) {
        std::vector<Contact> whole;
        std::vector<std::string> problems;
        std::string error;
        std::string expected;
        if (ReadContacts(c.bytes, c.name, c.options, whole, problems, error)) {
            for (const std::string& p : problems) {
                expected += "problem " + p + "\n";
            }
            for (const Contact& contact : whole) {
                expected += Describe(contact);
            }
        } else {
            expected = "error " + error;
        }
        for (std::size_t at = 0; at < c.bytes.size(); ++at) {
            ASSERT_EQ(ReadBlocks(Blocks(c.bytes, at), c.name, c.options), expected)
                << c.name << " cut at " << at;
        }
    }
    // The Latin-1 row is told, the wide letter is kept, and a column past the rows is refused.
    EXPECT_NE(ReadBlocks({cases[5].bytes}, "latin.csv", {}).find("Jos\xC3\xA9"), std::string::npos);
    EXPECT_NE(ReadBlocks({cases[9].bytes}, "wide.csv", {}).find("A\xF0\x9F\x98\x80"),
              std::string::npos);
    const std::string book = ReadBlocks({cases[10].bytes}, "book.ldif", {});
    EXPECT_NE(book.find("problem book.ldif: line 8: photo is given by a URL, which is not read\n"
                        "problem book.ldif: line 9: not an attribute, passed over\n"),
              std::string::npos)
        << book;
    EXPECT_NE(book.find("line 4\nAnn Lee|"), std::string::npos) << book;
    EXPECT_NE(book.find("line 12\nBo|"), std::string::npos) << book;
    EXPECT_NE(ReadBlocks({cases[11].bytes}, "given.csv", utf16).find("A\xF0\x9F\x98\x80"),
              std::string::npos);
    EXPECT_EQ(ReadBlocks({cases[7].bytes}, "short.csv", pastTheRows),
              "error --columns names a column the file does not have: 4");
}

TEST(StreamedReaders, AContactKeepsNothingOfTheCardBeforeIt)
{
    const std::string full = Fixture("android.vcf");
    const std::string bare = "BEGIN:VCARD\r\nFN:Bo\r\nEND:VCARD\r\n";
    const std::string both = ReadBlocks({full + bare}, "x.vcf", {});
    const std::string alone = ReadBlocks({bare}, "x.vcf", {});
    ASSERT_GT(both.size(), alone.size());
    // The bare card's contact is the last, the same as read alone but for its line.
    const std::string last = both.substr(both.rfind("line "));
    EXPECT_EQ(last.substr(last.find('\n')), alone.substr(alone.find('\n')));

    // Telephones and e-mail addresses, the preferred first: the next card has its own only.
    const std::string many = "BEGIN:VCARD\r\nFN:Ann\r\nTEL:1\r\nTEL;TYPE=CELL,PREF:2\r\nTEL:3\r\n"
                             "EMAIL:a@x\r\nEMAIL:b@x\r\nEMAIL;PREF=1:c@x\r\nEND:VCARD\r\n";
    const std::string one = "BEGIN:VCARD\r\nFN:Bo\r\nTEL:4\r\nEMAIL:d@x\r\nEND:VCARD\r\n";
    const std::string read = ReadBlocks({many + one + many}, "x.vcf", {});
    EXPECT_NE(read.find("2 1|1 0|3 0|c@x 0|a@x 0|b@x 0|"), std::string::npos) << read;
    EXPECT_NE(read.find("\n4 0|d@x 0|||\n"), std::string::npos) << read;
    const std::string again = read.substr(read.rfind("line "));
    EXPECT_NE(again.find("2 1|1 0|3 0|c@x 0|a@x 0|b@x 0|"), std::string::npos) << again;
}

TEST(StreamedReaders, Utf8IsToldWhereverTheBlocksEnd)
{
    const std::string texts[] = {
        "plain",
        "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
        "cut at the end \xE2\x82",
        "\xE2\x82 not continued",
        "a lone \xA9 continuation",
        "overlong \xC0\xAF",
        "a surrogate \xED\xA0\x80",
        "\xF4\x90\x80\x80 past U+10FFFF",
    };
    for (const std::string& text : texts) {
        for (std::size_t at = 0; at < text.size(); ++at) {
            Utf8Check check;
            bool going = true;
            for (const std::string_view block : Blocks(text, at)) {
                going = check.Feed(block) && going;
            }
            EXPECT_EQ(going && check.Finish(), IsValidUtf8(text)) << text << " cut at " << at;
        }
    }
}

} // namespace
