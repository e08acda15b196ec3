// The file catalogue "mlstfn.mlt", the names it may give and the entries kept in the table.
#include "records/catalogue.h"
#include "records/program_defaults.h"
#include "records_fixture.h"

namespace recordstest {
namespace {

using records::NameOrder;

// Joins the names in slots 1 to fileCount with commas, in table order; slot 0 is not used. A count
// of 0 gives an empty string.
std::string Names(const records::RecordModel& m)
{
    std::string out;
    for (int s = 1; s <= m.fileCount; ++s) {
        out += (s > 1 ? "," : "") + records::CatalogueName(m.catalogue[std::size_t(s)]);
    }
    return out;
}

// The entries as "name:order", in table order.
std::string Entries(const records::RecordModel& m)
{
    std::string out;
    for (int s = 1; s <= m.fileCount; ++s) {
        const auto& e = m.catalogue[std::size_t(s)];
        out += (s > 1 ? "," : "") + records::CatalogueName(e) + ":" + Trim(e.order.Text());
    }
    return out;
}

// Puts the entries into slots 1 onward and sets the count to match. Slots above the new count keep
// what they held, so a shorter list can leave old entries behind it.
void Fill(records::RecordModel& m, const std::vector<std::pair<std::string, std::string>>& es)
{
    m.fileCount = std::int16_t(es.size());
    for (std::size_t k = 0; k < es.size(); ++k) {
        m.catalogue[k + 1].name.Assign(es[k].first);
        m.catalogue[k + 1].order.Assign(es[k].second);
    }
}

TEST(Catalogue, UsableFileNamesAreOneToEightLettersAndDigits)
{
    struct Case {
        const char* name;
        bool usable;
    };
    // Blanks around a name do not count, so "  LIST  " passes. "LIST.CIF" is eight characters long
    // and fails for its dot, not its length, while "NINECHARS" is one letter too long. The last
    // name begins with a byte outside ASCII, which is not accepted as a letter.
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

TEST(Catalogue, EntriesAreFoundByNameInAnyCaseTheLastOneWinning)
{
    records::RecordModel m;
    // LIST is here twice: slot 2 with order last and slot 4 with order first. Case and the
    // trailing blank are ignored, so both match, and the higher slot decides the entry and the
    // order alike.
    Fill(m, {{"ALPHA", "last"}, {"list", "last"}, {"BETA", "first"}, {"List ", "first"}});
    struct Case {
        const char* name;
        int entry;
        NameOrder order;
    };
    // A name without an entry gives slot 0 and the order First. EntryOrder alone therefore cannot
    // tell a missing entry from one that says first; FindCatalogueEntry can.
    const Case cases[] = {
        {"LIST", 4, NameOrder::First}, {" list ", 4, NameOrder::First},
        {"alpha", 1, NameOrder::Last}, {"BETA", 3, NameOrder::First},
        {"NONE", 0, NameOrder::First}, {"", 0, NameOrder::First},
        {"ALPH", 0, NameOrder::First}, // no prefix match
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(records::FindCatalogueEntry(m, c.name), c.entry);
        EXPECT_EQ(records::EntryOrder(m, c.name), c.order);
    }
    // Entries beyond the count are not looked at.
    m.fileCount = 2;
    // Slots 3 and 4 still hold BETA and "List ", but with a count of 2 the search for LIST ends at
    // slot 2 and its order last, and BETA has no entry.
    EXPECT_EQ(records::FindCatalogueEntry(m, "LIST"), 2);
    EXPECT_EQ(records::EntryOrder(m, "LIST"), NameOrder::Last);
    EXPECT_EQ(records::FindCatalogueEntry(m, "BETA"), 0);
}

TEST(Catalogue, AddingSortsAndRemovingTakesEveryEntryOfTheName)
{
    records::RecordModel m;
    Fill(m, {{"DELTA", "first"}, {"BETA", "first"}, {"GAMMA", "last"}});
    // The table starts out of order (DELTA, BETA, GAMMA), so the expected list shows that an add
    // sorts the whole table by name, and that each order word moves with its name.
    records::AddCatalogueEntry(m, "ALPHA", NameOrder::Last);
    EXPECT_EQ(Entries(m), "ALPHA:last,BETA:first,DELTA:first,GAMMA:last");

    Fill(m, {{"list", "last"}, {"BETA", "first"}, {"List ", "first"}, {"LISTS", "first"}});
    // Slots 1 and 3 match and go, which makes the result 2. BETA and LISTS close up into slots 1
    // and 2, and the two slots freed at the end are blanked to eight spaces, so no old name stays
    // behind the count.
    EXPECT_EQ(records::RemoveCatalogueEntries(m, " LIST"), 2);
    EXPECT_EQ(Names(m), "BETA,LISTS");
    EXPECT_EQ(m.catalogue[3].name.Text(), std::string(8, ' '));
    EXPECT_EQ(m.catalogue[4].name.Text(), std::string(8, ' '));
    EXPECT_EQ(records::RemoveCatalogueEntries(m, "NONE"), 0);
    EXPECT_EQ(m.fileCount, 2);

    // A full catalogue takes no more.
    records::RecordModel full;
    for (int k = 1; k <= records::MaxRecords; ++k) {
        full.catalogue[std::size_t(k)].name.Assign("F" + std::to_string(k));
    }
    full.fileCount = records::MaxRecords;
    // The copy lets the check cover every slot. The names are not in text order (F10 would sort
    // before F2), so a refused add that still sorted the table would be noticed too.
    const auto before = full.catalogue;
    records::AddCatalogueEntry(full, "MORE", NameOrder::First);
    EXPECT_EQ(full.fileCount, records::MaxRecords);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), full.catalogue.begin(),
                           [](const auto& a, const auto& b) { return a.name == b.name; }));
}

TEST_F(RecordsTest, TheCatalogueLoadsItsWholeEntriesUpTo40)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string names;
        bool unread;
    };
    // Five entries more than the table holds. The expected names below are F1 to F40 in file
    // order: the load keeps the first 40 and does not sort them.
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
        // The cases share one fixture without a reset, so the notices of the case before have to
        // be cleared by hand.
        told().clear();
        // A case without bytes stands for a catalogue file that does not exist, which loads as an
        // empty table and can be saved.
        if (c.bytes.empty()) {
            fs::remove(dir().path() / "mlstfn.mlt");
        } else {
            dir().Write("mlstfn.mlt", c.bytes);
        }
        // An old name is planted in the last slot. A load of fewer than 40 entries must blank it,
        // or it would come back once the count grew.
        m().catalogue[40].name.Assign("OLD");
        records::LoadCatalogue(s());
        EXPECT_EQ(Names(m()), c.names);
        // Loading is silent even when it leaves entries out. The user hears of it when a save is
        // refused.
        EXPECT_TRUE(told().empty());
        if (m().fileCount < 40) {
            EXPECT_EQ(m().catalogue[40].name.Text(), std::string(8, ' '));
        }
        // A catalogue not read whole is never written over.
        EXPECT_EQ(records::SaveCatalogue(s()), !c.unread);
        // An entry takes 68 bytes. Two entries and "ZZ" make 138 bytes, and 138 / 68 * 68 is 136,
        // so a save drops the broken piece at the end. The file with 45 entries must keep every
        // byte.
        EXPECT_EQ(dir().Read("mlstfn.mlt"),
                  c.unread ? c.bytes : c.bytes.substr(0, c.bytes.size() / 68 * 68));
        EXPECT_EQ(Texts(told()), c.unread ? Texts({Told(Notice::Kind::CatalogueNotSaved)})
                                          : std::vector<std::string>{});
    }
}

TEST_F(RecordsTest, AnUnreadableCatalogueTellsNothingAndIsNotSavedOver)
{
    const std::string bytes = Catalogue({{"LIST", "first"}});
    dir().Write("mlstfn.mlt", bytes);
    io->faults = {{Call::Read, EIO, true, "mlstfn.mlt"}};
    records::LoadCatalogue(s());
    // The disk works again before the saves below, so their refusal comes from the failed load
    // being remembered and not from a new error.
    io->faults.clear();
    EXPECT_EQ(m().fileCount, 0);
    EXPECT_TRUE(told().empty());
    // The table now differs from the file, so a write that slipped through would show in the
    // bytes.
    m().fileCount = 1;
    m().catalogue[1].name.Assign("NEW");
    EXPECT_FALSE(records::SaveCatalogue(s()));
    EXPECT_FALSE(records::WriteCatalogue(s()));
    EXPECT_EQ(dir().Read("mlstfn.mlt"), bytes);
    // SaveCatalogue and WriteCatalogue each tell their own refusal, hence the same notice twice.
    EXPECT_EQ(Texts(told()), Texts({Told(Notice::Kind::CatalogueNotSaved),
                                    Told(Notice::Kind::CatalogueNotSaved)}));
}

TEST_F(RecordsTest, TheCatalogueIsSavedOnlyWhileAFileIsOpenUnlessWrittenOutright)
{
    m().catalogue[1].name.Assign("LIST");
    m().catalogue[1].order.Assign("last");
    m().fileCount = 1;
    m().currentFile = "";
    // Without a current file SaveCatalogue returns false, creates no file and tells nothing, so a
    // false result does not always come with a notice.
    EXPECT_FALSE(records::SaveCatalogue(s()));
    EXPECT_FALSE(dir().Exists("mlstfn.mlt"));
    m().currentFile = "LIST";
    EXPECT_TRUE(records::SaveCatalogue(s()));
    EXPECT_EQ(dir().Read("mlstfn.mlt"), Catalogue({{"LIST", "last"}}));

    m().currentFile = "";
    m().fileCount = 0;
    // WriteCatalogue does not ask for a current file. The count decides what is written: slot 1
    // still holds LIST, yet a count of 0 leaves an empty file.
    EXPECT_TRUE(records::WriteCatalogue(s()));
    EXPECT_EQ(dir().Read("mlstfn.mlt"), "");
    EXPECT_TRUE(told().empty());
}

TEST_F(RecordsTest, AFailedCatalogueWriteIsTold)
{
    dir().Write("mlstfn.mlt", Catalogue({{"LIST", "first"}}));
    Fill(m(), {{"LIST", "first"}, {"NEW", "last"}});
    io->faults = {{Call::Write, ENOSPC, true, ""}};
    EXPECT_FALSE(records::SaveCatalogue(s()));
    // The file still holds its one old entry after the failed write, so the new list must not go
    // over the old bytes before it is known to be complete. The full disk is told as St::Short.
    EXPECT_EQ(dir().Read("mlstfn.mlt"), Catalogue({{"LIST", "first"}}));
    EXPECT_EQ(Texts(told()), Texts({FileError("mlstfn.mlt", St::Short, Direction::Write)}));
}

// Two copies of the program on one working directory, each with its own tables: every change
// reads the file again under the catalogue's lock, so no copy writes back a list without the
// entries the other one made.
TEST_F(RecordsTest, TwoCopiesKeepEachOthersEntries)
{
    dir().Write("mlstfn.mlt", Catalogue({{"ANN", "first"}}));
    records::RecordModel other;
    testsupport::RecordingNotices otherTold;
    // The second copy shares the files and the clock with the first but has its own table and
    // notices, so entries can pass between the two through the file alone.
    const records::Storage second{other, *rig->files, otherTold, rig->clock};
    records::LoadCatalogue(s());
    records::LoadCatalogue(second);

    EXPECT_EQ(records::AddCatalogueFile(s(), "NEWA", NameOrder::Last),
              records::CatalogueChange::Saved);
    // The second copy's table still lacks NEWA at this point. NEWA appears in the result because
    // the add reads the file again before it changes and writes it.
    EXPECT_EQ(records::AddCatalogueFile(second, "NEWB", NameOrder::First),
              records::CatalogueChange::Saved);
    EXPECT_EQ(Entries(other), "ANN:first,NEWA:last,NEWB:first");
    EXPECT_EQ(records::SetCatalogueOrder(s(), "ann", NameOrder::Last),
              records::CatalogueChange::Saved);
    EXPECT_EQ(records::RemoveCatalogueFile(second, "NEWA"), records::CatalogueChange::Saved);
    EXPECT_EQ(dir().Read("mlstfn.mlt"), Catalogue({{"ANN", "last"}, {"NEWB", "first"}}));
    EXPECT_EQ(Entries(other), "ANN:last,NEWB:first");
    // The first copy last read the file when it set ANN's order, before NEWA was removed. Its
    // table is brought up to date at its next change, not when the other copy writes.
    EXPECT_EQ(Entries(m()), "ANN:last,NEWA:last,NEWB:first") << "as the file was at its change";

    // What the file holds already is not added or written again; a name without an entry has
    // no order to set.
    EXPECT_EQ(records::AddCatalogueFile(s(), " newb ", NameOrder::Last),
              records::CatalogueChange::Saved);
    EXPECT_EQ(records::SetCatalogueOrder(s(), "NONE", NameOrder::Last),
              records::CatalogueChange::Saved);
    EXPECT_EQ(records::RemoveCatalogueFile(s(), "NONE"), records::CatalogueChange::Saved);
    EXPECT_EQ(dir().Read("mlstfn.mlt"), Catalogue({{"ANN", "last"}, {"NEWB", "first"}}));
    EXPECT_EQ(Entries(m()), "ANN:last,NEWB:first");
    EXPECT_TRUE(told().empty());
    EXPECT_TRUE(otherTold.told.empty());

    // No CurrentFile is needed, and a blank or damaged entry can be removed.
    dir().Write("mlstfn.mlt", Catalogue({{"", "first"}, {"A.B", "first"}, {"ANN", "last"}}));
    m().currentFile.clear();
    // An empty name matches the blank entry. Removal does not ask whether a name is usable, or
    // "A.B" with its dot could not be taken out.
    EXPECT_EQ(records::RemoveCatalogueFile(s(), ""), records::CatalogueChange::Saved);
    EXPECT_EQ(records::RemoveCatalogueFile(s(), "A.B"), records::CatalogueChange::Saved);
    EXPECT_EQ(dir().Read("mlstfn.mlt"), Catalogue({{"ANN", "last"}}));
}

TEST_F(RecordsTest, ACatalogueChangeThatCannotBeMadeSafelyIsNotWritten)
{
    std::vector<std::pair<std::string, std::string>> forty;
    for (int k = 1; k <= 40; ++k) {
        // The numbers run from 101 to 140, so the names are equally long and their text order is
        // their number order; sorting would not move them.
        forty.emplace_back("F" + std::to_string(100 + k), "first");
    }
    // Another copy filled the catalogue: nothing is added.
    dir().Write("mlstfn.mlt", Catalogue(forty));
    EXPECT_EQ(records::AddCatalogueFile(s(), "MORE", NameOrder::First),
              records::CatalogueChange::Full);
    // The table holds the 40 entries from the file although the add was refused. Full is given as
    // the result alone, without a notice.
    EXPECT_EQ(m().fileCount, 40);
    EXPECT_EQ(records::FindCatalogueEntry(m(), "MORE"), 0);
    EXPECT_EQ(dir().Read("mlstfn.mlt"), Catalogue(forty));
    EXPECT_TRUE(told().empty());

    // More than 40 entries, or a file that cannot be read again: not written over; the table
    // holds the change for this run.
    forty.emplace_back("F141", "first");
    dir().Write("mlstfn.mlt", Catalogue(forty));
    Fill(m(), {{"ANN", "first"}});
    // F101 is in the file, but 41 entries do not fit the table, and writing the table back would
    // lose one. The change fails and the file keeps its bytes.
    EXPECT_EQ(records::RemoveCatalogueFile(s(), "F101"), records::CatalogueChange::Failed);
    EXPECT_EQ(dir().Read("mlstfn.mlt"), Catalogue(forty));
    const std::string bytes = Catalogue({{"ANN", "first"}});
    dir().Write("mlstfn.mlt", bytes);
    io->faults = {{Call::Read, EIO, true, "mlstfn.mlt"}};
    Fill(m(), {{"ANN", "first"}});
    EXPECT_EQ(records::SetCatalogueOrder(s(), "ANN", NameOrder::Last),
              records::CatalogueChange::Failed);
    io->faults.clear();
    EXPECT_EQ(Entries(m()), "ANN:last");
    EXPECT_EQ(dir().Read("mlstfn.mlt"), bytes);
    // The first notice belongs to the file with 41 entries, the second to the one that could not
    // be read.
    EXPECT_EQ(Texts(told()), Texts({Told(Notice::Kind::CatalogueNotSaved),
                                    FileError("mlstfn.mlt", St::DeviceError, Direction::Read)}));

    // A failed write is told.
    told().clear();
    io->faults = {{Call::Write, ENOSPC, true, ""}};
    EXPECT_EQ(records::AddCatalogueFile(s(), "NEW", NameOrder::First),
              records::CatalogueChange::Failed);
    io->faults.clear();
    // The add read the file first, so ANN is back to first from the last that was kept in the
    // table. NEW stays in the table even though its write failed.
    EXPECT_EQ(Entries(m()), "ANN:first,NEW:first");
    EXPECT_EQ(dir().Read("mlstfn.mlt"), bytes);
    EXPECT_EQ(Texts(told()), Texts({FileError("mlstfn.mlt", St::Short, Direction::Write)}));

    // Another copy keeps the lock: the change waits for it a moment, then is refused.
    told().clear();
    records::WorkingFileLock held;
    // This has to succeed, since without the lock held here the add below would go through. The
    // lock stays held to the end of the test.
    ASSERT_EQ(held.Take(*rig->files, rig->clock, records::CatalogueFileName), St::Ok);
    EXPECT_EQ(records::AddCatalogueFile(s(), "NEW", NameOrder::First),
              records::CatalogueChange::Failed);
    EXPECT_EQ(dir().Read("mlstfn.mlt"), bytes);
    EXPECT_EQ(Texts(told()), Texts({FileError("mlstfn.mlt", St::AccessDenied, Direction::Write)}));
}

// Entering the file screen shows what the file holds now; a file that cannot be read leaves
// the table as it was.
TEST_F(RecordsTest, RefreshingTakesTheFileOnlyWhenItReadsWhole)
{
    Fill(m(), {{"ANN", "first"}});
    dir().Write("mlstfn.mlt", Catalogue({{"ANN", "first"}, {"BOB", "last"}}));
    records::RefreshCatalogue(s());
    EXPECT_EQ(Entries(m()), "ANN:first,BOB:last");
    io->faults = {{Call::Read, EIO, true, "mlstfn.mlt"}};
    dir().Write("mlstfn.mlt", Catalogue({{"CAL", "first"}}));
    records::RefreshCatalogue(s());
    // The file now names CAL, but the failed read leaves ANN and BOB in place.
    EXPECT_EQ(Entries(m()), "ANN:first,BOB:last");
    // A refresh that fails does not mark the catalogue as unread and tells nothing.
    EXPECT_FALSE(m().catalogueUnread);
    EXPECT_TRUE(told().empty());
}

} // namespace
} // namespace recordstest
