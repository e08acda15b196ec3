// The key of a record's information page, in both name orders.
#include "records/data_files.h"
#include "records_fixture.h"

namespace recordstest {
namespace {

std::string Blanks(int n)
{
    return std::string(std::size_t(n), ' ');
}

TEST(InfoKey, IsTheNameAndTheLastWordOfTheAttention)
{
    struct Case {
        const char* order;
        const char* name; // as stored
        std::string attention;
        std::string key;
    };
    const Case cases[] = {
        {"first", "JOHN SMITH", "Acme Corporation", "JOHN SMITH" + Blanks(15) + "*corporation"},
        {"last", "SMITH, JOHN", "Acme Corporation", "JOHN SMITH" + Blanks(15) + "*corporation"},
        // Without an attention: the name field itself, or in "last" order the natural name
        // unfilled.
        {"first", "JOHN SMITH", "", "JOHN SMITH" + Blanks(27)},
        {"last", "SMITH, JOHN", "   ", "JOHN SMITH"},
        // A one-word name: "last" order puts a blank before it, so with an attention the key
        // has one blank fewer before the asterisk.
        {"first", "Smith", "Acme Corp", "Smith" + Blanks(27) + "*corp"},
        {"last", "Smith", "Acme Corp", " Smith" + Blanks(26) + "*corp"},
        {"last", "Smith", "", " Smith"},
        // A long last word leaves at least one character of the name.
        {"first", "JOHN", std::string(36, 'W'), "J*" + std::string(36, 'w')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " " + c.name + " / " + c.attention);
        EXPECT_EQ(records::InfoKeyOfRecord(Rec(c.name, c.attention), c.order), c.key);
    }
}

TEST(InfoKey, KeysCompareAsStoredWithoutOuterBlanks)
{
    // The one-word name gives the same trimmed key in both orders only without an attention.
    EXPECT_TRUE(records::SameInfoKey(records::InfoKeyOfRecord(Rec("Smith"), "first"),
                                     records::InfoKeyOfRecord(Rec("Smith"), "last")));
    EXPECT_FALSE(records::SameInfoKey(records::InfoKeyOfRecord(Rec("Smith", "Acme Corp"), "first"),
                                      records::InfoKeyOfRecord(Rec("Smith", "Acme Corp"), "last")));
    // A key longer than 37 characters matches its stored, cut form.
    const std::string longKey =
        records::InfoKeyOfRecord(Rec("JOHN", std::string(37, 'W')), "first");
    ASSERT_GT(longKey.size(), 37u);
    EXPECT_TRUE(records::SameInfoKey(longKey, records::InfoKey(longKey).View()));
    EXPECT_FALSE(records::SameInfoKey("JOHN*acme", "JOHN*acmf"));
}

TEST_F(RecordsTest, InfoKeyOfUsesTheOpenFilesNameOrder)
{
    m().records[2] = Rec("SMITH, JOHN", "Acme Corporation");
    m().nameOrder = "last";
    EXPECT_EQ(records::InfoKeyOf(p(), 2), "JOHN SMITH" + Blanks(15) + "*corporation");
    m().nameOrder = "first";
    EXPECT_EQ(records::InfoKeyOf(p(), 2), "SMITH, JOHN" + Blanks(14) + "*corporation");
}

} // namespace
} // namespace recordstest
