// The code panel's commands: adding, editing and deleting codes, the keys each screen allows,
// picking a code for the record editor and the quick sort from the record list.
#include "codes_fixture.h"
#include "editor/record_commands.h"
#include "files/sort_view.h"
#include "records/data_files.h"
#include "support/faulty_io.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using codestest::BlackOnWhite;
using codestest::ClearField;
using codestest::Code;
using codestest::CodeBytes;
using codestest::Enter;
using codestest::Esc;
using codestest::F1;
using codestest::Left;
using codestest::NumberedCodes;
using codestest::Right;
using codestest::Screen;
using codestest::Tab;
using codestest::Trim;
using codestest::WhiteOnBlue;
using testsupport::Call;
using testsupport::FaultyIo;

// Fills "Friends", 7 letters, to the 31 cells of a description.
const std::string Dashes24 = std::string(24, '-');
// The labels of the add box as they stand from column 12. The description field begins at column
// 32 and shows dashes, so the test compares the first 20 cells of this line; the code field is
// blank at first, so its line can be compared whole.
const std::string DescriptionLine = "  Code Description                                       ";
const std::string CodeLine = "  Code                                                   ";

bool Shows(const Screen& s, const std::string& text)
{
    return s.ScreenText().find(text) != std::string::npos;
}

// Entries as FormatCodeEntry makes them, trimmed as Screen::Entries gives them.
std::vector<std::string> EntriesOf(const std::vector<Code>& list)
{
    std::vector<std::string> out;
    for (const auto& [description, code] : list) {
        out.push_back(Trim(records::FormatCodeEntry(description, code)));
    }
    return out;
}

TEST(CodePanelAdd, TheBoxAndTheListKeptInOrder)
{
    const std::vector<Code> list = {{"Moose", "MOO"}};
    Screen s(&list);
    std::string box;
    std::string lines[2]; // lines 2 and 4 of the box, from column 12
    s.rig.keys.Type({"A"});
    // Runs after "A" has opened the box and before the first letter, so both fields are still as
    // the form first draws them.
    s.rig.keys.Check([&] {
        box = s.ScreenText();
        lines[0] = s.rig.Text(12, 12, 20);
        lines[1] = s.rig.Text(14, 12, 57);
    });
    s.rig.keys.TypeText("Zoo");
    s.rig.keys.Type({Enter});
    s.rig.keys.TypeText("zoo");
    s.rig.keys.Type({Enter});
    // "Apple" sorts ahead of "Moose" and takes slot 1, which pushes "Moose" to slot 2 and "Zoo" to
    // slot 3, on row 12. The highlight stays at index 1, so it now covers a different entry than
    // before, and the row has to be drawn again with the new text.
    s.TypeAdd("Apple", "apl");
    std::uint8_t barAttribute = 0;
    std::string barText;
    s.rig.keys.Check([&] {
        barAttribute = s.rig.Attr(10, 43);
        barText = s.WindowRow(10);
    });
    s.rig.keys.Type({Left});
    s.RunFromList();

    EXPECT_NE(box.find(" Add New Code "), std::string::npos);
    EXPECT_EQ(lines[0], DescriptionLine.substr(0, 20)) << "the field covers the rest";
    EXPECT_EQ(lines[1], CodeLine);
    EXPECT_EQ(s.Entries(), EntriesOf({{"Apple", "APL"}, {"Moose", "MOO"}, {"Zoo", "ZOO"}}));
    EXPECT_EQ(s.p.shell.codes.currentIndex, 1) << "the highlight keeps its index";
    EXPECT_EQ(s.p.shell.codes.barRow, 10) << "and its row";
    EXPECT_EQ(barText, records::FormatCodeEntry("Apple", "APL"));
    EXPECT_EQ(barAttribute, BlackOnWhite);
    EXPECT_EQ(s.WindowRow(12), records::FormatCodeEntry("Zoo", "ZOO"));
    EXPECT_TRUE(s.m.unsavedChanges);
    EXPECT_EQ(s.rig.Text(22, 43, 9), std::string(9, ' ')) << "row 22 blanked";
    EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
}

TEST(CodePanelAdd, AFullListStoresNothingButCountsAsAChange)
{
    // An add is already turned away at 39 entries, not just at 40. The form still opens and takes
    // its keys, as the empty script at the end shows, and the change flag is set although the list
    // is the same.
    for (int count : {39, 40}) {
        SCOPED_TRACE(count);
        const auto list = NumberedCodes(count);
        Screen s(&list);
        s.TypeAdd("New one", "NEW");
        s.rig.keys.Type({Left});
        s.RunFromList();
        EXPECT_EQ(s.m.codeCount, count);
        EXPECT_EQ(s.Entries(), EntriesOf(list));
        EXPECT_TRUE(s.m.unsavedChanges);
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
    }
}

TEST(CodePanelAdd, EscOrAnEmptyDescriptionAddsNothing)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys;
    };
    // An empty description does not end the form at the first Enter: the code is still asked for,
    // so that script needs a second Enter before the box closes. In the other two scripts ESC
    // closes it at once, whatever has been typed.
    const Case cases[] = {
        {"ESC in the description", {"A", "x", Esc}},
        {"ESC in the code", {"A", "x", Enter, "y", Esc}},
        {"no description", {"A", Enter, "y", Enter}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Code> list = {{"Friends", "FRN"}};
        Screen s(&list);
        std::string before;
        std::string after;
        // One look before the box opens and one after it closes. Comparing the whole screen text
        // shows that whatever the box covered has been put back.
        s.rig.keys.Check([&] { before = s.ScreenText(); });
        s.rig.keys.Type(c.keys);
        s.rig.keys.Check([&] { after = s.ScreenText(); });
        s.rig.keys.Type({Left});
        s.RunFromList();
        EXPECT_EQ(s.Entries(), EntriesOf(list));
        EXPECT_FALSE(s.m.unsavedChanges);
        EXPECT_EQ(after, before) << "the box is gone and nothing else changed";
    }
}

TEST(CodePanelEdit, TheEditedEntryAndTheListSortedAgain)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys; // from the start of the description
        std::vector<std::string> entries;
        bool changed;
    };
    // The description comes into the form as 31 characters, its dashes being ordinary text. "Pals"
    // typed over "Apple" replaces four letters and leaves "Palse" with its 26 dashes. Three steps
    // right and a clear keep "App", which is then filled with 28 new dashes. In the ESC case the
    // "Z" already typed must not reach the list.
    const Case cases[] = {
        {"typed over: the dashes stay as typed text",
         {"P", "a", "l", "s", Enter, Enter},
         {"Friends" + Dashes24 + "   FRN", "Moose" + std::string(26, '-') + "   MOO",
          "Palse" + std::string(26, '-') + "   APL"},
         true},
        {"shortened: padded back with dashes",
         {Right, Right, Right, ClearField, Enter, Enter},
         {"App" + std::string(28, '-') + "   APL", "Friends" + Dashes24 + "   FRN",
          "Moose" + std::string(26, '-') + "   MOO"},
         true},
        {"a new code",
         {Enter, ClearField, "x", Enter},
         {"Apple" + std::string(26, '-') + "     X", "Friends" + Dashes24 + "   FRN",
          "Moose" + std::string(26, '-') + "   MOO"},
         true},
        {"renamed: sorted into place",
         {ClearField, "Z", "e", "d", Enter, Enter},
         {"Friends" + Dashes24 + "   FRN", "Moose" + std::string(26, '-') + "   MOO",
          "Zed" + std::string(28, '-') + "   APL"},
         true},
        {"ESC",
         {"Z", Esc},
         {"Apple" + std::string(26, '-') + "   APL", "Friends" + Dashes24 + "   FRN",
          "Moose" + std::string(26, '-') + "   MOO"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Code> list = {{"Apple", "APL"}, {"Friends", "FRN"}, {"Moose", "MOO"}};
        Screen s(&list);
        std::string box;
        s.rig.keys.Type({"E"});
        // Taken with the box open and nothing typed yet; the second look, after the edit keys,
        // sees the panel with the box closed.
        s.rig.keys.Check([&] { box = s.ScreenText(); });
        s.rig.keys.Type(c.keys);
        std::string menuAfter;
        s.rig.keys.Check([&] { menuAfter = s.ScreenText(); });
        s.rig.keys.Type({Left});
        s.RunFromList();

        EXPECT_NE(box.find(" Edit Code "), std::string::npos);
        EXPECT_NE(box.find("(Enter) Save Changes       "), std::string::npos);
        EXPECT_NE(box.find("(ESC) Quit Without Saving  "), std::string::npos);
        EXPECT_NE(box.find("Apple" + std::string(26, '-')), std::string::npos)
            << "the description comes with its dashes";
        EXPECT_EQ(menuAfter.find("(ESC) Quit Without Saving  "), std::string::npos)
            << "the panel's own menu is back";
        std::vector<std::string> expected;
        for (const auto& entry : c.entries) {
            expected.push_back(Trim(entry));
        }
        EXPECT_EQ(s.Entries(), expected);
        // The highlight keeps its place and does not follow the entry. When "Apple" becomes "Zed"
        // and moves to slot 3, index 1 is left on "Friends".
        EXPECT_EQ(s.p.shell.codes.currentIndex, 1);
        EXPECT_EQ(s.p.shell.codes.barRow, 10);
        EXPECT_EQ(s.m.unsavedChanges, c.changed);
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
    }
}

// The entry under the highlight is the one edited, wherever it stands.
TEST(CodePanelEdit, TheHighlightedEntryIsEdited)
{
    std::vector<Code> list = {{"Apple", "APL"}, {"Friends", "FRN"}};
    Screen s(&list);
    s.Place(2, 11);
    // "Pals" replaces the first four letters of "Friends" and leaves "Palsnds" with its 24 dashes.
    // The code field is cleared first, so nothing of "FRN" remains behind "pal". The last Left
    // ends the panel.
    s.rig.keys.Type({"e", "P", "a", "l", "s", Enter, ClearField, "p", "a", "l", Enter, Left});
    s.RunFromList();
    EXPECT_EQ(s.Entries(), EntriesOf({{"Apple", "APL"}, {"Palsnds" + Dashes24, "PAL"}}));
}

TEST(CodePanelDelete, TheQuestionAndTheFileWrittenAtOnce)
{
    struct Case {
        const char* what;
        int index; // the highlight, on row 9 + index
        std::vector<std::string> keys;
        std::vector<Code> left;
    };
    const std::vector<Code> three = {{"Apple", "APL"}, {"Friends", "FRN"}, {"Moose", "MOO"}};
    // The first key of each script raises the question and the rest answer it. "all three" stays
    // at index 1 and deletes three times, because the next entry moves up under the highlight each
    // time.
    const Case cases[] = {
        {"N keeps it", 2, {"D", "N"}, three},
        {"n keeps it", 2, {"d", "n"}, three},
        {"Y removes it", 2, {"D", "Y"}, {{"Apple", "APL"}, {"Moose", "MOO"}}},
        {"y removes the last one", 3, {"d", "y"}, {{"Apple", "APL"}, {"Friends", "FRN"}}},
        {"all three", 1, {"D", "Y", "D", "Y", "D", "Y"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s(&three);
        s.Place(c.index, 9 + c.index);
        std::string box;
        std::uint8_t barAttribute = 0;
        std::string barText;
        s.rig.keys.Type({c.keys[0]});
        // Sees the first question before it is answered. In the case with three deletes this is
        // the question about "Apple".
        s.rig.keys.Check([&] { box = s.ScreenText(); });
        s.rig.keys.Type(std::vector<std::string>(c.keys.begin() + 1, c.keys.end()));
        s.rig.keys.Check([&] {
            barAttribute = s.rig.Attr(9 + c.index, 43);
            barText = s.WindowRow(9 + c.index);
        });
        s.rig.keys.Type({Left});
        s.RunFromList();

        const std::string entry = records::FormatCodeEntry(three[std::size_t(c.index - 1)].first,
                                                           three[std::size_t(c.index - 1)].second);
        std::string upper = entry;
        for (char& ch : upper) {
            // The question shows the entry in upper case, so the expected text is raised too. The
            // cast is needed because toupper is undefined for negative values other than EOF, and
            // a plain char may be negative.
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        }
        EXPECT_NE(box.find(" Delete Code "), std::string::npos);
        EXPECT_NE(box.find("Delete This Code -  " + upper), std::string::npos);
        EXPECT_NE(box.find("                      ( Y / N )"), std::string::npos);
        EXPECT_EQ(s.Entries(), EntriesOf(c.left));
        EXPECT_EQ(s.m.codeCount, int(c.left.size()));
        // The bytes are compared whole, in the N cases too, where the file has to be the one the
        // test started with.
        EXPECT_EQ(s.rig.dir.Read("TEST.mgr"), CodeBytes(c.left)) << "the file on disk at once";
        EXPECT_FALSE(s.m.unsavedChanges) << "the file was written";
        EXPECT_EQ(s.p.shell.codes.currentIndex, c.index) << "the highlight keeps its index";
        EXPECT_EQ(barAttribute, BlackOnWhite);
        // Deleting the last entry leaves the highlight on the slot it occupied: index 3 with two
        // entries left gives a blank bar. The same happens at index 1 once the list is empty.
        const bool blank = c.index > int(c.left.size());
        EXPECT_EQ(barText, blank
                               ? std::string(37, ' ')
                               : records::FormatCodeEntry(c.left[std::size_t(c.index - 1)].first,
                                                          c.left[std::size_t(c.index - 1)].second));
        // Slots count from 1, so with two entries left this looks at slot 3. In the N cases it is
        // slot 4, which was never filled.
        EXPECT_EQ(s.m.codes[c.left.size() + 1].Text(), std::string(37, ' '))
            << "the freed slot is blank";
        EXPECT_EQ(s.rig.dir.Listing().find(".~tsy"), std::string::npos) << "no temporary left";
    }
}

TEST(CodePanelDelete, ABlankSlotPastTheEndIsNeitherEditedNorDeleted)
{
    const std::vector<std::vector<std::string>> scripts = {{"D", "Y"}, {"E", "Z", Enter, Enter}};
    for (const auto& keys : scripts) {
        SCOPED_TRACE(keys[0]);
        const std::vector<Code> list = {{"Apple", "APL"}, {"Friends", "FRN"}};
        Screen s(&list);
        // Slot 3 at row 12 is the first blank one after two entries. The highlight may stand
        // there, so the delete and edit commands have to check the index themselves.
        s.Place(3, 12);
        std::string before;
        std::string after;
        s.rig.keys.Check([&] { before = s.ScreenText(); });
        s.rig.keys.Type({keys[0]});
        s.rig.keys.Check([&] { after = s.ScreenText(); });
        // With no box open these keys go to the panel itself, and they must change neither the
        // codes nor the file.
        s.rig.keys.Type(std::vector<std::string>(keys.begin() + 1, keys.end()));
        s.rig.keys.Type({Left});
        s.RunFromList();
        EXPECT_EQ(after, before) << "no box";
        EXPECT_EQ(s.Entries(), EntriesOf(list));
        EXPECT_EQ(s.m.codeCount, 2);
        EXPECT_FALSE(s.m.unsavedChanges);
        EXPECT_EQ(s.rig.dir.Read("TEST.mgr"), CodeBytes(list));
    }
}

TEST(CodePanelDelete, AFailedRewriteIsToldAndKeepsTheOldFile)
{
    auto io = std::make_shared<FaultyIo>();
    testsupport::RigOptions options;
    options.io = io;
    const std::vector<Code> list = {{"Apple", "APL"}, {"Friends", "FRN"}};
    Screen s(&list, {{"Ann Lee"}}, options);
    // Set after the screen has been built, so the fault cannot touch the setup. It hits writes to
    // names with ".~tsy", the temporary files that the last check looks for.
    io->faults = {{Call::Write, EIO, true, ".~tsy"}};
    bool journalTold = false;
    bool told = false;
    s.rig.keys.Type({"D", "Y"});
    // The disk fails the recovery journal of the change first, then the rewrite.
    s.rig.keys.Check([&] { journalTold = Shows(s, "Unsaved Changes"); });
    s.rig.keys.Type({Enter});
    s.rig.keys.Check([&] { told = Shows(s, "File Error"); });
    s.rig.keys.Type({Enter, Left}); // the error box waits for a key
    s.RunFromList();
    EXPECT_TRUE(journalTold);
    EXPECT_TRUE(told);
    // Memory and disk differ from here on: the code is gone from the list but still in the file.
    // The change flag is what carries the difference to the next save, so a failed rewrite must
    // leave it set.
    EXPECT_EQ(s.Entries(), EntriesOf({{"Friends", "FRN"}}));
    EXPECT_TRUE(s.m.unsavedChanges) << "the next save writes the list";
    EXPECT_EQ(s.rig.dir.Read("TEST.mgr"), CodeBytes(list)) << "the old file intact";
    EXPECT_EQ(s.rig.dir.Listing().find(".~tsy"), std::string::npos) << "no temporary left";
    EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
}

// Whichever host call of the rewrite fails, the file is old or new whole, no temporary stays
// after a single failure, and an old file means the change is still marked for the next save.
TEST(CodePanelDelete, WhicheverCallFailsTheFileIsOldOrNew)
{
    const std::vector<Code> list = {{"Apple", "APL"}, {"Friends", "FRN"}};
    const std::string oldBytes = CodeBytes(list);
    const std::string newBytes = CodeBytes({{"Friends", "FRN"}});
    for (const bool fromThenOn : {false, true}) {
        bool completed = false;
        // Runs the same delete again and again, failing host call 1, then 2 and so on. The loop
        // ends when a run makes fewer than k calls, since the fault was then never reached: if the
        // delete needs 9 calls, k = 10 finishes it. The limit of 200 stops a run whose number of
        // calls keeps growing, and the check on `completed` then fails.
        for (int k = 1; !completed && k < 200; ++k) {
            SCOPED_TRACE(testing::Message() << "host call " << k << (fromThenOn ? " on" : ""));
            auto io = std::make_shared<FaultyIo>();
            testsupport::RigOptions options;
            options.io = io;
            Screen s(&list, {{"Ann Lee"}}, options);
            // Calls made while the screen was built are not counted, so k = 1 is the first call of
            // the run itself.
            io->calls = 0;
            io->failAt = k;
            io->failFromThenOn = fromThenOn;
            // "x" closes an error box, and does nothing in the panel when none came.
            s.rig.keys.Type({"D", "Y", "x", Left});
            s.RunFromList();
            completed = io->calls < k;
            io->failAt = 0;

            const std::string bytes = s.rig.dir.Read("TEST.mgr");
            EXPECT_TRUE(bytes == oldBytes || bytes == newBytes) << bytes.size() << " bytes";
            // The flag is tested for the old bytes alone. When a call fails after the new file is
            // in place, the content is already right and the flag may stand either way.
            if (bytes == oldBytes) {
                EXPECT_TRUE(s.m.unsavedChanges);
            }
            if (!fromThenOn) {
                // A disk gone for good may refuse the removal too; the next start clears it.
                EXPECT_EQ(s.rig.dir.Listing().find(".~tsy"), std::string::npos);
            }
            // Holds for each failing call: the delete in memory is not taken back when the disk
            // refuses it.
            EXPECT_EQ(s.Entries(), EntriesOf({{"Friends", "FRN"}}));
        }
        EXPECT_TRUE(completed);
    }
}

TEST(CodePanelDelete, AMissingCodeFileIsWrittenByTheNextSave)
{
    Screen s; // no TEST.mgr
    // The codes are put straight into memory, from slot 1 on, so the list exists while its file
    // does not. The flag is cleared to make sure that the delete is what sets it.
    s.m.codes[1].Assign(records::FormatCodeEntry("Apple", "APL"));
    s.m.codes[2].Assign(records::FormatCodeEntry("Friends", "FRN"));
    s.m.codeCount = 2;
    s.m.unsavedChanges = false;
    s.rig.keys.Type({"D", "Y", Left});
    s.RunFromList();
    EXPECT_FALSE(s.rig.dir.Exists("TEST.mgr")) << "the delete creates no file";
    EXPECT_TRUE(s.m.unsavedChanges);
    EXPECT_EQ(s.Entries(), EntriesOf({{"Friends", "FRN"}}));

    // The flag left by the delete is enough for an ordinary save to create the file, holding the
    // one code that remains.
    EXPECT_EQ(records::SaveFileSet(s.p.Store()), records::SaveResult::Saved);
    EXPECT_EQ(s.rig.dir.Read("TEST.mgr"), CodeBytes({{"Friends", "FRN"}}));
}

// Keys that change nothing where they do not apply: the panel goes on, the screen as it was.
TEST(CodePanelKeys, KeysThatDoNothingOnTheirScreen)
{
    using state::Screen;
    struct Case {
        Screen screen;
        std::string key;
    };
    // ESC does nothing on the edit screen or in the sort view, and Enter picks no code on the
    // print and file screens. Adding, editing and deleting belong to the edit screen, so their
    // letters are tried on the other three, in upper and lower case.
    const Case cases[] = {
        {Screen::Edit, Esc},  {Screen::Sort, Esc},  {Screen::Print, Enter}, {Screen::File, Enter},
        {Screen::Sort, "A"},  {Screen::Sort, "e"},  {Screen::Sort, "D"},    {Screen::Print, "a"},
        {Screen::Print, "E"}, {Screen::Print, "d"}, {Screen::File, "A"},    {Screen::File, "E"},
        {Screen::File, "D"},  {Screen::Edit, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << int(c.screen) << " key " << int(c.key[0]));
        const std::vector<Code> list = {{"Apple", "APL"}, {"Friends", "FRN"}};
        // The fixture's class needs its full name here, because the using declaration above makes
        // plain Screen the enum.
        codestest::Screen s(&list, {{"Ann Lee", "", "", "", "", "", "APL"}, {"Bob Ray"}});
        // The screen is set directly, without the commands that normally lead there, so the
        // records and codes stay as loaded and any difference comes from the one key.
        s.p.shell.screen = c.screen;
        std::string before;
        std::string after;
        s.rig.keys.Check([&] { before = s.ScreenText(); });
        s.rig.keys.Type({c.key});
        s.rig.keys.Check([&] { after = s.ScreenText(); });
        s.rig.keys.Type({Left});
        s.RunFromList();
        EXPECT_EQ(after, before);
        EXPECT_EQ(s.p.shell.screen, c.screen);
        EXPECT_EQ(s.Entries(), EntriesOf(list));
        EXPECT_EQ(s.m.recordCount, 2);
        EXPECT_FALSE(s.m.unsavedChanges);
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u) << "the panel went on to the Left that ends it";
    }
}

TEST(CodePanelKeys, LeftOrTabLeavesWithNoCode)
{
    for (const std::string& key : {Left, Tab}) {
        for (const bool fromList : {true, false}) {
            SCOPED_TRACE(testing::Message() << int(key[1]) << (fromList ? " list" : " editor"));
            const std::vector<Code> list = {{"Apple", "APL"}, {"Friends", "FRN"}};
            Screen s(&list);
            s.Place(2, 11);
            // A code left from an earlier pick. Without it the test could not tell clearing the
            // field from never touching it, and a caller would take the old code for a new one.
            s.p.shell.pickedCode = "OLD";
            s.rig.keys.Type({key});
            // The panel can be entered from the record list or from the editor; leaving it must
            // give the same result on both ways.
            if (fromList) {
                s.RunFromList();
            } else {
                s.RunFromEditor();
            }
            EXPECT_EQ(s.p.shell.pickedCode, "");
            EXPECT_EQ(s.p.shell.screen, state::Screen::Edit);
            EXPECT_EQ(s.rig.Attr(11, 43), WhiteOnBlue) << "no highlight left behind";
            EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
        }
    }
}

TEST(CodePanelKeys, F1GivesTheCodePanelTopic)
{
    const std::vector<Code> list = {{"Apple", "APL"}};
    Screen s(&list);
    state::HelpTopic topic{};
    s.rig.keys.Type({F1});
    s.rig.keys.Check([&] { topic = s.p.shell.helpTopic; });
    s.rig.keys.Type({Left});
    s.RunFromList();
    // Compared as a number, so a change to the order of the topics shows up here.
    EXPECT_EQ(int(topic), 20);
}

TEST(CodePanelInsert, TabInAFieldAndEnterPutsTheCodeAfterTheText)
{
    struct Case {
        const char* what;
        std::string notes;
        std::string result;
    };
    // A blank goes in front of the code even when the field is empty, which gives " FRN". The
    // field holds 37 characters: 34 plus a blank plus three letters would be 38, so the last
    // letter is lost.
    const Case cases[] = {
        {"an empty field", "", " FRN"},
        {"a field with text", "Met 1990", "Met 1990 FRN"},
        {"a long field is cut", std::string(34, 'X'), std::string(34, 'X') + " FR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Code> list = {{"Apple", "APL"}, {"Friends", "FRN"}};
        Screen s(&list, {{"Ann Lee", "", "", "", "", "", c.notes}});
        s.Place(2, 11);
        // Six Enters pass the fields before the first notes line, which is field 7. The highlight
        // was placed on "FRN" beforehand, so one Enter in the panel picks it.
        for (int field = 1; field <= 6; ++field) {
            s.rig.keys.Type({Enter});
        }
        bool panelHasKeys = false;
        std::string buffer;
        std::string shown;
        s.rig.keys.Type({Tab});
        // Read after Tab and before the pick, the one moment when the panel has the keyboard.
        // After the editor ends the same flag must be false again.
        s.rig.keys.Check([&] { panelHasKeys = s.p.shell.codeListOpen; });
        s.rig.keys.Type({Enter}); // the code
        std::string menu;
        state::HelpTopic topic{};
        s.rig.keys.Check([&] {
            // The buffer is read while field 7 is still being edited. Leaving the field trims it,
            // so the leading blank of " FRN" could no longer be seen in the record.
            buffer = s.p.editBuffers[7];
            shown = s.rig.Text(7, 13, 37);
            menu = s.rig.Text(5, 53, 27);
            topic = s.p.shell.helpTopic;
        });
        s.rig.keys.Type({Enter, Enter}); // notes 1 and 2

        // The keys queued above are played during this call, which returns after Enter on the
        // second notes line.
        editor::EditRecord(s.p);

        EXPECT_TRUE(panelHasKeys);
        EXPECT_FALSE(s.p.shell.codeListOpen);
        EXPECT_EQ(buffer, c.result) << "the field being edited";
        EXPECT_EQ(menu, "(TAB) Toggles Quick Codes  ") << "the editor's menu is back";
        EXPECT_EQ(topic, state::HelpTopic::RecordEditor);
        EXPECT_EQ(shown, c.result + std::string(37 - c.result.size(), ' '));
        // Leaving the field trims it, as every field is trimmed.
        EXPECT_EQ(Trim(s.m.records[1].FieldText(7).Text()), Trim(c.result));
        EXPECT_EQ(s.p.shell.codeListFrom, console::CodeListEntry::FromEditor);
        EXPECT_EQ(s.p.shell.screen, state::Screen::Edit);
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
    }
}

// Ann and Cal carry FRN (in either notes line, in any case); Bob does not.
std::vector<std::vector<std::string>> TaggedRecords()
{
    // The notes are the seventh and eighth texts of a record. Ann has the code in the first line,
    // Cal in the second and in lower case, so a search that looks at one line or minds the case
    // finds too few.
    return {{"Ann Lee", "", "", "", "", "", "FRN"},
            {"Bob Ray", "2 Elm St"},
            {"Cal Cox", "", "", "", "", "", "Old pal", "frn"}};
}

std::vector<std::string> Names(const Screen& s)
{
    std::vector<std::string> out;
    // Records count from 1; the names come back in list order, so the tests check order as well as
    // content.
    for (int k = 1; k <= s.m.recordCount; ++k) {
        out.push_back(Trim(s.m.records[std::size_t(k)].PrimaryNameText().Text()));
    }
    return out;
}

TEST(CodePanelQuickSort, SavesFirstAndListsTheRecordsThatCarryTheCode)
{
    const std::vector<Code> list = {{"Apple", "APL"}, {"Friends", "FRN"}};
    Screen s(&list, TaggedRecords());
    s.Place(2, 11);
    // The change is made to Bob's record, which does not carry the code. He is missing from the
    // result, so the new address can be found in the file alone, and it is there only if the save
    // came before the search.
    s.m.records[2].FieldText(2).Assign("9 Oak Rd"); // a change not saved yet
    s.m.unsavedChanges = true;
    std::string prompt;
    s.rig.keys.Type({Enter});
    // The first Enter picks the code and opens the prompt with it already filled in. Nothing has
    // been searched yet; the second Enter accepts the text and starts the search.
    s.rig.keys.Check([&] { prompt = s.rig.Text(14, 32, 24); });
    s.rig.keys.Type({Enter});
    s.RunFromList();

    EXPECT_EQ(prompt, "FRN" + std::string(21, ' ')) << "the prompt comes with the code";
    EXPECT_NE(s.rig.dir.Read("TEST.cif").find("9 Oak Rd"), std::string::npos)
        << "the change was saved before the search";
    EXPECT_FALSE(s.m.unsavedChanges);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"Ann Lee", "Cal Cox"}));
    EXPECT_EQ(s.p.shell.screen, state::Screen::Sort);
    // The result is a list without a name of its own, while sourceFile remembers where the records
    // came from. Were the name kept, a later save could write two records over the file of three.
    EXPECT_EQ(s.m.currentFile, "");
    EXPECT_EQ(s.m.sourceFile, "TEST");
    EXPECT_EQ(s.p.shell.pickedCode, "");
    EXPECT_EQ(s.p.shell.codeListFrom, console::CodeListEntry::FromEditor);
    // The highlight of the record list starts again at the first record, since its old place
    // belonged to the longer list.
    EXPECT_EQ(s.p.shell.list.currentIndex, 1);
    EXPECT_EQ(s.p.shell.list.barRow, 10);
    EXPECT_EQ(s.rig.Text(10, 1, 7), "Ann Lee");
    EXPECT_EQ(s.rig.Text(11, 1, 7), "Cal Cox");
    EXPECT_EQ(s.rig.Attr(11, 43), WhiteOnBlue) << "the code is no longer highlighted";
    EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
}

TEST(CodePanelQuickSort, EscAtThePromptKeepsTheSortViewAndTheRecords)
{
    const std::vector<Code> list = {{"Friends", "FRN"}};
    Screen s(&list, TaggedRecords());
    // The sort view is entered before the prompt comes up, so ESC cancels the search but not the
    // view. The file name has already moved to sourceFile, and the three records are still there
    // because nothing was filtered.
    s.rig.keys.Type({Enter, Esc});
    s.RunFromList();
    EXPECT_EQ(Names(s), (std::vector<std::string>{"Ann Lee", "Bob Ray", "Cal Cox"}));
    EXPECT_EQ(s.p.shell.screen, state::Screen::Sort);
    EXPECT_EQ(s.m.sourceFile, "TEST");
    EXPECT_EQ(s.m.currentFile, "");
    EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
}

// The sort view ends by reading the file again: changes it could not save must keep the list
// where it is, or they would be lost.
TEST(CodePanelQuickSort, AFailedSaveKeepsTheEditScreenAndTheChanges)
{
    auto io = std::make_shared<FaultyIo>();
    testsupport::RigOptions options;
    options.io = io;
    const std::vector<Code> list = {{"Friends", "FRN"}};
    Screen s(&list, TaggedRecords(), options);
    s.m.records[2].FieldText(2).Assign("9 Oak Rd");
    s.m.unsavedChanges = true;
    io->faults = {{Call::Write, EIO, true, ".~tsy"}};
    bool told = false;
    s.rig.keys.Type({Enter});
    s.rig.keys.Check([&] { told = Shows(s, "File Error"); });
    // "x" closes the error box. The Left is then needed because the panel goes on after the failed
    // save; had it moved to the sort view, the checks below would find another screen.
    s.rig.keys.Type({"x", Left});
    s.RunFromList();
    EXPECT_TRUE(told);
    EXPECT_EQ(s.p.shell.screen, state::Screen::Edit);
    // The name stays where it was, unlike after a good save, when it moves to sourceFile. A later
    // save can therefore still write the change to the same file.
    EXPECT_EQ(s.m.currentFile, "TEST");
    EXPECT_EQ(Names(s), (std::vector<std::string>{"Ann Lee", "Bob Ray", "Cal Cox"}));
    EXPECT_EQ(Trim(s.m.records[2].FieldText(2).Text()), "9 Oak Rd");
    EXPECT_TRUE(s.m.unsavedChanges);
    EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
}

TEST(CodePanelQuickSort, AListWithoutANameAsksTheSaveQuestionFirst)
{
    const std::vector<Code> list = {{"Friends", "FRN"}};
    Screen s(&list, TaggedRecords());
    // Without a name there is nowhere to save to, so Enter on a code cannot save silently as in
    // the tests above. The change flag is what makes the question necessary.
    s.m.currentFile.clear();
    s.m.unsavedChanges = true;
    bool asked = false;
    s.rig.keys.Type({Enter});
    s.rig.keys.Check([&] { asked = Shows(s, "File has not been saved."); });
    s.rig.keys.Type({Esc});
    bool stillInPanel = false;
    // The highlight is drawn while the panel has the keyboard and taken away when it ends, so the
    // bar on row 10 tells that the panel is still running.
    s.rig.keys.Check([&] { stillInPanel = s.rig.Attr(10, 43) == BlackOnWhite; });
    s.rig.keys.Type({Left});
    s.RunFromList();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(stillInPanel) << "ESC at the question leaves the panel with the keyboard";
    EXPECT_EQ(s.p.shell.screen, state::Screen::Edit);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"Ann Lee", "Bob Ray", "Cal Cox"}));
    EXPECT_TRUE(s.m.unsavedChanges);
    EXPECT_EQ(s.m.currentFile, "");
    EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
}

} // namespace

namespace {

// A list without a name on the edit screen enters the sort view as a result of no file: the
// source of an earlier file is not kept, so that no later write of the result goes there.
TEST(EnterSortView, AListWithoutANameLeavesNoEarlierSource)
{
    codestest::Screen s;
    s.m.currentFile.clear();
    // An old source is planted on purpose, since an empty one would pass even if entering the view
    // left the field alone. With the change flag off nothing needs saving, so the call can run
    // without any keys queued.
    s.m.sourceFile = "TEST";
    s.m.unsavedChanges = false;
    ASSERT_TRUE(files::EnterSortView(s.p));
    EXPECT_EQ(s.p.shell.screen, state::Screen::Sort);
    EXPECT_EQ(s.m.sourceFile, "");
    EXPECT_EQ(s.m.currentFile, "");
}

} // namespace
