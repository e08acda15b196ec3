// A vdir export over cards a phone or a server changed: a card whose record did not change is
// not written at all, and a card whose record changed has only the properties that come from
// the record and changed rewritten; every other line stays byte for byte.
#include "command_rig.h"

#include <gtest/gtest.h>

namespace {

using testsupport::FilesIn;
using testsupport::VcardOf;

// The lines of a text (CR LF).
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// The lines of `after` not in `before`, and those of `before` not in `after`.
std::pair<std::vector<std::string>, std::vector<std::string>> Difference(const std::string& before,
                                                                         const std::string& after)
{
    const auto a = LinesOf(before);
    const auto b = LinesOf(after);
    std::pair<std::vector<std::string>, std::vector<std::string>> d;
    for (const auto& line : b) {
        if (std::find(a.begin(), a.end(), line) == a.end()) {
            d.first.push_back(line);
        }
    }
    for (const auto& line : a) {
        if (std::find(b.begin(), b.end(), line) == b.end()) {
            d.second.push_back(line);
        }
    }
    return d;
}

// What Tessaly holds of Ann.
const std::string Ann = "TEL;TYPE=CELL:07700 900123\r\nEMAIL:ann@example.com\r\n"
                        "ADR;TYPE=work:;;1 High St;Leeds;;LS1 4AB;\r\nORG:Acme\r\n"
                        "CATEGORIES:Friends\r\nNOTE:likes tea\r\n";

// Her card after a phone and a server had it: properties of its own, a second address, a fax
// and an e-mail address added by hand, a category the list has no code for, folded lines; the
// export's digest when the phone kept it.
std::string PhoneCard(const std::string& uid, const std::string& digest = "")
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Phone//EN\r\nUID:" + uid +
           "\r\nFN:Ann Lee\r\nN:Lee;Ann;;;\r\n"
           "item1.ADR;TYPE=work;TYPE=pref:;;1 High St;Leeds;;LS1 4AB;\r\n"
           "item1.X-ABLABEL:Office\r\nADR;TYPE=home:;;2 Low Rd;York;;;\r\n"
           "TEL;TYPE=CELL,VOICE:07700 900123\r\nTEL;TYPE=FAX:0113 496 0000\r\n"
           "EMAIL;TYPE=INTERNET:ann@example.com\r\nEMAIL;TYPE=WORK:ann@acme.example\r\n"
           "ORG:Acme;\r\nCATEGORIES:friends,Golf\r\nNOTE:likes tea\r\n"
           "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQN\r\n"
           " DAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/2wBDAQkJCQ\r\n"
           "X-PHONE-RINGTONE:bells\r\nREV:20200101T000000Z\r\n" +
           (digest.empty() ? "" : digest + "\r\n") + "END:VCARD\r\n";
}

class CardKeeping : public testsupport::CommandRig {
protected:
    std::string cardName;
    std::string uid;
    std::string digest;

    void SetUpVdir()
    {
        ImportCards("LIST", VcardOf("Ann Lee", Ann) + VcardOf("Bo Ek"));
        ASSERT_EQ(Run({"export", "LIST", "--vdir", "cards"}), 0) << err.str();
        for (const auto& [name, bytes] : FilesIn(Path("cards"))) {
            if (bytes.find("FN:Ann Lee") != std::string::npos) {
                cardName = name;
                uid = bytes.substr(bytes.find("UID:") + 4);
                uid = uid.substr(0, uid.find("\r\n"));
                digest = bytes.substr(bytes.find("X-TESSALY-RECORD:"));
                digest = digest.substr(0, digest.find("\r\n"));
            }
        }
        ASSERT_FALSE(cardName.empty());
    }
    std::string Card() { return Data("cards/" + cardName); }
};

TEST_F(CardKeeping, ACardWhoseRecordDidNotChangeIsNotWritten)
{
    SetUpVdir();
    // The card as the phone left it, its bytes and its date.
    rig.dir.Write("cards/" + cardName, PhoneCard(uid, digest));
    const auto date = std::filesystem::last_write_time(Path("cards/" + cardName));
    ASSERT_EQ(Run({"export", "LIST", "--vdir", "cards"}), 0) << err.str();
    EXPECT_NE(out.str().find("0 written, 2 unchanged"), std::string::npos) << out.str();
    EXPECT_EQ(Card(), PhoneCard(uid, digest));
    EXPECT_EQ(std::filesystem::last_write_time(Path("cards/" + cardName)), date);
}

TEST_F(CardKeeping, ACardFromElsewhereThatSaysWhatTheRecordSaysIsNotWritten)
{
    SetUpVdir();
    // No digest of the export on the card: its values are compared with the record's.
    std::string card = PhoneCard(uid);
    rig.dir.Write("cards/" + cardName, card);
    ASSERT_EQ(Run({"export", "LIST", "--vdir", "cards"}), 0) << err.str();
    EXPECT_EQ(Card(), card);
}

struct ChangeCase {
    const char* what;
    std::string record;               // Ann's properties in the list now
    std::vector<std::string> added;   // lines the card gains
    std::vector<std::string> removed; // lines it loses
};

TEST_F(CardKeeping, WhenTheRecordChangesOnlyWhatChangedIsRewritten)
{
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const ChangeCase cases[] = {
        {"the note",
         replaced(Ann, "likes tea", "likes coffee"),
         {"NOTE:likes coffee"},
         {"NOTE:likes tea"}},
        {"the phone field",
         replaced(Ann, "07700 900123", "07700 900999"),
         {"TEL;TYPE=cell:07700 900999"},
         {"TEL;TYPE=CELL,VOICE:07700 900123"}},
        {"the address, whose group and parameters stay",
         replaced(Ann, "1 High St", "9 New St"),
         {"item1.ADR;TYPE=work;TYPE=pref:;;9 New St;Leeds;;LS1 4AB;"},
         {"item1.ADR;TYPE=work;TYPE=pref:;;1 High St;Leeds;;LS1 4AB;"}},
        {"an e-mail address more, after the others",
         Ann + "EMAIL:ann@new.example\r\n",
         {"EMAIL:ann@new.example"},
         {}},
        {"a title beside the organisation", Ann + "TITLE:Buyer\r\n", {"TITLE:Buyer"}, {}},
        {"a category more, and the card's own stays",
         replaced(Ann, "CATEGORIES:Friends", "CATEGORIES:Friends,Work"),
         {"CATEGORIES:Friends,Work,Golf", "X-TESSALY-CODES:FRIEN\\,WORK\\,"},
         {"CATEGORIES:friends,Golf"}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUpVdir();
        rig.dir.Write("cards/" + cardName, PhoneCard(uid));
        ImportCards("LIST", VcardOf("Ann Lee", c.record) + VcardOf("Bo Ek"));
        ASSERT_EQ(Run({"export", "LIST", "--vdir", "cards"}), 0) << err.str();
        EXPECT_NE(out.str().find("1 written, 1 unchanged"), std::string::npos) << out.str();
        auto [added, removed] = Difference(PhoneCard(uid), Card());
        // The REV follows the change, and the card now says which record it was written from.
        ASSERT_GE(added.size(), 2u) << Card();
        EXPECT_EQ(added.back().rfind("X-TESSALY-RECORD:", 0), 0u) << Card();
        EXPECT_EQ(std::count_if(added.begin(), added.end(),
                                [](const std::string& l) { return l.rfind("REV:", 0) == 0; }),
                  1);
        std::erase_if(added, [](const std::string& l) {
            return l.rfind("REV:", 0) == 0 || l.rfind("X-TESSALY-RECORD:", 0) == 0;
        });
        std::erase(removed, "REV:20200101T000000Z");
        EXPECT_EQ(added, c.added) << Card();
        EXPECT_EQ(removed, c.removed) << Card();
        // Exported again with nothing changed, the card stays as it is now.
        const std::string now = Card();
        ASSERT_EQ(Run({"export", "LIST", "--vdir", "cards"}), 0) << err.str();
        EXPECT_EQ(Card(), now);
    }
}

} // namespace
