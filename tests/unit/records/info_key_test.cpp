// The key of a record's information page, in both name orders.
#include "records/data_files.h"
#include "records_fixture.h"

namespace recordstest {
namespace {

using records::NameOrder;
constexpr NameOrder First = NameOrder::First;
constexpr NameOrder Last = NameOrder::Last;

std::string Blanks(int n)
{
    return std::string(std::size_t(n), ' ');
}

TEST(InfoKey, IsTheNameAndTheLastWordOfTheAttention)
{
    struct Case {
        NameOrder order;
        const char* name; // as stored
        std::string attention;
        std::string key;
    };
    const Case cases[] = {
        {First, "JOHN SMITH", "Acme Corporation", "JOHN SMITH" + Blanks(15) + "*corporation"},
        {Last, "SMITH, JOHN", "Acme Corporation", "JOHN SMITH" + Blanks(15) + "*corporation"},
        // Without an attention: the name field itself, or in "last" order the natural name
        // unfilled.
        {First, "JOHN SMITH", "", "JOHN SMITH" + Blanks(27)},
        {Last, "SMITH, JOHN", "   ", "JOHN SMITH"},
        // A one-word name: "last" order puts a blank before it, so with an attention the key
        // has one blank fewer before the asterisk.
        {First, "Smith", "Acme Corp", "Smith" + Blanks(27) + "*corp"},
        {Last, "Smith", "Acme Corp", " Smith" + Blanks(26) + "*corp"},
        {Last, "Smith", "", " Smith"},
        // A long last word leaves at least one character of the name.
        {First, "JOHN", std::string(36, 'W'), "J*" + std::string(36, 'w')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(records::OrderWord(c.order)) + " " + c.name + " / " + c.attention);
        EXPECT_EQ(records::InfoKeyOfRecord(Rec(c.name, c.attention), c.order), c.key);
    }
}

TEST(InfoKey, KeysCompareAsStoredWithoutOuterBlanks)
{
    // The one-word name gives the same trimmed key in both orders only without an attention.
    EXPECT_TRUE(records::SameInfoKey(records::InfoKeyOfRecord(Rec("Smith"), First),
                                     records::InfoKeyOfRecord(Rec("Smith"), Last)));
    EXPECT_FALSE(records::SameInfoKey(records::InfoKeyOfRecord(Rec("Smith", "Acme Corp"), First),
                                      records::InfoKeyOfRecord(Rec("Smith", "Acme Corp"), Last)));
    // A key longer than 37 characters matches its stored, cut form.
    const std::string longKey = records::InfoKeyOfRecord(Rec("JOHN", std::string(37, 'W')), First);
    ASSERT_GT(longKey.size(), 37u);
    EXPECT_TRUE(records::SameInfoKey(longKey, records::InfoKey(longKey).View()));
    EXPECT_FALSE(records::SameInfoKey("JOHN*acme", "JOHN*acmf"));
}

TEST(InfoKey, InfoKeyOfUsesTheOpenFilesNameOrder)
{
    records::RecordModel m;
    m.records[2] = Rec("SMITH, JOHN", "Acme Corporation");
    m.nameOrder = Last;
    EXPECT_EQ(records::InfoKeyOf(m, 2), "JOHN SMITH" + Blanks(15) + "*corporation");
    m.nameOrder = First;
    EXPECT_EQ(records::InfoKeyOf(m, 2), "SMITH, JOHN" + Blanks(14) + "*corporation");
    // Slots outside the table have no key.
    EXPECT_EQ(records::InfoKeyOf(m, 41), "");
    EXPECT_EQ(records::InfoKeyOf(m, -1), "");
}

TEST(InfoKey, FindInfoPageLooksOnlyAtTheIndexedPages)
{
    records::RecordModel m;
    m.infoIndex[1].Assign("ANN");
    m.infoIndex[2].Assign("  BOB");
    m.infoIndex[3].Assign("ANN");
    m.infoIndex[4].Assign("CY");
    m.infoCount = 3;
    EXPECT_EQ(records::FindInfoPage(m, "ANN"), 1);
    EXPECT_EQ(records::FindInfoPage(m, "BOB   "), 2);
    EXPECT_EQ(records::FindInfoPage(m, "CY"), 0);
    EXPECT_EQ(records::FindInfoPage(m, "bob"), 0);
    m.infoCount = 1000; // a damaged count reaches no further than the table
    EXPECT_EQ(records::FindInfoPage(m, "CY"), 4);
    EXPECT_EQ(records::FindInfoPage(m, "NONE"), 0);
}

} // namespace
} // namespace recordstest
