// DOS paths onto host paths, the current drive and directory, and host errors as statuses.
#include "files_fixture.h"

#include <cerrno>

namespace filestest {
namespace {

using platform::FileStatus;
namespace St = platform::Status;

// C: is the temporary directory, D: a folder inside it; the program starts in Home/Ann.
class PathTest : public FilesTest {
protected:
    PathTest()
    {
        dir.Write("Home/Ann/Lists/Name.CIF", "x");
        dir.Write("Tie/Data/a", "");
        dir.Write("Tie/data/a", "");
        dir.Write("Tie/DATa/a", "");
        dir.Write("Other/Sub/f", "");
        platform::DriveMap drives;
        drives.roots['C'] = dir.path().string();
        drives.roots['D'] = (dir.path() / "Other").string() + "/";
        files =
            std::make_unique<platform::FileService>(drives, (dir.path() / "Home/Ann").string(), io);
    }
};

TEST_F(PathTest, ResolvesComponentsAgainstWhatExists)
{
    struct Case {
        const char* dos;
        const char* relative; // to the temporary directory; "" for an error
        FileStatus status;
    };
    const Case cases[] = {
        {"C:\\HOME\\ANN\\LISTS\\NAME.CIF", "Home/Ann/Lists/Name.CIF", St::Ok},
        {"c:/home/ann/lists/name.cif", "Home/Ann/Lists/Name.CIF", St::Ok},
        {"LISTS\\NAME.CIF", "Home/Ann/Lists/Name.CIF", St::Ok},
        {"C:lists", "Home/Ann/Lists", St::Ok},
        {"\\HOME", "Home", St::Ok},
        {"C:", "Home/Ann", St::Ok},
        // A missing component keeps the spelling asked for, and so does all after it.
        {"\\HOME\\NEW\\File.Txt", "Home/NEW/File.Txt", St::Ok},
        {"LISTS\\New.cif", "Home/Ann/Lists/New.cif", St::Ok},
        // Ties between spellings resolve to the first in byte order; exact spelling first.
        {"\\TIE\\DATA", "Tie/DATa", St::Ok},
        {"\\tie\\DaTa\\A", "Tie/DATa/a", St::Ok},
        {"\\TIE\\data", "Tie/data", St::Ok},
        {"\\TIE\\Data", "Tie/Data", St::Ok},
        // ".." never leaves the drive; "." and doubled separators change nothing.
        {"C:\\..\\..\\HOME", "Home", St::Ok},
        {"..\\..\\..\\..\\Other", "Other", St::Ok},
        {"C:\\HOME\\.\\ANN\\\\LISTS\\", "Home/Ann/Lists", St::Ok},
        {"C:\\HOME\\ANN\\..\\ANN\\LISTS", "Home/Ann/Lists", St::Ok},
        // The other drive starts at its root; its map entry's trailing "/" is dropped.
        {"D:SUB", "Other/Sub", St::Ok},
        {"d:\\sub\\F", "Other/Sub/f", St::Ok},
        {"D:\\..\\HOME", "Other/HOME", St::Ok},
        {"E:\\X", "", St::InvalidDrive},
        {"1:\\X", "", St::InvalidDrive},
        {"", "", St::PathNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dos);
        const platform::Result<std::string> host = files->HostPath(c.dos);
        EXPECT_EQ(host.Status(), c.status);
        if (c.status == St::Ok) {
            EXPECT_EQ(host.ValueOr(""), (dir.path() / c.relative).string());
        } else {
            EXPECT_FALSE(host.Ok());
        }
    }
}

TEST_F(PathTest, NewFileTakesTheSpellingAskedForAndIsFoundInAnyCase)
{
    ASSERT_EQ(Save("LISTS\\Fresh.Cif", "abc"), St::Ok);
    EXPECT_TRUE(dir.Exists("Home/Ann/Lists/Fresh.Cif"));
    EXPECT_TRUE(files->FileExists("C:\\HOME\\ANN\\LISTS\\FRESH.CIF"));
    // Writing it again under another spelling replaces the same file.
    ASSERT_EQ(Save("lists\\FRESH.CIF", "defg"), St::Ok);
    EXPECT_EQ(Listing("Home/Ann/Lists"), "Fresh.Cif\nName.CIF\n");
    EXPECT_EQ(dir.Read("Home/Ann/Lists/Fresh.Cif"), "defg");
}

TEST_F(PathTest, KeptListingsAreReadOnceAndFollowTheServicesOwnChanges)
{
    {
        const platform::FileService::KeptListings kept(*files);
        const int before = io->listCalls;
        EXPECT_FALSE(files->FileExists("LISTS\\NEW1.CIF"));
        EXPECT_FALSE(files->FileExists("LISTS\\NEW2.CIF"));
        EXPECT_TRUE(files->FileExists("lists\\name.cif"));
        EXPECT_EQ(io->listCalls, before + 2) << "Ann and Lists, each listed once for all three";

        // What the service itself creates, renames and deletes is found in any case.
        ASSERT_EQ(Save("LISTS\\Made.Cif", "abc"), St::Ok);
        EXPECT_TRUE(files->FileExists("lists\\MADE.CIF"));
        ASSERT_EQ(files->RenameFile("LISTS\\MADE.CIF", "LISTS\\Moved.Cif"), St::Ok);
        EXPECT_FALSE(files->FileExists("lists\\made.cif"));
        EXPECT_TRUE(files->FileExists("lists\\MOVED.CIF"));
        ASSERT_EQ(files->DeleteFile("lists\\moved.cif"), St::Ok);
        EXPECT_FALSE(files->FileExists("LISTS\\MOVED.CIF"));

        // Another program's new file: found in its own spelling only, while the listing is kept.
        dir.Write("Home/Ann/Lists/Other.Cif", "x");
        EXPECT_TRUE(files->FileExists("LISTS\\Other.Cif"));
        EXPECT_FALSE(files->FileExists("LISTS\\OTHER.CIF"));
    }
    EXPECT_TRUE(files->FileExists("LISTS\\OTHER.CIF"));
    EXPECT_EQ(Listing("Home/Ann/Lists"), "Name.CIF\nOther.Cif\n");
}

TEST_F(PathTest, CurrentDriveIsTheLongestRootHoldingTheWorkingDirectory)
{
    EXPECT_EQ(files->CurrentDrive(), 'C');
    EXPECT_EQ(files->CurrentDirectory(), "Home\\Ann");

    platform::DriveMap drives;
    drives.roots['C'] = dir.path().string();
    drives.roots['D'] = (dir.path() / "Other").string();
    platform::FileService inOther(drives, (dir.path() / "Other/Sub").string(), io);
    EXPECT_EQ(inOther.CurrentDrive(), 'D');
    EXPECT_EQ(inOther.CurrentDirectory(), "Sub");
    EXPECT_EQ(inOther.HostPath("f").ValueOr(""), (dir.path() / "Other/Sub/f").string());
    EXPECT_EQ(inOther.HostPath("C:HOME").ValueOr(""), (dir.path() / "Home").string());

    // A root that is a prefix only as text ("Other" of "OtherX") does not hold it.
    dir.Write("OtherX/g", "");
    platform::FileService beside(drives, (dir.path() / "OtherX").string(), io);
    EXPECT_EQ(beside.CurrentDrive(), 'C');
    EXPECT_EQ(beside.CurrentDirectory(), "OtherX");
}

TEST_F(PathTest, LongPathsGoWholeAndTooLongOnesAreRefusedWithoutWriting)
{
    std::string dos = "C:";
    std::string relative;
    for (int k = 0; k < 4; ++k) {
        std::string part = "Directory_with_a_long_name_" + std::to_string(k);
        dos += "\\" + part;
        relative += part + "/";
    }
    fs::create_directories(dir.path() / relative);
    dos += "\\DATA.CIF";
    ASSERT_GT(dos.size(), 79u);
    ASSERT_EQ(Save(dos, "whole"), St::Ok);
    EXPECT_EQ(dir.Read(relative + "DATA.CIF"), "whole");

    std::string tooLong = "C:\\" + std::string(300, 'N') + ".CIF";
    EXPECT_EQ(files->CreateFile(tooLong, 0).Status(), St::PathNotFound);
    EXPECT_EQ(files->OpenFile(tooLong, platform::Access::ReadWrite, 0).Status(), St::PathNotFound);
    EXPECT_EQ(Listing(), "Directory_with_a_long_name_0\nHome\nOther\nTie\n");
}

TEST(HostErrorTest, MapsOntoStatuses)
{
    struct Case {
        int error;
        bool directoryMissing;
        FileStatus status;
    };
    const Case cases[] = {
        {ENOENT, false, St::FileNotFound},
        {ENOENT, true, St::PathNotFound},
        {ENOTDIR, false, St::PathNotFound},
        {ENAMETOOLONG, false, St::PathNotFound},
        {ELOOP, false, St::PathNotFound},
        {EMFILE, false, St::TooManyOpenFiles},
        {ENFILE, false, St::TooManyOpenFiles},
        {EACCES, false, St::AccessDenied},
        {EPERM, false, St::AccessDenied},
        {EROFS, false, St::AccessDenied},
        {ETXTBSY, false, St::AccessDenied},
        {EISDIR, false, St::AccessDenied},
        {EBADF, false, St::InvalidHandle},
        {ENOSPC, false, St::Short},
        {EDQUOT, false, St::Short},
        {EIO, false, St::DeviceError},
        {ENXIO, false, St::DeviceError},
        {ENOMEDIUM, false, St::DriveNotReady},
        {EXDEV, false, St::NotSameDevice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(platform::StatusForHostError(c.error, c.directoryMissing), c.status);
    }
    // Whatever the host invents still reads as a failure.
    EXPECT_GT(platform::StatusNumber(platform::StatusForHostError(EHOSTDOWN)), 0);
}

} // namespace
} // namespace filestest
