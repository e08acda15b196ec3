// The empty list a search leaves: a search that finds nothing leaves no record, whatever form
// the list had, and a search that keeps all keeps the blank record of a new list as it was.
#include "records/record_table.h"
#include "search/search_records.h"
#include "search_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using records::ContactRecord;
using records::ListContents;
using searchtest::Enter;
using searchtest::SortScreen;
using testsupport::MakeRecord;

TEST(EmptyResult, ASearchLeavesTheFormItsMatchesGive)
{
    struct Case {
        const char* what;
        std::vector<ContactRecord> records; // TEST.cif
        const char* typed;                  // searched by name
        ListContents contents;
        int count;
    };
    const std::vector<ContactRecord> two = {MakeRecord({"Amy Adams"}), MakeRecord({"Bob Brown"})};
    const Case cases[] = {
        {"records, nothing found", two, "zzz", ListContents::NoRecord, 0},
        {"records, all kept", two, "*", ListContents::Records, 2},
        {"a new list's blank record, nothing found",
         {ContactRecord{}},
         "zzz",
         ListContents::NoRecord,
         0},
        {"a new list's blank record, all kept",
         {ContactRecord{}},
         "*",
         ListContents::BlankRecord,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SortScreen s(c.records);
        s.rig.keys.TypeText(c.typed);
        s.rig.keys.Type({Enter});

        search::SearchRecords(s.p, records::PrimaryName);

        EXPECT_EQ(records::ContentsOf(s.m), c.contents);
        EXPECT_EQ(records::IsEmptyList(s.m), c.contents != ListContents::Records);
        EXPECT_EQ(s.m.recordCount, c.count);
        for (int slot = c.count + 1; slot <= records::MaxRecords; ++slot) {
            EXPECT_EQ(s.m.records[std::size_t(slot)], ContactRecord{}) << slot;
        }
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
    }
}

} // namespace
