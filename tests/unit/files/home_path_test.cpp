// "~" at the start of a typed directory stands for the user's home directory.
#include "file_screen_fixture.h"
#include "files/file_screen.h"
#include "records/file_sets.h"

namespace {

using filescreentest::Desk;

TEST(TypedPath, ATildeStandsForTheHomeDirectory)
{
    struct Case {
        const char* typed;
        const char* home;
        const char* path;
    };
    const Case cases[] = {
        {"~/lists", "/home/you", "/home/you/lists"},
        {"~", "/home/you", "/home/you"},
        {"~\\lists", "/home/you/", "/home/you\\lists"},
        {"  ~/lists ", "/home/you", "/home/you/lists"},
        {"~lists", "/home/you", "~lists"}, // another user's home is not looked up
        {"/x/~/lists", "/home/you", "/x/~/lists"},
        {"~/lists", "", "~/lists"}, // no home: a name like any other
        {"c:\\lists", "/home/you", "C:\\lists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(records::TypedPath(c.typed, c.home), c.path);
    }
}

TEST(FileDefaults, ADataDirectoryTypedWithATildeIsInTheHomeDirectory)
{
    Desk d;
    d.Lay({{"ANN", {"Amy Adams"}}}, "ANN");
    std::filesystem::create_directories(d.dir.path() / "home/you/lists");
    d.Start();
    d.p().shell.homeDirectory = "/home/you";
    d.ShowFileScreen(1);
    d.Answer({"n"}); // not the default file
    d.Answer({"y"}); // but another data directory
    d.TypeLine("~/lists");
    files::FileDefaults(d.p());
    EXPECT_EQ(d.m().dataPath, "/home/you/lists");
    EXPECT_EQ(d.File("mlstfn.dnf"), "\"ANN\",\"/home/you/lists\",2\r\n");
}

} // namespace
