/*
 * Checks how a code entry is laid out as text and how the two-field form that edits one behaves.
 * The layout test calls the formatter directly. The form tests first queue keys, and sometimes
 * checks between them, then call the form, which plays the queue and returns the key value it
 * ended with. The texts passed in are both the form's input and its result.
 */
#include "codes/code_entry.h"
#include "codes_fixture.h"
#include "records/code_entry.h"

#include <gtest/gtest.h>

namespace {

using codestest::ClearField;
using codestest::Down;
using codestest::Enter;
using codestest::Esc;
using codestest::PgDn;
using codestest::Screen;
using codestest::Up;

TEST(CodeEntryFormat, DescriptionDashesBlankAndRightAlignedCode)
{
    struct Case {
        const char* description;
        const char* code;
        std::string entry;
    };
    // An entry is 31 cells of description, one blank and five cells of code. "Friends" has 7
    // letters, so 24 dashes fill it, and "FRN" gets two blanks in front. Outer blanks are dropped
    // before filling; a 32nd character or a sixth code letter is cut.
    const Case cases[] = {
        {"Friends", "FRN", "Friends" + std::string(24, '-') + " " + "  FRN"},
        {"  Old friends  ", " OLD ", "Old friends" + std::string(20, '-') + " " + "  OLD"},
        {"A description of 31 characters.", "ABCDE", "A description of 31 characters. ABCDE"},
        {"A description of 32 characters..", "ABCDEF", "A description of 32 characters. ABCDE"},
        {"Dashes--- typed", "X", "Dashes--- typed" + std::string(16, '-') + " " + "    X"},
        {"No code", "", "No code" + std::string(24, '-') + " " + "     "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const std::string entry = records::FormatCodeEntry(c.description, c.code);
        EXPECT_EQ(entry, c.entry);
        EXPECT_EQ(entry.size(), 37u);
    }
}

// The form edits the description, then the code; what the keys do between the two fields.
TEST(CodeEntryForm, FieldMovesAndEndings)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        int exit;
        const char* description;
        const char* code;
    };
    const std::vector<std::string> pgDn = {PgDn};
    // Coming back to a field starts at its first cell and typing replaces what was there, so "Z"
    // after Up leaves "Z", not "AZ". Codes come back in upper case, even after ESC. An empty
    // description still lets the code be typed; the 27 comes after that.
    const Case cases[] = {
        {"Enter, Enter", {"F", "r", "n", Enter, "f", "r", "n", Enter}, 13, "Frn", "FRN"},
        {"Down moves to the code", {"A", Down, "b", Enter}, 13, "A", "B"},
        {"Down on the code stays there", {"A", Down, "b", Down, "c", Enter}, 13, "A", "C"},
        {"Up goes back to the description", {"A", Enter, "b", Up, "Z", Enter, Enter}, 13, "Z", "B"},
        {"Up on the description stays there", {"A", Up, "B", Enter, Enter}, 13, "B", ""},
        {"another ending key edits the same field again",
         {"A", pgDn[0], "B", Enter, "c", pgDn[0], "D", Enter},
         13,
         "B",
         "D"},
        {"ESC on the description", {"A", Esc}, 27, "A", ""},
        {"ESC on the code", {"A", Enter, "b", Esc}, 27, "A", "B"},
        {"an empty description is a cancel", {Enter, "x", Enter}, 27, "", "X"},
        {"a description of blanks is a cancel", {" ", " ", Enter, "x", Enter}, 27, "", "X"},
        {"characters 128..255 are refused",
         {"C", "\x82", "d", Enter, "\x81", "e", Enter},
         13,
         "Cd",
         "E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.rig.keys.Type(c.keys);
        std::string description;
        std::string code;
        EXPECT_EQ(codes::EditCodeEntry(s.p, description, code), c.exit);
        EXPECT_EQ(description, c.description);
        EXPECT_EQ(code, c.code);
        // No key may be left over: the form has to end on the last key of the script, not earlier.
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
    }
}

TEST(CodeEntryForm, StartsFromTheTextsGivenAndFillsTheDescriptionWithDashes)
{
    Screen s;
    std::string onDescription;
    std::string onCode;
    // A check queued between keys runs while the form waits, so this one sees both fields before
    // the first key.
    s.rig.keys.Check([&] { onDescription = s.rig.Text(12, 32, 31) + "|" + s.rig.Text(14, 32, 5); });
    s.rig.keys.Type({ClearField, "N", "e", "w", Enter});
    s.rig.keys.Check([&] { onCode = s.rig.Text(12, 32, 31) + "|" + s.rig.Text(14, 32, 5); });
    s.rig.keys.Type({ClearField, "x", Enter});
    std::string description = "Friends--";
    std::string code = "FRN";

    EXPECT_EQ(codes::EditCodeEntry(s.p, description, code), 13);

    EXPECT_EQ(onDescription, "Friends--" + std::string(22, '-') + "|FRN  ");
    // The dashes are only shown: the new description is what was typed.
    EXPECT_EQ(onCode, "New" + std::string(28, '-') + "|FRN  ");
    EXPECT_EQ(description, "New");
    EXPECT_EQ(code, "X");
    // The mask keeps the background half of the attribute and ignores the text colour.
    EXPECT_EQ(s.rig.Attr(14, 32) & 0xF0, 0xF0) << "the code field is on bright white";
}

} // namespace
