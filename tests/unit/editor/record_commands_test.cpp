#include "editor_fixture.h"
#include "listview/file_limit.h"
#include "listview/record_editor.h"

#include <gtest/gtest.h>

namespace {

using editortest::ClearField;
using editortest::EditorTest;
using editortest::Enter;
using editortest::Esc;
using editortest::Screen;

std::string ScreenText(const Screen& s)
{
    return testsupport::DumpScreen(s.rig.machine->video.cells, false);
}

TEST(RecordCommands, AnEmptyTableKeepsOnlyWhatWasSaved)
{
    struct Case {
        const char* what;
        void (*command)(shell::Program&);
        std::vector<std::string> typed; // each ended with Enter
        bool escapeAfter;
        int count;
        const char* name;
        const char* unsaved;
    };
    const std::vector<std::string> allFields = {"Ann Lee", "", "", "", "", "", "", ""};
    const std::vector<std::string> sevenFields = {"Ann Lee", "", "", "", "", "", ""};
    const Case cases[] = {
        {"Enter, a name, Enter through all fields", listview::EditRecord, allFields, false, 1,
         "Ann Lee", "on"},
        {"Enter, a name, ESC in the last field", listview::EditRecord, sevenFields, true, 0, "",
         "off"},
        {"A, a name, Enter through all fields", listview::AddRecord, allFields, false, 1, "Ann Lee",
         "on"},
        {"A, a name, ESC in the last field", listview::AddRecord, sevenFields, true, 0, "", "off"},
        {"A saved without a name",
         listview::AddRecord,
         {"", "1 Main St", "", "", "", "", "", ""},
         false,
         0,
         "",
         "on"},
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
        EXPECT_EQ(s.m.unsavedChanges, c.unsaved);
        EXPECT_EQ(s.p.shell.helpTopic, 4);
        EXPECT_EQ(s.p.shell.list.currentIndex, 1);
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
    }
}

TEST_F(EditorTest, AddingToAFullTableShowsTheFileLimitAndKeepsForty)
{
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
    rig.keys.Check([&] { box = ScreenText(*this); });
    rig.keys.Type({" "});

    listview::AddRecord(p);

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

        listview::EditRecord(s.p);

        ASSERT_EQ(s.m.recordCount, int(c.names.size()));
        for (std::size_t k = 0; k < c.names.size(); ++k) {
            EXPECT_EQ(s.Name(int(k) + 1), c.names[k]);
        }
        EXPECT_EQ(s.m.records[4], records::ContactRecord{}) << "slots past the end stay blank";
        EXPECT_EQ(s.p.shell.list.currentIndex, 2) << "the bar stays on its slot";
        EXPECT_EQ(s.m.unsavedChanges, "on");
        EXPECT_EQ(s.p.shell.helpTopic, 4);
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
    rig.keys.Check([&] {
        for (int row = 1; row <= 8; ++row) {
            detail.push_back(rig.Text(row, 12, 40));
        }
    });
    PressEnter(8);

    listview::EditRecord(p);

    ASSERT_EQ(detail.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        std::string expected = " " + values[k];
        expected.resize(38, ' ');
        EXPECT_EQ(detail[std::size_t(k)], expected + "  ") << "row " << k + 1;
        EXPECT_EQ(FieldOf(1, k + 1), values[k]);
    }
    EXPECT_EQ(m.recordCount, 1);
}

TEST(RecordCommands, DeleteAsksAndRemovesOnlyOnYes)
{
    struct Case {
        std::string answer;
        std::vector<std::string> names;
        const char* unsaved;
    };
    const Case cases[] = {
        {"n", {"Amy", "Bob", "Cal"}, "off"},
        {"y", {"Amy", "Cal"}, "on"},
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
        s.rig.keys.Type({"x", c.answer});

        listview::DeleteRecord(s.p);

        EXPECT_NE(box.find("Delete Record"), std::string::npos) << box;
        EXPECT_NE(box.find(" Delete  -  BOB"), std::string::npos);
        EXPECT_NE(box.find("( Y / N )"), std::string::npos);
        ASSERT_EQ(s.m.recordCount, int(c.names.size()));
        for (std::size_t k = 0; k < c.names.size(); ++k) {
            EXPECT_EQ(s.Name(int(k) + 1), c.names[k]);
        }
        EXPECT_EQ(s.m.unsavedChanges, c.unsaved);
        EXPECT_EQ(s.p.shell.list.currentIndex, 2);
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
        void (*command)(shell::Program&);
    };
    const Case cases[] = {{"edit", listview::EditRecord}, {"delete", listview::DeleteRecord}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.Add({"Amy"});
        s.Add({"Bob"});
        s.ShowEditScreen(3);
        const platform::CellArray screen = s.rig.machine->video.cells;
        const auto table = s.m.records;
        s.rig.keys.TypeText("Zed");
        s.rig.keys.Type({"y"});
        s.PressEnter(8);

        c.command(s.p);

        EXPECT_EQ(s.m.recordCount, 2);
        EXPECT_EQ(s.m.records, table);
        EXPECT_EQ(s.m.unsavedChanges, "off");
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
    rig.keys.Type({ClearField});
    rig.keys.TypeText("Bea");
    PressEnter(8);

    listview::CopyRecord(p);

    ASSERT_EQ(m.recordCount, 3);
    EXPECT_EQ(Name(1), "Amy");
    EXPECT_EQ(Name(2), "Bea");
    EXPECT_EQ(FieldOf(2, records::AddressLine1), "1 Oak St");
    EXPECT_EQ(Name(3), "Cal");
    EXPECT_EQ(FieldOf(1, records::AddressLine1), "1 Oak St");
    EXPECT_EQ(p.shell.list.currentIndex, 1);
    EXPECT_EQ(m.unsavedChanges, "on");
    EXPECT_EQ(p.editBuffers[1], "") << "a finished copy empties the buffers";
    EXPECT_EQ(p.shell.copyInProgress, "off");
}

TEST_F(EditorTest, CopyAbandonedChangesNothing)
{
    Add({"Amy"});
    ShowEditScreen(1);
    rig.keys.TypeText("x");
    rig.keys.Type({Esc});
    const auto table = m.records;

    listview::CopyRecord(p);

    EXPECT_EQ(m.recordCount, 1);
    EXPECT_EQ(m.records, table);
    EXPECT_EQ(m.unsavedChanges, "off");
}

TEST_F(EditorTest, FileLimitShowsOnlyOnTheEditScreen)
{
    for (const char* mode : {"print", "sort"}) {
        SCOPED_TRACE(mode);
        p.shell.screenMode = mode;
        rig.keys.Type({" "});
        const std::size_t steps = rig.keys.StepsLeft();
        listview::ShowFileLimit(p);
        EXPECT_EQ(rig.keys.StepsLeft(), steps) << "no key was awaited";
        EXPECT_EQ(ScreenText(*this).find("File Limit"), std::string::npos);
    }
}

} // namespace
