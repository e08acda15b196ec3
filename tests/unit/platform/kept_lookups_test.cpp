// While a command keeps the listings, each directory on the way to its files is looked up
// once, and again only after the service itself moved or removed it.
#include "files_fixture.h"

namespace filestest {
namespace {

namespace St = platform::Status;

class KeptLookups : public FilesTest {
protected:
    KeptLookups()
    {
        dir.Write("Home/Ann/Lists/Name.CIF", "x");
        Remake("Home/Ann");
    }
    int Lookups(const std::string& relative)
    {
        return io->lstats[(dir.path() / relative).string()];
    }
};

TEST_F(KeptLookups, DirectoriesOnTheWayAreLookedUpOnceUntilTheServiceMovesThem)
{
    {
        const platform::FileService::KeptListings kept(*files);
        for (const char* name : {"NAME.CIF", "NEW1.CIF", "NEW2.MGR", "name.cif"}) {
            files->FileExists(std::string("C:\\HOME\\ANN\\LISTS\\") + name);
        }
        EXPECT_TRUE(files->FileExists("C:\\HOME\\ANN\\LISTS\\NAME.CIF"));
        // "HOME" and "LISTS" are found by their listings, "ANN" in its own spelling.
        EXPECT_EQ(Lookups("HOME"), 1);
        EXPECT_EQ(Lookups("Home/ANN"), 1);
        EXPECT_EQ(Lookups("Home/Ann/LISTS"), 1);
        EXPECT_EQ(Lookups("Home/Ann/Lists/NAME.CIF"), 2) << "the file itself, every time";

        // The service renames the directory: the next lookup finds it where it went.
        ASSERT_EQ(files->RenameFile("C:\\HOME\\ANN\\LISTS", "C:\\HOME\\ANN\\Moved"), St::Ok);
        EXPECT_FALSE(files->FileExists("C:\\HOME\\ANN\\LISTS\\NAME.CIF"));
        EXPECT_TRUE(files->FileExists("C:\\HOME\\ANN\\MOVED\\NAME.CIF"));
        // And gives it back another spelling of the old name.
        ASSERT_EQ(files->RenameFile("C:\\HOME\\ANN\\MOVED", "C:\\HOME\\ANN\\lists"), St::Ok);
        EXPECT_TRUE(files->FileExists("C:\\HOME\\ANN\\LISTS\\NAME.CIF"));
        EXPECT_EQ(Listing("Home/Ann"), "lists\n");
    }
    {
        // A directory whose spelling changes under a path just resolved in it.
        const platform::FileService::KeptListings kept(*files);
        EXPECT_TRUE(files->FileExists("C:\\HOME\\ANN\\LISTS\\NAME.CIF"));
        ASSERT_EQ(files->RenameFile("LISTS", "Lists"), St::Ok); // from the working directory
        EXPECT_TRUE(files->FileExists("C:\\HOME\\ANN\\LISTS\\NAME.CIF"));
        EXPECT_EQ(Listing("Home/Ann"), "Lists\n");
    }
    // Not kept, every lookup goes to the host.
    const int before = Lookups("HOME");
    EXPECT_TRUE(files->FileExists("C:\\HOME\\ANN\\LISTS\\NAME.CIF"));
    EXPECT_EQ(Lookups("HOME"), before + 1);
}

} // namespace
} // namespace filestest
