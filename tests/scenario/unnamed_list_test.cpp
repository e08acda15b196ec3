// A list that has no name yet: the information pages typed into it are kept until the list is
// given a name, and then saved with its records.
#include "platform/keyboard.h"
#include "shell/run_program.h"
#include "support/keys.h"
#include "support/rig.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using testsupport::Rig;

using namespace testsupport::keys;

void Enters(Rig& rig, int times)
{
    for (int k = 0; k < times; ++k) {
        rig.keys.Type({Enter});
    }
}

// A record with a page, typed in a list without a name.
void TypeRecordWithPage(Rig& rig, const std::string& name, const std::string& line)
{
    rig.keys.Type({"a"});
    rig.keys.TypeText(name);
    Enters(rig, 7);
    rig.keys.TypeText("info");
    rig.keys.Type({Enter});
    rig.keys.TypeText(line);
    Enters(rig, 12);
}

TEST(UnnamedListScenario, PagesTypedBeforeTheListHasANameAreSavedWithIt)
{
    Rig rig;
    std::string reviewed;
    std::string reviewedAfterReload;
    rig.keys.Type({"x"});
    TypeRecordWithPage(rig, "Ann Lee", "Likes tea");
    TypeRecordWithPage(rig, "Bob Ray", "Plays golf");
    // S asks to save the list first: Y and a name; then Enter shows Ann with her page.
    rig.keys.Type({"s", "y"});
    rig.keys.TypeText("FRIENDS");
    rig.keys.Type({Enter, Enter});
    rig.keys.Check([&] { reviewed = rig.Text(10, 1, 9); });
    // Back to the edit screen (the file read again) and to the sort screen once more.
    rig.keys.Type({" ", "q", "s", Enter});
    rig.keys.Check([&] { reviewedAfterReload = rig.Text(10, 1, 9); });
    rig.keys.Type({" ", "q", Esc, "n"});
    shell::RunProgram(*rig.program);

    EXPECT_EQ(reviewed, "Likes tea");
    EXPECT_EQ(reviewedAfterReload, "Likes tea") << "the page came back from FRIENDS.inf";
    const std::string pages = rig.dir.Read("FRIENDS.inf");
    ASSERT_EQ(pages.size(), 2u * 997u);
    EXPECT_EQ(pages.substr(0, 7), "Ann Lee");
    EXPECT_EQ(pages.substr(37, 9), "Likes tea");
    EXPECT_EQ(pages.substr(997, 7), "Bob Ray");
    EXPECT_EQ(pages.substr(997 + 37, 10), "Plays golf");
    EXPECT_EQ(rig.keys.StepsLeft(), 0u);
}

} // namespace
