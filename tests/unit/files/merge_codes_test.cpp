// A merge into a list without codes: the blank entry such a list shows is no code, so the
// merged code file holds the merged file's codes and nothing else.
#include "file_screen_fixture.h"

namespace {

using filescreentest::CodeBytes;
using filescreentest::Desk;

TEST(Merge, AListWithoutCodesTakesTheCodesAndNoBlankEntry)
{
    const std::vector<std::string> five = {"Alpha A", "Beta B", "Gamma G", "Delta D", "Eps E"};
    const std::vector<std::string> sorted = {"Alpha A", "Beta B", "Delta D", "Eps E", "Gamma G"};
    const std::string blank(37, ' ');
    struct Case {
        const char* what;
        bool openHasFile;
        std::string open;   // the open file's code file
        std::string merged; // the merged file's
    };
    const Case cases[] = {
        {"no code file", false, "", CodeBytes(five)},
        {"a code file of one blank entry", true, blank, CodeBytes(five)},
        {"an empty code file", true, "", CodeBytes(five)},
        {"blank entries in both", true, blank, blank + CodeBytes(five) + blank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.Lay({{"MIKE", {"Mike"}}, {"OSCAR", {"Oscar"}}}, "OSCAR");
        if (c.openHasFile) {
            d.dir.Write("OSCAR.mgr", c.open);
        }
        d.dir.Write("MIKE.mgr", c.merged);
        d.Start();
        d.ShowFileScreen(1);
        d.Answer({"y"});

        ASSERT_TRUE(files::MergeHighlightedFile(d.p()));

        EXPECT_EQ(d.File("OSCAR.mgr"), CodeBytes(sorted));
        EXPECT_EQ(d.m().codeCount, 5);
        EXPECT_EQ(d.m().codes[1].Text(), records::CodeEntry("Alpha A").Text());
    }
}

} // namespace
