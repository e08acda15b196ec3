// The empty list: its two forms, which operation leaves which, and the slots the edit screen
// reaches in it.
#include "records/data_files.h"
#include "records/record_table.h"
#include "records_fixture.h"

namespace recordstest {
namespace {

using records::ListContents;
using records::LoadResult;

// Each way a list comes to hold no record, and the lists that are not empty though they look
// close to it.
TEST_F(RecordsTest, EachWayOfEmptyingTheListLeavesItsOwnForm)
{
    struct Case {
        const char* what;
        std::function<void(RecordsTest&)> make;
        ListContents contents;
        int editable; // the slots the edit screen's Enter and D reach
    };
    const Case cases[] = {
        {"a set whose record file is made anew",
         [](RecordsTest& t) { EXPECT_EQ(records::LoadFileSet(t.s()), LoadResult::Missing); },
         ListContents::BlankRecord, 1},
        {"a set with an empty record file",
         [](RecordsTest& t) {
             t.PutData("LIST.cif", "");
             EXPECT_EQ(records::LoadFileSet(t.s()), LoadResult::Loaded);
         },
         ListContents::NoRecord, 1},
        {"the last record deleted",
         [](RecordsTest& t) {
             t.PutData("LIST.cif", Cif({Rec("Amy Adams")}));
             EXPECT_EQ(records::LoadFileSet(t.s()), LoadResult::Loaded);
             records::DeleteRecordAt(t.m(), 1);
         },
         ListContents::NoRecord, 1},
        {"the blank record of a new list deleted",
         [](RecordsTest& t) {
             EXPECT_EQ(records::LoadFileSet(t.s()), LoadResult::Missing);
             records::DeleteRecordAt(t.m(), 1);
         },
         ListContents::NoRecord, 1},
        {"one record with a phone number only",
         [](RecordsTest& t) {
             t.PutData("LIST.cif", Cif({Rec("", "", "", "555 0100")}));
             EXPECT_EQ(records::LoadFileSet(t.s()), LoadResult::Loaded);
         },
         ListContents::Records, 1},
        {"a blank record beside a named one",
         [](RecordsTest& t) {
             t.PutData("LIST.cif", Cif({Rec("Amy Adams"), Rec("")}));
             EXPECT_EQ(records::LoadFileSet(t.s()), LoadResult::Loaded);
         },
         ListContents::Records, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        c.make(*this);
        EXPECT_EQ(records::ContentsOf(m()), c.contents);
        EXPECT_EQ(records::IsEmptyList(m()), c.contents != ListContents::Records);
        EXPECT_EQ(records::EditableSlotCount(m()), c.editable);
        // Whatever the form, nothing is left above the count.
        for (int slot = std::max<int>(m().recordCount, 0) + 1; slot <= records::MaxRecords;
             ++slot) {
            EXPECT_EQ(m().records[std::size_t(slot)], records::ContactRecord{}) << slot;
        }
    }
}

} // namespace
} // namespace recordstest
