// The record table: field texts, the blank tail, removing slots and deleting records.
#include "records/record_table.h"
#include "records_fixture.h"

namespace recordstest {
namespace {

using records::MaxRecords;

// Slots are the table's own indexes, counted from 1. The stored text is padded with blanks, and
// Trim takes them off, so a blank slot gives "" and slot 7 after Fill gives "R7".
std::string Name(const records::RecordModel& m, int slot)
{
    return Trim(m.records[std::size_t(slot)].PrimaryNameText().Text());
}

// Names all 40 slots whatever the count, so the slots above it hold leftover text. A function that
// reaches past the count, or stops short of it, then shows up in the names. A test that needs a
// clean tail has to call BlankTail afterwards.
void Fill(records::RecordModel& m, int count)
{
    for (int s = 1; s <= MaxRecords; ++s) {
        m.records[std::size_t(s)] = Rec("R" + std::to_string(s), "att", "info");
    }
    m.recordCount = std::int16_t(count);
}

TEST(RecordTable, FieldsAreCutOrFilledTo37)
{
    records::RecordModel m;
    const std::string exact(37, 'x');
    records::SetField(m, 3, records::Attention, exact + "y");
    EXPECT_EQ(records::FieldText(m, 3, records::Attention), exact);
    records::SetField(m, 3, records::Phone, "555");
    EXPECT_EQ(records::FieldText(m, 3, records::Phone), Field("555"));
    // The neighbours are untouched, and slots or fields out of range change nothing.
    EXPECT_EQ(records::FieldText(m, 3, records::CityStateZip), std::string(37, ' '));
    records::SetField(m, 41, 1, "far");
    records::SetField(m, 1, 9, "far");
    EXPECT_EQ(m.records[1], records::ContactRecord{});
}

TEST(RecordTable, BlankTailBlanksOnlySlotsAboveTheCount)
{
    // 0 must blank the whole table and 40 nothing at all; 1 and 39 sit next to those ends, where a
    // bound that is off by one would show. With 39, slot 39 still reads "R39" and slot 40 reads
    // "".
    for (int count : {0, 1, 39, 40}) {
        SCOPED_TRACE(count);
        records::RecordModel m;
        Fill(m, count);
        records::BlankTail(m);
        for (int s = 1; s <= MaxRecords; ++s) {
            EXPECT_EQ(Name(m, s), s <= count ? "R" + std::to_string(s) : "") << "slot " << s;
        }
    }
}

TEST(RecordTable, ClearTablesBlanksEveryTableButKeepsTheCounters)
{
    records::RecordModel m;
    Fill(m, 40);
    // The marks sit at opposite ends, slot 40 of the codes and slot 1 of the index, so a loop that
    // misses either end leaves one behind.
    m.codes[40] = records::CodeEntry("code A");
    m.infoIndex[1] = records::InfoKey("key");
    m.recordBuffer = Rec("buffered");
    m.codeCount = 40;
    m.infoCount = 1;
    records::ClearTables(m);
    for (int s = 1; s <= MaxRecords; ++s) {
        EXPECT_EQ(m.records[std::size_t(s)], records::ContactRecord{});
        EXPECT_EQ(m.codes[std::size_t(s)], records::CodeEntry{});
        EXPECT_EQ(m.infoIndex[std::size_t(s)], records::InfoKey{});
    }
    EXPECT_EQ(m.recordBuffer, records::ContactRecord{});
    // The counts still say 40, 40 and 1 over blank slots: a caller that wants an empty table has
    // to set them itself.
    EXPECT_EQ(m.recordCount, 40);
    EXPECT_EQ(m.codeCount, 40);
    EXPECT_EQ(m.infoCount, 1);
}

TEST(RecordTable, RemoveSlotMovesTheLaterSlotsDownOne)
{
    struct Case {
        int count;
        int k;
        std::string expected; // names of slots 1..5 after the move
    };
    // Slots above k move down and nothing is blanked: with count 5 and k 3, R4 and R5 go to slots
    // 3 and 4 while slot 5 still holds R5. A k of 0, or one above the count, changes nothing, and
    // with a count of 0 that already includes k = 1.
    const Case cases[] = {
        {5, 1, "R2 R3 R4 R5 R5"},                           // the old last slot keeps its bytes
        {5, 3, "R1 R2 R4 R5 R5"}, {5, 5, "R1 R2 R3 R4 R5"}, // the last slot: nothing to move
        {5, 0, "R1 R2 R3 R4 R5"},                           // out of range
        {5, 6, "R1 R2 R3 R4 R5"}, {0, 1, "R1 R2 R3 R4 R5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.k));
        records::RecordModel m;
        Fill(m, c.count);
        // It is handed the table and a count, not the model, so lowering recordCount and clearing
        // the doubled last slot are left to the caller.
        records::RemoveSlot(m.records, c.k, c.count);
        std::string names;
        for (int s = 1; s <= 5; ++s) {
            names += (s > 1 ? " " : "") + Name(m, s);
        }
        EXPECT_EQ(names, c.expected);
    }
    // The same move on catalogue entries; a count above 40 never reaches past slot 40.
    records::RecordModel m;
    for (int s = 1; s <= MaxRecords; ++s) {
        m.catalogue[std::size_t(s)].name.Assign("F" + std::to_string(s));
    }
    // The count of 1000 acts as 40, so a single move is left: F40 goes into slot 39, slot 40 keeps
    // its copy, and slot 38, below k, stays as it was.
    records::RemoveSlot(m.catalogue, 39, 1000);
    EXPECT_EQ(Trim(m.catalogue[39].name.Text()), "F40");
    EXPECT_EQ(Trim(m.catalogue[40].name.Text()), "F40");
    EXPECT_EQ(Trim(m.catalogue[38].name.Text()), "F38");
}

TEST(RecordTable, DeletingARecordRemovesItsSlotAndMarksTheChange)
{
    struct Case {
        const char* what;
        int count;
        int slot;
        int countAfter;
        std::string namesAfter; // slots 1..3
        bool changed;
    };
    // Three names are joined by two blanks, so an empty table reads as two blanks and "R1 R3 "
    // ends in the blank slot 3. With a count of 0, deleting slot 1 still marks a change, yet the
    // count stays at 0 and does not go negative.
    const Case cases[] = {
        {"the only record", 1, 1, 0, "  ", true},
        {"a middle record", 3, 2, 2, "R1 R3 ", true},
        {"an empty table counts as one record", 0, 1, 0, "  ", true},
        {"the empty row below the last record", 2, 3, 2, "R1 R2 ", false},
        {"no slot", 2, 0, 2, "R1 R2 ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        records::RecordModel m;
        Fill(m, c.count);
        // Fill also names the slots above the count; without this, the only-record case would find
        // R2 and R3 in slots 2 and 3.
        records::BlankTail(m);
        m.unsavedChanges = false;
        records::DeleteRecordAt(m, c.slot);
        EXPECT_EQ(m.recordCount, c.countAfter);
        EXPECT_EQ(Name(m, 1) + " " + Name(m, 2) + " " + Name(m, 3), c.namesAfter);
        EXPECT_EQ(m.unsavedChanges, c.changed);
    }
    // Slot 40 of a full table: nothing moves and slot 40 becomes blank.
    records::RecordModel m;
    Fill(m, 40);
    records::DeleteRecordAt(m, 40);
    EXPECT_EQ(m.recordCount, 39);
    EXPECT_EQ(Name(m, 39), "R39");
    EXPECT_EQ(m.records[40], records::ContactRecord{});
}

TEST(RecordTable, PrintCountsAreClearedForTheRecordsOrForEverySlot)
{
    records::RecordModel m;
    for (int s = 1; s <= MaxRecords; ++s) {
        // Each slot holds its own number, so a count that survives can be told from one that was
        // cleared or moved.
        m.printCounts[std::size_t(s)] = std::int16_t(s);
    }
    m.recordCount = 3;
    records::ClearPrintCounts(m);
    EXPECT_EQ(m.printCounts[3], 0);
    EXPECT_EQ(m.printCounts[4], 4) << "slots above the count keep theirs";
    m.recordCount = 1000; // a damaged count reaches no further than the table
    records::ClearPrintCounts(m);
    EXPECT_EQ(m.printCounts[40], 0);
    for (int s = 1; s <= MaxRecords; ++s) {
        m.printCounts[std::size_t(s)] = 1;
    }
    // With no records, ClearPrintCounts would have no slot to clear; the call below must go by the
    // size of the table instead.
    m.recordCount = 0;
    records::ClearAllPrintCounts(m);
    // Element 0 is skipped because slots start at 1. The total equals MaxRecords only when each
    // slot from 1 to 40 was cleared.
    EXPECT_EQ(std::count(m.printCounts.begin() + 1, m.printCounts.end(), 0), MaxRecords);
}

TEST(RecordTable, InfoEntriesBeginWithInfoInAnyCase)
{
    struct Case {
        const char* notes2;
        bool entry;
    };
    // Only the first four characters decide, so "information" counts as well. A leading blank is
    // not skipped, and "inf" falls one letter short.
    const Case cases[] = {
        {"info", true},   {"INFO page", true}, {"iNfO", true}, {"information", true},
        {" info", false}, {"inf", false},      {"", false},    {"infx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes2);
        EXPECT_EQ(records::IsInfoEntry(Rec("Name", "", c.notes2)), c.entry);
    }
}

} // namespace
} // namespace recordstest
