// Whether two DOS paths reach one directory, and whether a directory takes new files.
#include "platform/directory_identity.h"
#include "support/machine_rig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace platformtest {
namespace {

namespace fs = std::filesystem;

// Drive C: holds the program's folder C:\PROG (the working directory) and the data in
// C:\DATA; drive D: is a folder of its own.
class DirectoryTest : public ::testing::Test {
protected:
    DirectoryTest() { rig.dir.Write("DATA/ANN.CIF", "x"); }

    static testsupport::RigOptions Options()
    {
        testsupport::RigOptions options;
        options.workingSubdirectory = "PROG";
        options.extraDrives = {{'D', "DDRIVE"}};
        return options;
    }

    testsupport::MachineRig rig{Options()};
    const fs::path& cDrive = rig.dir.path();
    platform::FileService& files = *rig.files;
};

TEST_F(DirectoryTest, SameDirectoryFollowsLinksCaseAndRelativeParts)
{
    fs::create_directory_symlink(cDrive / "DATA", cDrive / "LINK");
    struct Case {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"C:\\DATA", "c:\\data\\", true},
        {"C:\\DATA", "C:\\LINK", true},
        {"C:\\DATA", "..\\DATA", true}, // from C:\PROG
        {"C:\\DATA", "/DATA", true},    // the current drive's root
        {"C:\\DATA", "C:\\PROG", false},
        {"C:\\DATA", "D:\\", false},
        {"C:\\DATA", "C:\\NOPE", false},
        {"C:\\NOPE", "C:\\NOPE", false}, // nothing to compare
        {"C:\\DATA\\ANN.CIF", "C:\\DATA\\ANN.CIF", false},
        {"Q:\\", "Q:\\", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        EXPECT_EQ(platform::SameDirectory(files, c.first, c.second), c.same);
    }
}

TEST_F(DirectoryTest, ADirectoryWithoutWriteBitsIsWriteProtected)
{
    fs::create_directories(cDrive / "RO");
    fs::permissions(cDrive / "RO", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        const char* path;
        bool writable;
    } cases[] = {
        {"C:\\DATA", true},  {"D:\\", true},  {"C:\\RO", false},
        {"C:\\NOPE", false}, {"Q:\\", false}, {"C:\\DATA\\ANN.CIF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::DirectoryWritable(files, c.path), c.writable);
    }
}

} // namespace
} // namespace platformtest
