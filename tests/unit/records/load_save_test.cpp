// Loading and saving the record and code files of a set, and what bad or missing files do.
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "records_fixture.h"

#include <fcntl.h>
#include <unistd.h>

namespace recordstest {
namespace {

using records::LoadResult;
using records::SaveResult;
using Kind = Notice::Kind;

// Slots count from 1, so slot 0 is not read. No records and one blank record both come out as an
// empty string, which is why tests that care about the difference check recordCount as well.
std::string Names(const records::RecordModel& m)
{
    std::string out;
    for (int s = 1; s <= m.recordCount; ++s) {
        out += (s > 1 ? "," : "") + Trim(m.records[std::size_t(s)].PrimaryNameText().Text());
    }
    return out;
}

// Works like Names, on the code table. Repeated codes stay visible in the result, and a lone blank
// code gives the same empty string as a count of zero.
std::string Codes(const records::RecordModel& m)
{
    std::string out;
    for (int s = 1; s <= m.codeCount; ++s) {
        out += (s > 1 ? "," : "") + Trim(m.codes[std::size_t(s)].Text());
    }
    return out;
}

// The records are named R1 to Rn, with A1 to An as the second field, so a lost, doubled or moved
// record shows up by name. The vector counts from 0: Numbered(1)[0] is R1.
std::vector<records::ContactRecord> Numbered(int n)
{
    std::vector<records::ContactRecord> rs;
    for (int k = 1; k <= n; ++k) {
        rs.push_back(Rec("R" + std::to_string(k), "A" + std::to_string(k)));
    }
    return rs;
}

// Gives the text that Names returns for a table filled from Numbered(n): NameList(3) is
// "R1,R2,R3". The comma goes in with the following name, so none is left at the end.
std::string NameList(int n)
{
    std::string out;
    for (int k = 1; k <= n; ++k) {
        out += (k > 1 ? ",R" : "R") + std::to_string(k);
    }
    return out;
}

// The entries follow one another with no separator; a reader finds them by their fixed width
// alone. The tests below count on 37 bytes for an entry.
std::string CodeFile(const std::vector<std::string>& entries)
{
    std::string out;
    for (const auto& e : entries) {
        out += Field(e);
    }
    return out;
}

// A stored record takes 296 bytes, and the count loaded is the file size divided by that, rounded
// down.
TEST_F(RecordsTest, ARecordFileLoadsItsWholeRecordsOnly)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string names;
    };
    // The sizes sit at the edges: 300 bytes is one record and four bytes over, and the last case
    // ends one byte short of a 41st record, so it must load as 40 and not be refused as too long.
    const Case cases[] = {
        {"empty", "", ""},
        {"one record", Cif(Numbered(1)), "R1"},
        {"300 bytes: four left over", Cif(Numbered(1)) + "XXXX", "R1"},
        {"40 records and a piece", Cif(Numbered(40)) + std::string(295, 'z'), NameList(40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutData("LIST.cif", c.bytes);
        // Slot 39 lies beyond the records of the first three cases and inside the fourth. Either
        // way the load has to replace what was there, so no old record can come back when the
        // count grows.
        m().records[39] = Rec("left from before");
        EXPECT_EQ(records::LoadRecords(s(), "C:\\DATA\\LIST.cif"), LoadResult::Loaded);
        EXPECT_EQ(Names(m()), c.names);
        EXPECT_FALSE(m().records[39] == Rec("left from before"));
        // Bytes left over at the end are dropped without a message.
        EXPECT_TRUE(told().empty());
    }
}

TEST_F(RecordsTest, AMissingRecordFileIsCreatedAndShowsOneBlankRecord)
{
    // Two slots are filled because they test different things: slot 1 is the blank record shown,
    // while slot 2 lies past the new count of 1 and must be cleared all the same.
    m().records[1] = Rec("left from before");
    m().records[2] = Rec("left from before");
    m().recordCount = 2;
    EXPECT_EQ(records::LoadFileSet(s()), LoadResult::Missing);
    EXPECT_EQ(m().recordCount, 1);
    EXPECT_EQ(m().records[1], records::ContactRecord{});
    EXPECT_EQ(m().records[2], records::ContactRecord{});
    EXPECT_EQ(Data("LIST.cif"), "");
    // The load takes the set's lock, hence LIST.lck. No LIST.mgr appears: a missing record file is
    // created, a missing code file is not.
    EXPECT_EQ(Listing(), "LIST.cif\nLIST.lck\n");
    EXPECT_TRUE(told().empty());
    // Loaded by itself while this copy holds the set's lock, the same way.
    fs::remove(dir().path() / "DATA/LIST.cif");
    EXPECT_EQ(records::LoadRecords(s(), "C:\\DATA\\LIST.cif"), LoadResult::Missing);
    EXPECT_EQ(Data("LIST.cif"), "");
    // A record file that cannot be created is told, and the table still shows one blank
    // record to type into.
    fs::remove(dir().path() / "DATA/LIST.cif");
    // The fault matches a path other than that of LIST.cif itself, so the first look still finds
    // the file missing and it is the creation that fails. The message names LIST.cif even so, with
    // the direction Write.
    io->faults = {{Call::Open, EACCES, true, ".~tsy"}};
    EXPECT_EQ(records::LoadRecords(s(), "C:\\DATA\\LIST.cif"), LoadResult::Missing);
    io->faults.clear();
    EXPECT_EQ(m().recordCount, 1);
    EXPECT_FALSE(HasData("LIST.cif"));
    EXPECT_EQ(Texts(told()),
              Texts({FileError("C:\\DATA\\LIST.cif", St::AccessDenied, Direction::Write)}));
    // The record file of a set whose lock this copy does not hold is not made: the set is not
    // this copy's to write.
    told().clear();
    EXPECT_EQ(records::LoadRecords(s(), "C:\\DATA\\OTHER.cif"), LoadResult::Missing);
    EXPECT_EQ(m().recordCount, 1);
    EXPECT_FALSE(HasData("OTHER.cif"));
    EXPECT_TRUE(told().empty());
}

TEST_F(RecordsTest, ACodeFileLoadsAsStoredAndAMissingOneGivesOneBlankCode)
{
    // Slot 5 lies past the three codes about to be loaded, so it shows whether the load clears the
    // rest of the table.
    m().codes[5] = records::CodeEntry("old");
    // The seven bytes of "partial" are less than one entry and are dropped, again without a
    // message.
    PutData("LIST.mgr", CodeFile({"Clients C", "Friends F", "Clients C"}) + "partial");
    EXPECT_EQ(records::LoadCodes(s(), "C:\\DATA\\LIST.mgr"), LoadResult::Loaded);
    EXPECT_EQ(Codes(m()), "Clients C,Friends F,Clients C"); // repeats stay at 40 or fewer
    EXPECT_EQ(m().codes[5], records::CodeEntry{});

    fs::remove(dir().path() / "DATA/LIST.mgr");
    EXPECT_EQ(records::LoadCodes(s(), "C:\\DATA\\LIST.mgr"), LoadResult::Missing);
    EXPECT_EQ(m().codeCount, 1);
    EXPECT_EQ(m().codes[1], records::CodeEntry{});
    EXPECT_FALSE(HasData("LIST.mgr"));

    // The blank code stands for no codes: saving such a set writes a code file without it.
    PutData("LIST.cif", Cif(Numbered(2)));
    EXPECT_EQ(records::LoadFileSet(s()), LoadResult::Loaded);
    // Set by hand so that the check after the save can see it cleared.
    m().unsavedChanges = true;
    ASSERT_EQ(records::SaveFileSet(s()), SaveResult::Saved);
    EXPECT_EQ(Data("LIST.mgr"), "");
    EXPECT_EQ(Data("LIST.cif"), Cif(Numbered(2)));
    EXPECT_FALSE(m().unsavedChanges);
    EXPECT_TRUE(told().empty());
}

// Two entries count as repeats when their last word, the code word, is the same; the descriptions
// here all differ. Repeats go first, and the limit of 40 applies to what remains.
TEST_F(RecordsTest, MoreThan40CodesLoseTheirRepeatsBeforeAnyIsCut)
{
    struct Case {
        const char* what;
        int entries;
        int distinct;
        int loaded;
        bool told;
    };
    // With 45 entries and 40 codes, entries 40 to 44 repeat C0 to C4; once they are gone the rest
    // fits exactly and nothing is told. With 90 entries and 45 codes, 45 remain, five do not fit,
    // and the user is told.
    const Case cases[] = {
        {"60 entries, 30 codes", 60, 30, 30, false},
        {"45 entries, 40 codes", 45, 40, 40, false},
        {"90 entries, 45 codes", 90, 45, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told().clear();
        std::vector<std::string> entries;
        for (int k = 0; k < c.entries; ++k) {
            // The code words run in cycles: with 30 distinct codes, entry 30 is "Description 30
            // C0" and repeats the word of entry 0.
            const int code = k % c.distinct;
            entries.push_back("Description " + std::to_string(k) + " C" + std::to_string(code));
        }
        PutData("LIST.mgr", CodeFile(entries));
        EXPECT_EQ(records::LoadCodes(s(), "C:\\DATA\\LIST.mgr"), LoadResult::Loaded);
        ASSERT_EQ(m().codeCount, c.loaded);
        // Slot s must hold entry s - 1, since the first c.distinct entries have no repeats among
        // them. Inside this loop s is the slot number and hides the fixture's s().
        for (int s = 1; s <= c.loaded; ++s) {
            // The first entry of each code word is the one kept.
            EXPECT_EQ(Trim(m().codes[std::size_t(s)].Text()),
                      Trim(Field(entries[std::size_t(s - 1)])));
        }
        EXPECT_EQ(Texts(told()), c.told ? Texts({Told(Kind::CodesLeftOut, "C:\\DATA\\LIST.mgr")})
                                        : std::vector<std::string>{});
    }
}

// Codes the list cannot show (past the 40th code word) are kept aside and written back after
// those shown, so a save never loses one; repeats of a code word go, as on loading.
TEST_F(RecordsTest, CodesPastThe40thAreSavedBackUnchanged)
{
    struct Case {
        const char* what;
        int entries;
        int distinct;
        bool told;
    };
    const Case cases[] = {
        {"50 codes", 50, 50, true},
        {"60 entries, 30 codes", 60, 30, false},
        {"90 entries, 45 codes", 90, 45, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before ends with OTHER as its current set, and the messages are compared below
        // without being cleared first, so every case has to start afresh.
        Reset();
        std::vector<std::string> entries;
        std::string shown;
        std::string aside;
        std::vector<std::string> words;
        // Works out the expected file independently of the loader. For 90 entries and 45 codes,
        // entries 0 to 39 go to shown, 40 to 44 to aside, and 45 to 89 are repeats and go nowhere.
        for (int k = 0; k < c.entries; ++k) {
            const std::string word = "C" + std::to_string(k % c.distinct);
            entries.push_back("Description " + std::to_string(k) + " " + word);
            // The first entry of each code word counts; 40 are shown, the rest kept aside.
            if (std::find(words.begin(), words.end(), word) == words.end()) {
                // The word is added before the size is tested, so the 40th word still goes to
                // shown and the 41st is the first to go to aside.
                words.push_back(word);
                (words.size() <= 40u ? shown : aside) += Field(entries.back());
            }
        }
        PutData("LIST.cif", Cif(Numbered(2)));
        PutData("LIST.mgr", CodeFile(entries));
        EXPECT_EQ(records::LoadFileSet(s()), LoadResult::Loaded);
        EXPECT_EQ(m().codeCount, 40 < c.distinct ? 40 : c.distinct);
        EXPECT_EQ(Texts(told()), c.told ? Texts({Told(Kind::CodesLeftOut, "C:\\DATA\\LIST.mgr")})
                                        : std::vector<std::string>{});
        m().unsavedChanges = true;
        ASSERT_EQ(records::SaveFileSet(s()), SaveResult::Saved);
        // In the case of 60 entries and 30 codes nothing is kept aside, and the file shrinks to 30
        // entries.
        EXPECT_EQ(Data("LIST.mgr"), shown + aside);
        // Holds for the 50 codes alone: without repeats, loading and saving must give back the
        // same bytes, including the ten codes the list could not show.
        if (c.distinct == c.entries) {
            EXPECT_EQ(Data("LIST.mgr"), CodeFile(entries)) << "unchanged";
        }
        // The list's own changes are saved with them: the codes shown come first.
        m().codes[1].Assign("Changed X");
        // unsavedChanges is not set again before this second save, so the save must write the
        // table whatever the flag says.
        ASSERT_EQ(records::SaveFileSet(s()), SaveResult::Saved);
        // Dropping the first 37 bytes of shown removes the entry of slot 1, whose place the
        // changed code takes.
        EXPECT_EQ(Data("LIST.mgr"), Field("Changed X") + shown.substr(37) + aside);
        // A table of another set has none of them.
        m().currentFile = "OTHER";
        // OTHER has no files yet, so the result is of no interest. The load matters because it
        // must let go of the codes kept aside for LIST; otherwise the next save would write them
        // into OTHER.mgr.
        static_cast<void>(records::LoadFileSet(s()));
        m().unsavedChanges = true;
        ASSERT_EQ(records::SaveFileSet(s()), SaveResult::Saved);
        EXPECT_EQ(Data("OTHER.mgr"), "");
    }
}

TEST_F(RecordsTest, ABlankCodeEntryIsNoCode)
{
    struct Case {
        const char* what;
        std::string file;
        const char* shown; // the codes after loading
    };
    // One stored entry made of spaces alone; 37 bytes is the full width of an entry.
    const std::string blank(37, ' ');
    // In the third case four entries are stored and two are shown: blank ones are passed over at
    // the start and at the end, and the save then writes the two codes alone.
    const Case cases[] = {
        {"a file of nothing", "", ""},
        {"a file of one blank entry", blank, ""},
        {"blank entries among codes", blank + CodeFile({"Clients C", "Friends F"}) + blank,
         "Clients C,Friends F"},
        {"codes only", CodeFile({"Clients C", "Friends F"}), "Clients C,Friends F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutData("LIST.cif", Cif(Numbered(2)));
        PutData("LIST.mgr", c.file);
        EXPECT_EQ(records::LoadFileSet(s()), LoadResult::Loaded);
        EXPECT_EQ(Codes(m()), c.shown);
        // A list without codes shows the one blank entry, as a missing file does.
        EXPECT_EQ(m().codeCount, std::string(c.shown).empty() ? 1 : 2);
        m().unsavedChanges = true;
        ASSERT_EQ(records::SaveFileSet(s()), SaveResult::Saved);
        EXPECT_EQ(Data("LIST.mgr"), std::string(c.shown).empty()
                                        ? std::string()
                                        : CodeFile({"Clients C", "Friends F"}));
        EXPECT_TRUE(told().empty());
    }
    // A blank entry in the table, wherever it came from, is never written.
    m().codes[1].Assign("Clients C");
    m().codes[2] = records::CodeEntry{};
    m().codes[3].Assign("Friends F");
    m().codeCount = 3;
    // Calls SaveCodes directly with a gap in slot 2. The codes of slots 1 and 3 must end up next
    // to each other in the file.
    ASSERT_TRUE(records::SaveCodes(s(), "C:\\DATA\\LIST.mgr", records::SaveMode::Replace));
    EXPECT_EQ(Data("LIST.mgr"), CodeFile({"Clients C", "Friends F"}));
}

TEST_F(RecordsTest, AListOpensInTheLettersOrderWhenThatIsChosen)
{
    // Byte 90 hex is a capital E with an acute accent in the DOS code pages 437 and 850, so by
    // letters it belongs between adams and Zeller. The escape ends before the m, which is no hex
    // digit.
    const std::vector<records::ContactRecord> onDisk = {Rec("Zeller", "Z"), Rec("\x90mile", "E"),
                                                        Rec("adams", "a")};
    struct Case {
        platform::TextOrder order;
        const char* shown;
    };
    // Bytes means that the load leaves the stored order alone. It does not sort by byte value,
    // which would put adams (61 hex) before the name starting with 90 hex.
    const Case cases[] = {
        {platform::TextOrder::Bytes, "Zeller,\x90mile,adams"}, // as stored
        {platform::TextOrder::Letters, "adams,\x90mile,Zeller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        PutData("LIST.cif", Cif(onDisk));
        m().listOrder = c.order;
        EXPECT_EQ(records::LoadFileSet(s()), LoadResult::Loaded);
        EXPECT_EQ(Names(m()), c.shown);
        // Sorting on load changes the table's order but does not count as a change to be saved.
        EXPECT_FALSE(m().unsavedChanges);
        EXPECT_EQ(Data("LIST.cif"), Cif(onDisk)) << "the file is written only when saved";
    }
}

TEST_F(RecordsTest, AFileOfMoreThan40RecordsIsNeitherOpenedNorSavedOver)
{
    // One record more than the table holds. Loading the first 40 would be harmful, as the next
    // save would then drop the 41st from the file.
    const std::string big = Cif(Numbered(41));
    PutData("LIST.cif", big);
    PutData("LIST.mgr", CodeFile({"Clients C"}));
    EXPECT_EQ(records::LoadFileSet(s()), LoadResult::Failed);
    EXPECT_EQ(Texts(told()), Texts({Told(Kind::TooManyRecords, "C:\\DATA\\LIST.cif")}));
    EXPECT_EQ(m().recordCount, 0);
    // The code file could be read, yet its codes are not shown either: the set opens as a whole or
    // not at all.
    EXPECT_EQ(m().codeCount, 0);

    // The user types a record into the empty table; the save is refused, and stays due.
    m().records[1] = Rec("New");
    m().recordCount = 1;
    m().unsavedChanges = true;
    EXPECT_EQ(records::SaveFileSet(s()), SaveResult::Failed);
    // The first message is still the one from loading; the refused save adds just NotSaved.
    EXPECT_EQ(Texts(told()), Texts({Told(Kind::TooManyRecords, "C:\\DATA\\LIST.cif"),
                                    Told(Kind::NotSaved, "C:\\DATA\\LIST.cif")}));
    EXPECT_EQ(Data("LIST.cif"), big);
    EXPECT_EQ(Data("LIST.mgr"), CodeFile({"Clients C"}));
    EXPECT_TRUE(m().unsavedChanges);
}

TEST_F(RecordsTest, AFailedOpenOrReadNeverCreatesOrKeepsAnything)
{
    struct Case {
        const char* what;
        Fault fault;
        platform::FileStatus status;
    };
    // The first three faults hit the record file and the last the code file, because a failure in
    // either must block the whole set. The path part also serves to build the expected message.
    const Case cases[] = {
        {"permission denied", {Call::Open, EACCES, true, "LIST.cif"}, St::AccessDenied},
        {"a device error on open", {Call::Open, EIO, true, "LIST.cif"}, St::DeviceError},
        {"a read error", {Call::Read, EIO, true, "LIST.cif"}, St::DeviceError},
        {"the code file unreadable", {Call::Open, EACCES, true, "LIST.mgr"}, St::AccessDenied},
    };
    const std::string cif = Cif(Numbered(3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told().clear();
        PutData("LIST.cif", cif);
        PutData("LIST.mgr", CodeFile({"Clients C"}));
        // An earlier file's records are in the table.
        m().records[1] = Rec("Earlier");
        m().recordCount = 1;
        io->faults = {c.fault};
        static_cast<void>(records::LoadFileSet(s()));
        io->faults.clear();
        EXPECT_EQ(Texts(told()),
                  Texts({FileError("C:\\DATA\\" + c.fault.pathPart, c.status, Direction::Read)}));
        // The name list and slot 1 are checked separately: a count of 0 would empty the list even
        // if the old record were still in its slot.
        EXPECT_NE(Names(m()), "Earlier");
        EXPECT_FALSE(m().records[1] == Rec("Earlier"));
        // Nothing is saved over the set that could not be read.
        m().unsavedChanges = true;
        // The faults are already cleared, so writing would succeed. The refusal has to come from
        // remembering that the load failed.
        EXPECT_EQ(records::SaveFileSet(s()), SaveResult::Failed);
        EXPECT_EQ(told().back().kind, Kind::NotSaved);
        EXPECT_EQ(Data("LIST.cif"), cif);
        EXPECT_EQ(Data("LIST.mgr"), CodeFile({"Clients C"}));
        EXPECT_TRUE(m().unsavedChanges);
        // Once it can be read, it loads and saves again.
        EXPECT_EQ(records::LoadFileSet(s()), LoadResult::Loaded);
        EXPECT_EQ(Names(m()), "R1,R2,R3");
        EXPECT_EQ(records::SaveFileSet(s()), SaveResult::Saved);
    }
}

TEST_F(RecordsTest, AVanishedDataDirectoryIsToldOnceAndCreatesNothing)
{
    // A missing directory is not treated like a missing file: the load fails instead of creating a
    // blank set, and one message covers both files of the set.
    m().dataPath = "C:\\GONE";
    EXPECT_EQ(records::LoadFileSet(s()), LoadResult::Failed);
    EXPECT_EQ(Texts(told()),
              Texts({FileError("C:\\GONE\\LIST.cif", St::PathNotFound, Direction::Read)}));
    EXPECT_FALSE(fs::exists(dir().path() / "GONE"));
    m().unsavedChanges = true;
    EXPECT_EQ(records::SaveFileSet(s()), SaveResult::Failed);
    EXPECT_FALSE(fs::exists(dir().path() / "GONE"));
}

TEST_F(RecordsTest, NamesThatAreNoFileNamesBuildNoPath)
{
    // The names try a climb out of the directory, a path separator, nine characters where a DOS
    // name allows eight, and a wildcard.
    for (const char* name : {"..\\..\\X", "A/B", "NINECHARS", "*"}) {
        SCOPED_TRACE(name);
        told().clear();
        m().currentFile = name;
        EXPECT_EQ(records::LoadFileSet(s()), LoadResult::Failed);
        ASSERT_EQ(told().size(), 1u);
        EXPECT_EQ(told()[0].kind, Kind::FileError);
        m().unsavedChanges = true;
        EXPECT_EQ(records::SaveFileSet(s()), SaveResult::Failed);
        // Not even a lock file may appear, so the name has to be refused before the lock is taken.
        EXPECT_EQ(Listing(), "");
    }
    // Listing covers the data directory, so the directory above it is looked at too.
    std::vector<std::string> top;
    for (const auto& e : fs::directory_iterator(dir().path())) {
        top.push_back(e.path().filename().string());
    }
    EXPECT_EQ(top, std::vector<std::string>{"DATA"});
}

TEST_F(RecordsTest, BadBytesLoadWithinTheTables)
{
    std::string binary;
    // 988 bytes that run through every byte value, zero and the control characters included, and
    // that are not a whole number of records.
    for (int k = 0; k < 296 * 3 + 100; ++k) {
        binary += char(k % 256);
    }
    // Cut to exactly two records, so the record count is known. For the other tables just the
    // limit of 40 is checked.
    PutData("LIST.cif", binary.substr(0, 296 * 2));
    PutData("LIST.mgr", binary);
    PutData("LIST.inf", binary + binary);
    dir().Write("mlstfn.mlt", binary);
    records::LoadCatalogue(s());
    EXPECT_EQ(records::LoadFileSet(s()), LoadResult::Loaded);
    EXPECT_EQ(m().recordCount, 2);
    EXPECT_LE(m().codeCount, 40);
    EXPECT_LE(m().infoCount, 40);
    EXPECT_LE(m().fileCount, 40);

    // Huge, sparse files: the record file is refused without being read, the code file is
    // looked through only so far, and counts as cut short.
    for (const char* name : {"LIST.cif", "LIST.mgr"}) {
        const int fd = ::open((dir().path() / "DATA" / name).c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // The file grows to 4 GiB without taking that space on disk. The cast comes before the
        // shift because the result does not fit a 32-bit int; a size cut to 32 bits would be 0 and
        // look like an empty file.
        ASSERT_EQ(::ftruncate(fd, off_t(4) << 30), 0);
        ::close(fd);
    }
    told().clear();
    EXPECT_EQ(records::LoadFileSet(s()), LoadResult::Failed);
    EXPECT_EQ(m().recordCount, 0);
    // The order matters here: the message about the code file comes before the one about the
    // record file.
    EXPECT_EQ(Texts(told()), Texts({Told(Kind::CodesLeftOut, "C:\\DATA\\LIST.mgr"),
                                    Told(Kind::TooManyRecords, "C:\\DATA\\LIST.cif")}));
}

TEST_F(RecordsTest, SavingReplacesOrAppendsWholeRecords)
{
    for (int k = 1; k <= 2; ++k) {
        m().records[std::size_t(k)] = Rec("New" + std::to_string(k));
    }
    m().recordCount = 2;
    m().codes[1] = records::CodeEntry("Code X");
    m().codeCount = 1;

    PutData("LIST.cif", Cif(Numbered(3)));
    ASSERT_TRUE(records::SaveRecords(s(), "C:\\DATA\\LIST.cif", records::SaveMode::Replace));
    EXPECT_EQ(Data("LIST.cif"), Cif({Rec("New1"), Rec("New2")}));

    // An append after a partial record (an interrupted append) starts on the boundary.
    PutData("LIST.cif", Cif(Numbered(1)) + "half a record");
    // The file holds 296 bytes and 13 more. The append must overwrite those 13; written after
    // them, the new records would be read from the wrong place.
    ASSERT_TRUE(records::SaveRecords(s(), "C:\\DATA\\LIST.cif", records::SaveMode::Append));
    EXPECT_EQ(Data("LIST.cif"), Cif({Numbered(1)[0], Rec("New1"), Rec("New2")}));

    // Appending to a missing file: records refuse, codes create it.
    EXPECT_FALSE(records::SaveRecords(s(), "C:\\DATA\\NONE.cif", records::SaveMode::Append));
    EXPECT_EQ(Texts(told()),
              Texts({FileError("C:\\DATA\\NONE.cif", St::FileNotFound, Direction::Write)}));
    EXPECT_TRUE(records::SaveCodes(s(), "C:\\DATA\\NONE.mgr", records::SaveMode::Append));
    EXPECT_EQ(Data("NONE.mgr"), Field("Code X"));
    // Appending does not look for repeats, so the same code is now stored twice.
    EXPECT_TRUE(records::SaveCodes(s(), "C:\\DATA\\NONE.mgr", records::SaveMode::Append));
    EXPECT_EQ(Data("NONE.mgr"), Field("Code X") + Field("Code X"));

    // Nothing to write: replace leaves an empty file, append writes nothing.
    m().recordCount = 0;
    ASSERT_TRUE(records::SaveRecords(s(), "C:\\DATA\\LIST.cif", records::SaveMode::Append));
    // The three records are those left by the append above; with a count of 0 this append must not
    // touch them.
    EXPECT_EQ(Records(Data("LIST.cif")).size(), 3u);
    ASSERT_TRUE(records::SaveRecords(s(), "C:\\DATA\\LIST.cif", records::SaveMode::Replace));
    EXPECT_EQ(Data("LIST.cif"), "");
    // Each set written was locked first.
    EXPECT_EQ(Listing(), "LIST.cif\nLIST.lck\nNONE.lck\nNONE.mgr\n");
}

TEST_F(RecordsTest, ASetWithoutANameIsWrittenNowhereUntilOneIsGiven)
{
    // A name of spaces counts as no name. The result is NoName rather than Failed, and no message
    // is given.
    m().currentFile = "  ";
    m().records[1] = Rec("Found");
    m().recordCount = 1;
    m().unsavedChanges = true;
    // The caller must ask for a name: nothing is written, and the changes stay due.
    EXPECT_EQ(records::SaveFileSet(s()), SaveResult::NoName);
    EXPECT_EQ(Listing(), "");
    EXPECT_TRUE(m().unsavedChanges);
    EXPECT_TRUE(told().empty());
    m().currentFile = "FOUND";
    EXPECT_EQ(records::SaveFileSet(s()), SaveResult::Saved);
    EXPECT_EQ(Data("FOUND.cif"), Cif({Rec("Found")}));
    EXPECT_FALSE(m().unsavedChanges);
}

// The place in the file is found by content: first a record equal to the old image, then the last
// one whose name and attention match in any case, and failing both the record goes at the end.
TEST_F(RecordsTest, UpdateRecordOnDiskFindsTheRecordByWhatItWas)
{
    const auto a = Rec("ANN LEE", "Acme", "", "111");
    const auto aLower = Rec("ann lee", "ACME", "", "222");
    const auto b = Rec("BOB RAY", "Zeta");
    struct Case {
        const char* what;
        std::vector<records::ContactRecord> disk;
        records::ContactRecord before;
        records::ContactRecord after;
        std::vector<records::ContactRecord> expected;
    };
    const auto a2 = Rec("ANN LEE", "Acme", "", "999");
    const auto renamed = Rec("ANN WEST", "Acme", "", "111");
    // In the first case the old image has no third or fourth field, so it equals neither stored
    // record and the later match is taken. In the second it equals a exactly, so the first record
    // is replaced although aLower also matches by name.
    const Case cases[] = {
        {"name and attention match in any case: the later one",
         {a, b, aLower},
         Rec("Ann Lee", "acme"),
         a2,
         {a, b, a2}},
        {"the exact old image wins over a later match by name",
         {a, b, aLower},
         a,
         a2,
         {a2, b, aLower}},
        {"a changed name is written over the old record", {b, a}, a, renamed, {b, renamed}},
        {"no match: appended", {b}, a, a2, {b, a2}},
        {"an empty file: appended", {}, a, a2, {a2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutData("LIST.cif", Cif(c.disk));
        // Slot 3 is the place in the table and says nothing about the place in the file.
        m().records[3] = c.after;
        EXPECT_TRUE(records::UpdateRecordOnDisk(s(), 3, c.before));
        EXPECT_EQ(Data("LIST.cif"), Cif(c.expected));
        EXPECT_TRUE(told().empty());
    }
    // A search result has no CurrentFile: the source file is updated.
    m().currentFile = "";
    m().sourceFile = "LIST";
    PutData("LIST.cif", Cif({a}));
    // The search must go by the old image: "ANN WEST" is not on disk, and looking for the new name
    // would append a second record beside the old one.
    m().records[3] = renamed;
    EXPECT_TRUE(records::UpdateRecordOnDisk(s(), 3, a));
    EXPECT_EQ(Data("LIST.cif"), Cif({renamed}));

    // A read failure stops the update; a missing file is reported and not created.
    io->faults = {{Call::Read, EIO, true, "LIST.cif"}};
    m().records[3] = a2;
    EXPECT_FALSE(records::UpdateRecordOnDisk(s(), 3, renamed));
    io->faults.clear();
    EXPECT_EQ(Data("LIST.cif"), Cif({renamed}));
    fs::remove(dir().path() / "DATA/LIST.cif");
    EXPECT_FALSE(records::UpdateRecordOnDisk(s(), 3, renamed));
    EXPECT_EQ(Texts(told()),
              Texts({FileError("C:\\DATA\\LIST.cif", St::DeviceError, Direction::Read),
                     FileError("C:\\DATA\\LIST.cif", St::FileNotFound, Direction::Write)}));
    EXPECT_FALSE(HasData("LIST.cif"));
    // Slots outside the table and a table without a usable name write nothing.
    EXPECT_FALSE(records::UpdateRecordOnDisk(s(), 0, renamed));
    // Slots run from 1 to 40, so 0 and 41 are the nearest wrong numbers on either side.
    EXPECT_FALSE(records::UpdateRecordOnDisk(s(), 41, renamed));
    m().sourceFile = "";
    EXPECT_FALSE(records::UpdateRecordOnDisk(s(), 3, renamed));
    // Still the two messages from above: a bad slot or an empty name is refused without telling
    // the user.
    EXPECT_EQ(told().size(), 2u);
    EXPECT_EQ(Listing(), "LIST.lck\n"); // taken before the first write
}

} // namespace
} // namespace recordstest
