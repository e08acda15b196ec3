/*
 * These tests follow an information entry, a record whose last field starts with "info", to its
 * page in the .inf file. Ending the record editor on such a record can open the page editor
 * straight away, so one key script often runs through both: first the record's fields, then a
 * check that copies the page editor's opening state, then the page's twelve lines. A page is found
 * by a 37-character key made from the record's name and attention, so a changed field can move,
 * share or add a page. The tests compare screen, model and file after the command returns.
 */
#include "editor/info_panel.h"
#include "editor/record_commands.h"
#include "editor/record_editor.h"
#include "editor_fixture.h"
#include "records/data_files.h"

#include <gtest/gtest.h>

namespace {

using editortest::ClearField;
using editortest::Down;
using editortest::EditorTest;
using editortest::Enter;
using editortest::Esc;
using editortest::Page;
using editortest::Screen;
using editortest::Tab;
using editortest::Up;

using PagePairs = std::vector<std::pair<std::string, std::string>>;

// The attribute expected on the page's lines, both in the page editor and in the panel that only
// shows the page.
constexpr std::uint8_t BlackOnWhite = 0xF0;

// The name padded to the full 37 characters of a key. PagesOnDisk trims its keys, so expected
// pages name this one plainly "Ann Lee".
std::string AnnKey()
{
    return std::string("Ann Lee") + std::string(30, ' ');
}

// What the page editor shows when it starts.
struct PageEditorView {
    // Stays false when the check is never reached or runs on another screen, which lets a test
    // expect that no page editor opens.
    bool opened = false;
    std::string keyRow;
    std::string line1;
    std::uint8_t lineAttr = 0;
    std::string tabLine;
    int cursorRow = 0, cursorColumn = 0;
};

// Must be queued after the key that ends the record editor and before the first key for the page;
// anywhere else it would record the wrong screen or a page already changed. Both references are
// used only when the script runs, so the screen and the view have to outlive the command under
// test.
void WatchPageEditor(Screen& s, PageEditorView& v)
{
    s.rig.keys.Check([&s, &v] {
        v.opened = s.p.shell.screen == state::Screen::Info;
        v.keyRow = s.Trim(s.rig.Text(9, 1, 80));
        v.line1 = s.Trim(s.rig.Text(10, 1, 80));
        // The page's twelve lines take rows 10 to 21, so this looks at the last of them.
        v.lineAttr = s.rig.Attr(21, 40);
        // The place where the record editor's menu has its TAB line.
        v.tabLine = s.rig.Text(5, 53, 27);
        v.cursorRow = s.CursorRow();
        v.cursorColumn = s.CursorColumn();
    });
}

TEST(InfoPage, AddingAnInfoEntryOpensItsPageAtOnce)
{
    struct Case {
        const char* what;
        std::vector<std::string> pageKeys;
        PagePairs pages;
    };
    std::vector<std::string> typed = {"Board member"};
    // One Enter for each of the twelve lines; the one on the last line saves the page.
    for (int k = 0; k < 12; ++k) {
        typed.push_back(Enter);
    }
    const Case cases[] = {
        {"Enter through the page saves it", typed, {{"Ann Lee", "Board member"}}},
        {"ESC abandons only the page", {"Board member", Esc}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.ShowEditScreen();
        // The eighth text makes the record an information entry, here in capitals and with more
        // words after it. Its Enter ends the record editor, so the keys queued from here on go to
        // the page.
        s.TypeFields({"Ann Lee", "", "", "", "", "", "", "INFO follows"});
        PageEditorView view;
        WatchPageEditor(s, view);
        for (const auto& key : c.pageKeys) {
            // Enter and Esc are the only keys in these cases and are one byte long, so the length
            // alone tells text from a key.
            if (key.size() > 1) {
                s.rig.keys.TypeText(key);
            } else {
                s.rig.keys.Type({key});
            }
        }

        editor::AddRecord(s.p);

        EXPECT_TRUE(view.opened);
        EXPECT_EQ(view.keyRow, "ANN LEE");
        EXPECT_EQ(view.line1, "");
        EXPECT_EQ(view.lineAttr, BlackOnWhite);
        EXPECT_EQ(view.tabLine, std::string(27, ' ')) << "no TAB line in the page editor";
        EXPECT_EQ(view.cursorRow, 10);
        EXPECT_EQ(view.cursorColumn, 1);
        EXPECT_EQ(s.m.recordCount, 1) << "the record is kept either way";
        EXPECT_EQ(s.Name(1), "Ann Lee");
        EXPECT_EQ(s.PagesOnDisk(), c.pages);
        // The index in memory has to agree with the file: one page after a save, none after ESC.
        EXPECT_EQ(s.m.infoCount, int(c.pages.size()));
        EXPECT_EQ(s.p.shell.screen, state::Screen::Edit);
        // The page's key bar was drawn over row 9, so the heading there shows that the main screen
        // was drawn again.
        EXPECT_EQ(s.rig.Text(9, 41, 21), " QUICK SORT CODES FOR") << "the main screen is back";
    }
}

// The first TAB goes from column 1 to 5 and each further one adds 5, so the fifteenth reaches 75.
// Enter then keeps that start for the second line, and a sixteenth TAB wraps to column 1.
TEST_F(EditorTest, TabMovesTheStartOfTheNextLinesByFiveUpToSeventyFive)
{
    Add({"Ann Lee", "", "", "", "", "", "", "info"});
    ShowEditScreen();
    std::vector<int> columns;
    auto note = [&] { rig.keys.Check([&] { columns.push_back(CursorColumn()); }); };
    note();
    for (int k = 1; k <= 15; ++k) {
        rig.keys.Type({Tab});
        note();
    }
    rig.keys.Type({Enter});
    note();
    rig.keys.Type({Tab});
    note();
    int row = 0;
    rig.keys.Check([&] { row = CursorRow(); });
    rig.keys.Type({Esc});

    editor::EditInfoPage(p);

    std::vector<int> expected = {1};
    for (int k = 1; k <= 15; ++k) {
        expected.push_back(5 * k);
    }
    expected.push_back(75); // the next line starts there too
    expected.push_back(1);  // past 75 the lines start at their first cell again
    EXPECT_EQ(columns, expected);
    // The last TAB moved the start within the second line, row 11, and did not go on to another
    // line.
    EXPECT_EQ(row, 11);
}

// The start a TAB moved belongs to that edit: the next page edit starts at the first cell.
TEST_F(EditorTest, TheNextPageEditStartsAtTheFirstCellAgain)
{
    Add({"Ann Lee", "", "", "", "", "", "", "info"});
    ShowEditScreen();
    std::vector<int> columns;
    auto note = [&] { rig.keys.Check([&] { columns.push_back(CursorColumn()); }); };
    // The script covers two edits: the first Esc ends the first call and the second call reads on
    // from there. Two TABs bring the start to column 10, which must not be seen in the second
    // edit.
    rig.keys.Type({Tab, Tab});
    note();
    rig.keys.Type({Esc});
    note();
    rig.keys.Type({Esc});

    editor::EditInfoPage(p);
    editor::EditInfoPage(p);

    EXPECT_EQ(columns, (std::vector<int>{10, 1}));
    // No step left over means that both calls really opened the page editor and took their own
    // keys.
    EXPECT_EQ(rig.keys.StepsLeft(), 0u);
}

// The blanks a TAB put before a line are part of it: stored in the file, shown again, and
// kept when the page is edited and saved once more.
TEST_F(EditorTest, APageLineKeepsTheIndentationATabGaveIt)
{
    Add({"Ann Lee", "", "", "", "", "", "", "info"});
    ShowEditScreen();
    rig.keys.Type({Tab, Tab});
    int typingColumn = 0;
    rig.keys.Check([&] { typingColumn = CursorColumn(); });
    rig.keys.TypeText("Indented");
    PressEnter(12);

    editor::EditInfoPage(p);

    // Typing began in column 10, so nine blanks come before the text.
    const std::string indented = std::string(9, ' ') + "Indented";
    ASSERT_EQ(typingColumn, 10);
    // Read as raw bytes because PagesOnDisk trims the lines and would hide the indentation. The
    // first line follows the 37-character key: 9 blanks, 8 letters and 63 blanks make its 80.
    const std::string saved = rig.dir.Read("TEST.inf");
    ASSERT_EQ(saved.size(), std::size_t(records::InfoRecordBytes));
    EXPECT_EQ(saved.substr(37, 80), indented + std::string(80 - indented.size(), ' '));

    // Reopened: the line shows where it was typed; saved unchanged, it stays so.
    std::string shown;
    rig.keys.Check([&] { shown = rig.Text(10, 1, 20); });
    PressEnter(12);
    editor::EditInfoPage(p);

    // Twenty columns were read: the 17 of the indented text and three blanks.
    EXPECT_EQ(shown, indented + "   ");
    EXPECT_EQ(rig.dir.Read("TEST.inf"), saved);
}

// A record that becomes an information entry in the edit gets its page editor at once, as a
// new one does. The page it opens is the record's own page when it has one (under the key it
// had before the edit), and that page follows a changed name or attention.
TEST(InfoPage, AnEditThatAddsInfoOpensThePageEditor)
{
    struct Case {
        const char* what;
        std::vector<Page> pagesBefore;
        const char* newName;               // typed over the name; nullptr keeps it
        std::vector<std::string> pageKeys; // typed into the page editor
        const char* keyRow;
        const char* line1;
        PagePairs pagesAfter;
    };
    std::vector<std::string> typed = {"New page"};
    for (int k = 0; k < 12; ++k) {
        typed.push_back(Enter);
    }
    // Goes through all twelve lines without typing, so the page is saved with the text it was
    // opened with.
    std::vector<std::string> throughOldPage(12, Enter);
    const Case cases[] = {
        {"no page yet: a new one", {}, nullptr, typed, "ANN LEE", "", {{"Ann Lee", "New page"}}},
        {"ESC leaves no page", {}, nullptr, {Esc}, "ANN LEE", "", {}},
        {"its own page from before",
         {{AnnKey(), {"Old page"}}, {"Zed", {"Zed's page"}}},
         nullptr,
         throughOldPage,
         "ANN LEE",
         "Old page",
         {{"Ann Lee", "Old page"}, {"Zed", "Zed's page"}}},
        {"renamed: its own page, shown under the key it follows the name to",
         {{AnnKey(), {"Old page"}}},
         "Ann Smith",
         throughOldPage,
         "ANN SMITH",
         "Old page",
         {{"Ann Smith", "Old page"}}},
        {"renamed and ESC: the page still follows",
         {{AnnKey(), {"Old page"}}},
         "Ann Smith",
         {Esc},
         "ANN SMITH",
         "Old page",
         {{"Ann Smith", "Old page"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        // The last field does not start with "info", so the record is no information entry until
        // the edit changes it, even in the cases where a page under its key is already on disk.
        s.Add({"Ann Lee", "", "", "", "", "", "", "no notes"});
        if (!c.pagesBefore.empty()) {
            s.WritePages(c.pagesBefore);
        }
        s.ShowEditScreen();
        if (c.newName != nullptr) {
            // The field has to be emptied first, or the new name would be mixed with the old one.
            s.rig.keys.Type({ClearField});
            s.rig.keys.TypeText(c.newName);
        }
        // Seven Enters lead from the name to field 8. There "no notes" is cleared and "info"
        // typed, and the Enter of TypeFields ends the record editor.
        s.PressEnter(7);
        s.rig.keys.Type({ClearField});
        s.TypeFields({"info"});
        PageEditorView view;
        WatchPageEditor(s, view);
        for (const auto& key : c.pageKeys) {
            if (key.size() > 1) {
                s.rig.keys.TypeText(key);
            } else {
                s.rig.keys.Type({key});
            }
        }

        editor::EditRecord(s.p);

        EXPECT_TRUE(view.opened);
        EXPECT_EQ(view.keyRow, c.keyRow);
        EXPECT_EQ(view.line1, c.line1);
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
        EXPECT_EQ(s.m.recordCount, 1);
        EXPECT_EQ(s.FieldOf(1, records::Notes2), "info");
        // With ESC the lines are not saved, but a renamed record's page is still expected under
        // the new key: moving the page belongs to saving the record, not to saving the page.
        EXPECT_EQ(s.PagesOnDisk(), c.pagesAfter);
        if (!c.pagesAfter.empty()) {
            // The key is worked out afresh from the record as it is now, so a page left under the
            // old name would not be found.
            EXPECT_NE(records::FindInfoPage(s.m, records::InfoKeyOf(s.m, 1)), 0)
                << "the record finds its page";
        }
        EXPECT_EQ(s.p.shell.screen, state::Screen::Edit);
    }
}

// A new record whose key already has a page on disk edits that page, never the lines left
// in the buffer from another record.
TEST_F(EditorTest, ANewRecordWithAPageOnDiskEditsThatPage)
{
    WritePages({{AnnKey(), {"Kept from before"}}, {"Zed", {"Zed's page"}}});
    // Puts another record's page into the buffer after the file was written. If the editor started
    // from the buffer, Ann's page would be opened and saved with Zed's line.
    m.infoPage.key.Assign("Zed");
    m.infoPage.lines[0].Assign("Zed's page");
    ShowEditScreen();
    TypeFields({"Ann Lee", "", "", "", "", "", "", "info"});
    PageEditorView view;
    WatchPageEditor(*this, view);
    // Saves the page as it was opened, so the file also shows which text the editor started from.
    PressEnter(12);

    editor::AddRecord(p);

    EXPECT_EQ(view.line1, "Kept from before");
    EXPECT_EQ(PagesOnDisk(), (PagePairs{{"Ann Lee", "Kept from before"}, {"Zed", "Zed's page"}}));
}

// A copy that keeps name and attention has the same key, so one page serves both records and no
// editor opens. With the attention "Acme Corp" the key ends in "*corp": the name is cut to 37 - 5
// = 32 characters to make room. That key has no page yet, so the copy gets one of its own that
// starts with the source's text.
TEST(InfoPage, ACopyWithItsSourcesKeySharesThePage)
{
    struct Case {
        const char* what;
        std::vector<std::string> attentionKeys; // typed into the attention field
        bool pageEditor;
        PagePairs pages;
    };
    const Case cases[] = {
        {"same key: no page editor", {}, false, {{"Ann Lee", "Ann's page"}}},
        {"new key: starts from the source's page",
         {"Acme Corp"},
         true,
         {{"Ann Lee", "Ann's page"}, {AnnKey().substr(0, 32) + "*corp", "Ann's page"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.Add({"Ann Lee", "", "", "", "", "", "", "info"});
        s.WritePages({{AnnKey(), {"Ann's page"}}});
        s.ShowEditScreen();
        // Four Enters reach the attention, field 5; the four after the typing leave fields 5 to 8
        // and end the record editor.
        s.PressEnter(4);
        for (const auto& text : c.attentionKeys) {
            s.rig.keys.TypeText(text);
        }
        s.PressEnter(4);
        PageEditorView view;
        WatchPageEditor(s, view);
        // Without a page editor nothing would read these Enters, so they are queued only where one
        // is expected.
        if (c.pageEditor) {
            s.PressEnter(12);
        }

        editor::CopyRecord(s.p);

        EXPECT_EQ(view.opened, c.pageEditor);
        if (c.pageEditor) {
            EXPECT_EQ(view.line1, "Ann's page");
            EXPECT_EQ(view.keyRow, "ANN LEE" + std::string(25, ' ') + "*CORP");
        }
        EXPECT_EQ(s.m.recordCount, 2);
        EXPECT_EQ(s.PagesOnDisk(), c.pages);
        // Slot 1 is the source and slot 2 the copy; each has to reach a page through its own key,
        // whether shared or not.
        for (int slot = 1; slot <= 2; ++slot) {
            EXPECT_NE(records::FindInfoPage(s.m, records::InfoKeyOf(s.m, slot)), 0)
                << "record " << slot << " finds a page";
        }
    }
}

// Renaming an information entry (or changing its attention) takes its page along, and the
// page editor's bar shows the key the page is saved under.
TEST(InfoPage, ThePageFollowsARenamedRecord)
{
    struct Case {
        const char* what;
        int field; // the field typed over
        const char* typed;
        std::string bar;
        std::string key; // of the page on disk, trimmed
    };
    const std::string padding(29 - 7, ' '); // the name cut to 29 before "*" and 7 letters
    // The bar shows the key in capitals, and that includes the code page's accented letters: byte
    // 81 becomes 9A and 82 becomes 90. The key on disk keeps the letters as they are, except that
    // the attention's word is stored in small letters.
    const Case cases[] = {
        {"a new name", 1, "Ann Smith", "ANN SMITH", "Ann Smith"},
        {"letters of the code page", 1, "Ann M\x81ller", "ANN M\x9ALLER", "Ann M\x81ller"},
        {"an attention", 5, "Ib\x82rica", "ANN LEE" + padding + "*IB\x90RICA",
         "Ann Lee" + padding + "*ib\x82rica"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.Add({"Ann Lee", "", "", "", "", "", "", "info"});
        s.WritePages({{AnnKey(), {"Ann's page"}}});
        s.ShowEditScreen();
        // Starts on field 1, so an attention in field 5 takes four Downs and a name none.
        for (int f = 1; f < c.field; ++f) {
            s.rig.keys.Type({Down});
        }
        s.rig.keys.Type({ClearField});
        s.rig.keys.TypeText(c.typed);
        // Enough Enters to leave the last field from wherever the typing was done: eight from
        // field 1, four from field 5.
        s.PressEnter(9 - c.field);
        PageEditorView view;
        WatchPageEditor(s, view);
        // The page editor is left without saving, so the new key on disk comes from the record's
        // edit alone.
        s.rig.keys.Type({Esc});

        editor::EditRecord(s.p);

        EXPECT_EQ(view.keyRow, c.bar);
        EXPECT_EQ(view.line1, "Ann's page");
        EXPECT_EQ(s.PagesOnDisk(), (PagePairs{{c.key, "Ann's page"}}));
        // Still page 1, the only one: the page was given a new key, not copied to a second page.
        EXPECT_EQ(records::FindInfoPage(s.m, records::InfoKeyOf(s.m, 1)), 1);
    }
}

TEST(InfoPanel, ShowsThePageOfTheScreensFileOrTheCodesHeader)
{
    struct Case {
        const char* what;
        state::Screen screen;
        const char* currentFile;
        bool indexed;
        const char* line1; // on screen and in the buffer
        const char* row9;
    };
    const Case cases[] = {
        {"edit screen reads the open file", state::Screen::Edit, "TEST", true, "From TEST",
         "ANN LEE"},
        {"sort screen reads the source file", state::Screen::Sort, "", true, "From SRC", "ANN LEE"},
        {"print screen without a file reads the source", state::Screen::Print, "", true, "From SRC",
         "ANN LEE"},
        {"page editor shows the buffer", state::Screen::Info, "TEST", true, "In the buffer",
         "ANN LEE"},
        {"no page: a blank page under the codes header", state::Screen::Edit, "TEST", false, "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.Add({"Ann Lee", "", "", "", "", "", "", "info"});
        // Both files hold a page under the same key and differ only in the first line, so the line
        // shown tells which file was read.
        s.rig.dir.Write("TEST.inf", editortest::PageBytes({AnnKey(), {"From TEST"}}));
        s.rig.dir.Write("SRC.inf", editortest::PageBytes({AnnKey(), {"From SRC"}}));
        s.m.currentFile = c.currentFile;
        s.m.sourceFile = "SRC";
        s.p.shell.screen = c.screen;
        // The index decides whether the record has a page. In the last case it stays empty, and
        // the panel shows a blank page although TEST.inf holds one under the very key. Index
        // entries count from 1.
        if (c.indexed) {
            s.m.infoIndex[1].Assign(AnnKey());
            s.m.infoCount = 1;
        }
        // The buffer starts with a text found in neither file. Only the page editor's screen may
        // leave it there; the other cases have to replace it, with a page or with blanks.
        s.m.infoPage.key.Assign(AnnKey());
        s.m.infoPage.lines[0].Assign("In the buffer");

        editor::RefreshInfoPanel(s.p, 1);

        EXPECT_EQ(s.Trim(s.rig.Text(10, 1, 80)), c.line1);
        EXPECT_EQ(s.Trim(s.m.infoPage.lines[0].Text()), c.line1);
        EXPECT_EQ(s.rig.Attr(10, 1), BlackOnWhite);
        EXPECT_EQ(s.rig.Attr(22, 80), 0xFF) << "row 22 blank";
        if (c.indexed) {
            EXPECT_EQ(s.Trim(s.rig.Text(9, 1, 80)), c.row9);
        } else {
            // Without a page, row 9 is the main screen's heading in two halves of 40 columns, the
            // file name over the list and the codes title beside it.
            EXPECT_EQ(s.rig.Text(9, 1, 40), std::string(15, ' ') + "TEST" + std::string(21, ' '));
            EXPECT_EQ(s.rig.Text(9, 41, 40), " QUICK SORT CODES FOR TEST" + std::string(14, ' '));
        }
    }
}

// Find and replace edits a record of a search result: the change goes to its copy on disk,
// found by the record as it was, and its page follows a changed attention unless another
// record of the file on disk still has the old key.
TEST(FoundEntry, YesEditsTheRecordOnDiskAndItsPage)
{
    // Both keys fill 37 characters: the longer the attention's last word, the fewer blanks are
    // left after the name.
    const std::string oldKey = "Bob" + std::string(29, ' ') + "*corp";
    const std::string newKey = "Bob" + std::string(30, ' ') + "*inc";
    struct Case {
        const char* what;
        bool secondBob;     // a record on disk, not in the search result, with Bob's key
        bool newKeyHasPage; // the new key already has a page of its own
        const char* shown;  // the first line of the page editor
        PagePairs pages;
    };
    const Case cases[] = {
        {"the page follows", false, false, "Bob's page", {{newKey, "More Bob's page"}}},
        {"another record keeps the page",
         true,
         false,
         "Bob's page",
         {{oldKey, "Bob's page"}, {newKey, "More Bob's page"}}},
        {"the new key's own page is edited, not overwritten",
         false,
         true,
         "Inc page",
         {{oldKey, "Bob's page"}, {newKey, "More Inc page"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        // Amy comes first so that Bob is record 2 on disk but record 1 in the search result. An
        // update that went by the slot number would overwrite Amy.
        s.Add({"Amy"});
        s.Add({"Bob", "", "", "", "Acme Corp", "", "", "info"});
        if (c.secondBob) {
            // The same name and attention give the same key, but the address differs, so the
            // record as a whole still tells the two Bobs apart.
            s.Add({"Bob", "9 Elm St", "", "", "Acme Corp"});
        }
        const int onDisk = s.m.recordCount;
        ASSERT_TRUE(records::SaveRecords(s.p.Store(), records::SetPath(s.m, "TEST", ".cif"),
                                         records::SaveMode::Replace));
        std::vector<Page> pages = {{oldKey, {"Bob's page"}}};
        if (c.newKeyHasPage) {
            pages.push_back({newKey, {"Inc page"}});
        }
        s.WritePages(pages);
        // The search result holds the first Bob only.
        s.m.records[1] = s.m.records[2];
        // Clears what the table still holds of the saved file, so that the other records can be
        // found only on disk.
        s.m.records[2].Blank();
        s.m.records[3].Blank();
        s.m.recordCount = 1;
        // A search result has no open file of its own; the source file names the one its records
        // came from.
        s.m.currentFile.clear();
        s.m.sourceFile = "TEST";
        s.p.shell.screen = state::Screen::Sort;
        s.ShowEditScreen(1);
        // Insert lets "More " go in front of the page's first line instead of typing over it:
        // "Bob's page" becomes "More Bob's page".
        s.rig.keys.SetInsertOn(true);

        std::string question, marked;
        std::vector<int> rows;
        // Runs while the question waits for its answer. Field 5 starts in column 13 and "Acme "
        // takes five columns, so the word found is marked from column 18, in capitals.
        s.rig.keys.Check([&] {
            question = s.rig.Text(1, 53, 18);
            marked = s.rig.Text(5, 18, 4);
        });
        s.rig.keys.Type({"y"});
        s.rig.keys.Check([&] { rows.push_back(s.CursorRow()); });
        // The edit starts on field 2 and Up stays there. Three Downs then reach the attention,
        // field 5.
        s.rig.keys.Type({Up});
        s.rig.keys.Check([&] { rows.push_back(s.CursorRow()); });
        s.rig.keys.Type({Down, Down, Down, ClearField});
        s.rig.keys.TypeText("Acme Inc");
        s.PressEnter(4);
        PageEditorView view;
        WatchPageEditor(s, view);
        s.rig.keys.TypeText("More ");
        s.PressEnter(12);

        const char answer = editor::EditFoundEntry(s.p, 1, 5, "Acme Corp", "corp");

        EXPECT_EQ(answer, 'Y');
        EXPECT_EQ(question, "Edit      (Y/N) ? ");
        EXPECT_EQ(marked, "CORP");
        EXPECT_EQ(rows, (std::vector<int>{2, 2})) << "the name cannot be reached";
        EXPECT_EQ(view.line1, c.shown);
        EXPECT_EQ(view.keyRow, "BOB" + std::string(30, ' ') + "*INC");

        const std::string cif = s.rig.dir.Read("TEST.cif");
        // The file must still have as many records as were saved, two or three.
        ASSERT_EQ(cif.size(), std::size_t(onDisk) * records::RecordBytes)
            << "updated in place, not appended";
        EXPECT_EQ(s.Trim(cif.substr(0, 37)), "Amy");
        // The second record's fifth field: one whole record is skipped, then four fields of 37
        // characters.
        EXPECT_EQ(s.Trim(cif.substr(records::RecordBytes + 4 * 37, 37)), "Acme Inc");
        if (c.secondBob) {
            // The other Bob is left alone, and because he still has the old key, the old page
            // stays for him.
            EXPECT_EQ(s.Trim(cif.substr(2 * records::RecordBytes + 4 * 37, 37)), "Acme Corp");
        }
        EXPECT_EQ(s.PagesOnDisk(), c.pages);
        // The edit works on the source file and opens the page editor on the way; afterwards the
        // search result has to be as before, with no open file, the sort screen and the same
        // entry.
        EXPECT_EQ(s.m.currentFile, "");
        EXPECT_EQ(s.p.shell.screen, state::Screen::Sort);
        EXPECT_EQ(s.p.shell.list.currentIndex, 1);
    }
}

TEST(FoundEntry, NoLeavesEverythingAsItWas)
{
    Screen s;
    s.Add({"Bob", "", "", "", "Acme Corp"});
    ASSERT_TRUE(records::SaveRecords(s.p.Store(), records::SetPath(s.m, "TEST", ".cif"),
                                     records::SaveMode::Replace));
    // File and table are copied before the question, so the whole of each can be compared with
    // what is there after "n".
    const std::string cif = s.rig.dir.Read("TEST.cif");
    const auto table = s.m.records;
    s.m.currentFile.clear();
    s.m.sourceFile = "TEST";
    s.p.shell.screen = state::Screen::Sort;
    s.ShowEditScreen(1);
    s.p.shell.list.currentIndex = 1;
    s.rig.keys.Type({"n"});

    EXPECT_EQ(editor::EditFoundEntry(s.p, 1, 5, "Acme Corp", "acme"), 'N');
    EXPECT_EQ(s.m.records, table);
    EXPECT_EQ(s.rig.dir.Read("TEST.cif"), cif);
    EXPECT_EQ(s.m.currentFile, "");
    EXPECT_EQ(s.p.shell.screen, state::Screen::Sort);
}

} // namespace
