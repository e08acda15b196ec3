// Rebuilding the information file on load: orphan pages go, every page of a record stays,
// once, with its text, whatever state the files were left in; the user is told it takes a
// moment.
#include "platform/set_lock.h"
#include "records/data_files.h"
#include "records_fixture.h"

#include <set>

namespace recordstest {
namespace {

using records::NameOrder;
using PageList = std::vector<std::pair<std::string, std::string>>;

PageList Sorted(PageList pages)
{
    std::sort(pages.begin(), pages.end());
    return pages;
}

class CompactionTest : public RecordsTest {
protected:
    void Catalogue(const std::string& order)
    {
        m().catalogue[1].name.Assign("ALPHA");
        m().catalogue[1].order.Assign("first");
        m().catalogue[2].name.Assign("LIST");
        m().catalogue[2].order.Assign(order);
        m().fileCount = order.empty() ? 1 : 2;
    }
};

TEST_F(CompactionTest, DropsOrphansAndWritesASharedPageOnce)
{
    const auto ann = Rec("ANN LEE", "Acme Corp", "info");
    const auto annAgain = Rec("ANN LEE", "Acme Corp", "info", "555");
    const auto cy = Rec("CY DOE", "", "info");
    Catalogue("first");
    PutData("LIST.cif", Cif({ann, annAgain, cy}));
    const std::string annKey = records::InfoKeyOfRecord(ann, NameOrder::First);
    const std::string cyKey = records::InfoKeyOfRecord(cy, NameOrder::First);
    PutData("LIST.inf", Page("NOBODY*here", "orphan") + Page(annKey, "ann") + Page(cyKey, "cy") +
                            Page("GHOST", "orphan") + Page(annKey, "second copy"));
    EXPECT_EQ(records::LoadFileSet(s()), records::LoadResult::Loaded);
    EXPECT_EQ(Pages(Data("LIST.inf")), (PageList{{Trim(annKey), "ann"}, {Trim(cyKey), "cy"}}));
    EXPECT_EQ(m().infoCount, 2);
    EXPECT_EQ(Trim(m().infoIndex[1].Text()), Trim(annKey));
    EXPECT_EQ(Trim(m().infoIndex[2].Text()), Trim(cyKey));
    EXPECT_EQ(m().infoIndex[3], records::InfoKey{});
    EXPECT_FALSE(HasData("LIST.bak"));
    EXPECT_TRUE(told().empty());
    EXPECT_EQ(busy(), std::vector<records::Busy>{records::Busy::Optimizing});
}

TEST_F(CompactionTest, NoCompactionWithoutTheFilesNameOrderOrItsRecords)
{
    struct Case {
        const char* what;
        std::string order;
        std::string cif;
    };
    const auto ann = Rec("LEE, ANN", "", "info");
    const Case cases[] = {
        {"no catalogue entry", "", Cif({ann})},
        {"no records", "last", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Catalogue(c.order);
        m().nameOrder = NameOrder::First;
        PutData("LIST.cif", c.cif);
        const std::string inf = Page("ANN LEE", "ann") + Page("GHOST", "orphan");
        PutData("LIST.inf", inf);
        static_cast<void>(records::LoadFileSet(s()));
        EXPECT_EQ(Data("LIST.inf"), inf);
        EXPECT_EQ(m().infoCount, 2);
        EXPECT_TRUE(busy().empty());
    }
}

TEST_F(CompactionTest, EveryPageOfARecordSurvivesTwoLoads)
{
    enum class CifState { Good, Missing, Locked, Empty, OtherCase };
    enum class BakState { None, Stale, Interrupted };
    const std::pair<CifState, const char*> cifs[] = {{CifState::Good, "good"},
                                                     {CifState::Missing, "missing"},
                                                     {CifState::Locked, "locked"},
                                                     {CifState::Empty, "empty"},
                                                     {CifState::OtherCase, "other case"}};
    const std::pair<BakState, const char*> baks[] = {{BakState::None, "no .bak"},
                                                     {BakState::Stale, "stale .bak"},
                                                     {BakState::Interrupted, "interrupted"}};

    for (const std::string fileOrder : {"first", "last", ""}) {
        for (const NameOrder before : {NameOrder::First, NameOrder::Last}) {
            for (const auto& [cif, cifName] : cifs) {
                for (const auto& [bak, bakName] : baks) {
                    for (const bool shared : {false, true}) {
                        SCOPED_TRACE("order " + fileOrder + ", before " +
                                     records::OrderWord(before) + ", .cif " + cifName + ", " +
                                     bakName + (shared ? ", shared key" : ""));
                        Reset();
                        // A file without an entry is stored in the other order than the one
                        // in force: keys computed in the wrong order would match nothing.
                        const bool last =
                            !fileOrder.empty() ? fileOrder == "last" : before == NameOrder::First;
                        const NameOrder stored = last ? NameOrder::Last : NameOrder::First;
                        std::vector<records::ContactRecord> rs = {
                            Rec(last ? "SMITH, JOHN" : "JOHN SMITH", "Acme Corp", "info"),
                            Rec(last ? "JONES, MARY ANN" : "MARY ANN JONES", "", "info"),
                            Rec("SMITH", "Zeta Ltd", "info"),
                            Rec(last ? "KIM, PAT" : "PAT KIM", "Globex Inc", "info"),
                        };
                        if (shared) {
                            rs.push_back(Rec(rs[0].primaryName().Text(), "Acme Corp", "info", "2"));
                        }
                        std::string k[5];
                        for (int i = 0; i < 4; ++i) {
                            k[i + 1] = records::InfoKeyOfRecord(rs[std::size_t(i)], stored);
                        }
                        const std::string current = Page(k[1], "p1") + Page("NOBODY*x", "o1") +
                                                    Page(k[2], "p2") + Page("GHOST", "o2") +
                                                    Page(k[3], "p3") + Page(k[1], "p1 copy");
                        std::string inf, bakFile;
                        PageList expected;
                        const auto key = [&](int i) { return Trim(k[i].substr(0, 37)); };
                        switch (bak) {
                        case BakState::None:
                            inf = current;
                            expected = {{key(1), "p1"}, {key(2), "p2"}, {key(3), "p3"}};
                            break;
                        case BakState::Stale:
                            inf = current;
                            bakFile = Page(k[1], "old p1") + Page(k[4], "old p4") +
                                      Page("NOBODY*x", "o1");
                            expected = {
                                {key(1), "p1"}, {key(2), "p2"}, {key(3), "p3"}, {key(4), "old p4"}};
                            break;
                        case BakState::Interrupted:
                            bakFile = current;
                            inf = Page(k[1], "p1") + Page(k[4], "new p4");
                            expected = {
                                {key(1), "p1"}, {key(2), "p2"}, {key(3), "p3"}, {key(4), "new p4"}};
                            break;
                        }
                        if (cif != CifState::Missing) {
                            PutData(cif == CifState::OtherCase ? "list.CIF" : "LIST.cif",
                                    cif == CifState::Empty ? std::string() : recordstest::Cif(rs));
                        }
                        PutData("LIST.inf", inf);
                        if (!bakFile.empty()) {
                            PutData("LIST.bak", bakFile);
                        }
                        Catalogue(fileOrder);
                        m().nameOrder = before;
                        platform::SetLock other;
                        if (cif == CifState::Locked) {
                            ASSERT_EQ(other.Acquire((dir().path() / "DATA/LIST.lck").string()),
                                      platform::Status::Ok);
                        }

                        static_cast<void>(records::LoadFileSet(s()));
                        other.Release();
                        static_cast<void>(records::LoadFileSet(s()));

                        const bool compacted = !fileOrder.empty() && cif != CifState::Missing &&
                                               cif != CifState::Empty;
                        if (compacted) {
                            EXPECT_EQ(Sorted(Pages(Data("LIST.inf"))), Sorted(expected));
                            EXPECT_FALSE(HasData("LIST.bak"));
                            EXPECT_EQ(m().infoCount, int(expected.size()));
                        } else {
                            // Nothing is known to match the pages: they stay as they were.
                            EXPECT_EQ(Data("LIST.inf"), inf);
                            EXPECT_EQ(HasData("LIST.bak") ? Data("LIST.bak") : "", bakFile);
                        }
                        EXPECT_EQ(m().recordCount,
                                  cif == CifState::Missing || cif == CifState::Empty
                                      ? 0
                                      : int(rs.size()));
                        // The lock held by another copy is the only failure told, and the
                        // rebuild the only busy notice.
                        ASSERT_EQ(told().size(), cif == CifState::Locked ? 1u : 0u);
                        if (cif == CifState::Locked) {
                            EXPECT_EQ(told()[0].kind, Notice::Kind::FileError);
                            EXPECT_EQ(told()[0].path, "C:\\DATA\\LIST.cif");
                        }
                        EXPECT_EQ(busy().size(), compacted ? 1u : 0u);
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace recordstest
