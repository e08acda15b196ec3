// Directory search: which names are listed, in what order, and what the found entry says.
#include "files_fixture.h"

#include <chrono>
#include <ctime>

namespace filestest {
namespace {

using platform::FileStatus;
namespace St = platform::Status;

// Runs directory searches over files laid out on disk and compares the names found, in order, with
// the expected list. FindFirst takes a DOS path whose last part is the pattern and moves to the
// first match, FindNext steps on, and Found gives the current entry. The position belongs to the
// service, so a new FindFirst replaces the search before it. FindAll wraps that loop for the tests
// that need only names; the others call the service directly to see statuses and entry fields.
class SearchTest : public FilesTest {
protected:
    // Every name the search finds, one per line.
    std::string FindAll(const std::string& pattern)
    {
        std::string out;
        // Any status but Ok ends the loop, so a missing directory gives the same empty text as no
        // match. Tests that care about the difference call FindFirst themselves.
        for (FileStatus s = files->FindFirst(pattern, 0); s == St::Ok; s = files->FindNext()) {
            out += files->Found().name + "\n";
        }
        return out;
    }
};

TEST_F(SearchTest, ListsOrdinaryFilesWhoseNamesFitEightDotThree)
{
    // LONGNAME.CIF just fits with eight letters. LONGNAME1 has nine, x.y.cif has two dots, c.cifx
    // has a four-letter extension, SP ACE has a space, and the last kind begin with a dot; all of
    // those must be left out.
    for (const char* name : {"B.CIF", "a.cif", "NOTES.TXT", "LONGNAME1.CIF", "x.y.cif", "c.cifx",
                             ".~tsy0123456789.tmp", ".HIDDEN", "SP ACE.CIF", "LONGNAME.CIF"}) {
        dir.Write(std::string("DATA/") + name, "x");
    }
    fs::create_directories(dir.path() / "DATA/SUB.CIF");
    fs::create_symlink("B.CIF", dir.path() / "DATA/LINK.CIF");
    fs::create_symlink("NOWHERE", dir.path() / "DATA/DANGLE.CIF");
    // The order ignores case: "a" comes before "B", though byte order would put it after. SUB.CIF
    // is missing as a directory and DANGLE.CIF as a link to nothing, while LINK.CIF counts as the
    // file it leads to.
    EXPECT_EQ(FindAll("C:\\DATA\\*.CIF"), "a.cif\nB.CIF\nLINK.CIF\nLONGNAME.CIF\n");
    EXPECT_EQ(FindAll("c:/data/*.*"), "a.cif\nB.CIF\nLINK.CIF\nLONGNAME.CIF\nNOTES.TXT\n");
    // Another search starts over; the entry stays on the last one found.
    EXPECT_EQ(FindAll("C:\\DATA\\*.TXT"), "NOTES.TXT\n");
    EXPECT_EQ(files->Found().name, "NOTES.TXT");
    EXPECT_NE(files->FindNext(), St::Ok);
}

TEST_F(SearchTest, PatternsMatchAsInDos)
{
    for (const char* name : {"A.CIF", "AB.CIF", "ABC.CIF", "ABC", "ABC.C", "XABC.CIF"}) {
        dir.Write(std::string("P/") + name, "");
    }
    struct Case {
        const char* pattern;
        const char* found;
    };
    const Case cases[] = {
        {"*.CIF", "A.CIF\nAB.CIF\nABC.CIF\nXABC.CIF\n"},
        {"a*.cif", "A.CIF\nAB.CIF\nABC.CIF\n"},
        {"?.CIF", "A.CIF\n"},
        {"A?.CIF", "A.CIF\nAB.CIF\n"}, // "?" also matches the padding of a short name
        {"*", "ABC\n"},                // no extension in the pattern: none in the name
        {"ABC.*", "ABC\nABC.C\nABC.CIF\n"},
        {"ABC.C??", "ABC.C\nABC.CIF\n"},
        {"abc.cif", "ABC.CIF\n"},
        {"A*B.CIF", "A.CIF\nAB.CIF\nABC.CIF\n"}, // after "*" the rest of the part is ignored
        {"NONE.*", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FindAll(std::string("C:\\P\\") + c.pattern), c.found);
    }
}

TEST_F(SearchTest, TheDirectoryIsTakenLiterally)
{
    dir.Write("W*/A.CIF", "");
    dir.Write("WX/B.CIF", "");
    dir.Write("[AB]/C.CIF", "");
    dir.Write("A/D.CIF", "");
    // Read as a wildcard, "W*" would also reach WX and list B.CIF.
    EXPECT_EQ(FindAll("C:\\W*\\*.CIF"), "A.CIF\n");
    EXPECT_EQ(FindAll("C:\\w?\\*.CIF"), "");
    // As a glob, "[AB]" would mean directory A or B and would find D.CIF instead.
    EXPECT_EQ(FindAll("C:\\[AB]\\*.CIF"), "C.CIF\n");
    EXPECT_EQ(files->FindFirst("C:\\NODIR\\*.CIF", 0), St::PathNotFound);
    // A file in the middle of the path is reported like a missing directory.
    EXPECT_EQ(files->FindFirst("C:\\A\\D.CIF\\*.*", 0), St::PathNotFound);
    EXPECT_EQ(files->FindFirst("Q:\\*.*", 0), St::InvalidDrive);
    EXPECT_EQ(files->FindFirst("", 0), St::PathNotFound);
    // Without a directory the search is in the current one.
    Remake("A");
    // A bare pattern and "C:" without a backslash both search the current directory, while a
    // leading backslash starts from the root of the drive.
    EXPECT_EQ(FindAll("*.CIF"), "D.CIF\n");
    EXPECT_EQ(FindAll("C:*.CIF"), "D.CIF\n");
    EXPECT_EQ(FindAll("\\WX\\*.CIF"), "B.CIF\n");
}

TEST_F(SearchTest, TheFoundEntryCarriesSizeAttributesAndLocalStamp)
{
    dir.Write("E/RW.CIF", std::string(3000, 'x'));
    dir.Write("E/RO.CIF", "12345");
    fs::permissions(dir.path() / "E/RO.CIF", fs::perms::owner_read | fs::perms::group_read);
    // The C library counts years from 1900 and months from 0, so month 2 is March, the 3 expected
    // below.
    std::tm local{};
    local.tm_year = 2021 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 51;
    // A negative value lets mktime work out whether summer time applied on that date.
    local.tm_isdst = -1;
    auto stamp = std::chrono::system_clock::from_time_t(std::mktime(&local));
    fs::last_write_time(dir.path() / "E/RW.CIF", std::chrono::file_clock::from_sys(stamp));
    // Before the first DOS date, the entry shows that date.
    auto early = std::chrono::system_clock::from_time_t(86400 * 365);
    // 365 days after the epoch is the start of 1971, before 1980, the first year a DOS date can
    // hold.
    fs::last_write_time(dir.path() / "E/RO.CIF", std::chrono::file_clock::from_sys(early));

    ASSERT_EQ(files->FindFirst("E\\*.CIF", 0), St::Ok);
    // Copied before FindNext moves the search on to the next entry.
    platform::FoundEntry ro = files->Found();
    ASSERT_EQ(files->FindNext(), St::Ok);
    platform::FoundEntry rw = files->Found();
    EXPECT_EQ(ro.name, "RO.CIF");
    EXPECT_EQ(ro.size, 5u);
    EXPECT_EQ(ro.attributes, 0x01);
    EXPECT_EQ(ro.year, 1980);
    EXPECT_EQ(ro.month, 1);
    EXPECT_EQ(ro.day, 1);
    EXPECT_EQ(rw.name, "RW.CIF");
    EXPECT_EQ(rw.size, 3000u);
    EXPECT_EQ(rw.attributes, 0x20);
    EXPECT_EQ(rw.year, 2021);
    EXPECT_EQ(rw.month, 3);
    EXPECT_EQ(rw.day, 4);
    EXPECT_EQ(rw.hours, 13);
    EXPECT_EQ(rw.minutes, 45);
    // DOS times count seconds in steps of two, so 51 is stored as 25 steps and reads back as 50.
    EXPECT_EQ(rw.seconds, 50);
}

} // namespace
} // namespace filestest
