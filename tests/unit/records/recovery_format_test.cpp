// The recovery journal's bytes: every kind of change reads back as written; a journal cut off
// anywhere in its last entry reads as the entries before it; a damaged byte ends it where it
// is; a newer version's header is told apart from a damaged one.
#include "records/recovery_format.h"
#include "support/storage_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using records::ChangeKind;
using records::DecodeRecoveryJournal;
using records::JournalReading;
using records::UnsavedChange;
using testsupport::MakeRecord;

// The two file stamps differ in all three of their values, so a decoder that swapped them, or
// dropped one, would fail the comparison with this header.
records::RecoveryHeader Header()
{
    records::RecoveryHeader h;
    h.setName = "FRIENDS";
    h.began = {2027, 1, 3, 18, 40};
    h.recordsMadeAnew = true;
    h.records = {true, 592, 0x0123456789abcdefull};
    h.codes = {false, 0, 0};
    return h;
}

// The order matters to the tests below: the damage test takes entries 0 to 2, and the cut-off test
// leaves out the last two so that the kept page comes last. Edits carry two different values, so a
// mix-up of old and new would show.
std::vector<UnsavedChange> EveryKind()
{
    const auto ann = MakeRecord({"Ann Lee", "1 High St", "", "Leeds", "Acme", "555", "", "info"});
    const auto bob = MakeRecord({"Bob Ray", "", "", "", "", "", "FRN"});
    records::InfoRecord page;
    page.key.Assign("Ann Lee");
    // Fills the last of the page's 12 lines to its full 80 characters with a byte above 0x7F, so a
    // page stored short, or a byte changed by sign extension, would not compare equal.
    page.lines[11].Assign(std::string(80, '\xB0'));
    return {UnsavedChange::Added(ann),
            UnsavedChange::Copied(bob),
            UnsavedChange::Edited(40, ann, bob),
            UnsavedChange::Deleted(1, bob),
            UnsavedChange::CodeAdded(records::CodeEntry("Friends------------------------ FRN")),
            UnsavedChange::CodeEdited(3, records::CodeEntry("A"), records::CodeEntry("B")),
            UnsavedChange::CodeDeleted(39, records::CodeEntry("Zoo")),
            UnsavedChange::PageKept(page),
            UnsavedChange::OrderSwitched(records::NameOrder::Last),
            UnsavedChange::CodesWritten({true, 74, 42})};
}

// Entries follow the header with no gap and are numbered from 1 on every call. The decoder relies
// on that run: it stops at an entry whose number is not the next one. Two journals that begin with
// the same changes therefore begin with the same bytes, which the tests use to find where an entry
// starts.
std::string Journal(const std::vector<UnsavedChange>& changes)
{
    std::string bytes = records::EncodeRecoveryHeader(Header());
    std::uint32_t sequence = 1;
    for (const UnsavedChange& c : changes) {
        bytes += records::EncodeUnsavedChange(c, sequence++);
    }
    return bytes;
}

TEST(RecoveryFormat, EveryKindOfChangeReadsBackAsWritten)
{
    const auto changes = EveryKind();
    const records::DecodedJournal read = DecodeRecoveryJournal(Journal(changes));
    ASSERT_EQ(read.reading, JournalReading::Read);
    EXPECT_EQ(read.header, Header());
    EXPECT_FALSE(read.cutOff);
    // Has to stop the test on a mismatch, since the loop indexes both lists by the same k.
    ASSERT_EQ(read.changes.size(), changes.size());
    for (std::size_t k = 0; k < changes.size(); ++k) {
        EXPECT_TRUE(read.changes[k] == changes[k]) << "change " << k;
    }
}

// Whatever part of the last entry reached the disk, the entries before it are the journal.
TEST(RecoveryFormat, AJournalCutOffInItsLastEntryReadsAsTheEntriesBeforeIt)
{
    const auto changes = EveryKind();
    // Of the ten changes this keeps seven; the whole journal below has eight, so the entry being
    // cut is the kept page.
    const std::vector<UnsavedChange> before(changes.begin(), changes.end() - 3);
    const std::string whole =
        Journal(std::vector<UnsavedChange>(changes.begin(), changes.end() - 2));
    // The length of the seven-entry journal is also the offset at which the eighth entry begins.
    const std::size_t lastStart = Journal(before).size();
    // Runs from no byte of the last entry up to all but its final byte. The full length is left
    // out, because the entry would then be complete and count as read.
    for (std::size_t cut = lastStart; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " of " + std::to_string(whole.size()));
        const records::DecodedJournal read = DecodeRecoveryJournal(whole.substr(0, cut));
        ASSERT_EQ(read.reading, JournalReading::Read);
        EXPECT_EQ(read.changes.size(), before.size());
        // A cut exactly at lastStart leaves a journal that ends cleanly after seven entries, so
        // nothing is reported; from one byte further on, the remainder counts as cut off.
        EXPECT_EQ(read.cutOff, cut > lastStart);
    }
}

TEST(RecoveryFormat, ADamagedEntryEndsTheJournalWhereItIs)
{
    const auto changes = EveryKind();
    const std::string first = Journal({changes[0]});
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t changesRead;
        bool cutOff;
    };
    // The third entry is intact, but it lies behind the damaged one and must not be read either:
    // one change comes back, not two.
    std::string flipped = Journal({changes[0], changes[1], changes[2]});
    flipped[first.size() + 20] ^= 0x01; // a byte of the second entry's record
    // The entry itself is whole and correctly encoded; only its number, 3 where 2 is due, makes
    // the decoder stop.
    std::string outOfTurn = first + records::EncodeUnsavedChange(changes[1], 3);
    // Taken low byte first, the four bytes give a length of 2147483647 with only 64 bytes behind
    // it, so the decoder has to check the length before it relies on it.
    std::string tooLong = first + std::string("\xff\xff\xff\x7f", 4) + std::string(64, 'x');
    const Case cases[] = {
        {"a byte of the second entry changed", flipped, 1, true},
        {"a sequence number out of turn", outOfTurn, 1, true},
        {"a length beyond any entry", tooLong, 1, true},
        {"nothing after the header", records::EncodeRecoveryHeader(Header()), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const records::DecodedJournal read = DecodeRecoveryJournal(c.bytes);
        ASSERT_EQ(read.reading, JournalReading::Read);
        EXPECT_EQ(read.changes.size(), c.changesRead);
        EXPECT_EQ(read.cutOff, c.cutOff);
    }
}

// The header's own hash covers a newer version's header too, so that it is told apart from
// rubbish; a header that does not check is no journal at all.
TEST(RecoveryFormat, ANewerVersionIsToldApartFromADamagedHeader)
{
    // Writes the version into bytes 8 and 9, low byte first, then computes the hash again over all
    // but the last 8 bytes and stores it there, also low byte first. With the old hash left in
    // place, version 2 would read as damaged and not as newer.
    auto withVersion = [](unsigned version) {
        std::string bytes = records::EncodeRecoveryHeader(Header());
        bytes[8] = char(version & 0xFF);
        bytes[9] = char(version >> 8);
        records::Fnv64 hash;
        hash.Add(bytes.data(), bytes.size() - 8);
        for (int k = 0; k < 8; ++k) {
            bytes[bytes.size() - 8 + std::size_t(k)] = char(hash.Value() >> (8 * k));
        }
        return bytes;
    };
    std::string damaged = records::EncodeRecoveryHeader(Header());
    // Here the hash is left as it was, so the changed byte no longer agrees with it.
    damaged[12] ^= 0x20;
    struct Case {
        const char* what;
        std::string bytes;
        JournalReading reading;
    };
    // A matching hash is not enough by itself: version 0 carries a correct one and is still
    // damaged, while version 2 is newer. The last two inputs have no header to check, and the
    // empty one must be turned away without reading past its end.
    const Case cases[] = {
        {"version 2", withVersion(2), JournalReading::Newer},
        {"version 0", withVersion(0), JournalReading::Damaged},
        {"a byte of the name changed", damaged, JournalReading::Damaged},
        {"another file", "\"LIST\",\"C:\\\",1\r\n", JournalReading::Damaged},
        {"an empty file", "", JournalReading::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeRecoveryJournal(c.bytes).reading, c.reading);
    }
}

} // namespace
