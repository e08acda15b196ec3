// The search result through the command loop: the set it came from is the one the sort screen
// names and the one Q opens again, also once the result was saved as a set of its own and
// searched further.
#include "platform/keyboard.h"
#include "shell/run_program.h"
#include "support/keys.h"
#include "support/rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testsupport::MakeRecord;
using testsupport::Rig;

using namespace testsupport::keys;

struct Seen {
    std::string header, status, title, counter;
};

Seen Look(const Rig& rig)
{
    return {rig.Text(9, 16, 8), rig.Text(23, 50, 25), rig.Text(23, 36, 13), rig.Text(9, 30, 10)};
}

TEST(SearchResultScenario, QOpensTheSetTheSortScreenNames)
{
    struct Case {
        const char* what;
        bool saveAs; // S on the sort screen saves the result as SPRING first
        const char* header;
        const char* counter;
    };
    const Case cases[] = {
        {"the result of MAIL", false, "MAIL    ", " 1 / 4    "},
        {"saved as SPRING, then searched again", true, "SPRING  ", " 1 / 2    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        testsupport::WriteStartSet(rig, "MAIL",
                                   {MakeRecord({"Anne Archer", "", "", "Boston, MA"}),
                                    MakeRecord({"Bob Baker", "", "", "Springfield, IL"}),
                                    MakeRecord({"Cleo Cole", "", "", "Springfield, IL"}),
                                    MakeRecord({"Dan Dale", "", "", "Boston, MA"})});
        // S, then R on the city line (the fourth category): Springfield.
        rig.keys.Type({"x", "s", "r", Down, Down, Down, Enter});
        rig.keys.TypeText("springfield");
        rig.keys.Type({Enter});
        if (c.saveAs) {
            rig.keys.Type({"s"});
            rig.keys.TypeText("spring");
            rig.keys.Type({Enter});
        }
        // R again, by name (the first category), of what is left: Bob.
        rig.keys.Type({"r", Enter, ClearField});
        rig.keys.TypeText("bob");
        rig.keys.Type({Enter});
        Seen sort, back;
        rig.keys.Check([&] { sort = Look(rig); });
        rig.keys.Type({"q"});
        rig.keys.Check([&] { back = Look(rig); });
        rig.keys.Type({Esc, "n"});
        shell::RunProgram(*rig.program);

        EXPECT_EQ(sort.title, "SORT SCREEN  ");
        EXPECT_EQ(sort.counter, " 1 / 1    ");
        EXPECT_EQ(sort.status, "Source Filename  " + std::string(c.header));
        EXPECT_EQ(back.title, "EDIT SCREEN  ");
        EXPECT_EQ(back.header, c.header);
        EXPECT_EQ(back.counter, c.counter);
        EXPECT_EQ(rig.keys.StepsLeft(), 0u);
    }
}

} // namespace
