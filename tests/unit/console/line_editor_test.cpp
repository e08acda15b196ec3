/*
 * Runs the console's line editor on scripted keys and checks what an edit returns and what it
 * leaves on the devices: text, exit code, cursor, screen cells, bells and retrace waits. Keys and
 * check callbacks are queued on the rig's keyboard before the edit starts, because the call
 * returns only once the field has ended; the callbacks then run between the keys and see the field
 * half-way through. The large table goes through RunEdit, while the later tests call the editor
 * directly to set options or watch the screen. Insert or overtype is a state of the keyboard, not
 * of the editor, so tests that depend on it set it first. The last test covers the wait for a
 * single allowed key.
 */
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/screen_writer.h"
#include "console_fixture.h"
#include "platform/keyboard.h"
#include "support/keys.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using console::LineEditor;
using console::LineEditorOptions;
using consoletest::ConsoleRig;
namespace Cls = console::CharClass;

// Changes only the display kind and leaves the other rig options at their defaults, so a test that
// passes true differs from a plain rig in nothing else.
testsupport::RigOptions Display(bool monochrome)
{
    testsupport::RigOptions options;
    options.monochrome = monochrome;
    return options;
}

// Keeping the low five bits gives the control character: 'S' is 83, and 83 & 31 is 19. Bit 32,
// which separates the cases of a letter, is dropped too, so 's' gives the same key.
std::string Ctrl(char letter)
{
    return std::string(1, char(letter & 31));
}

using namespace testsupport::keys;

// Splits by byte, so a code page character such as \x81 becomes one key press. Enter and the
// extended keys have to be appended as separate entries.
std::vector<std::string> Chars(const std::string& text)
{
    std::vector<std::string> keys;
    for (char ch : text) {
        keys.emplace_back(1, ch);
    }
    return keys;
}

// Lets a table row join typed characters and closing keys in one expression. The left list is
// taken by value, so the caller's list stays as it was.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The settings of one table row, with defaults that let a row name only what differs. Designated
// initializers must follow the order of declaration, so a new field's place matters to rows that
// set several. The insert member goes to the keyboard; the others are copied into the editor's
// options.
struct Options {
    bool insert = true;
    bool extendedKeysEnd = false;
    bool tabEnds = false;
    bool upperCase = false;
    bool exitWhenFull = false;
    int startPosition = 0;
    bool keepLeadingBlanks = false;
    int classes = Cls::Text;
};

// The field starts away from the screen edge, which leaves a neighbouring cell on either side to
// check and makes cursor indexes differ from screen columns.
constexpr int FieldRow = 5;
constexpr int FieldColumn = 10;

// What an edit leaves for comparison. The text is the edited string after the call, so any
// trimming at the end of the edit has already been applied, while the cursor still reflects the
// untrimmed field.
struct Result {
    std::string text;
    int exitCode;
    int cursorIndex; // where the edit left the cursor, counted from the field's first cell
};

// Performs one edit from start to end. The text comes in by value because the editor changes it in
// place, and the table entry must stay as written. A key list without an ending key still returns:
// once the input is gone the edit ends with 27, as Esc does.
Result RunEdit(consoletest::ConsoleRig& rig, std::string text, int width, const Options& o,
               const std::vector<std::string>& keys)
{
    auto& con = rig.con();
    // Must come before the edit, which takes its starting mode from the keyboard and not from the
    // options filled in below.
    rig.keys.SetInsertOn(o.insert);
    LineEditorOptions options;
    options.extendedKeysEnd = o.extendedKeysEnd;
    options.upperCase = o.upperCase;
    options.tabEnds = o.tabEnds;
    options.startPosition = o.startPosition;
    options.exitWhenFull = o.exitWhenFull;
    options.keepLeadingBlanks = o.keepLeadingBlanks;
    rig.keys.Type(keys);
    const int exitCode =
        LineEditor::Edit(con, text, width, FieldRow, FieldColumn, o.classes, options);
    // Turns the screen column into an index from 0: after End on "Smith" the cursor is in column
    // 15, and 15 - 10 gives 5.
    return {text, exitCode, rig.machine->video.cursor.column - FieldColumn};
}

// One row of the table. The expected exit is the ending key's character code (13 for Enter, 27 for
// Esc, 9 for Tab), a negative scan code for an extended key such as -59 for F1, or 0 when the edit
// ended because the field was full.
struct Case {
    const char* name;
    std::string text;
    int width;
    Options options;
    std::vector<std::string> keys;
    std::string expectedText;
    int expectedExit;
    int expectedCursor;
};

TEST(LineEditor, KeysAndExitCodes)
{
    // These four name the option sets that several rows share; each changes one setting from the
    // defaults.
    const Options overtype{.insert = false};
    const Options extEnd{.extendedKeysEnd = true};
    const Options tabEnd{.tabEnds = true};
    const Options full{.exitWhenFull = true};
    // The words start at 0, 4 and 9 and the text ends at 14. From the end, word left therefore
    // stops at 9, 4 and 0, and word right from 0 stops at 4, 9 and 14. The double blank shows that
    // a run of blanks counts as one gap.
    const std::string words = "one two  three";

    // Some rows hold rules that are easy to miss. The start position counts from 1: with 3, "X"
    // lands at index 2 and "abcdef" becomes "abXcdef". Trimming does not move the cursor, so
    // typing "  abc  " returns "abc" with the cursor at 7. Word left does not stop at a word that
    // starts at index 1 but goes on to 0. Ctrl-Q is a prefix for the next key only, so after "x"
    // Ctrl-S is a plain step left again. In a full field insert changes nothing, while overtype
    // still replaces.
    const Case cases[] = {
        {"End stops at the text end",
         "Smith    ",
         37,
         {},
         {End, Right, Right, Enter},
         "Smith",
         13,
         5},
        {"Right stops at the text end", "ab", 10, {}, {Right, Right, Right, Enter}, "ab", 13, 2},
        {"Left and Ctrl-S step back", "abcd", 10, {}, {End, Left, Ctrl('S'), Enter}, "abcd", 13, 2},
        {"Left stops at 0", "ab", 10, {}, {Left, Ctrl('S'), Enter}, "ab", 13, 0},
        {"Ctrl-D steps right", "abcd", 10, {}, {Ctrl('D'), Ctrl('D'), Enter}, "abcd", 13, 2},
        {"Home", "abcd", 10, {}, {End, Home, Enter}, "abcd", 13, 0},
        {"Ctrl-Q Ctrl-S is Home",
         "abcd",
         10,
         {},
         {End, Ctrl('Q'), Ctrl('S'), Enter},
         "abcd",
         13,
         0},
        {"Ctrl-Q Ctrl-D is End", "abcd", 10, {}, {Ctrl('Q'), Ctrl('D'), Enter}, "abcd", 13, 4},
        {"the prefix lasts one key",
         "ab",
         10,
         {},
         {End, Ctrl('Q'), "x", Ctrl('S'), Enter},
         "abx",
         13,
         2},

        {"insert in the middle", "abc", 10, {}, {Right, "X", Enter}, "aXbc", 13, 2},
        {"overtype replaces", "abc", 10, overtype, {Right, "X", Enter}, "aXc", 13, 2},
        {"overtype at the end appends", "abc", 10, overtype, {End, "d", Enter}, "abcd", 13, 4},
        {"insert into a full field does nothing",
         "abcdefgh",
         8,
         {},
         {Right, "X", Enter},
         "abcdefgh",
         13,
         1},
        {"overtype in a full field replaces",
         "abcdefgh",
         8,
         overtype,
         {Right, "X", Enter},
         "aXcdefgh",
         13,
         2},
        {"typing after the last cell is refused",
         "abcdefgh",
         8,
         overtype,
         {End, "X", Enter},
         "abcdefgh",
         13,
         8},
        {"upper case",
         "",
         10,
         {.upperCase = true},
         Chars("ab1") + std::vector{Enter},
         "AB1",
         13,
         3},
        {"text cut to the width", "abcdefghij", 5, {}, {End, Enter}, "abcde", 13, 5},

        {"Backspace", "abcdef", 10, {}, {Right, Right, Right, Backspace, Enter}, "abdef", 13, 2},
        {"Rubout is Backspace",
         "abcdef",
         10,
         {},
         {Right, Right, Right, Rubout, Enter},
         "abdef",
         13,
         2},
        {"Backspace at 0 refused", "abc", 10, {}, {Backspace, Enter}, "abc", 13, 0},
        {"Delete", "abc", 10, {}, {Del, Enter}, "bc", 13, 0},
        {"Ctrl-G is Delete", "abc", 10, {}, {Right, Ctrl('G'), Enter}, "ac", 13, 1},
        {"Delete at the text end", "abc", 10, {}, {End, Del, Ctrl('G'), Enter}, "abc", 13, 3},
        {"Delete then type keeps the rest",
         "abcd",
         10,
         {},
         {Del, Del, End, "x", Enter},
         "cdx",
         13,
         3},

        {"word left once", words, 20, {}, {End, CtrlLeft, Enter}, words, 13, 9},
        {"word left twice", words, 20, {}, {End, CtrlLeft, Ctrl('A'), Enter}, words, 13, 4},
        {"word left thrice",
         words,
         20,
         {},
         {End, CtrlLeft, CtrlLeft, CtrlLeft, Enter},
         words,
         13,
         0},
        {"word left misses a word at 1", " abc", 10, {}, {End, CtrlLeft, Enter}, "abc", 13, 0},
        {"word right", words, 20, {}, {CtrlRight, Enter}, words, 13, 4},
        {"word right twice", words, 20, {}, {CtrlRight, Ctrl('F'), Enter}, words, 13, 9},
        {"word right from the last word",
         words,
         20,
         {},
         {CtrlRight, CtrlRight, CtrlRight, Enter},
         words,
         13,
         14},

        {"Ctrl-Q Ctrl-Y clears to the end",
         "abcdef",
         10,
         {},
         {Right, Right, Ctrl('Q'), Ctrl('Y'), Enter},
         "ab",
         13,
         2},
        {"Ctrl-End clears to the end",
         "abcdef",
         10,
         {},
         {Right, Right, CtrlEnd, End, Enter},
         "ab",
         13,
         2},
        {"Ctrl-Y alone refused",
         "abcdef",
         10,
         {},
         {Right, Right, Ctrl('Y'), Enter},
         "abcdef",
         13,
         2},

        {"Insert toggles to overtype", "abc", 10, {}, {Ins, "X", Enter}, "Xbc", 13, 1},
        {"Ctrl-V toggles to insert", "abc", 10, overtype, {Ctrl('V'), "X", Enter}, "Xabc", 13, 1},

        {"Esc keeps the edit", "abc", 10, {}, {"X", Esc}, "Xabc", 27, 1},
        {"input gone ends as Esc", "  abc  ", 10, {}, {}, "abc", 27, 0},
        {"blanks trimmed both sides",
         "",
         10,
         {},
         Chars("  abc  ") + std::vector{Enter},
         "abc",
         13,
         7},
        {"leading blanks kept on request",
         "",
         10,
         {.keepLeadingBlanks = true},
         Chars("  abc  ") + std::vector{Enter},
         "  abc",
         13,
         7},
        {"leading blanks of the text given kept on request",
         "   abc",
         10,
         {.keepLeadingBlanks = true},
         {End, "d", Enter},
         "   abcd",
         13,
         7},

        {"F1 ends", "a", 10, extEnd, {F1}, "a", -59, 0},
        {"Up ends", "a", 10, extEnd, {Up}, "a", -72, 0},
        {"Alt-P ends", "a", 10, extEnd, {AltP}, "a", -25, 0},
        {"Ctrl-E is Up", "a", 10, extEnd, {Ctrl('E')}, "a", -72, 0},
        {"Ctrl-X is Down", "a", 10, extEnd, {Ctrl('X')}, "a", -80, 0},
        {"Ctrl-R is PgUp", "a", 10, extEnd, {Ctrl('R')}, "a", -73, 0},
        {"Ctrl-C is PgDn", "a", 10, extEnd, {Ctrl('C')}, "a", -81, 0},
        {"editing keys do not end", "ab", 10, extEnd, {End, Left, Del, Enter}, "a", 13, 1},
        {"extended keys refused when off",
         "a",
         10,
         {},
         {F1, Up, Ctrl('E'), PgDn, AltP, Enter},
         "a",
         13,
         0},
        {"Shift-Tab ends with extended keys", "a", 10, extEnd, {ShiftTab}, "a", -15, 0},
        {"Shift-Tab ends with Tab", "a", 10, tabEnd, {ShiftTab}, "a", -15, 0},
        {"Shift-Tab refused", "a", 10, {}, {ShiftTab, Enter}, "a", 13, 0},
        {"Tab ends", "a", 10, tabEnd, {Tab}, "a", 9, 0},
        {"Tab refused", "a", 10, extEnd, {Tab, Enter}, "a", 13, 0},
        {"other control keys refused", "a", 10, {}, {"\x0f", Ctrl('B'), Enter}, "a", 13, 0},

        {"digits only",
         "",
         10,
         {.classes = Cls::Digits},
         Chars("a 1.") + std::vector{Enter},
         "1",
         13,
         1},
        {"text refuses 128..255", "", 10, {}, {"\x82", "e", Enter}, "e", 13, 1},
        {"high characters", "", 10, {.classes = Cls::High}, {"\x82", "e", Enter}, "\x82", 13, 1},
        {"record text takes the code page's letters",
         "",
         20,
         {.classes = Cls::RecordText},
         Chars("Eve M\x81ller \xe1 \x9b!") + std::vector{Enter},
         "Eve M\x81ller \xe1 \x9b!",
         13,
         15},
        {"a character the code page lacks changes nothing and ends nothing",
         "ab",
         10,
         {.extendedKeysEnd = true, .classes = Cls::RecordText},
         {Right, Untypable, "x", Enter},
         "axb",
         13,
         2},
        {"letters and blank",
         "",
         10,
         {.classes = Cls::Quantity},
         Chars("F 2-") + std::vector{Enter},
         "F 2",
         13,
         3},

        {"exit when full", "", 8, full, Chars("abcdefghZ"), "abcdefgh", 0, 8},
        {"exit when full on a refused key", "abcdefgh", 8, full, {"x"}, "abcdefgh", 0, 0},
        {"exit when full waits for a printable key",
         "abcdefgh",
         8,
         full,
         {End, Enter},
         "abcdefgh",
         13,
         8},
        {"start position", "abcdef", 10, {.startPosition = 3}, {"X", Enter}, "abXcdef", 13, 3},
    };
    // A new rig for each row keeps the insert state, the screen and unread keys of one row out of
    // the next. The trace puts the row's name into a failure message.
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ConsoleRig rig;
        const Result r = RunEdit(rig, tc.text, tc.width, tc.options, tc.keys);
        EXPECT_EQ(r.text, tc.expectedText);
        EXPECT_EQ(r.exitCode, tc.expectedExit);
        EXPECT_EQ(r.cursorIndex, tc.expectedCursor);
    }
}

// Looks at the field while it is being edited: after the first drawing, after an insertion and
// after a deletion. The width of 37 covers columns 10 to 46, so the cells in columns 9 and 47 must
// stay untouched.
TEST(LineEditor, DrawsTextAndFillInFieldColours)
{
    ConsoleRig rig;
    rig.keys.SetInsertOn(true);
    auto& con = rig.con();
    // Covers the whole row with a mark first; otherwise cells the editor failed to draw, or drew
    // beyond the field, could pass for blanks.
    console::PrintAt(con, std::string(80, '#'), FieldRow, 1, 7, 0);
    std::vector<std::string> seen;
    auto field = [&] { seen.push_back(rig.Text(FieldRow, FieldColumn, 37)); };
    // Queued between the keys, the callback runs when the editor gets that far, so the first
    // picture is taken before "X" is read.
    rig.keys.Check(field);
    rig.keys.Type({"X"});
    rig.keys.Check(field);
    rig.keys.Type({End, Backspace});
    rig.keys.Check(field);
    // The colours are checked while the edit is still open. 0xF0 is colour 0 on background 15, for
    // text and fill alike, while the neighbour keeps the 0x07 of the marks.
    rig.keys.Check([&] {
        for (int col = FieldColumn; col < FieldColumn + 37; ++col) {
            EXPECT_EQ(rig.Attr(FieldRow, col), 0xF0) << "column " << col;
        }
        EXPECT_EQ(rig.Text(FieldRow, FieldColumn - 1, 1), "#");
        EXPECT_EQ(rig.Text(FieldRow, FieldColumn + 37, 1), "#");
        EXPECT_EQ(rig.Attr(FieldRow, FieldColumn + 37), 0x07);
    });
    rig.keys.Type({Enter});
    // The trailing blanks are not part of the text when it is drawn: the first picture shows five
    // letters and then 32 fill characters, which makes 37.
    std::string text = "Smith   ";
    LineEditor::Edit(con, text, 37, FieldRow, FieldColumn, Cls::Text, {.fill = '_'});

    // Stops the test if a callback did not run, since the lines below index three entries.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "Smith" + std::string(32, '_'));
    EXPECT_EQ(seen[1], "XSmith" + std::string(31, '_'));
    EXPECT_EQ(seen[2], "XSmit" + std::string(32, '_'));
    // The field stays as last drawn.
    EXPECT_EQ(rig.Text(FieldRow, FieldColumn, 37), "XSmit" + std::string(32, '_'));
}

// The fill is the call's own: an edit after one with another fill is blank-filled again.
TEST(LineEditor, FillCharacterOption)
{
    ConsoleRig rig;
    auto& con = rig.con();
    // Marks the second field's row, so the three blanks expected there must have been drawn by the
    // second edit.
    console::PrintAt(con, std::string(80, '#'), FieldRow + 1, 1, 7, 0);
    std::string text = "ab";
    // No keys are queued, so the edit draws the field and ends at once as if Esc were pressed.
    // That is enough to see the fill.
    LineEditor::Edit(con, text, 5, FieldRow, FieldColumn, Cls::Text, {.fill = '-'});
    EXPECT_EQ(rig.Text(FieldRow, FieldColumn, 5), "ab---");

    LineEditor::Edit(con, text, 5, FieldRow + 1, FieldColumn, Cls::Text);
    EXPECT_EQ(rig.Text(FieldRow + 1, FieldColumn, 5), "ab   ");
    // The fill is only drawn: neither the dashes nor the blanks find their way into the text.
    EXPECT_EQ(text, "ab");
}

// The editor draws in colour 0 on colour 15, and both go through the table. With entry 15 set to 7
// the attribute is 0x70 instead of 0xF0, in the first cell, which holds text, and in the last,
// which holds fill.
TEST(LineEditor, ColoursComeFromTheColourTable)
{
    ConsoleRig rig(Display(true));
    auto& con = rig.con();
    con.colourTable[15] = 7;
    std::string text = "ab";
    LineEditor::Edit(con, text, 4, FieldRow, FieldColumn, Cls::Text);
    EXPECT_EQ(rig.Attr(FieldRow, FieldColumn), 0x70);
    EXPECT_EQ(rig.Attr(FieldRow, FieldColumn + 3), 0x70);
}

// A field of 8 cells from column 73 ends in column 80. The position after the last character would
// be column 81, so the cursor is held at 80. Left then moves to the last character, which is also
// in column 80, hence the repeated value.
TEST(LineEditor, CursorAfterLastCellOfFieldAtColumn80)
{
    ConsoleRig rig;
    auto& con = rig.con();
    std::vector<int> columns;
    auto column = [&] { columns.push_back(rig.machine->video.cursor.column); };
    rig.keys.Check(column);
    rig.keys.Type({End});
    rig.keys.Check(column);
    rig.keys.Type({Left});
    rig.keys.Check(column);
    rig.keys.Type({Enter});
    std::string text = "abcdefgh";
    LineEditor::Edit(con, text, 8, 3, 73, Cls::Text);
    EXPECT_EQ(columns, (std::vector<int>{73, 80, 80}));
    EXPECT_EQ(rig.machine->video.cursor.row, 3);
}

// Insert mode shows the tall cursor and overtype the low one, with scan lines up to 7 on a colour
// display and up to 13 on monochrome. The Insert key must change the shape while the field is
// open, which the second callback sees.
TEST(LineEditor, CursorShapeFollowsInsertStateAndIsRestored)
{
    struct ShapeCase {
        bool monochrome;
        bool insert;
        int first, last;               // at the start
        int toggledFirst, toggledLast; // after Insert
    };
    const ShapeCase cases[] = {
        {false, true, 0, 7, 4, 7},
        {false, false, 4, 7, 0, 7},
        {true, true, 0, 13, 10, 13},
        {true, false, 10, 13, 0, 13},
    };
    for (const ShapeCase& tc : cases) {
        SCOPED_TRACE(::testing::Message() << "mono " << tc.monochrome << " insert " << tc.insert);
        ConsoleRig rig(Display(tc.monochrome));
        auto& con = rig.con();
        rig.keys.SetInsertOn(tc.insert);
        console::SetCursor(con, 1, 1, false, 6, 7);
        std::vector<platform::CursorState> seen;
        auto cursor = [&] { seen.push_back(rig.machine->video.cursor); };
        rig.keys.Check(cursor);
        rig.keys.Type({Ins});
        rig.keys.Check(cursor);
        rig.keys.Type({Enter});
        std::string text;
        LineEditor::Edit(con, text, 10, FieldRow, FieldColumn, Cls::Text);

        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], (platform::CursorState{FieldRow, FieldColumn, true, tc.first, tc.last}));
        EXPECT_EQ(seen[1], (platform::CursorState{FieldRow, FieldColumn, true, tc.toggledFirst,
                                                  tc.toggledLast}));
        // Unlike the cursor shape, the insert state is not put back at the end; the toggled mode
        // stays on the keyboard.
        EXPECT_EQ(rig.keys.InsertOn(), !tc.insert);
        // The shape in force before comes back; the cursor stays where the edit left it.
        EXPECT_EQ(rig.machine->video.cursor,
                  (platform::CursorState{FieldRow, FieldColumn, false, 6, 7}));
    }
}

// Both edits read from one queue: the first takes Ctrl-V and Enter, the second the rest. Since
// overtype is still on, "X" replaces the "a" and gives "Xbc"; a return to insert would give
// "Xabc".
TEST(LineEditor, InsertStateCarriesOverToTheNextField)
{
    ConsoleRig rig;
    rig.keys.SetInsertOn(true);
    auto& con = rig.con();
    rig.keys.Type({Ctrl('V'), Enter, "X", Enter});
    std::string first = "abc";
    std::string second = "abc";
    LineEditor::Edit(con, first, 10, FieldRow, FieldColumn, Cls::Text);
    LineEditor::Edit(con, second, 10, FieldRow + 1, FieldColumn, Cls::Text);
    EXPECT_EQ(second, "Xbc");
}

// Three sources of bells are told apart: a refused key, typing after the last cell, and a
// character the code page lacks. The first two each have their own option; the third rings with
// both off.
TEST(LineEditor, Bells)
{
    struct BellCase {
        const char* name;
        bool beepOnRejected;
        bool beepWhenFull;
        bool insert;
        std::string text;
        std::vector<std::string> keys;
        int expectedBells;
    };
    // In the row of accepted keys, "c" makes "cab", Right and Del leave "ca" with the cursor at
    // its end, and Ctrl-G then finds nothing to delete, yet stays silent. In the last row only the
    // two untypable characters ring, not the Right between them.
    const BellCase cases[] = {
        {"refused keys silent by default",
         false,
         false,
         true,
         "ab",
         {Ctrl('Y'), Tab, F1, Backspace, "\x82"},
         0},
        {"refused keys ring", true, false, true, "ab", {Ctrl('Y'), Tab, F1, Backspace, "\x82"}, 5},
        {"accepted keys never ring", true, true, true, "ab", {"c", Right, Del, Ins, Ctrl('G')}, 0},
        {"after the last cell rings when full", false, true, false, "abcd", {End, "x"}, 1},
        {"after the last cell not a rejected key", true, false, false, "abcd", {End, "x"}, 0},
        {"insert into a full field is silent", true, true, true, "abcd", {"x"}, 0},
        {"a character the code page lacks always rings",
         false,
         false,
         true,
         "ab",
         {Untypable, Right, Untypable},
         2},
    };
    for (const BellCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        ConsoleRig rig;
        auto& con = rig.con();
        rig.keys.SetInsertOn(tc.insert);
        rig.keys.Type(tc.keys);
        rig.keys.Type({Enter});
        std::string text = tc.text;
        // Width 4 makes "abcd" a full field and leaves "ab" room to grow.
        LineEditor::Edit(con, text, 4, FieldRow, FieldColumn, Cls::Text,
                         {.beepOnRejected = tc.beepOnRejected, .beepWhenFull = tc.beepWhenFull});
        EXPECT_EQ(rig.display.bells, tc.expectedBells);
    }
}

// The editor waits for the retrace only on a colour display and only when the option does not turn
// it off. The check asks whether there was any wait, not how many, so a change in the amount of
// drawing does not break it.
TEST(LineEditor, RetraceWaitOption)
{
    struct RetraceCase {
        bool monochrome;
        bool writeWithoutRetrace;
        bool waits;
    };
    const RetraceCase cases[] = {{false, false, true}, {false, true, false}, {true, false, false}};
    for (const RetraceCase& tc : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mono " << tc.monochrome << " without " << tc.writeWithoutRetrace);
        ConsoleRig rig(Display(tc.monochrome));
        auto& con = rig.con();
        rig.keys.Type({"a", Enter});
        std::string text;
        LineEditor::Edit(con, text, 4, FieldRow, FieldColumn, Cls::Text,
                         {.writeWithoutRetrace = tc.writeWithoutRetrace});
        EXPECT_EQ(rig.clock.retraces > 0, tc.waits);
        EXPECT_EQ(text, "a");
    }
}

// Keys outside the set are consumed without ending the wait: F1 and "x" are skipped, then "y"
// returns as 'Y'. One step must be left at that point, which shows that the call does not read
// past its answer.
TEST(WaitKeyIn, TakesOnlyAllowedCharactersUpperCased)
{
    ConsoleRig rig;
    auto& con = rig.con();
    rig.keys.Type({F1, "x", "y", "n"});
    EXPECT_EQ(console::WaitKeyIn(con, "YN"), 'Y');
    EXPECT_EQ(rig.keys.StepsLeft(), 1u);
    EXPECT_EQ(console::WaitKeyIn(con, "YN"), 'N');

    rig.keys.Type({F1, "q"});
    EXPECT_EQ(console::WaitKeyIn(con, ""), 'Q');
}

} // namespace
