// Whether two DOS paths reach one directory, and whether a directory takes new files.
#include "backup_fixture.h"
#include "platform/directory_identity.h"

namespace backuptest {
namespace {

TEST_F(BackupTest, SameDirectoryFollowsLinksCaseAndRelativeParts)
{
    WriteData("ANN.CIF", "x");
    // LINK and DATA are one directory under two names, which a comparison of texts cannot see.
    fs::create_directory_symlink(cDrive.path() / "DATA", cDrive.path() / "LINK");
    // Equal text is neither needed nor enough. Two spellings of DATA agree, while a missing
    // folder, a plain file or an unknown drive does not even match itself, because there is no
    // directory to identify.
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
        EXPECT_EQ(platform::SameDirectory(*files, c.first, c.second), c.same);
    }
}

TEST_F(BackupTest, ADirectoryWithoutWriteBitsIsWriteProtected)
{
    WriteData("ANN.CIF", "x");
    // RO stays empty, so it can still be removed at the end: deleting it needs write permission on
    // its parent, not on itself.
    fs::create_directories(cDrive.path() / "RO");
    // Read and execute let the folder be found and entered, so the missing write bit is what makes
    // the answer false.
    fs::permissions(cDrive.path() / "RO", fs::perms::owner_read | fs::perms::owner_exec);
    // The answer is also false where no directory can be reached: a missing folder, an unknown
    // drive, or a path that names a file.
    struct Case {
        const char* path;
        bool writable;
    } cases[] = {
        {"C:\\DATA", true},  {"D:\\", true},  {"C:\\RO", false},
        {"C:\\NOPE", false}, {"Q:\\", false}, {"C:\\DATA\\ANN.CIF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::DirectoryWritable(*files, c.path), c.writable);
    }
}

} // namespace
} // namespace backuptest
