// Rebuilding the information file on load: orphan pages go to the file beside the set, every
// page of a record stays, once, with its text, whatever state the files were left in; a set
// not read whole and cleanly is not rebuilt at all; the user is told it takes a moment.
#include "platform/set_lock.h"
#include "records/data_files.h"
#include "records_fixture.h"

#include <set>

namespace recordstest {
namespace {

using records::NameOrder;
using PageList = std::vector<std::pair<std::string, std::string>>;

// Orders a copy of the pages by key, then by text, for checks where the place of a page in the
// file does not matter.
PageList Sorted(PageList pages)
{
    std::sort(pages.begin(), pages.end());
    return pages;
}

class CompactionTest : public RecordsTest {
protected:
    // Fills the table directly, without a catalogue file. With an empty order the count stays 1,
    // so LIST in slot 2 lies beyond it and the set counts as having no entry. ALPHA is there with
    // order first so that an order taken from the wrong entry would show.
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
    // Differs from the first record in its phone number alone, so both have the same key and share
    // one page.
    const auto annAgain = Rec("ANN LEE", "Acme Corp", "info", "555");
    const auto cy = Rec("CY DOE", "", "info");
    Catalogue("first");
    PutData("LIST.cif", Cif({ann, annAgain, cy}));
    const std::string annKey = records::InfoKeyOfRecord(ann, NameOrder::First);
    const std::string cyKey = records::InfoKeyOfRecord(cy, NameOrder::First);
    // Of these five pages two stay. The first page with Ann's key wins; the later one is dropped
    // like the two orphans and follows them into LIST.orp, in file order.
    PutData("LIST.inf", Page("NOBODY*here", "orphan") + Page(annKey, "ann") + Page(cyKey, "cy") +
                            Page("GHOST", "orphan") + Page(annKey, "second copy"));
    EXPECT_EQ(records::LoadFileSet(s()), records::LoadResult::Loaded);
    EXPECT_EQ(Pages(Data("LIST.inf")), (PageList{{Trim(annKey), "ann"}, {Trim(cyKey), "cy"}}));
    // The index counts pages and not records: three records, two pages. Slot 3 must be blank
    // again, as the file held five pages before the rebuild.
    EXPECT_EQ(m().infoCount, 2);
    EXPECT_EQ(Trim(m().infoIndex[1].Text()), Trim(annKey));
    EXPECT_EQ(Trim(m().infoIndex[2].Text()), Trim(cyKey));
    EXPECT_EQ(m().infoIndex[3], records::InfoKey{});
    EXPECT_FALSE(HasData("LIST.bak"));
    // What went is kept beside the set, in the layout of the information file.
    EXPECT_EQ(
        Pages(Data("LIST.orp")),
        (PageList{{"NOBODY*here", "orphan"}, {"GHOST", "orphan"}, {Trim(annKey), "second copy"}}));
    EXPECT_TRUE(told().empty());
    // One rebuild gives one busy notice, and dropping pages is not told as a failure.
    EXPECT_EQ(busy(), std::vector<records::Busy>{records::Busy::Optimizing});
}

// A set whose files were not read whole and cleanly is never rebuilt: its records or codes
// may be missing, and the pages of those records would look like orphans.
TEST_F(CompactionTest, NoRebuildOfASetNotReadWholeAndCleanly)
{
    std::vector<records::ContactRecord> rs;
    std::string inf;
    // Nineteen records with a page each, and one orphan at the end, so that a rebuild would have
    // something to drop in each case below.
    for (int k = 1; k <= 19; ++k) {
        rs.push_back(Rec("PERSON " + std::to_string(k), "", "info"));
        inf += Page(records::InfoKeyOfRecord(rs.back(), NameOrder::First),
                    "page " + std::to_string(k));
    }
    inf += Page("GHOST", "orphan");
    const std::string cif = Cif(rs);
    const std::string mgr = Field("Clients C") + Field("Friends F");
    struct Case {
        const char* what;
        std::string cif;
        std::string mgr;
        std::string inf;
        std::vector<Fault> faults;
    };
    // A record takes 296 bytes, so the first cut at 692 leaves two whole records and 100 bytes of
    // a third; the pages of the 17 lost records would look like orphans. A code takes 37 bytes, so
    // the cut at 57 leaves one code and a piece.
    const Case cases[] = {
        {"a record file cut short by damage", cif.substr(0, 296 * 2 + 100), mgr, inf, {}},
        {"a code file cut short", cif, mgr.substr(0, 37 + 20), inf, {}},
        {"a code file that cannot be read", cif, mgr, inf, {{Call::Read, EIO, true, "LIST.mgr"}}},
        {"an information file cut short", cif, mgr, inf + "half a page", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Catalogue("first");
        PutData("LIST.cif", c.cif);
        PutData("LIST.mgr", c.mgr);
        PutData("LIST.inf", c.inf);
        io->faults = c.faults;
        // What the load returns is not the point here; the checks are on the files it leaves.
        static_cast<void>(records::LoadFileSet(s()));
        io->faults.clear();
        // The file must match byte for byte, with the orphan and any broken piece at its end, and
        // no busy notice may announce a rebuild that does not happen.
        EXPECT_EQ(Data("LIST.inf"), c.inf);
        EXPECT_FALSE(HasData("LIST.orp"));
        EXPECT_TRUE(busy().empty());
    }
}

// The catalogue entry may name the wrong order for how the names are stored: a page whose key
// matches a record in either order is its record's, and stays.
TEST_F(CompactionTest, APageOfARecordStaysWhicheverOrderTheCatalogueNames)
{
    const auto john = Rec("JOHN SMITH", "Acme Corp", "info");
    const auto mary = Rec("SMITH, MARY", "", "info");
    // John is stored first name first and Mary last name first, so whichever order the entry
    // names, it is wrong for one of them. Matching pages in that order alone would drop a page
    // that has a record.
    for (const char* order : {"first", "last"}) {
        SCOPED_TRACE(order);
        Reset();
        Catalogue(order);
        PutData("LIST.cif", Cif({john, mary}));
        // Each key is computed in the order its own name is stored in, independent of the order
        // under test.
        const std::string johnKey = records::InfoKeyOfRecord(john, NameOrder::First);
        const std::string maryKey = records::InfoKeyOfRecord(mary, NameOrder::Last);
        PutData("LIST.inf",
                Page(johnKey, "john") + Page("GHOST", "orphan") + Page(maryKey, "mary"));
        EXPECT_EQ(records::LoadFileSet(s()), records::LoadResult::Loaded);
        EXPECT_EQ(Pages(Data("LIST.inf")),
                  (PageList{{Trim(johnKey), "john"}, {Trim(maryKey), "mary"}}));
        EXPECT_EQ(Pages(Data("LIST.orp")), (PageList{{"GHOST", "orphan"}}));
        EXPECT_EQ(m().infoCount, 2);
        EXPECT_TRUE(told().empty());
    }
}

// The pages dropped stay in the file beside the set until the next rebuild that drops pages
// writes its own there; a load with nothing to drop writes nothing at all.
TEST_F(CompactionTest, DroppedPagesStayBesideTheSetUntilTheNextRebuild)
{
    const auto ann = Rec("ANN LEE", "", "info");
    const std::string annPage = Page(records::InfoKeyOfRecord(ann, NameOrder::First), "ann");
    Catalogue("first");
    PutData("LIST.cif", Cif({ann}));
    PutData("LIST.inf", annPage + Page("OLD", "first orphan"));
    static_cast<void>(records::LoadFileSet(s()));
    // The kept page comes out with the same bytes it had before.
    EXPECT_EQ(Data("LIST.inf"), annPage);
    EXPECT_EQ(Pages(Data("LIST.orp")), (PageList{{"OLD", "first orphan"}}));

    // One page per record: nothing to do, and the orphans are still there.
    static_cast<void>(records::LoadFileSet(s()));
    EXPECT_EQ(Pages(Data("LIST.orp")), (PageList{{"OLD", "first orphan"}}));
    // The count is still the one from the first load: a load with nothing to drop gives no busy
    // notice.
    EXPECT_EQ(busy().size(), 1u);

    PutData("LIST.inf", annPage + Page("NEW", "second orphan") + annPage);
    static_cast<void>(records::LoadFileSet(s()));
    EXPECT_EQ(Data("LIST.inf"), annPage);
    // The new file replaces the old one instead of adding to it: OLD is gone. The second copy of
    // Ann's page counts as dropped and is kept here as well.
    EXPECT_EQ(Pages(Data("LIST.orp")), (PageList{{"NEW", "second orphan"}, {"ANN LEE", "ann"}}));
    EXPECT_EQ(busy().size(), 2u);
    // No .bak or temporary file is left behind by the rebuilds.
    EXPECT_EQ(Listing(), "LIST.cif\nLIST.inf\nLIST.lck\nLIST.orp\n");
    EXPECT_TRUE(told().empty());
}

TEST_F(CompactionTest, NoCompactionWithoutTheFilesNameOrderOrItsRecords)
{
    struct Case {
        const char* what;
        std::string order;
        std::string cif;
    };
    const auto ann = Rec("LEE, ANN", "", "info");
    // Without an entry the order of the names is not known, and without records every page would
    // look like an orphan. In both cases a rebuild could drop pages that are still wanted.
    const Case cases[] = {
        {"no catalogue entry", "", Cif({ann})},
        {"no records", "last", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Catalogue(c.order);
        // The order in force differs from how "LEE, ANN" is stored, so it must not be taken for
        // the order of a file that has no entry.
        m().nameOrder = NameOrder::First;
        PutData("LIST.cif", c.cif);
        const std::string inf = Page("ANN LEE", "ann") + Page("GHOST", "orphan");
        PutData("LIST.inf", inf);
        static_cast<void>(records::LoadFileSet(s()));
        EXPECT_EQ(Data("LIST.inf"), inf);
        // The orphan stays in the index too, since nothing was dropped.
        EXPECT_EQ(m().infoCount, 2);
        EXPECT_TRUE(busy().empty());
    }
}

// Runs 3 * 2 * 5 * 3 * 2 = 180 combinations of catalogue order, order in force, state of the
// record file, state of the .bak and shared key. Each is loaded twice, so the second load must
// neither lose a page nor rebuild again what the first one finished.
TEST_F(CompactionTest, EveryPageOfARecordSurvivesTwoLoads)
{
    enum class CifState { Good, Missing, Locked, Empty, OtherCase };
    // Stale is an older .bak beside a full information file. Interrupted is the reverse: the .bak
    // holds the full set of pages and the information file just a part.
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
                        // For a file without an entry and First in force, the names are stored
                        // last name first, as in "SMITH, JOHN"; with Last in force they are stored
                        // first name first.
                        const NameOrder stored = last ? NameOrder::Last : NameOrder::First;
                        // SMITH is a single word and reads the same in either order. The fourth
                        // record has no page in the usual file, so its page can come from one side
                        // of the .bak cases alone.
                        std::vector<records::ContactRecord> rs = {
                            Rec(last ? "SMITH, JOHN" : "JOHN SMITH", "Acme Corp", "info"),
                            Rec(last ? "JONES, MARY ANN" : "MARY ANN JONES", "", "info"),
                            Rec("SMITH", "Zeta Ltd", "info"),
                            Rec(last ? "KIM, PAT" : "PAT KIM", "Globex Inc", "info"),
                        };
                        // A fifth record with the name and company of the first gets the same key.
                        // The expected pages do not change, as a shared page is written once.
                        if (shared) {
                            rs.push_back(
                                Rec(rs[0].PrimaryNameText().Text(), "Acme Corp", "info", "2"));
                        }
                        // Slot 0 is unused so that k[1] to k[4] go with the texts p1 to p4. A
                        // fifth record needs no key of its own.
                        std::string k[5];
                        for (int i = 0; i < 4; ++i) {
                            k[i + 1] = records::InfoKeyOfRecord(rs[std::size_t(i)], stored);
                        }
                        // Six pages, of which p1, p2 and p3 stay; the two orphans and the second
                        // copy of p1 go.
                        const std::string current = Page(k[1], "p1") + Page("NOBODY*x", "o1") +
                                                    Page(k[2], "p2") + Page("GHOST", "o2") +
                                                    Page(k[3], "p3") + Page(k[1], "p1 copy");
                        std::string inf, bakFile;
                        PageList expected;
                        // Expected keys are cut to 37 characters and trimmed before they are
                        // compared with what Pages returns.
                        const auto key = [&](int i) { return Trim(k[i].substr(0, 37)); };
                        switch (bak) {
                        case BakState::None:
                            inf = current;
                            expected = {{key(1), "p1"}, {key(2), "p2"}, {key(3), "p3"}};
                            break;
                        // Where both files hold a page the information file wins, so "old p1" is
                        // not used. The fourth record's page is in the .bak alone and is taken
                        // from there, which makes four.
                        case BakState::Stale:
                            inf = current;
                            bakFile = Page(k[1], "old p1") + Page(k[4], "old p4") +
                                      Page("NOBODY*x", "o1");
                            expected = {
                                {key(1), "p1"}, {key(2), "p2"}, {key(3), "p3"}, {key(4), "old p4"}};
                            break;
                        // The information file gives p1 and "new p4"; p2 and p3 are fetched from
                        // the .bak. Taking either file alone would lose two pages.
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
                            // The lock is taken before the first load, as another copy of the
                            // program would hold it, and released before the second.
                            ASSERT_EQ(other.Take((dir().path() / "DATA/LIST.lck").string()),
                                      platform::LockOutcome::Held);
                        }

                        static_cast<void>(records::LoadFileSet(s()));
                        other.Release();
                        static_cast<void>(records::LoadFileSet(s()));

                        // Locked counts as compacted because the second load, with the lock free
                        // again, does the rebuild.
                        const bool compacted = !fileOrder.empty() && cif != CifState::Missing &&
                                               cif != CifState::Empty;
                        if (compacted) {
                            // Compared without regard to order, since pages fetched from the .bak
                            // need not stand where the expected list has them. The .bak must be
                            // gone once its pages are taken over.
                            EXPECT_EQ(Sorted(Pages(Data("LIST.inf"))), Sorted(expected));
                            EXPECT_FALSE(HasData("LIST.bak"));
                            EXPECT_EQ(m().infoCount, int(expected.size()));
                        } else {
                            // Nothing is known to match the pages: they stay as they were.
                            EXPECT_EQ(Data("LIST.inf"), inf);
                            // A missing .bak compares as an empty string, which is also what
                            // bakFile holds when none was put there.
                            EXPECT_EQ(HasData("LIST.bak") ? Data("LIST.bak") : "", bakFile);
                        }
                        // With "list.CIF" on the disk the count is still 4 or 5, so the record
                        // file is found whatever the case of its name.
                        EXPECT_EQ(m().recordCount,
                                  cif == CifState::Missing || cif == CifState::Empty
                                      ? 0
                                      : int(rs.size()));
                        // The lock held by another copy is the only failure told, and the
                        // rebuild the only busy notice.
                        ASSERT_EQ(told().size(), cif == CifState::Locked ? 1u : 0u);
                        if (cif == CifState::Locked) {
                            EXPECT_EQ(told()[0].kind, Notice::Kind::FileError);
                            // The notice names the record file by its DOS path, not the lock file
                            // that was in the way.
                            EXPECT_EQ(told()[0].path, "C:\\DATA\\LIST.cif");
                        }
                        // One notice over both loads shows that the rebuild ran once and was not
                        // repeated.
                        EXPECT_EQ(busy().size(), compacted ? 1u : 0u);
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace recordstest
