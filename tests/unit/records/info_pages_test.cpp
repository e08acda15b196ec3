// Information pages: reading, saving, searching, copying and following a changed key; and
// the code and name-order helpers that go with loading a set.
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "records/search_result.h"
#include "records_fixture.h"

namespace recordstest {
namespace {

using records::NameOrder;

// Ann and Cy have an attention and so an asterisk in their keys; Bob's key is his name alone.
const auto Ann = Rec("ANN LEE", "Acme Corp", "info");
const auto Bob = Rec("BOB RAY", "", "info");
const auto Cy = Rec("CY DOE", "Zeta Ltd", "info");

// The default is the order that Open sets, so pages made without naming an order match the records
// of the table.
std::string KeyOf(const records::ContactRecord& r, NameOrder order = NameOrder::First)
{
    return records::InfoKeyOfRecord(r, order);
}

std::string PageOf(const records::ContactRecord& r, const std::string& text)
{
    return Page(KeyOf(r), text);
}

// Open brings the table, LIST.inf and the index into step; the tests then act on them through the
// other helpers and compare the file with Index, because a write of pages has to keep both alike.
class InfoPagesTest : public RecordsTest {
protected:
    // The table holds the records; the index is loaded from the .inf on disk.
    void Open(const std::vector<records::ContactRecord>& rs, const std::string& inf)
    {
        // All slots are written, not just those of the list, since several tests call Open again
        // with fewer records and an old one must not stay behind.
        for (int s = 1; s <= records::MaxRecords; ++s) {
            m().records[std::size_t(s)] =
                s <= int(rs.size()) ? rs[std::size_t(s - 1)] : records::ContactRecord{};
        }
        m().recordCount = std::int16_t(rs.size());
        m().nameOrder = NameOrder::First;
        PutData("LIST.inf", inf);
        // The false leaves the file as written even with more pages than records, which several
        // tests rely on. A failed ASSERT returns from Open only; the test that called it goes on.
        ASSERT_EQ(records::LoadInfoIndex(s(), "C:\\DATA\\LIST.inf", false),
                  records::LoadResult::Loaded);
    }
    // Edits the page of slot `slot` as the page editor does and saves it.
    void SavePage(int slot, const std::string& text)
    {
        m().infoPage.key.Assign(records::InfoKeyOf(m(), slot));
        // The buffer still holds the lines of the page handled before. Without this they would be
        // saved along with the new first line.
        records::ClearInfoLines(m());
        m().infoPage.lines[0].Assign(text);
        EXPECT_TRUE(records::SaveInfoRecord(s(), slot));
    }
    // Follows a key change as the record commands do.
    bool Follow(const std::string& oldKey, const std::string& newKey)
    {
        // Whether the table is a search result is asked anew on each call, because a test changes
        // the current and the source file between two calls.
        return records::FollowInfoKey(s(), oldKey, newKey, records::HoldsSearchResult(m()));
    }
    // Lists the keys in index order, trimmed and joined by commas, up to infoCount and no further;
    // entries behind it are leftovers.
    std::string Index()
    {
        std::string out;
        const auto& model = m();
        for (int s = 1; s <= model.infoCount; ++s) {
            out += (s > 1 ? "," : "") + Trim(model.infoIndex[std::size_t(s)].Text());
        }
        return out;
    }
};

using PageList = std::vector<std::pair<std::string, std::string>>;

TEST_F(InfoPagesTest, APageIsSavedOverItsKeyOrAddedAtTheEnd)
{
    Open({Ann, Bob}, PageOf(Ann, "ann v1"));
    // Slot 2 has no page yet, so its page is added; slot 1 has one, which is replaced in place.
    // The file therefore keeps the order Ann, Bob although Bob was saved first.
    SavePage(2, "bob v1");
    SavePage(1, "ann v2");
    EXPECT_EQ(Pages(Data("LIST.inf")),
              (PageList{{Trim(KeyOf(Ann)), "ann v2"}, {Trim(KeyOf(Bob)), "bob v1"}}));
    EXPECT_EQ(m().infoCount, 2);
    EXPECT_EQ(Index(), Trim(KeyOf(Ann)) + "," + Trim(KeyOf(Bob)));

    // A page that the index does not hold (the index holds a search result) is still found
    // in the file rather than added twice.
    m().infoCount = 0;
    SavePage(2, "bob v2");
    EXPECT_EQ(Pages(Data("LIST.inf")),
              (PageList{{Trim(KeyOf(Ann)), "ann v2"}, {Trim(KeyOf(Bob)), "bob v2"}}));

    // The file went away while its key is in the index: the typed page starts a new file.
    Open({Ann, Bob}, PageOf(Ann, "ann v1") + PageOf(Bob, "bob v1"));
    fs::remove(dir().path() / "DATA/LIST.inf");
    // The index still says that Bob has the second page. The save must not trust that place, or
    // the new file would begin with a gap of one page; the page goes to the start and the index
    // shrinks to this one key.
    SavePage(2, "bob v3");
    EXPECT_EQ(Pages(Data("LIST.inf")), (PageList{{Trim(KeyOf(Bob)), "bob v3"}}));
    EXPECT_EQ(Index(), Trim(KeyOf(Bob)));
    EXPECT_TRUE(told().empty());
}

TEST_F(InfoPagesTest, APageIsSavedOnlyForASlotOfTheTableAndAUsableName)
{
    Open({Ann, Bob}, PageOf(Ann, "ann"));
    const std::string before = Data("LIST.inf");
    m().infoPage.key.Assign(KeyOf(Bob));
    // 0 and 41 lie just outside the table, whose slots start at 1.
    EXPECT_FALSE(records::SaveInfoRecord(s(), 0));
    EXPECT_FALSE(records::SaveInfoRecord(s(), 41));
    // A list without a file keeps the page in memory and writes nothing.
    m().currentFile = "";
    // Both names must go: with an empty current file the save falls back to the source file, as
    // the last part of this test shows.
    m().sourceFile = "";
    m().infoPage.lines[0].Assign("bob");
    EXPECT_TRUE(records::SaveInfoRecord(s(), 2));
    ASSERT_EQ(m().unnamedPages.size(), 1u);
    // The page kept in memory is not entered in the index, which still describes the one page on
    // disk.
    EXPECT_EQ(m().infoCount, 1);
    // The buffer is blanked first, so the "bob" found afterwards can only have come from the page
    // kept in memory.
    m().infoPage.lines[0].Assign("");
    EXPECT_TRUE(records::ReadUnnamedPage(m(), 1));
    EXPECT_EQ(m().infoPage.lines[0].View().substr(0, 3), "bob");
    EXPECT_EQ(Data("LIST.inf"), before);
    EXPECT_EQ(Listing(), "LIST.inf\n");
    // A search result saves into its source file.
    m().sourceFile = "LIST";
    // The same call as before, but now there is a source file, so the page is added to LIST.inf
    // behind Ann's.
    EXPECT_TRUE(records::SaveInfoRecord(s(), 2));
    EXPECT_EQ(Pages(Data("LIST.inf")).size(), 2u);
    EXPECT_TRUE(told().empty());
}

TEST_F(InfoPagesTest, AnAppendAfterAPartialPageStartsOnTheBoundary)
{
    // The nine bytes behind the first page are less than a page. The new one must start at 997,
    // the end of the last whole page, and not at 1006, or each later page would be read out of
    // step.
    Open({Ann, Bob}, PageOf(Ann, "ann") + "cut short");
    SavePage(2, "bob");
    EXPECT_EQ(Data("LIST.inf"), PageOf(Ann, "ann") + PageOf(Bob, "bob"));
}

TEST_F(InfoPagesTest, ReadingAPageLeavesWhatTheFileDoesNotHold)
{
    // Page 2 is just 100 bytes long, enough for the key and the start of the first line. What lies
    // behind byte 100 is not in the file, so the sixth line of the buffer keeps its text.
    Open({Ann}, PageOf(Ann, "ann") + Page("half", "first line").substr(0, 100));
    m().infoPage.lines[5].Assign("kept");
    records::ReadInfoRecord(s(), 2, "C:\\DATA\\LIST.inf");
    EXPECT_EQ(Trim(m().infoPage.key.Text()), "half");
    EXPECT_EQ(Trim(m().infoPage.lines[0].Text()), "first line");
    EXPECT_EQ(Trim(m().infoPage.lines[5].Text()), "kept");
    // A missing file is no error: the buffer stays as it was and nothing is told, in contrast to
    // the failing read below.
    records::ReadInfoRecord(s(), 1, "C:\\DATA\\NONE.inf");
    EXPECT_EQ(Trim(m().infoPage.key.Text()), "half");
    EXPECT_TRUE(told().empty());
    // A failing read is told.
    io->faults = {{Call::Read, EIO, true, "LIST.inf"}};
    records::ReadInfoRecord(s(), 1, "C:\\DATA\\LIST.inf");
    EXPECT_EQ(Texts(told()),
              Texts({FileError("C:\\DATA\\LIST.inf", St::DeviceError, Direction::Read)}));
}

TEST_F(InfoPagesTest, SearchingThePagesLeavesTheKeysOfTheHits)
{
    struct Case {
        const char* text;
        std::string keys;
    };
    // The search ignores case, looks at both the key and the lines, and lists the hits in file
    // order. Without a hit the index ends up empty.
    const Case cases[] = {
        {"WIDGETS", Trim(KeyOf(Ann)) + "," + Trim(KeyOf(Cy))},
        {"bob ray", Trim(KeyOf(Bob))}, // the key counts too
        {"gadget", Trim(KeyOf(Cy))},
        {"nowhere", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Opened anew for each case, because a search replaces the index with its hits.
        Open({Ann, Bob, Cy}, PageOf(Ann, "sells widgets") + PageOf(Bob, "nothing") +
                                 PageOf(Cy, "Widgets and GADGETS"));
        // A source file without a current file is how the model looks while it shows a search
        // result.
        m().sourceFile = "LIST";
        m().currentFile = "";
        records::SearchInfoTexts(s(), c.text);
        EXPECT_EQ(Index(), c.keys);
    }
    // Without a file nothing changes.
    ASSERT_EQ(records::LoadInfoIndex(s(), "C:\\DATA\\LIST.inf", false),
              records::LoadResult::Loaded);
    // The index was loaded again above, as the last case had emptied it; the three entries must
    // survive a search that finds no file.
    m().sourceFile = "NONE";
    records::SearchInfoTexts(s(), "x");
    EXPECT_EQ(m().infoCount, 3);
}

TEST_F(InfoPagesTest, CopyingPagesKeepsOnePagePerKeyOfTheTable)
{
    const auto annAgain = Rec("ANN LEE", "Acme Corp", "info", "555"); // shares Ann's key
    // Of the four pages two are copied: Bob is not in the table, and of Ann's two pages the first
    // wins, so "stale" stays behind. Her two records share that one page.
    Open({Ann, annAgain, Cy},
         PageOf(Bob, "bob") + PageOf(Ann, "ann") + PageOf(Cy, "cy") + PageOf(Ann, "stale"));
    EXPECT_TRUE(records::CopyInfoRecords(s(), "LIST", "PART"));
    EXPECT_EQ(Pages(Data("PART.inf")),
              (PageList{{Trim(KeyOf(Ann)), "ann"}, {Trim(KeyOf(Cy)), "cy"}}));
    // The index lists the two copied pages and no longer the four of LIST.inf.
    EXPECT_EQ(Index(), Trim(KeyOf(Ann)) + "," + Trim(KeyOf(Cy)));

    // The same file under names that differ in case, or a missing source: nothing happens.
    const std::string before = Data("LIST.inf");
    // Names are compared without regard to case or trailing blanks. Missing this would make the
    // copy write over the file it reads from. There is nothing to do, and that counts as success.
    EXPECT_TRUE(records::CopyInfoRecords(s(), "LIST", "list"));
    EXPECT_TRUE(records::CopyInfoRecords(s(), "LIST ", "LIST"));
    EXPECT_TRUE(records::CopyInfoRecords(s(), "NONE", "OTHER"));
    EXPECT_EQ(Data("LIST.inf"), before);
    EXPECT_FALSE(HasData("OTHER.inf"));
    EXPECT_TRUE(told().empty());
}

TEST_F(InfoPagesTest, APageFollowsItsRecordToANewKey)
{
    const auto annMoved = Rec("ANN LEE", "Acme Industries", "info");
    struct Case {
        const char* what;
        std::vector<records::ContactRecord> table; // after the change
        std::string inf;
        PageList expected;
    };
    // The page moves only if no other record still uses the old key and the new key has no page
    // yet; otherwise one record would lose its page or another's would be hidden. A page that
    // moves keeps its place in the file and just its key changes.
    const Case cases[] = {
        {"the key follows",
         {annMoved, Bob},
         PageOf(Bob, "bob") + PageOf(Ann, "ann"),
         {{Trim(KeyOf(Bob)), "bob"}, {Trim(KeyOf(annMoved)), "ann"}}},
        {"another record still has the old key",
         {annMoved, Ann},
         PageOf(Ann, "ann"),
         {{Trim(KeyOf(Ann)), "ann"}}},
        {"the new key has a page of its own",
         {annMoved},
         PageOf(Ann, "ann") + PageOf(annMoved, "beta"),
         {{Trim(KeyOf(Ann)), "ann"}, {Trim(KeyOf(annMoved)), "beta"}}},
        {"the old key has no page", {annMoved}, PageOf(Bob, "bob"), {{Trim(KeyOf(Bob)), "bob"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.table, c.inf);
        // True in all four cases, also where nothing is moved: leaving a page where it is belongs
        // to the rule and is not a failure.
        EXPECT_TRUE(Follow(KeyOf(Ann), KeyOf(annMoved)));
        EXPECT_EQ(Pages(Data("LIST.inf")), c.expected);
        std::string index;
        for (const auto& [key, text] : c.expected) {
            index += (index.empty() ? "" : ",") + key;
        }
        // The index must list the same keys in the same order as the pages in the file.
        EXPECT_EQ(Index(), index);
    }
    // In a search result the other records are on disk: a record there with the old key
    // keeps the page where it is.
    Open({annMoved}, PageOf(Ann, "ann"));
    PutData("LIST.cif", Cif({Ann, annMoved}));
    // These two lines turn the table into a search result, so the search for other users of the
    // old key goes to LIST.cif.
    m().currentFile = "";
    m().sourceFile = "LIST";
    EXPECT_TRUE(Follow(KeyOf(Ann), KeyOf(annMoved)));
    EXPECT_EQ(Pages(Data("LIST.inf")), (PageList{{Trim(KeyOf(Ann)), "ann"}}));
    // The last record with the old key is gone from the disk, so the same call now moves the page.
    PutData("LIST.cif", Cif({annMoved}));
    EXPECT_TRUE(Follow(KeyOf(Ann), KeyOf(annMoved)));
    EXPECT_EQ(Pages(Data("LIST.inf")), (PageList{{Trim(KeyOf(annMoved)), "ann"}}));
    // The record file of a search result cannot be read: nothing is moved on a guess.
    PutData("LIST.inf", PageOf(Ann, "ann"));
    // The fault stays for each read of LIST.cif but spares LIST.inf, so the only thing unknown is
    // whether another record needs the old key.
    io->faults = {{Call::Read, EIO, true, "LIST.cif"}};
    static_cast<void>(Follow(KeyOf(Ann), KeyOf(annMoved)));
    io->faults.clear();
    EXPECT_EQ(Pages(Data("LIST.inf")), (PageList{{Trim(KeyOf(Ann)), "ann"}}));
    EXPECT_EQ(Texts(told()),
              Texts({FileError("C:\\DATA\\LIST.cif", St::DeviceError, Direction::Read)}));
}

// A page of twelve lines, each naming the page and its number, so any change shows.
std::string FullPage(const std::string& key, const std::string& text)
{
    // The bytes are those of the InfoRecord itself, so whole files can be compared at once and a
    // change in any line shows, not just one in the first.
    records::InfoRecord page;
    page.key.Assign(key);
    for (std::size_t k = 0; k < page.lines.size(); ++k) {
        page.lines[k].Assign(text + " line " + std::to_string(k + 1));
    }
    return std::string(reinterpret_cast<const char*>(&page), sizeof page);
}

// A switch of the name order saves the records and codes and, in the same commit, gives each
// changed key's page its new key, so each record finds its page in the new order.
TEST_F(InfoPagesTest, SavingTheSetInItsNewOrderRekeysThePagesInTheSameCommit)
{
    // A one-word name with an attention changes its key with the order; a two-word name
    // keeps it.
    const auto cherFirst = Rec("CHER", "Acme Corp", "info");
    const auto cherLast = Rec("CHER", "Acme Corp", "info"); // the same name stored last first
    const auto maryLast = Rec("SMITH, MARY", "", "info");
    // The two keys differ by the blank that last-name order puts before a one-word name: "CHER"
    // against " CHER", each with one "*corp" in the same place.
    const std::string oldKey = KeyOf(cherFirst, NameOrder::First);
    const std::string newKey = KeyOf(cherLast, NameOrder::Last);
    const std::string maryKey = KeyOf(maryLast, NameOrder::Last);
    // The cases below rest on these two facts: the first name has to change its key and the second
    // has to keep it, apart from outer blanks.
    ASSERT_FALSE(records::SameInfoKey(oldKey, newKey));
    ASSERT_TRUE(records::SameInfoKey(maryKey, KeyOf(Rec("MARY SMITH"), NameOrder::First)));
    // 500 bytes are less than a page of 997, so this makes a torn tail.
    const std::string partial(500, 'p');
    using Changes = std::vector<records::PageKeyChange>;
    struct Case {
        const char* what;
        std::string inf; // empty: no file
        Changes changes;
        std::string expected; // empty: no file
        std::string index;
    };
    // The changes apply together, each to the first page that had the old key beforehand. Done one
    // by one, AAA to BBB and BBB to AAA could turn the same page twice. An entry such as KEPT to
    // KEPT changes nothing but claims its page, so OLD cannot take that key. The torn tail shows
    // in the index as 37 letters, the length of a key.
    const Case cases[] = {
        {"the changed key's page takes the new key, the others stay",
         FullPage(oldKey, "cher") + FullPage(maryKey, "mary"),
         {{oldKey, newKey}},
         FullPage(newKey, "cher") + FullPage(maryKey, "mary"),
         Trim(newKey) + "," + Trim(maryKey)},
        {"a page that had the new key already moves behind, so the record finds its own",
         FullPage(newKey, "stale") + FullPage(oldKey, "cher") + FullPage(maryKey, "mary"),
         {{oldKey, newKey}},
         FullPage(newKey, "cher") + FullPage(maryKey, "mary") + FullPage(newKey, "stale"),
         Trim(newKey) + "," + Trim(maryKey) + "," + Trim(newKey)},
        {"only the first page of a key is the record's",
         FullPage(oldKey, "cher") + FullPage(oldKey, "second"),
         {{oldKey, newKey}},
         FullPage(newKey, "cher") + FullPage(oldKey, "second"),
         Trim(newKey) + "," + Trim(oldKey)},
        {"keys that change places swap their pages' keys",
         FullPage("AAA", "a") + FullPage("BBB", "b"),
         {{"AAA", "BBB"}, {"BBB", "AAA"}},
         FullPage("BBB", "a") + FullPage("AAA", "b"),
         "BBB,AAA"},
        {"keys that change places in the file's other order",
         FullPage("BBB", "b") + FullPage("AAA", "a"),
         {{"AAA", "BBB"}, {"BBB", "AAA"}},
         FullPage("AAA", "b") + FullPage("BBB", "a"),
         "AAA,BBB"},
        {"a record that keeps its key keeps its page when another's new key is the same",
         FullPage("OLD", "old") + FullPage("KEPT", "kept"),
         {{"KEPT", "KEPT"}, {"OLD", "KEPT"}},
         FullPage("OLD", "old") + FullPage("KEPT", "kept"),
         "OLD,KEPT"},
        {"a partial page at the end stays as it was",
         FullPage(oldKey, "cher") + partial,
         {{oldKey, newKey}},
         FullPage(newKey, "cher") + partial,
         Trim(newKey) + ",ppppppppppppppppppppppppppppppppppppp"},
        {"no page of a changed key: the file stays",
         FullPage(maryKey, "mary"),
         {{oldKey, newKey}},
         FullPage(maryKey, "mary"),
         Trim(maryKey)},
        {"no information file: none is made", "", {{oldKey, newKey}}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Open({cherLast, maryLast}, c.inf);
        if (c.inf.empty()) {
            // Open has just written an information file, if an empty one, so it is removed here,
            // and the index is loaded again to match a set without one.
            fs::remove(dir().path() / "DATA" / "LIST.inf");
            ASSERT_EQ(records::LoadInfoIndex(s(), "C:\\DATA\\LIST.inf", false),
                      records::LoadResult::Missing);
        }
        // Set after Open, which puts the order back to first-name order and loads the pages under
        // their old keys.
        m().nameOrder = NameOrder::Last;
        m().unsavedChanges = true;
        // The page buffer holds a page under the old key, as if it were open in the editor during
        // the switch.
        m().infoPage.key.Assign(oldKey);

        EXPECT_EQ(records::SaveFileSetWithPageKeys(s(), c.changes), records::SaveResult::Saved);

        EXPECT_EQ(Data("LIST.cif"), Cif({cherLast, maryLast}));
        EXPECT_TRUE(HasData("LIST.mgr"));
        // Asked apart from the content, since the empty text expected for a missing file would
        // also fit an empty one.
        EXPECT_EQ(HasData("LIST.inf"), !c.expected.empty());
        EXPECT_EQ(Data("LIST.inf"), c.expected);
        EXPECT_EQ(Index(), c.index) << "the index describes the file";
        EXPECT_FALSE(m().unsavedChanges);
        EXPECT_TRUE(told().empty());
        // The buffer may take the new key only if Cher's page really got it. This is read off the
        // expected file: where that page is not under the new key, the buffer must keep the old
        // one.
        const bool rekeyed = c.expected.find(FullPage(newKey, "cher")) != std::string::npos;
        EXPECT_EQ(Trim(m().infoPage.key.Text()), Trim(rekeyed ? newKey : oldKey))
            << "the page in the buffer follows its key";
    }
}

// A save that fails writes nothing: the records, the codes and the pages stay as they were
// on disk, and the index with them.
TEST_F(InfoPagesTest, ASaveWithNewPageKeysThatFailsChangesNoFile)
{
    const auto cher = Rec("CHER", "Acme Corp", "info");
    const std::string oldKey = KeyOf(cher, NameOrder::First);
    const std::string newKey = KeyOf(cher, NameOrder::Last);
    // One fault for each stage of the save: reading the old pages, writing the temporaries and
    // renaming them into place. Each persists, so trying again within the save does not help.
    const std::vector<Fault> faults[] = {
        {{Call::Read, EIO, true, "LIST.inf"}},
        {{Call::Write, ENOSPC, true, ".tmp"}},
        {{Call::Rename, EACCES, true, ""}},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(CallName(fault[0].call));
        Reset();
        PutData("LIST.cif", Cif({cher}));
        PutData("LIST.mgr", Field("Clients C"));
        // Bob is in the table but not in LIST.cif, so a record file written in spite of the
        // failure would show.
        Open({cher, Bob}, FullPage(oldKey, "cher"));
        m().nameOrder = NameOrder::Last;
        m().unsavedChanges = true;
        io->faults = fault;

        const std::vector<records::PageKeyChange> changes = {{oldKey, newKey}};
        EXPECT_EQ(records::SaveFileSetWithPageKeys(s(), changes), records::SaveResult::Failed);

        // Cleared before the files are compared, as one of the faults concerns reading LIST.inf.
        io->faults.clear();
        EXPECT_EQ(Data("LIST.cif"), Cif({cher}));
        EXPECT_EQ(Data("LIST.mgr"), Field("Clients C"));
        EXPECT_EQ(Data("LIST.inf"), FullPage(oldKey, "cher"));
        // The new key must not reach the index before the commit has succeeded, or the page would
        // no longer be found under the key it has on disk.
        EXPECT_EQ(Index(), Trim(oldKey));
        EXPECT_TRUE(m().unsavedChanges);
        EXPECT_FALSE(told().empty()) << "the failure is told";
    }
}

TEST(Codes, RepeatedCodeWordsAreRemovedKeepingTheFirst)
{
    struct Case {
        std::vector<std::string> entries;
        std::string kept;
    };
    // Entries are compared by their last word, so "Avocados A" repeats the code of "Apples A"
    // although the texts differ. Case counts: "Berries b" stays beside "Bananas B".
    const Case cases[] = {
        {{"A", "B", "A", "A"}, "A,B"},
        {{"Apples A", "Bananas B", "Avocados A", "Berries b"}, "Apples A,Bananas B,Berries b"},
        {{"x", "x", "x"}, "x"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        records::RecordModel m;
        for (std::size_t k = 0; k < c.entries.size(); ++k) {
            m.codes[k + 1].Assign(c.entries[k]);
        }
        m.codeCount = std::int16_t(c.entries.size());
        records::RemoveDuplicateCodes(m);
        std::string kept;
        for (int s = 1; s <= m.codeCount; ++s) {
            kept += (s > 1 ? "," : "") + Trim(m.codes[std::size_t(s)].Text());
        }
        EXPECT_EQ(kept, c.kept);
        // The entries that stay move up, and the slots behind the new count must be blank again:
        // of A, B, A, A two remain, and slots 3 and 4 may not keep their old A.
        for (int s = m.codeCount + 1; s <= records::MaxRecords; ++s) {
            EXPECT_EQ(m.codes[std::size_t(s)], records::CodeEntry{});
        }
    }
}

TEST(NameOrder, TheNameOrderComesFromTheLastEntryNamingTheFile)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        std::string file;
        NameOrder before;
        NameOrder order;
        int entry;
    };
    // Names match without regard to case or trailing blanks, and a later entry beats an earlier
    // one. The result is the entry's number from 1, or 0 for none, in which case the order is left
    // alone. A damaged order word counts as first-name order, and a blank file name matches no
    // entry, not even a blank one.
    const Case cases[] = {
        {"one entry",
         {{"ALPHA", "first"}, {"LIST", "last"}},
         "LIST",
         NameOrder::First,
         NameOrder::Last,
         2},
        {"any case, the last wins",
         {{"list", "last"}, {"BETA", "last"}, {"List ", "first"}},
         "LIST",
         NameOrder::Last,
         NameOrder::First,
         3},
        {"no entry: the order stays",
         {{"ALPHA", "first"}},
         "LIST",
         NameOrder::Last,
         NameOrder::Last,
         0},
        {"a damaged order",
         {{"LIST", "\x01garbage"}},
         "LIST",
         NameOrder::Last,
         NameOrder::First,
         1},
        {"no open file",
         {{"LIST", "last"}, {"", "last"}},
         " ",
         NameOrder::First,
         NameOrder::First,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        records::RecordModel m;
        m.fileCount = std::int16_t(c.entries.size());
        for (std::size_t k = 0; k < c.entries.size(); ++k) {
            m.catalogue[k + 1].name.Assign(c.entries[k].first);
            m.catalogue[k + 1].order.Assign(c.entries[k].second);
        }
        m.currentFile = c.file;
        // Where the lookup has to change the order, the model starts with the other one, so a
        // lookup that sets nothing is noticed.
        m.nameOrder = c.before;
        EXPECT_EQ(records::LookUpNameOrder(m), c.entry);
        EXPECT_EQ(m.nameOrder, c.order);
    }
}

TEST_F(InfoPagesTest, OnlyARebuildOfTheInformationFileTellsThatItTakesAMoment)
{
    // Pages the index can hold for the records: no rebuild.
    Open({Ann, Bob}, PageOf(Ann, "ann") + PageOf(Bob, "bob"));
    // Unlike in Open, the true allows a rebuild; two pages for two records give no cause for one.
    EXPECT_EQ(records::LoadInfoIndex(s(), "C:\\DATA\\LIST.inf", true), records::LoadResult::Loaded);
    EXPECT_TRUE(busy().empty());
    // More pages than records: rebuilt on load, and told before anything is written (here the
    // dropped pages' file, the first one written, is refused).
    PutData("LIST.inf", PageOf(Ann, "ann") + Page("GHOST", "o") + PageOf(Bob, "bob"));
    // The fault hits one rename and is then used up, so the rebuild asked for further down
    // succeeds.
    io->faults = {{Call::Rename, EACCES, false, ""}};
    // A rebuild that failed does not spoil the load: the index is still read from the unchanged
    // file.
    EXPECT_EQ(records::LoadInfoIndex(s(), "C:\\DATA\\LIST.inf", true), records::LoadResult::Loaded);
    EXPECT_EQ(busy(), std::vector<records::Busy>{records::Busy::Optimizing});
    EXPECT_EQ(Pages(Data("LIST.inf")).size(), 3u) << "a refused rebuild changes nothing";
    EXPECT_FALSE(HasData("LIST.orp"));
    EXPECT_EQ(Texts(told()),
              Texts({FileError("C:\\DATA\\LIST.orp", St::AccessDenied, Direction::Write)}));
    // Asked for outright.
    EXPECT_TRUE(records::CompactInfoFile(s()));
    // The count runs on from the refused rebuild, so this is one more notice. The page GHOST is
    // now gone from the file.
    EXPECT_EQ(busy().size(), 2u);
    EXPECT_EQ(Pages(Data("LIST.inf")).size(), 2u);
    // Without a usable name there is nothing to rebuild, and nothing is told.
    m().currentFile = "A/B";
    // The slash makes the name unusable. This is found before the user is told to wait, so the
    // count stays at 2.
    EXPECT_FALSE(records::CompactInfoFile(s()));
    EXPECT_EQ(busy().size(), 2u);
}

} // namespace
} // namespace recordstest
