// The list search as the user sees it: the prompt, the table narrowed, the count in the menu
// area, the information pages and the codes, and the sort screen that the category list
// leaves behind.
#include "search/category_list.h"
#include "search/search_records.h"
#include "search_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using records::ContactRecord;
using searchtest::BlackOnLightCyan;
using searchtest::Down;
using searchtest::Enter;
using searchtest::Esc;
using searchtest::Page;
using searchtest::SortScreen;
using testsupport::MakeRecord;

// The ticks of a one-second pause.
constexpr std::uint32_t OneSecondTicks = 18;

// Shared by most tests below, with the names, punctuation and codes picked so that near misses
// show: Smithson beside Smith, a code in brackets, a phone number with a dash. The eight texts of
// a record stand in the order of categories 1 to 8, so category 4 reads the town line.
const std::vector<ContactRecord>& People()
{
    // Built once and kept for the whole run, because Original hands out pointers into it.
    static const std::vector<ContactRecord> people = {
        MakeRecord({"John Smith", "1 Main St", "", "Springfield, IL 62701", "", "(555) 123-4567",
                    "Old (FRN)", ""}),
        MakeRecord({"Mary Jones", "2 Elm St", "", "Salem, OR", "", "555-9876", "", "frn"}),
        MakeRecord({"Ann Smithson", "3 Oak Ave", "Apt 4", "Springfield, MO", "Mr. Lee", "", "VIP",
                    "info"}),
        MakeRecord({"SMITH", "", "", "", "", "", "", ""}),
        MakeRecord({"Bob Brown", "5 Pine Rd", "", "Dover, DE", "Attn Jones", "", "", ""}),
    };
    return people;
}

// Finds a loaded record by its name without the padding blanks. The names in People differ, so the
// first hit is the only one; a name that is not there gives null, which ExpectTable reports. It
// knows People alone, not a list that a test makes for itself.
const ContactRecord* Original(const std::string& name)
{
    for (const auto& r : People()) {
        if (searchtest::Trim(r.PrimaryNameText().Text()) == name) {
            return &r;
        }
    }
    return nullptr;
}

std::string ScreenText(const SortScreen& s)
{
    // Reads the cells as they are at the call, so a box that is closed again can be caught only
    // from within a key check.
    return testsupport::DumpScreen(s.rig.machine->video.cells, false);
}

// The text typed at the prompt, then Enter.
void Answer(SortScreen& s, const std::string& typed)
{
    // The keys are only queued here and are used up once the search waits for them, so this has to
    // come before the call to SearchRecords.
    s.rig.keys.TypeText(typed);
    s.rig.keys.Type({Enter});
}

// The table holds exactly these records, each whole as it was loaded, the rest blank.
void ExpectTable(const SortScreen& s, const std::vector<std::string>& names)
{
    // A failed ASSERT leaves this helper but not the test that called it; it stops here so that
    // the slots are not compared against a wrong count.
    ASSERT_EQ(s.m.recordCount, int(names.size()));
    for (std::size_t k = 0; k < names.size(); ++k) {
        const ContactRecord* original = Original(names[k]);
        ASSERT_NE(original, nullptr) << names[k];
        // Slots count from 1, so names[0] is compared with records[1]. The whole record is
        // compared, not just the name, to show that moving it up the table loses no field.
        EXPECT_TRUE(s.m.records[k + 1] == *original) << "slot " << k + 1 << " " << names[k];
    }
    // Records left behind beyond the new count would go unnoticed by a check of the count alone.
    // With two names, slots 3 to MaxRecords must be blank.
    for (std::size_t k = names.size() + 1; k <= std::size_t(records::MaxRecords); ++k) {
        EXPECT_TRUE(s.m.records[k] == ContactRecord{}) << "slot " << k << " is blank";
    }
}

TEST(SearchPrompt, ShowsTheSearchBoxAndEscLeavesTheTable)
{
    SortScreen s(People());
    // Copies of the table, the file and a list row, taken before the search, since the checks
    // after ESC compare against them.
    const auto before = s.m.records;
    const std::string cif = s.rig.dir.Read("TEST.cif");
    const std::string listBefore = s.rig.Text(10, 1, 40);
    std::string box;
    std::string field;
    std::uint8_t fieldAttr = 0;
    std::string menu;
    // Runs while the prompt is waiting, before the x is typed: the field is still empty then and
    // the box still on the screen. After the call both are gone.
    s.rig.keys.Check([&] {
        box = ScreenText(s);
        field = s.rig.Text(14, 32, 24);
        fieldAttr = s.rig.Attr(14, 32);
        menu = s.MenuText(1) + s.MenuText(4) + s.MenuText(8);
    });
    // One character goes in before ESC, so a text already begun is dropped as well.
    s.rig.keys.Type({"x", Esc});

    search::SearchRecords(s.p, 1);

    EXPECT_NE(box.find(" Search List "), std::string::npos) << box;
    for (const char* line : {" Enter the String, Code, Word, or Phrase to Search for.",
                             " Use ! in front of a String, Code, Word, or Phrase to  ",
                             " do an Exclusive Search.                               "}) {
        EXPECT_NE(box.find(line), std::string::npos) << line << "\n" << box;
    }
    EXPECT_EQ(field, std::string(24, ' '));
    EXPECT_EQ(fieldAttr, searchtest::BlackOnBrightWhite) << "the line editor's field";
    // Rows 1, 4 and 8 of the menu area are sampled, 28 columns each.
    EXPECT_EQ(menu, std::string(3 * 28, ' ')) << "the menu area is cleared first";
    EXPECT_TRUE(s.m.records == before);
    EXPECT_EQ(s.m.recordCount, 5);
    EXPECT_FALSE(s.p.shell.replaceMode);
    EXPECT_EQ(s.Ticks(), 0u) << "no pause after ESC";
    EXPECT_EQ(s.rig.Text(10, 1, 40), listBefore) << "the screen is restored";
    EXPECT_EQ(ScreenText(s).find("Search List"), std::string::npos);
    EXPECT_EQ(s.rig.dir.Read("TEST.cif"), cif);
    EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
}

TEST(SearchRecords, NarrowsTheTableAndShowsTheCount)
{
    struct Case {
        int category;
        const char* typed;
        std::vector<std::string> names; // the table afterwards
        const char* shown;              // the count at row 8; null: "No matches"
    };
    const std::vector<std::string> all = {"John Smith", "Mary Jones", "Ann Smithson", "SMITH",
                                          "Bob Brown"};
    // Whole words count, in either case: "smith" finds John Smith and SMITH but not Ann Smithson.
    // A leading ! turns the result round, so "!smith" keeps the other 5 - 2 = 3. The phone number
    // (555) 123-4567 is found as 1234567 but not with the dash typed. CodesCategory looks at both
    // code fields: "frn" finds John Smith by the first and Mary Jones by the second, while
    // categories 7 and 8 find one each.
    const Case cases[] = {
        {1, "smith", {"John Smith", "SMITH"}, " 2"},
        {1, "john smith", {"John Smith"}, " 1"},
        {1, "!smith", {"Mary Jones", "Ann Smithson", "Bob Brown"}, " 3"},
        {1, "*", all, " 5"},
        // Every address line 2 but one is empty and matches the empty word: the count is
        // still the running record number.
        {3, "*", all, " 5"},
        {1, "zzz", {}, nullptr},
        {4, "springfield", {"John Smith", "Ann Smithson"}, " 2"},
        {2, "st", {"John Smith", "Mary Jones"}, " 2"},
        {5, "jones", {"Bob Brown"}, " 1"},
        {6, "1234567", {"John Smith"}, " 1"},
        {6, "123-4567", {}, nullptr},
        {7, "frn", {"John Smith"}, " 1"},
        {8, "frn", {"Mary Jones"}, " 1"},
        {search::CodesCategory, "frn", {"John Smith", "Mary Jones"}, " 2"},
        {search::CodesCategory, "!frn", {"Ann Smithson", "SMITH", "Bob Brown"}, " 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + " " + c.typed);
        // A new screen for each case, because a search leaves the table narrowed and the next case
        // would start from that result.
        SortScreen s(People());
        const std::string cif = s.rig.dir.Read("TEST.cif");
        Answer(s, c.typed);

        search::SearchRecords(s.p, c.category);

        ExpectTable(s, c.names);
        if (c.shown != nullptr) {
            EXPECT_EQ(s.rig.Text(5, 63, int(std::string(c.typed).size())), c.typed);
            EXPECT_EQ(s.rig.Text(7, 53, 23), "Number of matches found");
            // This text and the one for no matches are both 23 characters long and start at the
            // same place, so the same cells tell the two outcomes apart.
            EXPECT_EQ(s.rig.Text(8, 63, 3), std::string(c.shown) + " ");
            for (const auto& [row, column] : {std::pair{5, 63}, {7, 53}, {8, 63}, {8, 64}}) {
                EXPECT_EQ(s.rig.Attr(row, column), BlackOnLightCyan) << row << "," << column;
            }
            EXPECT_EQ(s.Ticks(), OneSecondTicks);
        } else {
            EXPECT_EQ(s.rig.Text(7, 53, 23), "  No matches were found");
            EXPECT_EQ(s.rig.Attr(7, 53), BlackOnLightCyan);
            EXPECT_EQ(s.rig.Text(8, 63, 3), "   ") << "no count";
            // 18 ticks for the pause that a successful search has too, then 36 more for the
            // message: 54 in all.
            EXPECT_EQ(s.Ticks(), 3 * OneSecondTicks) << "one second, then two";
        }
        EXPECT_EQ(s.p.shell.pickedCode, c.typed) << "the typed text stays";
        EXPECT_FALSE(s.p.shell.replaceMode);
        EXPECT_EQ(s.rig.dir.Read("TEST.cif"), cif) << "a search writes nothing";
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
    }
}

TEST(SearchRecords, ASecondSearchLooksOnlyThroughTheFirstResult)
{
    SortScreen s(People());
    Answer(s, "!smith");
    search::SearchRecords(s.p, 1);
    ExpectTable(s, {"Mary Jones", "Ann Smithson", "Bob Brown"});

    // The typed text stays in pickedCode after a search and would be what the next prompt starts
    // with, so "!smith" has to go before "frn" is typed.
    s.p.shell.pickedCode.clear();
    Answer(s, "frn");
    search::SearchRecords(s.p, search::CodesCategory);

    // John Smith has the code too, but the first search left him out.
    ExpectTable(s, {"Mary Jones"});
    EXPECT_EQ(s.rig.Text(8, 63, 2), " 1");
    // The file still has all five records although the table is down to one; narrowing happens in
    // memory only.
    EXPECT_EQ(s.OnDisk().size(), People().size());
}

// The pages of the file that hold the text select their records; a record counts once
// however many of its pages hold it, and a key stored with blanks around it is its record's.
TEST(SearchRecords, InformationPagesSelectTheirRecords)
{
    const std::vector<ContactRecord> people = {
        MakeRecord({"John Smith", "", "", "", "", "", "", "info"}),
        MakeRecord({"Mary Jones", "", "", "", "", "", "", "info"}),
        MakeRecord({"Ann Lee"}),
        MakeRecord({"Bob Brown", "", "", "", "", "", "", "info"}),
        MakeRecord({"Cal Dow"}),
    };
    // Four of the five pages hold "golf", yet only two records come out: John Smith has two of the
    // pages, and Zed Nobody has no record in the table.
    const std::vector<Page> pages = {
        {"John Smith", {"plays golf on sundays"}},
        {"John Smith", {"", "GOLF again"}},
        {"  Mary Jones", {"golf club"}},
        {"Bob Brown", {"tennis"}},
        {"Zed Nobody", {"golf"}},
    };
    struct Case {
        const char* typed;
        std::vector<std::string> names;
        const char* shown;
    };
    // "!golf" also keeps Ann Lee and Cal Dow, who have no page at all: 5 - 2 = 3. "brown" stands
    // in no page text, only in Bob Brown's key.
    const Case cases[] = {
        {"golf", {"John Smith", "Mary Jones"}, " 2"},
        {"!golf", {"Ann Lee", "Bob Brown", "Cal Dow"}, " 3"},
        {"brown", {"Bob Brown"}, " 1"}, // the key is searched too
        {"chess", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SortScreen s(people, pages);
        // Copied before the search, to show afterwards that looking through the pages leaves the
        // index entries and their count alone.
        const auto index = s.m.infoIndex;
        const auto indexCount = s.m.infoCount;
        ASSERT_EQ(indexCount, 5);
        Answer(s, c.typed);

        search::SearchRecords(s.p, search::InformationCategory);

        // The names are compared directly because ExpectTable looks records up in People, and
        // these are different ones.
        std::vector<std::string> names = s.Names();
        EXPECT_EQ(names, c.names);
        if (c.shown != nullptr) {
            EXPECT_EQ(s.rig.Text(8, 63, 3), std::string(c.shown) + " ");
        } else {
            EXPECT_EQ(s.rig.Text(7, 53, 23), "  No matches were found");
        }
        EXPECT_TRUE(s.m.infoIndex == index) << "the index is as it was";
        EXPECT_EQ(s.m.infoCount, indexCount);
    }
}

TEST(SearchRecords, AQuickSortFillsThePromptWithTheCode)
{
    SortScreen s(People());
    s.p.shell.pickedCode = "FRN";
    std::string field;
    // Caught before Enter, so the field shows what was filled in and not something typed. Enter
    // alone then accepts it.
    s.rig.keys.Check([&] { field = s.rig.Text(14, 32, 24); });
    s.rig.keys.Type({Enter});

    search::SearchRecords(s.p, search::CodesCategory);

    // Three letters and 21 blanks make up the 24 columns of the field.
    EXPECT_EQ(field, "FRN" + std::string(21, ' '));
    ExpectTable(s, {"John Smith", "Mary Jones"});
    EXPECT_EQ(s.rig.Text(5, 63, 3), "FRN");
}

// A custom sort run asks nothing, uses the code as it is and skips the two-second pause.
TEST(SearchRecords, ACustomSortRunAsksNothing)
{
    struct Case {
        const char* code;
        std::vector<std::string> names;
        std::uint32_t ticks;
    };
    // XYZ finds nothing and still takes 18 ticks, where a search from the prompt without a match
    // takes 54.
    const Case cases[] = {
        {"FRN", {"John Smith", "Mary Jones"}, OneSecondTicks},
        {"XYZ", {}, OneSecondTicks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SortScreen s(People());
        s.p.shell.pickedCode = c.code;
        s.p.shell.customSortActive = true;
        s.p.con.messagePanelAtLeft = true;

        search::SearchRecords(s.p, search::CodesCategory);

        ExpectTable(s, c.names);
        // No keys are queued in this test, so a prompt would show up here as a wait.
        EXPECT_EQ(s.rig.keys.Waits(), 0) << "no key was asked for";
        EXPECT_EQ(s.Ticks(), c.ticks);
    }
}

// Enter in the category list searches the highlighted category and leaves the sort screen
// with the result, the bar on its first record.
TEST(ChooseCategory, SearchesTheHighlightedCategoryAndShowsTheSortScreen)
{
    struct Case {
        const char* what;
        void (*open)(state::Program&);
        int downs;
        std::vector<std::string> keys;
        std::vector<std::string> names;
    };
    // Three steps down from the first line reach category 4, where "salem" matches the town of
    // Mary Jones. The two ESC cases keep all five records, and the second shows that opening the
    // list for a replace does not leave replace mode on.
    const Case cases[] = {
        {"R, category 4",
         search::OpenCategoryListForSearch,
         3,
         {"s", "a", "l", "e", "m", Enter},
         {"Mary Jones"}},
        {"R, ESC at the prompt",
         search::OpenCategoryListForSearch,
         0,
         {Esc},
         {"John Smith", "Mary Jones", "Ann Smithson", "SMITH", "Bob Brown"}},
        {"F, ESC at the prompt",
         search::OpenCategoryListForReplace,
         1,
         {Esc},
         {"John Smith", "Mary Jones", "Ann Smithson", "SMITH", "Bob Brown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SortScreen s(People());
        // Any place but the first, so that the checks for 1 below cannot pass just because nothing
        // moved the bar.
        s.p.shell.list.currentIndex = 3;
        c.open(s.p);
        for (int k = 0; k < c.downs; ++k) {
            search::CategoryBarDown(s.p);
        }
        // Opening the list puts its bar on 1 whatever the index was before: 0 steps give 1, 3
        // steps give 4.
        EXPECT_EQ(s.p.shell.list.currentIndex, c.downs + 1);
        s.rig.keys.Type(c.keys);

        search::ChooseCategory(s.p);

        ExpectTable(s, c.names);
        const auto& list = s.p.shell.list;
        EXPECT_EQ(list.currentIndex, 1);
        EXPECT_EQ(list.topIndex, 1);
        // Row 10 is the first row of the list on the screen, which is why the first name is looked
        // for there too.
        EXPECT_EQ(list.barRow, 10);
        EXPECT_FALSE(s.p.shell.categoryListShown);
        EXPECT_FALSE(s.p.shell.replaceMode);
        EXPECT_EQ(s.p.shell.helpTopic, state::HelpTopic::SortScreen);
        EXPECT_EQ(s.rig.Text(1, 53, 27), "(F)ind And Replace / Edit  ");
        EXPECT_EQ(s.rig.Text(10, 1, 10), c.names.front().substr(0, 10));
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
    }
}

} // namespace
