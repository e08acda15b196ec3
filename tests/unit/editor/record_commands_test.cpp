/*
 * Runs the commands that add, edit, copy and delete records, and the one that switches the name
 * order, on small tables with keys queued in advance. A command works through the queue until it
 * is done, and probes among the keys record the boxes and fields shown on the way. The checks
 * afterwards cover the table, the mark for unsaved changes, the bar's position and, where it
 * matters, the screen or the files. The number of steps left over shows whether a command read as
 * many keys as it should.
 */
#include "editor/record_commands.h"
#include "editor_fixture.h"
#include "records/catalogue.h"
#include "views/file_limit.h"

#include <gtest/gtest.h>

namespace {

using editortest::ClearField;
using editortest::EditorTest;
using editortest::Enter;
using editortest::Esc;
using editortest::Screen;

// Turns the whole screen into text, so a test can search for a box by its wording without knowing
// where it is drawn.
std::string ScreenText(const Screen& s)
{
    return testsupport::DumpScreen(s.rig.machine->video.cells, false);
}

TEST(RecordCommands, AnEmptyTableKeepsOnlyWhatWasSaved)
{
    // The command is a plain function pointer, so editing and adding run through the same checks.
    // On an empty table both have to start a new record.
    struct Case {
        const char* what;
        void (*command)(state::Program&);
        std::vector<std::string> typed; // each ended with Enter
        bool escapeAfter;
        int count;
        const char* name;
        bool unsaved;
    };
    const std::vector<std::string> allFields = {"Ann Lee", "", "", "", "", "", "", ""};
    // One field fewer than the full list: the seventh Enter leaves the cursor in the last field,
    // where ESC is then pressed. Even that late, the name already typed must not be kept.
    const std::vector<std::string> sevenFields = {"Ann Lee", "", "", "", "", "", ""};
    const Case cases[] = {
        {"Enter, a name, Enter through all fields", editor::EditRecord, allFields, false, 1,
         "Ann Lee", true},
        {"Enter, a name, ESC in the last field", editor::EditRecord, sevenFields, true, 0, "",
         false},
        {"A, a name, Enter through all fields", editor::AddRecord, allFields, false, 1, "Ann Lee",
         true},
        {"A, a name, ESC in the last field", editor::AddRecord, sevenFields, true, 0, "", false},
        {"A saved without a name",
         editor::AddRecord,
         {"", "1 Main St", "", "", "", "", "", ""},
         false,
         0,
         "",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.ShowEditScreen();
        s.TypeFields(c.typed);
        if (c.escapeAfter) {
            s.rig.keys.Type({Esc});
        }
        c.command(s.p);
        EXPECT_EQ(s.m.recordCount, c.count);
        EXPECT_EQ(s.Name(1), c.name);
        EXPECT_EQ(s.FieldOf(1, records::AddressLine1), "") << "a dropped record leaves no trace";
        // A record finished without a name is dropped, yet the file counts as changed; one left
        // with ESC does not mark it. The count is 0 in both cases, so only this check tells them
        // apart.
        EXPECT_EQ(s.m.unsavedChanges, c.unsaved);
        EXPECT_EQ(s.p.shell.helpTopic, state::HelpTopic::EditScreen);
        EXPECT_EQ(s.p.shell.list.currentIndex, 1);
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
    }
}

TEST_F(EditorTest, AddingToAFullTableShowsTheFileLimitAndKeepsForty)
{
    // Forty records fill the table. Counting from 101 to 140 keeps the names equally long, so
    // their sorted order is also their numeric order and slot i holds number 100 + i.
    for (int i = 1; i <= 40; ++i) {
        Add({"NAME " + std::to_string(100 + i)});
    }
    ShowEditScreen(5);
    std::string atLastEnter;
    rig.keys.Check([&] {
        // The editor opens with empty fields.
        atLastEnter = rig.Text(1, 13, 37);
    });
    TypeFields({"New Person", "", "", "", "", "", "", ""});
    std::string box;
    // Stands after the eight fields, so it catches the box that appears once the record is
    // finished. The blank queued next closes the box.
    rig.keys.Check([&] { box = ScreenText(*this); });
    rig.keys.Type({" "});

    editor::AddRecord(p);

    // The fields did open, empty, although the table was full: the limit is reported only after
    // the typing.
    EXPECT_EQ(atLastEnter, std::string(37, ' '));
    EXPECT_NE(box.find(" File Limit Exceeded "), std::string::npos) << box;
    EXPECT_NE(box.find(" This File is at the Maximum Number of Records "), std::string::npos);
    EXPECT_EQ(m.recordCount, 40);
    for (int i = 1; i <= 40; ++i) {
        EXPECT_EQ(Name(i), "NAME " + std::to_string(100 + i));
    }
    EXPECT_EQ(p.shell.list.currentIndex, 5);
    EXPECT_EQ(rig.keys.StepsLeft(), 0u);
    EXPECT_EQ(ScreenText(*this).find("File Limit"), std::string::npos) << "the box is gone";
}

TEST_F(EditorTest, AnEditedRecordIsStoredOrDeletedByItsName)
{
    struct Case {
        const char* what;
        // Sent as single keys because clearing the field is itself a key and comes before the
        // letters.
        std::vector<std::string> nameKeys; // typed into the name field before Enter
        std::vector<std::string> names;    // the table after the edit
    };
    const Case cases[] = {
        {"renamed: sorted into place", {ClearField, "Z", "e", "d"}, {"Amy", "Cal", "Zed"}},
        {"name cleared: the record is deleted", {ClearField}, {"Amy", "Cal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.Add({"Amy"});
        s.Add({"Bob", "2 Elm St"});
        s.Add({"Cal"});
        s.ShowEditScreen(2);
        s.rig.keys.Type(c.nameKeys);
        s.PressEnter(8);

        editor::EditRecord(s.p);

        ASSERT_EQ(s.m.recordCount, int(c.names.size()));
        for (std::size_t k = 0; k < c.names.size(); ++k) {
            EXPECT_EQ(s.Name(int(k) + 1), c.names[k]);
        }
        // Three records were added, so slot 4 is the first one never used. Sorting or deleting
        // must not push anything into it.
        EXPECT_EQ(s.m.records[4], records::ContactRecord{}) << "slots past the end stay blank";
        // The bar belongs to the position, not to the record. Bob moves to slot 3 as Zed, and the
        // bar is then on Cal in slot 2.
        EXPECT_EQ(s.p.shell.list.currentIndex, 2) << "the bar stays on its slot";
        EXPECT_TRUE(s.m.unsavedChanges);
        EXPECT_EQ(s.p.shell.helpTopic, state::HelpTopic::EditScreen);
    }
}

TEST_F(EditorTest, EditingShowsTheRecordAndKeepsUntouchedFieldsWhole)
{
    const std::vector<std::string> values = {
        "Bob",      "2 Elm St", "Apt 4", "Springfield, IL 62701", "Mr. Robert Q. Public",
        "555-1234", "FRN",      "Notes"};
    Add(values);
    ShowEditScreen();
    std::vector<std::string> detail;
    // Runs before the first Enter, when the eight rows still show the record as stored.
    rig.keys.Check([&] {
        for (int row = 1; row <= 8; ++row) {
            detail.push_back(rig.Text(row, 12, 40));
        }
    });
    PressEnter(8);

    editor::EditRecord(p);

    ASSERT_EQ(detail.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        std::string expected = " " + values[k];
        // One blank in column 12 and a field of 37 cells make 38. The two blanks added in the
        // comparison fill the 40 cells read from each row.
        expected.resize(38, ' ');
        EXPECT_EQ(detail[std::size_t(k)], expected + "  ") << "row " << k + 1;
        // Enter on an untouched field must store its full text again, with nothing cut off or
        // padded. Field numbers start at 1, hence k + 1.
        EXPECT_EQ(FieldOf(1, k + 1), values[k]);
    }
    EXPECT_EQ(m.recordCount, 1);
}

TEST(RecordCommands, DeleteAsksAndRemovesOnlyOnYes)
{
    struct Case {
        std::string answer;
        std::vector<std::string> names;
        bool unsaved;
    };
    const Case cases[] = {
        {"n", {"Amy", "Bob", "Cal"}, false},
        {"y", {"Amy", "Cal"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Screen s;
        s.Add({"Amy"});
        s.Add({"Bob"});
        s.Add({"Cal"});
        s.ShowEditScreen(2);
        const platform::CellArray before = s.rig.machine->video.cells;
        std::string box;
        s.rig.keys.Check([&] { box = ScreenText(s); });
        // "x" is neither yes nor no, so the question has to keep waiting and take the answer from
        // the next key.
        s.rig.keys.Type({"x", c.answer});

        editor::DeleteRecord(s.p);

        EXPECT_NE(box.find("Delete Record"), std::string::npos) << box;
        EXPECT_NE(box.find(" Delete  -  BOB"), std::string::npos);
        EXPECT_NE(box.find("( Y / N )"), std::string::npos);
        ASSERT_EQ(s.m.recordCount, int(c.names.size()));
        for (std::size_t k = 0; k < c.names.size(); ++k) {
            EXPECT_EQ(s.Name(int(k) + 1), c.names[k]);
        }
        EXPECT_EQ(s.m.unsavedChanges, c.unsaved);
        EXPECT_EQ(s.p.shell.list.currentIndex, 2);
        // After no, each cell must be as it was before the box. After yes the list has moved up,
        // so the second row of the list shows Cal in Bob's place.
        if (c.answer == "n") {
            EXPECT_EQ(s.rig.machine->video.cells, before) << "the screen is restored";
        } else {
            EXPECT_EQ(s.rig.Text(11, 1, 3), "Cal") << "the list is redrawn";
        }
    }
}

// After the last record was deleted the bar rests on the empty row below the list.
TEST(RecordCommands, TheEmptyRowBelowTheListIsNeitherEditedNorDeleted)
{
    struct Case {
        const char* what;
        void (*command)(state::Program&);
    };
    const Case cases[] = {{"edit", editor::EditRecord}, {"delete", editor::DeleteRecord}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.Add({"Amy"});
        s.Add({"Bob"});
        // Slot 3 is one past the two records, which puts the bar on the empty row.
        s.ShowEditScreen(3);
        const platform::CellArray screen = s.rig.machine->video.cells;
        const auto table = s.m.records;
        // Three letters, one answer and eight Enters make 12 steps, enough to finish an edit or
        // confirm a deletion if either began. All 12 must still be there afterwards.
        s.rig.keys.TypeText("Zed");
        s.rig.keys.Type({"y"});
        s.PressEnter(8);

        c.command(s.p);

        EXPECT_EQ(s.m.recordCount, 2);
        EXPECT_EQ(s.m.records, table);
        EXPECT_FALSE(s.m.unsavedChanges);
        EXPECT_EQ(s.p.shell.list.currentIndex, 3);
        EXPECT_EQ(s.rig.machine->video.cells, screen);
        EXPECT_EQ(s.rig.keys.StepsLeft(), 12u) << "no key was read";
    }
}

TEST_F(EditorTest, CopyAddsTheEditedCopyAndLeavesTheSourceAlone)
{
    Add({"Amy", "1 Oak St"});
    Add({"Cal", "3 Pine St"});
    ShowEditScreen(1);
    // The copy opens with the source's fields filled in, so the name is cleared first. The address
    // is left alone and has to arrive in the copy.
    rig.keys.Type({ClearField});
    rig.keys.TypeText("Bea");
    PressEnter(8);

    editor::CopyRecord(p);

    ASSERT_EQ(m.recordCount, 3);
    EXPECT_EQ(Name(1), "Amy");
    // Bea is sorted in between the two others, so Cal moves to slot 3 while the bar stays on slot
    // 1.
    EXPECT_EQ(Name(2), "Bea");
    EXPECT_EQ(FieldOf(2, records::AddressLine1), "1 Oak St");
    EXPECT_EQ(Name(3), "Cal");
    EXPECT_EQ(FieldOf(1, records::AddressLine1), "1 Oak St");
    EXPECT_EQ(p.shell.list.currentIndex, 1);
    EXPECT_TRUE(m.unsavedChanges);
    EXPECT_EQ(p.editBuffers[1], "") << "a finished copy empties the buffers";
    EXPECT_FALSE(p.shell.copyInProgress);
}

TEST_F(EditorTest, CopyAbandonedChangesNothing)
{
    Add({"Amy"});
    ShowEditScreen(1);
    rig.keys.TypeText("x");
    rig.keys.Type({Esc});
    // Taken before the command runs. The "x" typed into the copy's name must reach neither the
    // source nor a new slot.
    const auto table = m.records;

    editor::CopyRecord(p);

    EXPECT_EQ(m.recordCount, 1);
    EXPECT_EQ(m.records, table);
    EXPECT_FALSE(m.unsavedChanges);
}

TEST_F(EditorTest, FileLimitShowsOnlyOnTheEditScreen)
{
    for (const state::Screen screen : {state::Screen::Print, state::Screen::Sort}) {
        SCOPED_TRACE(state::ScreenName(screen));
        p.shell.screen = screen;
        rig.keys.Type({" "});
        // Counted after the key is queued, since the key of the first round is still waiting in
        // the second. A box that waited for a key would use one up and lower the count.
        const std::size_t steps = rig.keys.StepsLeft();
        views::ShowFileLimit(p);
        EXPECT_EQ(rig.keys.StepsLeft(), steps) << "no key was awaited";
        EXPECT_EQ(ScreenText(*this).find("File Limit"), std::string::npos);
    }
}

// O saves the file in its new order and the file's entry takes the new word; the entries
// another copy of the program made meanwhile stay in the catalogue.
TEST(RecordCommands, SwitchingTheOrderKeepsOtherCopiesEntries)
{
    Screen s;
    s.rig.dir.Write("mlstfn.mlt", testsupport::CatalogueBytes({{"TEST", "first"}}));
    records::LoadCatalogue(s.p.Store());
    s.Add({"Mary Ann Smith"});
    s.ShowEditScreen();
    // Another copy created NEW after this one read the catalogue.
    s.rig.dir.Write("mlstfn.mlt",
                    testsupport::CatalogueBytes({{"NEW", "first"}, {"TEST", "first"}}));

    // The catalogue has to be read again before it is written. Writing back the list loaded at the
    // start, which knows only TEST, would remove NEW.
    editor::SwitchNameOrder(s.p);

    EXPECT_EQ(s.m.nameOrder, records::NameOrder::Last);
    EXPECT_EQ(s.rig.dir.Read("TEST.cif"),
              testsupport::CifBytes({testsupport::MakeRecord({"Smith, Mary Ann"})}));
    EXPECT_EQ(s.rig.dir.Read("mlstfn.mlt"),
              testsupport::CatalogueBytes({{"NEW", "first"}, {"TEST", "last"}}));
    // The list in memory takes up the other copy's entry too: it held one file before the switch
    // and holds two after it.
    EXPECT_EQ(s.m.fileCount, 2);
}

} // namespace
