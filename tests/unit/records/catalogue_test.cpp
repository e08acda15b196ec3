// The file catalogue "mlstfn.mlt" and the names it may give.
#include "records/catalogue.h"
#include "records_fixture.h"

namespace recordstest {
namespace {

std::string Names(const records::RecordModel& m)
{
    std::string out;
    for (int s = 1; s <= m.fileCount; ++s) {
        out += (s > 1 ? "," : "") + records::CatalogueName(m.catalogue[std::size_t(s)]);
    }
    return out;
}

TEST(Catalogue, UsableFileNamesAreOneToEightLettersAndDigits)
{
    struct Case {
        const char* name;
        bool usable;
    };
    const Case cases[] = {
        {"LIST", true},       {"a1b2c3d4", true},  {"  LIST  ", true}, {"", false},
        {"NINECHARS", false}, {"..", false},       {"A\\B", false},    {"A B", false},
        {"LIST.CIF", false},  {"\xC4LIST", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(records::IsUsableFileName(c.name), c.usable);
    }
}

TEST_F(RecordsTest, TheCatalogueLoadsItsWholeEntriesUpTo40)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string names;
        bool unread;
    };
    std::vector<std::pair<std::string, std::string>> many;
    for (int k = 1; k <= 45; ++k) {
        many.emplace_back("F" + std::to_string(k), "first");
    }
    std::string forty;
    for (int k = 1; k <= 40; ++k) {
        forty += (k > 1 ? ",F" : "F") + std::to_string(k);
    }
    const Case cases[] = {
        {"none", "", "", false},
        {"two and a piece", Catalogue({{"BETA", "last"}, {"ALPHA", "first"}}) + "ZZ", "BETA,ALPHA",
         false},
        {"duplicates are listed", Catalogue({{"LIST", "first"}, {"LIST", "last"}}), "LIST,LIST",
         false},
        {"more than 40", Catalogue(many), forty, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes().clear();
        if (c.bytes.empty()) {
            fs::remove(dir.path() / "mlstfn.mlt");
        } else {
            dir.Write("mlstfn.mlt", c.bytes);
        }
        m().catalogue[40].name.Assign("OLD");
        records::LoadCatalogue(p());
        EXPECT_EQ(Names(m()), c.names);
        EXPECT_TRUE(boxes().empty());
        if (m().fileCount < 40) {
            EXPECT_EQ(m().catalogue[40].name.Text(), std::string(8, ' '));
        }
        // A catalogue not read whole is never written over.
        EXPECT_EQ(records::SaveCatalogue(p()), !c.unread);
        EXPECT_EQ(dir.Read("mlstfn.mlt"),
                  c.unread ? c.bytes : c.bytes.substr(0, c.bytes.size() / 68 * 68));
        EXPECT_EQ(boxes().size(), c.unread ? 1u : 0u);
    }
}

TEST_F(RecordsTest, AnUnreadableCatalogueShowsNothingAndIsNotSavedOver)
{
    const std::string bytes = Catalogue({{"LIST", "first"}});
    dir.Write("mlstfn.mlt", bytes);
    io->faults = {{Call::Read, EIO, true, "mlstfn.mlt"}};
    records::LoadCatalogue(p());
    io->faults.clear();
    EXPECT_EQ(m().fileCount, 0);
    EXPECT_TRUE(boxes().empty());
    m().fileCount = 1;
    m().catalogue[1].name.Assign("NEW");
    EXPECT_FALSE(records::SaveCatalogue(p()));
    EXPECT_EQ(dir.Read("mlstfn.mlt"), bytes);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].line1, "MLSTFN.MLT");
}

TEST_F(RecordsTest, TheCatalogueIsSavedOnlyWhileAFileIsOpen)
{
    m().catalogue[1].name.Assign("LIST");
    m().catalogue[1].order.Assign("last");
    m().fileCount = 1;
    m().currentFile = "";
    EXPECT_FALSE(records::SaveCatalogue(p()));
    EXPECT_FALSE(dir.Exists("mlstfn.mlt"));
    m().currentFile = "LIST";
    EXPECT_TRUE(records::SaveCatalogue(p()));
    EXPECT_EQ(dir.Read("mlstfn.mlt"), Catalogue({{"LIST", "last"}}));
}

} // namespace
} // namespace recordstest
