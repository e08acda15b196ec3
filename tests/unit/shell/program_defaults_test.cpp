/*
 * Checks how the program's stored defaults (a default file name, a data path and a start count)
 * are read, written and brought up to date at a start. The parse tests work on plain strings, so
 * they pin the accepted text without touching a disk. The load tests build a rig with its own
 * directory, put mlstfn.dnf into the working directory before the load, and then compare both the
 * model in memory and the file written back.
 */
#include "shell/program_defaults.h"
#include "support/rig.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using shell::ParseProgramDefaults;
using testsupport::Rig;
using testsupport::RigOptions;

// Damage is handled in two ways: a name that cannot be used is emptied while path and count
// survive, but a fault in the structure, the path or the count rejects the whole text.
TEST(ProgramDefaultsParse, ReadsTheThreeItemsAndRejectsDamage)
{
    // In a row with ok false the last three members are fillers and are not compared.
    struct Case {
        std::string bytes;
        bool ok;
        std::string file, path;
        int count;
    };
    // The row with the zero byte passes its length, 12, because a string built from the bare
    // literal would end after the quote and the L, and the zero byte would never reach the parser.
    const Case cases[] = {
        {"\"LISTS\",\"C:\\HOME\\ANN\",12\r\n", true, "LISTS", "C:\\HOME\\ANN", 12},
        {"\"\",\"C:\",0\r\n", true, "", "C:", 0},
        {"\"A1\",\"D:\",7", true, "A1", "D:", 7},                   // no line end
        {"\"A1\",\"D:\",7\n", true, "A1", "D:", 7},                 // LF alone
        {"\"../X\",\"C:\\LISTS\",3\r\n", true, "", "C:\\LISTS", 3}, // unsafe name: empty
        {"\"TOOLONGNAME\",\"C:\",3\r\n", true, "", "C:", 3},
        {"\"OK\",\"C:\\A\tB\",3\r\n", false, "", "", 0}, // control byte
        {"", false, "", "", 0},
        {"LISTS,C:,1\r\n", false, "", "", 0},          // no quotes
        {"\"LISTS\",\"C:\",x1\r\n", false, "", "", 0}, // not a number
        {"\"LISTS\",\"C:\",-1\r\n", false, "", "", 0},
        {"\"LISTS\",\"C:\",99999999999\r\n", false, "", "", 0}, // does not fit
        {"\"LISTS\",\"C:\"\r\n", false, "", "", 0},
        {"\"LISTS\",\"C:\",1\r\nmore\r\n", false, "", "", 0},
        {std::string("\"L\0S\",\"C:\",1", 12), false, "", "", 0}, // binary bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto d = ParseProgramDefaults(c.bytes);
        // A mismatch has to end the test here, since the lines below dereference the optional.
        ASSERT_EQ(d.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(d->defaultFile, c.file);
            EXPECT_EQ(d->dataPath, c.path);
            EXPECT_EQ(d->startCount, c.count);
        }
    }
}

// The exact bytes are compared first, CR LF included; a round trip alone would also pass if writer
// and reader shared the same mistake.
TEST(ProgramDefaultsParse, FormatRoundTrips)
{
    shell::ProgramDefaults d{"LISTS", "C:\\HOME", 41};
    EXPECT_EQ(shell::FormatProgramDefaults(d), "\"LISTS\",\"C:\\HOME\",41\r\n");
    auto back = ParseProgramDefaults(shell::FormatProgramDefaults(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dataPath, "C:\\HOME");
}

// The data path after LoadProgramDefaults for a stored file, in a working directory below
// the root of drive C: (the rig's temporary directory).
struct LoadCase {
    const char* name;
    std::string workingDir; // below C:\ ; empty is the root
    std::string stored;     // content of mlstfn.dnf; empty: no file
    // Made below the root of C:, not below workingDir.
    std::vector<std::string> dirs;
    std::string expectedPath;
    std::string expectedFile; // what is written back
};

TEST(LoadProgramDefaults, RepairsTheDataPathAndCountsTheStart)
{
    // "C:\" with count 4 becomes "C:" with count 5, while "/bk", also three characters long, must
    // stay whole. At 2147483647, the largest 32-bit int, one more would overflow, so the count
    // stays.
    const LoadCase cases[] = {
        {"first start in a directory",
         "LISTS",
         "\"\",\"\",0\r\n",
         {},
         "C:\\LISTS",
         "\"\",\"C:\\LISTS\",1\r\n"},
        {"first start at the root", "", "\"\",\"\",0\r\n", {}, "C:", "\"\",\"C:\",1\r\n"},
        {"no file is a first start", "LISTS", "", {}, "C:\\LISTS", "\"\",\"C:\\LISTS\",1\r\n"},
        {"damaged file is a first start",
         "LISTS",
         "garbage\x01\x02",
         {},
         "C:\\LISTS",
         "\"\",\"C:\\LISTS\",1\r\n"},
        {"stored path kept",
         "LISTS",
         "\"MAIL\",\"C:\\DATA\",4\r\n",
         {"DATA"},
         "C:\\DATA",
         "\"MAIL\",\"C:\\DATA\",5\r\n"},
        {"bare drive letter becomes the drive",
         "LISTS",
         "\"MAIL\",\"C\",4\r\n",
         {},
         "C:",
         "\"MAIL\",\"C:\",5\r\n"},
        {"drive root cut to two characters",
         "LISTS",
         "\"MAIL\",\"C:\\\",4\r\n",
         {},
         "C:",
         "\"MAIL\",\"C:\",5\r\n"},
        {"removed directory replaced",
         "LISTS",
         "\"MAIL\",\"C:\\GONE\",4\r\n",
         {},
         "C:\\LISTS",
         "\"MAIL\",\"C:\\LISTS\",5\r\n"},
        {"unmapped drive replaced",
         "LISTS",
         "\"MAIL\",\"Q:\\X\",4\r\n",
         {},
         "C:\\LISTS",
         "\"MAIL\",\"C:\\LISTS\",5\r\n"},
        {"three-character host path is not a drive root",
         "LISTS",
         "\"MAIL\",\"/bk\",4\r\n",
         {"bk"},
         "/bk",
         "\"MAIL\",\"/bk\",5\r\n"},
        {"start count does not wrap",
         "",
         "\"M\",\"C:\",2147483647\r\n",
         {},
         "C:",
         "\"M\",\"C:\",2147483647\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RigOptions options;
        options.workingSubdirectory = c.workingDir;
        Rig rig(options);
        // Empty at the root, so that the file name stays relative to the rig's directory.
        const std::string prefix = c.workingDir.empty() ? "" : c.workingDir + "/";
        if (!c.stored.empty()) {
            rig.dir.Write(prefix + "mlstfn.dnf", c.stored);
        }
        for (const auto& d : c.dirs) {
            // The empty file is there only to bring its directory into being.
            rig.dir.Write(d + "/.keep", "");
        }
        shell::LoadProgramDefaults(*rig.program);
        EXPECT_EQ(rig.program->model.dataPath, c.expectedPath);
        // No save is called in between, so the load itself must have written this.
        EXPECT_EQ(rig.dir.Read(prefix + "mlstfn.dnf"), c.expectedFile);
    }
}

TEST(LoadProgramDefaults, UnwritableWorkingDirectoryStillStarts)
{
    Rig rig;
    rig.dir.Write("mlstfn.dnf", "\"MAIL\",\"C:\",4\r\n");
    // Only the directory loses its write permission, not the file in it; the old text expected
    // below therefore means that the file is not overwritten in place.
    std::filesystem::permissions(rig.dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    shell::LoadProgramDefaults(*rig.program);
    EXPECT_EQ(rig.program->model.currentFile, "MAIL");
    // The count goes from 4 to 5 in memory even though the file keeps 4.
    EXPECT_EQ(rig.program->shell.startCount, 5);
    // Given back before the rig goes, as entries cannot be removed from a directory without write
    // permission.
    std::filesystem::permissions(rig.dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    if (geteuid() != 0) { // root writes anyway
        EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), "\"MAIL\",\"C:\",4\r\n");
    }
}

} // namespace
