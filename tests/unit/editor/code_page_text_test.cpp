// The fields of a record and the lines of a page take every character code page 437 has
// (the keyboard delivers a typed character as its code page byte); a character the code page
// lacks arrives as a key of its own and is refused with the bell, leaving the field as it was.
#include "editor/record_commands.h"
#include "editor_fixture.h"
#include "platform/keyboard.h"
#include "support/keys.h"

#include <gtest/gtest.h>

namespace {

using editortest::Enter;
using editortest::Screen;

using namespace testsupport::keys;

TEST(CodePageText, RecordFieldsTakeTheCodePagesLettersAndRefuseTheRestWithTheBell)
{
    struct Case {
        const char* what;
        std::vector<std::string> nameKeys;
        std::string stored; // the name field as stored, trimmed
        int bells;
    };
    const Case cases[] = {
        {"u umlaut", {"E", "v", "e", " ", "M", "\x81", "l", "l", "e", "r"}, "Eve M\x81ller", 0},
        {"accents, sharp s, n tilde, ring",
         {"\x82", "\xe1", "\xa4", "\x8f"},
         "\x82\xe1\xa4\x8f",
         0},
        {"a character the code page lacks", {"E", "v", "e", Untypable, " ", "M"}, "Eve M", 1},
        {"one bell for each", {"A", Untypable, Untypable, "l"}, "Al", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.ShowEditScreen();
        s.rig.keys.Type(c.nameKeys);
        std::string fieldShown;
        s.rig.keys.Check([&] { fieldShown = s.Trim(s.rig.Text(1, 13, 37)); });
        s.PressEnter(8);

        editor::AddRecord(s.p);

        EXPECT_EQ(fieldShown, c.stored) << "the field shows what it holds while it is edited";
        ASSERT_EQ(s.m.recordCount, 1);
        EXPECT_EQ(s.Name(1), c.stored);
        EXPECT_EQ(s.rig.display.bells, c.bells);
        EXPECT_EQ(s.Trim(s.rig.Text(10, 1, 37)), c.stored) << "the list shows the bytes";
    }
}

TEST(CodePageText, PageLinesTakeTheCodePagesLetters)
{
    Screen s;
    s.ShowEditScreen();
    s.TypeFields({"Ann Lee", "", "", "", "", "", "", "info"});
    s.rig.keys.Type({"G", "r", "\x81", "\xe1", "e", Untypable, "!"});
    s.PressEnter(12);

    editor::AddRecord(s.p);

    EXPECT_EQ(s.PagesOnDisk(),
              (std::vector<std::pair<std::string, std::string>>{{"Ann Lee", "Gr\x81\xe1"
                                                                            "e!"}}));
    EXPECT_EQ(s.rig.display.bells, 1);
}

} // namespace
