// M on the file screen: the checks before a merge and the merge itself.
#include "file_screen_fixture.h"
#include "files/name_prompt.h"
#include "records/data_files.h"

namespace {

using filescreentest::CodeBytes;
using filescreentest::Desk;
using filescreentest::NumberedName;
using filescreentest::PageBytes;
using filescreentest::PagesOf;
using filescreentest::Set;

// In every test OSCAR is open and MIKE is catalogue entry 1, the one under the bar.

// Names "<stem> n" for n = count down to 1: the order on disk differs from the sorted one.
std::vector<std::string> Descending(const std::string& stem, int count)
{
    std::vector<std::string> out;
    for (int k = count; k >= 1; --k) {
        // NumberedName puts a zero before numbers below 10, so that text order is number order:
        // "Mike 02" sorts before "Mike 10", where "Mike 2" would come after it. A count of 3 gives
        // "Mike 03", "Mike 02", "Mike 01".
        out.push_back(NumberedName(stem, k));
    }
    return out;
}

// The first list is taken by value, so b is appended to a copy and the caller's list stays as it
// was. The result is not sorted; a test that compares it with the table has to sort it first.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Both sides of the limit are tried: 20 + 20 = 40 records merge, 21 + 20 = 41 are refused. It is
// the sum that counts, since neither file alone comes near 40.
TEST(Merge, RecordCountsUpToFortyMerge)
{
    struct Case {
        int open;
        int merged;
        bool done;
    };
    for (const Case c : {Case{20, 20, true}, Case{21, 20, false}}) {
        SCOPED_TRACE(std::to_string(c.open) + " + " + std::to_string(c.merged));
        Desk d;
        d.Lay({{"MIKE", Descending("Mike", c.merged)}, {"OSCAR", Descending("Oscar", c.open)}},
              "OSCAR");
        // Taken before start-up, so the comparison after a refusal would also catch a write made
        // while the file was loaded or the file list was shown.
        const std::string before = d.File("OSCAR.cif");
        d.Start();
        d.ShowFileScreen(1);
        d.Answer({"y"});
        // Each Answer serves one key wait, in the order queued: first the merge question, then, in
        // the refused case, the box that tells why. The StepsLeft check at the end fails if one of
        // these waits did not come.
        if (!c.done) {
            d.Answer({" "});
        }

        EXPECT_EQ(files::MergeHighlightedFile(d.p()), c.done);

        EXPECT_TRUE(d.Shown(" Merge MIKE into OSCAR ?"));
        if (c.done) {
            EXPECT_EQ(d.p().shell.screen, state::Screen::Edit);
            // The merged set is written whole, as the table shows it.
            std::vector<std::string> sorted =
                Joined(Descending("Oscar", c.open), Descending("Mike", c.merged));
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(d.NamesOnDisk("OSCAR.cif"), sorted);
            EXPECT_EQ(d.TableNames(), sorted);
            EXPECT_FALSE(d.m().unsavedChanges);
        } else {
            EXPECT_TRUE(d.Shown("The Merged File will Exceed the maximum Number of"));
            EXPECT_EQ(d.p().shell.screen, state::Screen::File);
            EXPECT_EQ(d.File("OSCAR.cif"), before);
            // Both screens use the same record table. After a refusal it still holds the file
            // list, so TableNames gives file names here, but people's names once a merge has led
            // to the edit screen.
            EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"MIKE", "OSCAR"}));
        }
        EXPECT_EQ(d.m().currentFile, "OSCAR");
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

// The same box is expected for both files: even with codemgr under the bar it speaks of OSCAR, the
// open file, and tells the user to choose another one. The refusal comes before the merge
// question, so the single scripted key closes the box.
TEST(Merge, NeverIntoItselfNorFromCodemgr)
{
    for (const char* highlighted : {"OSCAR", "codemgr"}) {
        SCOPED_TRACE(highlighted);
        Desk d;
        d.Lay({{"OSCAR", {"Oscar One"}}, {highlighted, {"Code Person"}}}, "OSCAR");
        const std::string before = d.File("OSCAR.cif");
        d.Start();
        // Lay writes the catalogue in the order of the sets, which puts codemgr on entry 2. In the
        // other case both entries are named OSCAR, so the bar can stay on the first.
        d.ShowFileScreen(std::string(highlighted) == "OSCAR" ? 1 : 2);
        d.Answer({" "});

        EXPECT_FALSE(files::MergeHighlightedFile(d.p()));

        ASSERT_EQ(d.shots.size(), 1u) << "no question is asked";
        EXPECT_TRUE(d.Shown(" OSCAR can not be merged into itself."));
        EXPECT_TRUE(d.Shown(" into OSCAR and press M."));
        EXPECT_EQ(d.File("OSCAR.cif"), before);
        EXPECT_EQ(d.p().shell.screen, state::Screen::File);
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

// The open file's order decides the form of each name that comes over, and the merged file's entry
// tells how to read the stored one. From "first" to "last", "Mary Ann Jones" is split at its last
// word and becomes "Jones, Mary Ann"; with equal orders the name is left alone.
TEST(Merge, NamesComeOverInTheOpenFilesOrder)
{
    struct Case {
        const char* openOrder;
        const char* mergedOrder; // of the merged file's entry
        const char* stored;      // its name as stored
        const char* shown;       // the name in the open file
    };
    const Case cases[] = {
        {"last", "first", "Mary Ann Jones", "Jones, Mary Ann"},
        {"first", "last", "Jones, Mary Ann", "Mary Ann Jones"},
        {"last", "last", "Jones, Mary Ann", "Jones, Mary Ann"},
        {"first", "first", "Mary Ann Jones", "Mary Ann Jones"},
        {"last", "", "Mary Ann Jones", "Jones, Mary Ann"}, // an entry without order: "first"
        {"first", "last", "X", "X"},                       // a name the split would lose
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.openOrder) + " <- " + c.mergedOrder + ": " + c.stored);
        Desk d;
        d.Lay({{"MIKE", {c.stored}, c.mergedOrder}, {"OSCAR", {"Aaron"}, c.openOrder}}, "OSCAR");
        d.Start();
        d.ShowFileScreen(1);
        d.Answer({"y"});

        ASSERT_TRUE(files::MergeHighlightedFile(d.p()));

        // "Aaron" sorts before each of the expected names in either form, so the place of the
        // merged name is known. Being a single word, it also reads the same in both orders.
        EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"Aaron", c.shown}));
        EXPECT_STREQ(records::OrderWord(d.m().nameOrder), c.openOrder);
    }
}

TEST(Merge, CodesAreMadeUniqueAndTheirNumberIsTested)
{
    // A code entry is known by its last word. C1 to C30 are open; the merged list takes C21 to
    // C30, which are there already, and N1, which is new. That makes 30 + 11 - 10 = 31, within the
    // limit of 40, although the plain sum of 41 is not.
    std::vector<std::string> thirty;
    std::vector<std::string> eleven;
    for (int k = 1; k <= 30; ++k) {
        thirty.push_back("Code C" + std::to_string(k));
    }
    for (int k = 21; k <= 31; ++k) {
        eleven.push_back("Again C" + std::to_string(k));
    }
    std::vector<std::string> fifteen(eleven.begin(), eleven.begin() + 10); // C21..C30
    fifteen.push_back("New N1");
    struct Case {
        const char* what;
        std::vector<std::string> open;
        std::vector<std::string> merged;
        bool done;
        int codes;
    };
    const Case cases[] = {
        {"shared words counted once",
         {"Alpha A1", "Beta B1"},
         {"Beta again B1", "Gamma G1"},
         true,
         3},
        {"30 and 11, ten shared: 31", thirty, fifteen, true, 31},
        {"30 and 11 others: 41",
         {thirty.begin(), thirty.begin() + 30},
         {"X X1", "X X2", "X X3", "X X4", "X X5", "X X6", "X X7", "X X8", "X X9", "X X10", "X X11"},
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.Lay({{"MIKE", {"Mike"}}, {"OSCAR", {"Oscar"}}}, "OSCAR");
        d.dir.Write("OSCAR.mgr", CodeBytes(c.open));
        d.dir.Write("MIKE.mgr", CodeBytes(c.merged));
        d.Start();
        d.ShowFileScreen(1);
        d.Answer({"y"});
        if (!c.done) {
            d.Answer({" "});
        }

        ASSERT_EQ(files::MergeHighlightedFile(d.p()), c.done);

        if (!c.done) {
            EXPECT_TRUE(d.Shown("Quick Sort Codes (40)."));
            EXPECT_EQ(d.File("OSCAR.mgr"), CodeBytes(c.open));
            continue;
        }
        EXPECT_EQ(d.m().codeCount, c.codes);
        // On disk as in the table: each word once, sorted.
        EXPECT_EQ(d.File("OSCAR.mgr").size(), std::size_t(37 * c.codes));
        // The table counts from 1, so the first pair compared is 1 and 2. Entry 0 is not part of
        // the list and must stay out of the comparison.
        for (int s = 2; s <= d.m().codeCount; ++s) {
            EXPECT_LE(d.m().codes[std::size_t(s - 1)].Text(), d.m().codes[std::size_t(s)].Text());
        }
        // Saving once more must not bring dropped duplicates back: three codes remain 3 * 37 = 111
        // bytes, where a fourth entry would make 148. OSCAR has a name, so no answer is scripted
        // for this save.
        ASSERT_EQ(files::SaveOpenFile(d.p()), files::SaveOutcome::Saved);
        EXPECT_EQ(d.File("OSCAR.mgr").size(), std::size_t(37 * c.codes));
    }
    // The first case in detail: the first of two entries with one word is kept.
    Desk d;
    d.Lay({{"MIKE", {"Mike"}}, {"OSCAR", {"Oscar"}}}, "OSCAR");
    // The open file's codes are laid down out of order to show that they are sorted as well. For
    // B1 the open file's "Beta B1" stays and MIKE's "Beta again B1" is dropped.
    d.dir.Write("OSCAR.mgr", CodeBytes({"Beta B1", "Alpha A1"}));
    d.dir.Write("MIKE.mgr", CodeBytes({"Beta again B1", "Gamma G1"}));
    d.Start();
    d.ShowFileScreen(1);
    d.Answer({"y"});
    files::MergeHighlightedFile(d.p());
    ASSERT_EQ(files::SaveOpenFile(d.p()), files::SaveOutcome::Saved);
    EXPECT_EQ(d.File("OSCAR.mgr"), CodeBytes({"Alpha A1", "Beta B1", "Gamma G1"}));
}

TEST(Merge, InformationPagesFollowTheirRecords)
{
    const auto person = testsupport::MakeRecord({"Ida Info", "", "", "", "", "", "", "info"});
    const std::string key = records::InfoKeyOfRecord(person, records::NameOrder::First);
    Desk d;
    d.Lay({{"MIKE", {}}, {"OSCAR", {"Oscar"}}}, "OSCAR");
    // Lay gives MIKE its catalogue entry, but builds records from a name alone. The .cif is
    // therefore written again with a record that carries the "info" mark, which ties it to its
    // page.
    d.dir.Write("MIKE.cif", testsupport::CifBytes({person}));
    d.dir.Write("MIKE.inf", PageBytes(key, "Ida's page"));
    // The open file's information file ends with part of a page.
    d.dir.Write("OSCAR.inf", PageBytes("Oscar", "Oscar's page") + std::string(100, 'j'));
    d.Start();
    d.ShowFileScreen(1);
    d.Answer({"y"});

    ASSERT_TRUE(files::MergeHighlightedFile(d.p()));

    const auto pages = PagesOf(d.File("OSCAR.inf"));
    // PagesOf steps through the file in whole pages from offset 0. Had the new page been put after
    // the 100 stray bytes, its key and first line would be read from the wrong place.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1],
              (std::pair<std::string, std::string>{filescreentest::Trim(key), "Ida's page"}))
        << "the page starts at the boundary of the whole pages";
    // The page must be known in memory as well as on disk. The index counts from 1 to infoCount,
    // and its keys are compared by SameInfoKey, not as trimmed text.
    bool indexed = false;
    for (int i = 1; i <= d.m().infoCount; ++i) {
        indexed = indexed || records::SameInfoKey(d.m().infoIndex[std::size_t(i)].View(), key);
    }
    EXPECT_TRUE(indexed);
}

TEST(Merge, ASourceThatCannotBeReadChangesNothing)
{
    struct Case {
        const char* what;
        const char* missing;    // a file of MIKE taken away
        const char* unreadable; // a file of MIKE whose reads fail
        // This is also the expected return value: true says that the edit screen is back, not that
        // anything was merged.
        bool reloaded;          // the open file was loaded again (the edit screen)
        const char* box;
    };
    const Case cases[] = {
        {"no .cif", "MIKE.cif", "", false, "Cannot find the File"},
        {".cif unreadable", "", "MIKE.cif", true, "File Error"},
        {".mgr unreadable", "", "MIKE.mgr", false, "File Error"},
        {".inf unreadable", "", "MIKE.inf", true, "File Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.Lay({{"MIKE", {"Mike"}}, {"OSCAR", {"Oscar"}}}, "OSCAR");
        d.dir.Write("MIKE.mgr", CodeBytes({"Code MC"}));
        d.dir.Write("MIKE.inf", PageBytes("Mike", "page"));
        // Only the file goes. The catalogue entry written by Lay stays, so MIKE can still be
        // highlighted and the merge finds out by itself that the .cif is gone.
        if (*c.missing != 0) {
            std::filesystem::remove(d.dir.path() / c.missing);
        }
        d.Start();
        if (*c.unreadable != 0) {
            d.FailReadsOf(c.unreadable);
        }
        const std::string before = d.File("OSCAR.cif");
        d.ShowFileScreen(1);
        d.Answer({"y"});
        d.Answer({" "});

        EXPECT_EQ(files::MergeHighlightedFile(d.p()), c.reloaded);

        EXPECT_TRUE(d.Shown(c.box));
        // A merge is whole or not at all: with pages that cannot be read nothing came over.
        EXPECT_EQ(d.File("OSCAR.cif"), before);
        // Lay gives OSCAR a .cif and nothing else, so an .inf or .mgr found here could only come
        // from a merge that stopped halfway.
        EXPECT_FALSE(d.Has("OSCAR.inf"));
        EXPECT_FALSE(d.Has("OSCAR.mgr"));
        EXPECT_EQ(d.m().currentFile, "OSCAR");
        if (c.reloaded) {
            EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"Oscar"}));
            EXPECT_FALSE(d.m().unsavedChanges);
        } else {
            EXPECT_EQ(d.p().shell.screen, state::Screen::File);
        }
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

TEST(Merge, WithNoFileOpenNothingHappens)
{
    Desk d;
    d.Lay({{"MIKE", {"Mike"}}, {"OSCAR", {"Oscar"}}}, "OSCAR");
    // The defaults are read at start-up, so those that Lay wrote for OSCAR have to be replaced
    // before Start.
    d.dir.Write("mlstfn.dnf", "\"\",\"C:\",1\r\n");
    d.Start();
    d.ShowFileScreen(1);

    EXPECT_FALSE(files::MergeHighlightedFile(d.p()));

    EXPECT_TRUE(d.shots.empty());
    EXPECT_EQ(d.p().shell.screen, state::Screen::File);
    EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"MIKE", "OSCAR"}));
}

} // namespace
