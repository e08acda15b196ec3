/*
 * Each test scripts a whole session before it calls the editor: keys and checks go into one queue,
 * and the editor then works through that queue until a key ends it. The checks copy the screen,
 * the cursor or the model into locals at their place in the script, and the expectations compare
 * them once the call has returned. A record has eight fields on screen rows 1 to 8, so a cursor
 * row is also a field number, and eight Enters from the first field save the record. A script with
 * too few or too many keys would end the edit in the wrong place.
 */
#include "editor/record_commands.h"
#include "editor/record_editor.h"
#include "editor_fixture.h"

#include <gtest/gtest.h>

namespace {

using editortest::ClearField;
using editortest::Down;
using editortest::EditorTest;
using editortest::Enter;
using editortest::Esc;
using editortest::Ins;
using editortest::Screen;
using editortest::Tab;
using editortest::Up;

TEST_F(EditorTest, UpAndDownStopAtTheEndsAndOnlyEnterOnTheLastFieldSaves)
{
    ShowEditScreen();
    std::vector<int> rows;
    std::vector<int> counts;
    // Two steps in time: calling note() only queues the inner check, which reads the cursor and
    // the count later, when the editor reaches that place between the keys.
    auto note = [&] {
        rig.keys.Check([&] {
            rows.push_back(CursorRow());
            counts.push_back(m.recordCount);
        });
    };
    rig.keys.Type({Up});
    note();
    rig.keys.TypeText("Ann");
    // Seven Downs lead from field 1 to field 8; the Down after them has nowhere to go, so row 8 is
    // noted twice.
    for (int k = 0; k < 7; ++k) {
        rig.keys.Type({Down});
    }
    note();
    rig.keys.Type({Down});
    note();
    rig.keys.Type({Up});
    note();
    // This Enter is pressed on field 7 and only moves on to 8, so the count noted after it is
    // still 0; the next one, on field 8, saves.
    rig.keys.Type({Enter});
    note();
    rig.keys.Type({Enter});

    editor::AddRecord(p);

    EXPECT_EQ(rows, (std::vector<int>{1, 8, 8, 7, 8}));
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 0, 0})) << "nothing is saved before the end";
    EXPECT_EQ(m.recordCount, 1);
    EXPECT_EQ(Name(1), "Ann");
}

TEST_F(EditorTest, TheEditorShowsItsMenuAndGivesTheMainMenuBackWhenItEnds)
{
    ShowEditScreen();
    std::string tabLine, enterLine;
    rig.keys.Check([&] {
        tabLine = rig.Text(5, 53, 27);
        enterLine = rig.Text(7, 53, 27);
    });
    rig.keys.Type({Esc});

    editor::AddRecord(p);

    EXPECT_EQ(tabLine, "(TAB) Toggles Quick Codes  ");
    EXPECT_EQ(enterLine, "(Enter) Save Changes       ");
    EXPECT_EQ(rig.Text(5, 53, 27), "(O)rder  (First Word)      ") << "the main menu is back";
}

// Until the code panel exists, TAB leaves the field and its text as they were.
TEST_F(EditorTest, TabInARecordFieldKeepsTheFieldAndItsText)
{
    // With insert on, the "d" typed later goes in front of "abc"; in overtype it would replace the
    // "a" and give "dbc".
    rig.keys.SetInsertOn(true);
    Add({"Amy", "", "", "", "", "", "abc"});
    ShowEditScreen();
    std::vector<int> rows;
    std::string shown;
    // Six Enters lead from field 1 to field 7, which holds "abc"; the two at the end leave fields
    // 7 and 8 and save.
    PressEnter(6);
    rig.keys.Type({Tab});
    rig.keys.Check([&] {
        rows.push_back(CursorRow());
        shown = rig.Text(7, 13, 5);
    });
    rig.keys.TypeText("d");
    PressEnter(2);

    editor::EditRecord(p);

    EXPECT_EQ(rows, std::vector<int>{7});
    EXPECT_EQ(shown, "abc  ");
    EXPECT_EQ(FieldOf(1, records::Notes1), "dabc") << "the cursor starts at the field's start";
    EXPECT_FALSE(p.shell.codeListOpen);
    EXPECT_EQ(p.shell.helpTopic, state::HelpTopic::EditScreen);
}

// The keyboard's Insert toggle belongs to the keyboard: switching to overtype in one field
// holds for the next fields and after the edit.
TEST_F(EditorTest, TheInsertStateCarriesFromFieldToField)
{
    rig.keys.SetInsertOn(true);
    Add({"Bob", "2 Elm St"});
    ShowEditScreen();
    // Ins switches to overtype, so "R" replaces the "B" of Bob. In the next field "3" replaces the
    // "2"; had insert come back on, the address would be "32 Elm St".
    rig.keys.Type({Ins, "R", Enter, "3"});
    PressEnter(7);

    editor::EditRecord(p);

    EXPECT_EQ(Name(1), "Rob");
    EXPECT_EQ(FieldOf(1, records::AddressLine1), "3 Elm St");
    EXPECT_FALSE(rig.keys.InsertOn());
}

TEST(LastNameFirst, NamesAreEditedInNaturalOrderAndStoredLastNameFirst)
{
    struct Case {
        const char* what;
        const char* stored;            // the record before the edit; empty: an add
        std::vector<std::string> keys; // typed into the name field before Enter
        const char* offered;           // field 1 when the editor opens
        const char* result;
    };
    const Case cases[] = {
        {"a stored name comes back as it was", "Smith, John", {}, "John Smith", "Smith, John"},
        {"a typed name is stored last name first", "", {"Mary Ann Jones"}, "", "Jones, Mary Ann"},
        {"one word has no comma", "", {"Cher"}, "", "Cher"},
        {"an unsplittable name is kept", "X", {}, "X", "X"},
        {"renamed", "Smith, John", {ClearField, "Jane Doe"}, "John Smith", "Doe, Jane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.m.nameOrder = records::NameOrder::Last;
        const bool add = std::string(c.stored).empty();
        if (!add) {
            s.Add({c.stored});
        }
        s.ShowEditScreen();
        std::string offered;
        s.rig.keys.Check([&] { offered = s.Trim(s.rig.Text(1, 13, 37)); });
        for (const auto& key : c.keys) {
            // Longer entries are typed as text, but a key code may also have more than one byte:
            // an entry that starts with a NUL byte goes in as a single key, as do one-byte
            // entries.
            if (key.size() > 1 && key[0] != '\0') {
                s.rig.keys.TypeText(key);
            } else {
                s.rig.keys.Type({key});
            }
        }
        s.PressEnter(8);

        if (add) {
            editor::AddRecord(s.p);
        } else {
            editor::EditRecord(s.p);
        }

        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(s.m.recordCount, 1);
        EXPECT_EQ(s.Name(1), c.result);
    }
}

TEST_F(EditorTest, DetailShowsALastNameFirstNameInNaturalOrder)
{
    m.nameOrder = records::NameOrder::Last;
    Add({"Jones, Mary Ann", "1 Main St"});
    p.shell.list.currentIndex = 1;

    editor::ShowRecordDetail(p);

    // The screen text is one blank, 14 letters and 25 blanks, 40 columns in all; the buffer keeps
    // the stored order in its 37 characters. Only the display is turned round.
    EXPECT_EQ(rig.Text(1, 12, 40), " Mary Ann Jones" + std::string(25, ' '));
    EXPECT_EQ(p.editBuffers[1], "Jones, Mary Ann" + std::string(22, ' ')) << "buffers as stored";
    EXPECT_EQ(Trim(p.editBuffers[2]), "1 Main St");
}

// Going back to the name during an add starts from what was typed, not from the empty slot.
TEST_F(EditorTest, UpToTheNameDuringAnAddKeepsWhatWasTyped)
{
    m.nameOrder = records::NameOrder::Last;
    ShowEditScreen();
    std::string offered;
    TypeFields({"Mary Ann Jones", "1 Main St"});
    // The two Enters of TypeFields left the cursor on field 3, so two Ups reach the name. All
    // eight Enters are then needed again to save.
    rig.keys.Type({Up, Up});
    rig.keys.Check([&] { offered = Trim(rig.Text(1, 13, 37)); });
    PressEnter(8);

    editor::AddRecord(p);

    EXPECT_EQ(offered, "Mary Ann Jones");
    ASSERT_EQ(m.recordCount, 1);
    EXPECT_EQ(Name(1), "Jones, Mary Ann");
    EXPECT_EQ(FieldOf(1, records::AddressLine1), "1 Main St");
}

TEST_F(EditorTest, TheAddressVariantEndsWithEnterOnItsFifthField)
{
    Add({"Amy", "1 Oak St"});
    p.shell.screen = state::Screen::Print;
    p.shell.list.currentIndex = 1;
    // Showing the record fills the edit buffers that the editor is then run on directly, without
    // EditRecord around it.
    editor::ShowRecordDetail(p);
    int rowAfterDown = 0;
    // Four Enters reach field 5, the last of this variant: Down stays there and the fifth Enter
    // saves, where the full editor would go on to field 6.
    PressEnter(4);
    rig.keys.Type({Down});
    rig.keys.Check([&] { rowAfterDown = CursorRow(); });
    rig.keys.Type({Enter});

    EXPECT_EQ(editor::RunRecordEditor(p, editor::Variant::Address, 1), editor::EditorResult::Saved);
    EXPECT_EQ(rowAfterDown, 5);
    EXPECT_EQ(rig.keys.StepsLeft(), 0u);
    EXPECT_EQ(Trim(p.editBuffers[2]), "1 Oak St");
}

} // namespace
