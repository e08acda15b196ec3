// The two-way sync of a data file with a vdir: what changed on one side follows to the other,
// what changed on both is listed and left until a preference settles it, a deletion is made
// on the other side only with --delete, what is new is made on the other side, and a missing
// or damaged state never costs a contact.
#include "command_rig.h"
#include "convert/sync_state.h"
#include "platform/set_lock.h"
#include "records/record_model.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testsupport::FilesIn;
using testsupport::VcardOf;

// The helpers below cut the files of LIST by these sizes: LIST.cif into records and their fields,
// LIST.inf into pages. An edit has to keep every size, or all that follows it in the file shifts.
constexpr std::size_t RecordBytes = records::RecordBytes;
constexpr std::size_t FieldBytes = records::FieldWidth;
constexpr std::size_t PageBytes = records::InfoRecordBytes;

// Her lines reach different places in the list: the telephone a field of the record, the e-mail
// address a line of her page, and the category a code ahead of the note, which makes the notes
// field "FRIEN likes tea".
const std::string Ann = "TEL;TYPE=CELL:07700 900123\r\nEMAIL:ann@example.com\r\n"
                        "ADR;TYPE=home:;;1 High St;Leeds;;LS1 4AB;\r\nCATEGORIES:Friends\r\n"
                        "NOTE:likes tea\r\n";
const std::string Bo = "TEL:555-0101\r\nNOTE:plays chess\r\n";

// Drives the sync command on real files. A test edits either side through the helpers, which read
// and rewrite the files directly, then runs the sync and looks at both sides again.
class Sync : public testsupport::CommandRig {
public:
    // Each test of this fixture therefore starts with both people already synced; tests that loop
    // over cases call Fresh again for each.
    void SetUp() override { Fresh(); }
    // LIST with Ann and Bo (and `more`), synced once with the empty folder "cards".
    void Fresh(const std::string& more = "")
    {
        // The folder and the state go before the import; otherwise the sync below would compare
        // the new list with cards and state left by the case before.
        fs::remove_all(Path("cards"));
        fs::remove(Path("LIST.syn"));
        ImportCards("LIST", VcardOf("Ann Lee", Ann) + VcardOf("Bo Ek", Bo) + more);
        // An ASSERT in a helper leaves only the helper. The calling test goes on, so later
        // failures may follow from this one.
        ASSERT_EQ(SyncCards(), 0) << err.str();
        ASSERT_NE(out.str().find("cards made"), std::string::npos) << out.str();
    }

    // Returns the exit code of the command, which the tests expect to be 0 when all is settled and
    // 1 when something was left undone. Options such as --delete go after the folder.
    int SyncCards(std::vector<std::string> more = {})
    {
        std::vector<std::string> args{"sync", "LIST", "--vdir", "cards"};
        args.insert(args.end(), more.begin(), more.end());
        return Run(args);
    }

    // The file of the card whose FN is `name`; empty when there is none.
    std::string CardFile(const std::string& name)
    {
        for (const auto& [file, bytes] : FilesIn(Path("cards"))) {
            // The line breaks on both sides make this a match of the whole FN line, so "Ann Lee"
            // does not find a longer name that begins the same.
            if (bytes.find("\r\nFN:" + name + "\r\n") != std::string::npos) {
                return file;
            }
        }
        return "";
    }
    std::string CardOf(const std::string& name)
    {
        const std::string file = CardFile(name);
        return file.empty() ? "" : Data("cards/" + file);
    }
    // The file is looked up by the name its card has on disk now, so `bytes` may carry a new FN
    // and still replace the right file. A card of that name has to exist.
    void WriteCard(const std::string& name, const std::string& bytes)
    {
        rig.dir.Write("cards/" + CardFile(name), bytes);
    }
    // The card with `from` replaced by `to`.
    void EditCard(const std::string& name, const std::string& from, const std::string& to)
    {
        std::string card = CardOf(name);
        const std::size_t at = card.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << card;
        // Only the first occurrence is replaced. The file keeps its name, as when a phone rewrites
        // a card in place.
        WriteCard(name, card.replace(at, from.size(), to));
    }

    // The records of LIST as the program sees them.
    std::vector<std::string> Records()
    {
        const std::string cif = Data("LIST.cif");
        std::vector<std::string> records;
        // Records lie end to end without separators; a shorter piece at the end of the file is not
        // returned.
        for (std::size_t at = 0; at + RecordBytes <= cif.size(); at += RecordBytes) {
            records.push_back(cif.substr(at, RecordBytes));
        }
        return records;
    }
    std::string Field(const std::string& record, int field)
    {
        // Fields are numbered from 1, so field 1 starts at byte 0 and field 2 at FieldBytes.
        std::string text = record.substr(std::size_t(field - 1) * FieldBytes, FieldBytes);
        // For a field of blanks, find_last_not_of gives npos, and npos + 1 is 0, so the result is
        // empty.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // The record whose name begins with `name`; empty when there is none.
    std::string RecordOf(const std::string& name)
    {
        for (const std::string& r : Records()) {
            if (r.rfind(name, 0) == 0) {
                return r;
            }
        }
        return "";
    }
    // A field of a record changed as the program would write it.
    void SetField(const std::string& name, int field, const std::string& text)
    {
        std::string cif = Data("LIST.cif");
        // The first occurrence in the whole file is taken as the start of the record, so `name`
        // must not appear earlier inside another field.
        const std::size_t at = cif.find(name);
        ASSERT_NE(at, std::string::npos);
        std::string value = text;
        // Padded with blanks, or cut, to the exact width, so that the replacement leaves the
        // length of the file and the place of every other field unchanged.
        value.resize(FieldBytes, ' ');
        cif.replace(at + std::size_t(field - 1) * FieldBytes, FieldBytes, value);
        rig.dir.Write("LIST.cif", cif);
    }
    void DeleteRecord(const std::string& name)
    {
        // Rebuilds the file from the records that do not begin with `name`. The page in LIST.inf
        // is not touched, and a short prefix would remove every record it matches.
        std::string cif;
        for (const std::string& r : Records()) {
            if (r.rfind(name, 0) != 0) {
                cif += r;
            }
        }
        rig.dir.Write("LIST.cif", cif);
    }
    // The lines of the page whose key begins with `name`, blanks at their ends removed.
    std::vector<std::string> PageOf(const std::string& name)
    {
        // Pages lie end to end, each a key followed by InfoLineCount lines of fixed width. The
        // first page whose key begins with `name` is used.
        const std::string inf = Data("LIST.inf");
        for (std::size_t at = 0; at + PageBytes <= inf.size(); at += PageBytes) {
            if (inf.compare(at, name.size(), name) == 0) {
                std::vector<std::string> lines;
                for (std::size_t k = 0; k < records::InfoLineCount; ++k) {
                    std::string line =
                        inf.substr(at + records::InfoKeyBytes + k * records::InfoLineBytes,
                                   records::InfoLineBytes);
                    // On a blank line npos + 1 is 0, so the erase empties it and the line is left
                    // out of the result.
                    line.erase(line.find_last_not_of(' ') + 1);
                    if (!line.empty()) {
                        lines.push_back(line);
                    }
                }
                return lines;
            }
        }
        return {};
    }
    void RemovePageLine(const std::string& name, const std::string& line)
    {
        std::string inf = Data("LIST.inf");
        std::string padded = line;
        // Padding to the full width makes the search match the text together with the blanks after
        // it, so a line that merely begins with the same words is not taken.
        padded.resize(records::InfoLineBytes, ' ');
        const std::size_t key = inf.find(name);
        // The search starts at the page's key but does not stop at the end of the page, so the
        // line has to be on that page. If the key is missing, the search starts at npos, finds
        // nothing, and the ASSERT tells.
        const std::size_t at = inf.find(padded, key);
        ASSERT_NE(at, std::string::npos) << line;
        // The line is blanked and not cut out, since a shorter file would shift every page after
        // it.
        inf.replace(at, padded.size(), std::string(records::InfoLineBytes, ' '));
        rig.dir.Write("LIST.inf", inf);
    }

    // Every file of the data directory and the folder, with its bytes.
    std::map<std::string, std::string> Everything()
    {
        auto all = FilesIn(rig.dir.path());
        for (const auto& [name, bytes] : FilesIn(Path("cards"))) {
            all["cards/" + name] = bytes;
        }
        // This lock file is left out, so that it does not count as a change between two snapshots.
        all.erase("mlstfn.mlt.lck");
        return all;
    }
    // A sync that finds both sides in step writes nothing at all.
    void ExpectInStep(const std::string& what)
    {
        const auto before = Everything();
        EXPECT_EQ(SyncCards(), 0) << what << ": " << err.str();
        // With nothing but pairs in step the summary is a single count; a comma followed by a
        // blank is taken as the sign that something else was counted too.
        EXPECT_EQ(out.str().find(", "), std::string::npos) << what << ": " << out.str();
        EXPECT_EQ(Everything(), before) << what;
    }
};

TEST_F(Sync, AFirstSyncMakesTheCardsAndASecondFindsThemInStep)
{
    // The first sync was already made by SetUp, so the test begins by looking at its cards.
    EXPECT_NE(CardOf("Ann Lee").find("EMAIL:ann@example.com"), std::string::npos);
    EXPECT_NE(CardOf("Bo Ek").find("NOTE:plays chess"), std::string::npos);
    convert::SyncState state;
    ASSERT_TRUE(convert::ParseSyncState(Data("LIST.syn"), state));
    ASSERT_EQ(state.folders.size(), 1u);
    EXPECT_EQ(state.folders[0].pairs.size(), 2u);
    ExpectInStep("nothing changed");
}

// `change` edits one side after a fresh sync, and `check` looks at the other side once the change
// has been synced. Both get the fixture as an argument, so the lambdas need no capture.
struct OneSide {
    const char* what;
    std::function<void(Sync&)> change;
    std::function<void(Sync&)> check;
};

TEST_F(Sync, WhatChangedOnOneSideFollowsToTheOther)
{
    const std::vector<OneSide> cases = {
        {"a note changed on the phone",
         [](Sync& s) { s.EditCard("Ann Lee", "NOTE:likes tea", "NOTE:likes coffee"); },
         [](Sync& s) {
             // The note follows, but the category code ahead of it stays: "FRIEN likes tea"
             // becomes "FRIEN likes coffee". Bo's note is checked to show that only her record was
             // written.
             EXPECT_EQ(s.Field(s.RecordOf("Ann Lee"), records::Notes1), "FRIEN likes coffee");
             EXPECT_EQ(s.Field(s.RecordOf("Bo Ek"), records::Notes1), "plays chess");
         }},
        {"an e-mail address added on the phone",
         [](Sync& s) {
             // Replacing END:VCARD by the new line and END:VCARD again adds a property at the end
             // of the card.
             s.EditCard("Ann Lee", "END:VCARD", "EMAIL;TYPE=HOME:ann@home.example\r\nEND:VCARD");
         },
         [](Sync& s) {
             // The record has no field for this address; it arrives as a line of her page,
             // labelled by its kind.
             const auto page = s.PageOf("Ann Lee");
             EXPECT_NE(std::find(page.begin(), page.end(), "Home e-mail: ann@home.example"),
                       page.end());
         }},
        {"a name changed on the phone",
         [](Sync& s) {
             std::string card = s.CardOf("Ann Lee");
             // A card gives the name twice, as a whole in FN and in parts in N, so both change, as
             // they would on a phone.
             for (const auto& [from, to] :
                  {std::pair<std::string, std::string>{"FN:Ann Lee", "FN:Ann Leigh"},
                   {"N:Lee;Ann;;;", "N:Leigh;Ann;;;"}}) {
                 card.replace(card.find(from), from.size(), to);
             }
             s.WriteCard("Ann Lee", card);
         },
         [](Sync& s) {
             EXPECT_TRUE(s.RecordOf("Ann Lee ").empty());
             EXPECT_EQ(s.Field(s.RecordOf("Ann Leigh"), records::Phone), "07700 900123");
             const auto page = s.PageOf("Ann Leigh");
             EXPECT_NE(std::find(page.begin(), page.end(), "E-mail: ann@example.com"), page.end())
                 << "the page goes with its record";
         }},
        {"a telephone changed in the list",
         [](Sync& s) { s.SetField("Bo Ek", records::Phone, "555-0199"); },
         [](Sync& s) {
             // The line breaks in the search text prove that the line has no TYPE parameter and
             // nothing after the number.
             EXPECT_NE(s.CardOf("Bo Ek").find("\r\nTEL:555-0199\r\n"), std::string::npos);
             EXPECT_EQ(s.CardOf("Bo Ek").find("555-0101"), std::string::npos);
         }},
        {"an e-mail address taken off the page in the list",
         [](Sync& s) { s.RemovePageLine("Ann Lee", "E-mail: ann@example.com"); },
         [](Sync& s) {
             // The removed address takes its whole EMAIL line with it, while the telephone shows
             // that the rest of the card stays.
             const std::string card = s.CardOf("Ann Lee");
             EXPECT_EQ(card.find("EMAIL"), std::string::npos) << card;
             EXPECT_NE(card.find("TEL;TYPE=cell:07700 900123"), std::string::npos) << card;
         }},
    };
    for (const OneSide& c : cases) {
        Fresh();
        c.change(*this);
        ASSERT_EQ(SyncCards(), 0) << c.what << ": " << err.str();
        c.check(*this);
        // The change must also be recorded as synced; otherwise the next run would find it again
        // and write something.
        ExpectInStep(c.what);
    }
}

TEST_F(Sync, APhonesCardKeepsWhatTheRecordCannotHold)
{
    // The phone adds a photo, a property of its own and a second address.
    EditCard("Ann Lee", "END:VCARD",
             "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\r\n"
             "X-PHONE-RINGTONE:bells\r\nADR;TYPE=work:;;9 Dock Rd;Hull;;;\r\nEND:VCARD");
    ASSERT_EQ(SyncCards(), 0) << err.str();
    // Taken after the sync, so that it already holds the digest line as it stands for the edited
    // card.
    const std::string phone = CardOf("Ann Lee");
    // The list changes her note: only the note and the digest change on the card.
    SetField("Ann Lee", records::Notes1, "FRIEN likes green tea");
    ASSERT_EQ(SyncCards(), 0) << err.str();
    std::string expected = phone;
    // 14 is the length of "NOTE:likes tea". The longer text moves what follows, so the digest line
    // is searched for afresh below.
    expected.replace(expected.find("NOTE:likes tea"), 14, "NOTE:likes green tea");
    const std::string card = CardOf("Ann Lee");
    // Gives the whole X-TESSALY-RECORD line without its CR LF. The card must have one, as substr
    // throws when its start is npos.
    const auto digest = [](const std::string& text) {
        const std::size_t at = text.find("X-TESSALY-RECORD:");
        return text.substr(at, text.find("\r\n", at) - at);
    };
    // The new digest is taken from the card itself, so its value is not tested here. Every other
    // byte, including the photo, the ringtone, the second address and the order of the lines, has
    // to match.
    expected.replace(expected.find(digest(phone)), digest(phone).size(), digest(card));
    EXPECT_EQ(card, expected);
    ExpectInStep("after the card followed");
}

// `prefer` is the side that wins: "tessaly" the list, "vdir" the folder.
struct Conflict {
    const char* prefer;
    std::string note; // of Ann's record and card once it is settled
};

TEST_F(Sync, AConflictIsListedWithBothVersionsAndSettledByAPreference)
{
    for (const Conflict& c :
         {Conflict{"tessaly", "likes cocoa"}, Conflict{"vdir", "likes coffee"}}) {
        Fresh();
        // The field is set as the program stores it, with the category code ahead of the note. The
        // report below shows the note alone, without the code.
        SetField("Ann Lee", records::Notes1, "FRIEN likes cocoa");
        EditCard("Ann Lee", "NOTE:likes tea", "NOTE:likes coffee");
        const auto before = Everything();
        EXPECT_EQ(SyncCards(), 1) << c.prefer;
        EXPECT_NE(out.str().find("Ann Lee (" + CardFile("Ann Lee") +
                                 "): changed on both sides since the last sync"),
                  std::string::npos)
            << out.str();
        EXPECT_NE(out.str().find("note: in LIST \"likes cocoa\", in the vdir \"likes coffee\""),
                  std::string::npos)
            << out.str();
        // The state file is part of the snapshot. If it recorded either version as synced, the
        // next run would see a change on one side only and overwrite the other.
        EXPECT_EQ(Everything(), before) << "a conflict changes nothing";
        EXPECT_EQ(SyncCards(), 1) << "and stays a conflict";

        ASSERT_EQ(SyncCards({"--prefer", c.prefer}), 0) << err.str();
        // With "tessaly" the field is "FRIEN likes cocoa" and with "vdir" it is "FRIEN likes
        // coffee"; the card gets the same note without the code.
        EXPECT_EQ(Field(RecordOf("Ann Lee"), records::Notes1), "FRIEN " + c.note) << c.prefer;
        EXPECT_NE(CardOf("Ann Lee").find("NOTE:" + c.note + "\r\n"), std::string::npos)
            << c.prefer << ": " << CardOf("Ann Lee");
        ExpectInStep(std::string("settled with --prefer ") + c.prefer);
    }
}

// Two choices give four cases: the side where Bo is deleted, and whether the sync may carry that
// over.
struct Deletion {
    const char* what;
    bool inList; // the record deleted in the list, else the card in the folder
    bool withDelete;
};

TEST_F(Sync, ADeletionIsMadeOnTheOtherSideOnlyWithDelete)
{
    const Deletion cases[] = {
        {"a card deleted, without --delete", false, false},
        {"a card deleted, with --delete", false, true},
        {"a record deleted, without --delete", true, false},
        {"a record deleted, with --delete", true, true},
    };
    for (const Deletion& c : cases) {
        Fresh();
        if (c.inList) {
            DeleteRecord("Bo Ek");
        } else {
            fs::remove(Path("cards/" + CardFile("Bo Ek")));
        }
        ASSERT_EQ(SyncCards(c.withDelete ? std::vector<std::string>{"--delete"}
                                         : std::vector<std::string>{}),
                  0)
            << c.what << ": " << err.str();
        const bool recordThere = !RecordOf("Bo Ek").empty();
        const bool cardThere = !CardFile("Bo Ek").empty();
        // With --delete both sides lose him. Without it only the side that deleted him does: for a
        // deleted card the record is still there and the card is not.
        if (c.withDelete) {
            EXPECT_FALSE(recordThere) << c.what;
            EXPECT_FALSE(cardThere) << c.what;
            ExpectInStep(c.what);
        } else {
            EXPECT_EQ(recordThere, !c.inList) << c.what;
            EXPECT_EQ(cardThere, c.inList) << c.what;
            const std::string listed = c.inList ? "Deleted in LIST, kept in the vdir"
                                                : "Deleted in the vdir, kept in LIST";
            EXPECT_NE(out.str().find(listed), std::string::npos) << c.what << ": " << out.str();
            // Not made again on the side that deleted it, however often it is synced.
            const auto before = Everything();
            // The kept one must not be taken for new, which would make it again on the side that
            // deleted it. The snapshot shows that the state is not rewritten either.
            EXPECT_EQ(SyncCards(), 0);
            EXPECT_EQ(Everything(), before) << c.what;
            EXPECT_NE(out.str().find(listed), std::string::npos) << c.what;
        }
        // Ann is untouched in all four cases, so a deletion reaches no one else.
        EXPECT_FALSE(RecordOf("Ann Lee").empty()) << c.what;
        EXPECT_FALSE(CardFile("Ann Lee").empty()) << c.what;
    }
}

TEST_F(Sync, ARecordDeletedInTheListWhileThePhoneChangedItsCardIsAConflict)
{
    DeleteRecord("Bo Ek");
    EditCard("Bo Ek", "NOTE:plays chess", "NOTE:plays go");
    // Even with --delete the phone's change outweighs the deletion, and the exit code of 1 says
    // that a choice is still open.
    EXPECT_EQ(SyncCards({"--delete"}), 1);
    EXPECT_NE(out.str().find("deleted in LIST, changed in the vdir"), std::string::npos)
        << out.str();
    EXPECT_FALSE(CardFile("Bo Ek").empty()) << "a changed card is not deleted";
    ASSERT_EQ(SyncCards({"--prefer", "vdir"}), 0) << err.str();
    // Preferring the folder makes the deleted record again from the card, with the changed note.
    EXPECT_EQ(Field(RecordOf("Bo Ek"), records::Notes1), "plays go");
    ExpectInStep("Bo back in the list");
}

TEST_F(Sync, WhatIsNewOnEitherSideIsMadeOnTheOther)
{
    // A card made on the phone, with a category the list has no code for; a record typed in
    // the program.
    rig.dir.Write("cards/phone-made.vcf",
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-1\r\nFN:Cy Po\r\nTEL:555-0303\r\n"
                  "CATEGORIES:Golf\r\nEND:VCARD\r\n");
    const std::string cif = Data("LIST.cif");
    // The record is appended as raw bytes without a page, and nothing but the sync gives it a
    // card.
    rig.dir.Write("LIST.cif", cif + testsupport::CifBytes({testsupport::MakeRecord(
                                        {"Di Ra", "2 Low Rd", "", "York", "", "555-0404"})}));
    ASSERT_EQ(SyncCards(), 0) << err.str();
    EXPECT_NE(out.str().find("1 card made"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("1 record made"), std::string::npos) << out.str();
    EXPECT_EQ(Field(RecordOf("Cy Po"), records::Phone), "555-0303");
    // The record has no other note, so the field holds just the code made for the category Golf.
    EXPECT_EQ(Field(RecordOf("Cy Po"), records::Notes1), "GOLF");
    EXPECT_NE(Data("LIST.mgr").find("GOLF"), std::string::npos) << "the category has a code";
    const std::string di = CardOf("Di Ra");
    EXPECT_NE(di.find("TEL:555-0404"), std::string::npos) << di;
    EXPECT_NE(di.find("ADR;TYPE=home:;;2 Low Rd;York;;;"), std::string::npos) << di;
    // The new card gets no mark of its own, so its pairing with the record has to be kept outside
    // the card. The sync after this must still find the two in step.
    EXPECT_EQ(Data("cards/phone-made.vcf").find("X-TESSALY"), std::string::npos)
        << "the phone's card is not written";
    ExpectInStep("the new ones paired");
}

TEST_F(Sync, CardsTheDataFileHasNoRoomForAreListedAndLeftForLater)
{
    // 38 records and two cards: three new cards on the phone, two fit.
    std::string cards;
    // 36 people with Ann and Bo make 38 records. The numbers run from 10 to 45, all with two
    // digits, so the prefix "Person 10" fits one record only.
    for (int k = 0; k < 36; ++k) {
        cards += VcardOf("Person " + std::to_string(10 + k));
    }
    Fresh(cards);
    // Three more would make 41 records, one above the 40 a data file holds. By name "New Two"
    // sorts last, and it is the one left out.
    for (const char* name : {"New One", "New Three", "New Two"}) {
        rig.dir.Write(std::string("cards/") + name + ".vcf", VcardOf(name));
    }
    const std::string last = Data("cards/New Two.vcf");
    EXPECT_EQ(SyncCards(), 1);
    EXPECT_EQ(Records().size(), 40u);
    EXPECT_FALSE(RecordOf("New One").empty());
    EXPECT_FALSE(RecordOf("New Three").empty());
    EXPECT_NE(
        out.str().find("Not added: a data file holds 40 records (1):\n  New Two (New Two.vcf)"),
        std::string::npos)
        << out.str();
    // The card left over is not changed or marked, so the next sync can still take it for new.
    EXPECT_EQ(Data("cards/New Two.vcf"), last);
    // Room made in the list: the card left over comes in at the next sync.
    DeleteRecord("Person 10");
    ASSERT_EQ(SyncCards(), 0) << out.str();
    EXPECT_FALSE(RecordOf("New Two").empty());
}

TEST_F(Sync, ARecordRenamedInTheListKeepsItsCard)
{
    // A property the record cannot hold: a card made anew from the record would lack it, so its
    // presence later proves that the old card was kept.
    EditCard("Ann Lee", "END:VCARD", "X-PHONE-RINGTONE:bells\r\nEND:VCARD");
    ASSERT_EQ(SyncCards(), 0) << err.str();
    const std::string file = CardFile("Ann Lee");
    // As the program renames a record: its page takes the new name as its key.
    SetField("Ann Lee", records::PrimaryName, "Ann Leigh");
    std::string inf = Data("LIST.inf");
    // The key is padded to its full width: 7 letters for the old name, 9 for the new. The
    // replacement is then of equal length and the pages stay in place.
    const std::string key = std::string("Ann Lee") + std::string(records::InfoKeyBytes - 7, ' ');
    inf.replace(inf.find(key), key.size(),
                "Ann Leigh" + std::string(records::InfoKeyBytes - 9, ' '));
    rig.dir.Write("LIST.inf", inf);
    // Given with --delete on purpose: if the rename were taken for a deletion and a new record,
    // the old card would go and a second file would be made.
    ASSERT_EQ(SyncCards({"--delete"}), 0) << err.str();
    EXPECT_EQ(CardFile("Ann Leigh"), file);
    EXPECT_NE(CardOf("Ann Leigh").find("X-PHONE-RINGTONE:bells"), std::string::npos);
    EXPECT_EQ(FilesIn(Path("cards")).size(), 2u);
    ExpectInStep("renamed");
}

TEST_F(Sync, AMissingOrDamagedStateNeverCostsAContact)
{
    for (const bool damaged : {false, true}) {
        Fresh();
        // The phone changes Ann; the list deletes Bo; then the state goes.
        EditCard("Ann Lee", "NOTE:likes tea", "NOTE:likes coffee");
        DeleteRecord("Bo Ek");
        if (damaged) {
            std::string state = Data("LIST.syn");
            // Flips one bit in the middle of the file and leaves its length as it was, so the
            // damage cannot be told from the size.
            state[state.size() / 2] ^= 1;
            rig.dir.Write("LIST.syn", state);
        } else {
            fs::remove(Path("LIST.syn"));
        }
        // A missing state counts as a first sync and gives 0. A damaged one is reported and gives
        // 1, yet the sync is still carried out, as the checks below show.
        EXPECT_EQ(SyncCards({"--delete"}), damaged ? 1 : 0) << err.str();
        EXPECT_EQ(err.str().find("is damaged") != std::string::npos, damaged) << err.str();
        // The card written from Ann's record tells that only the card changed.
        EXPECT_EQ(Field(RecordOf("Ann Lee"), records::Notes1), "FRIEN likes coffee") << damaged;
        // Without the state a deletion cannot be told from a new card: Bo comes back.
        EXPECT_FALSE(CardFile("Bo Ek").empty()) << damaged;
        EXPECT_EQ(Field(RecordOf("Bo Ek"), records::Notes1), "plays chess") << damaged;
        convert::SyncState state;
        // A readable state is written in both cases, so the next sync can tell changes from
        // deletions again.
        EXPECT_TRUE(convert::ParseSyncState(Data("LIST.syn"), state)) << "written anew";
        ExpectInStep(damaged ? "after a damaged state" : "after a missing state");
    }
}

TEST_F(Sync, ASetAnotherCopyHoldsIsNotSynced)
{
    // Both sides get a change, so a sync that went ahead would have to write to the list and to
    // the folder.
    EditCard("Ann Lee", "NOTE:likes tea", "NOTE:likes coffee");
    SetField("Bo Ek", records::Phone, "555-0199");
    const auto before = Everything();
    platform::SetLock other;
    // The lock is taken before the sync starts, which then has to give up before it writes either
    // side or the state.
    ASSERT_EQ(other.Take(Path("LIST.lck").string()), platform::LockOutcome::Held);
    EXPECT_EQ(SyncCards(), 1);
    EXPECT_NE(err.str().find("nothing was synced"), std::string::npos) << err.str();
    EXPECT_EQ(Everything(), before);
}

TEST_F(Sync, TheFolderOfAnotherSyncHasItsOwnState)
{
    ASSERT_EQ(Run({"sync", "LIST", "--vdir", "other"}), 0) << err.str();
    EXPECT_EQ(FilesIn(Path("other")).size(), 2u);
    convert::SyncState state;
    ASSERT_TRUE(convert::ParseSyncState(Data("LIST.syn"), state));
    // One state file holds both folders, each with its own pairs. The second sync has to add its
    // entry and keep the first, which the last check confirms.
    EXPECT_EQ(state.folders.size(), 2u);
    ExpectInStep("the first folder");
}

TEST(SyncState, ReadsBackWhatItWroteAndRefusesAnythingElse)
{
    convert::SyncState state;
    // The tab, the line break and the percent sign are put where they could be confused with the
    // file's own marks, and some fields are empty. All must come back exactly, as must the folder
    // below that has no pairs.
    state.Set({"/home/ann/cards\twith a tab",
               {{"uid%1", "a\nb.vcf", "tessaly-1", "d1", "d2", ""},
                {"", "plain.vcf", "r", "x", "y", "z"}}});
    state.Set({"/other", {}});
    const std::string text = convert::SyncStateText(state);
    convert::SyncState read;
    ASSERT_TRUE(convert::ParseSyncState(text, read));
    EXPECT_EQ(read, state);

    struct Bad {
        const char* what;
        std::string text;
    };
    // Each text is broken in a different way. The changed byte keeps the length and the line
    // structure, and the last one is complete but names a format that is not known.
    const Bad bad[] = {
        {"empty", ""},
        {"cut short", text.substr(0, text.size() / 2)},
        {"a byte changed",
         [&] {
             std::string t = text;
             t[20] = 'X';
             return t;
         }()},
        {"no end", text.substr(0, text.rfind("end\t"))},
        {"another format", "tessaly-sync 9\nend\t0000000000000000\n"},
    };
    for (const Bad& b : bad) {
        convert::SyncState out;
        EXPECT_FALSE(convert::ParseSyncState(b.text, out)) << b.what;
        // A refused text leaves nothing behind, so a caller cannot go on with half of the folders.
        EXPECT_TRUE(out.folders.empty()) << b.what;
    }
}

} // namespace
