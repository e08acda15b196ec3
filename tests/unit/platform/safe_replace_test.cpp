// Files created anew take their name only when the save is complete; every failure on the
// way leaves the old file as it was and no temporary file behind.
#include "files_fixture.h"

#include <chrono>
#include <sys/stat.h>

namespace filestest {
namespace {

using platform::FileHandle;
using platform::FileStatus;
namespace St = platform::Status;

// Puts a known file in place before each test, so "old contents" read back later means that no
// save has reached the name.
class SafeReplaceTest : public FilesTest {
protected:
    SafeReplaceTest() { dir.Write("LISTS/NAME.CIF", "old contents"); }
};

TEST_F(SafeReplaceTest, TheOldFileStaysUntilCloseCommits)
{
    // A mode set by hand, so the check after the close can tell that the new file took over the
    // old one's permissions and did not just get the default ones.
    fs::permissions(dir.path() / "LISTS/NAME.CIF", fs::perms(0640));
    const platform::Result<FileHandle> made = files->CreateFile("C:\\LISTS\\NAME.CIF", 0);
    ASSERT_EQ(made.Status(), St::Ok);
    const FileHandle h = made.ValueOr(0);
    std::uint32_t moved = 0;
    // Starts from a value that is not the expected one, so a WriteBlock that never sets the status
    // fails the check below.
    FileStatus status = platform::FileStatus(99);
    files->WriteBlock(h, "new", 3, moved, status);
    EXPECT_EQ(status, St::Ok);
    // The handle already sees the 3 new bytes, while a read by name still gives the 12 old ones.
    EXPECT_EQ(files->FileSize(h).ValueOr(0), 3u);
    // Until the close, the old file is what others see, and the search lists nothing else.
    EXPECT_EQ(dir.Read("LISTS/NAME.CIF"), "old contents");
    EXPECT_EQ(files->FindFirst("C:\\LISTS\\*.*", 0), St::Ok);
    EXPECT_EQ(files->Found().name, "NAME.CIF");
    EXPECT_NE(files->FindNext(), St::Ok);

    EXPECT_EQ(files->CloseFile(h), St::Ok);
    EXPECT_EQ(dir.Read("LISTS/NAME.CIF"), "new");
    EXPECT_EQ(Listing("LISTS"), "NAME.CIF\n");
    EXPECT_EQ(fs::status(dir.path() / "LISTS/NAME.CIF").permissions(), fs::perms(0640));
    EXPECT_EQ(io->fsyncCalls, 2); // the data, then the directory
}

// Runs one save per fault and expects the same end each time: the old bytes under the name,
// nothing else in the folder, and a handle that is gone. The statuses are kept apart because a
// fault in fsync, close or rename comes to light only at the close, after a write that reported
// Ok.
TEST_F(SafeReplaceTest, FailuresKeepTheOldFileAndLeaveNoTemporary)
{
    struct Case {
        const char* what;
        std::function<void(FaultyIo&)> fault;
        FileStatus writeStatus;
        FileStatus closeStatus;
    };
    // A full disk gives Short whether the write or the fsync meets it; the error number decides,
    // as EIO from the same fsync gives DeviceError. A fault met in the write must be reported
    // again by the close, so a caller who checks only the close still learns that the save failed.
    const Case cases[] = {
        {"disk full", [](FaultyIo& f) { f.spaceLeft = 5; }, St::Short, St::Short},
        {"disk full at once", [](FaultyIo& f) { f.spaceLeft = 0; }, St::Short, St::Short},
        {"write error", [](FaultyIo& f) { f.faults.emplace_back(Call::Write, EIO, true); },
         St::DeviceError, St::DeviceError},
        {"fsync fails", [](FaultyIo& f) { f.faults.emplace_back(Call::Fsync, EIO, true); }, St::Ok,
         St::DeviceError},
        {"fsync finds the disk full",
         [](FaultyIo& f) { f.faults.emplace_back(Call::Fsync, ENOSPC, true); }, St::Ok, St::Short},
        {"close fails", [](FaultyIo& f) { f.faults.emplace_back(Call::Close, EIO, true); }, St::Ok,
         St::DeviceError},
        {"rename refused", [](FaultyIo& f) { f.faults.emplace_back(Call::Rename, EACCES, true); },
         St::Ok, St::AccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *io = FaultyIo{};
        const platform::Result<FileHandle> made = files->CreateFile("C:\\LISTS\\NAME.CIF", 0);
        ASSERT_EQ(made.Status(), St::Ok);
        const FileHandle h = made.ValueOr(0);
        // Armed only after the file is created, so the creation succeeds and the fault strikes in
        // the write or the close.
        c.fault(*io);
        std::uint32_t moved = 0;
        FileStatus status = platform::FileStatus(99);
        const std::string bytes = "brand new contents";
        files->WriteBlock(h, bytes.data(), std::uint32_t(bytes.size()), moved, status);
        EXPECT_EQ(status, c.writeStatus);
        if (status == St::Short) {
            // The text is 18 bytes long, so with room for 5 the count has to stay below 18.
            EXPECT_LT(moved, bytes.size());
        }
        // Counted from here so that only the fsyncs made by the close are measured.
        int fsyncsBefore = io->fsyncCalls;
        EXPECT_EQ(files->CloseFile(h), c.closeStatus);
        io->faults.clear();
        EXPECT_EQ(dir.Read("LISTS/NAME.CIF"), "old contents");
        EXPECT_EQ(Listing("LISTS"), "NAME.CIF\n");
        // A failed fsync is never tried again into a success.
        EXPECT_LE(io->fsyncCalls - fsyncsBefore, 1);
        // A failed close still uses up the handle, so the caller cannot try the commit again by
        // closing twice.
        EXPECT_EQ(files->CloseFile(h), St::InvalidHandle);
    }
}

TEST_F(SafeReplaceTest, ANewFileGetsTheUsualPermissions)
{
    // A file the library makes gets 0666 less the umask, as a new save should.
    fs::perms usual = fs::status(dir.Write("PROBE", "")).permissions();
    // The expected mode comes from a probe file made in the same run, so the check holds under
    // whatever umask is set.
    ASSERT_EQ(Save("LISTS\\NEW.MGR", "codes"), St::Ok);
    EXPECT_EQ(fs::status(dir.path() / "LISTS/NEW.MGR").permissions(), usual);
    // The read-only attribute makes it read-only.
    ASSERT_EQ(files->FileExists("LISTS\\NEW.MGR"), true);
    // Attribute 0x01 asks for a read-only file, yet the handle must still be usable for the save
    // until it is closed.
    const platform::Result<FileHandle> made = files->CreateFile("LISTS\\RO.MGR", 0x01);
    ASSERT_EQ(made.Status(), St::Ok);
    const FileHandle h = made.ValueOr(0);
    EXPECT_EQ(files->CloseFile(h), St::Ok);
    // The mask 0222 covers the write bits of owner, group and others, and none of them may be
    // left.
    EXPECT_EQ(unsigned(fs::status(dir.path() / "LISTS/RO.MGR").permissions()) & 0222u, 0u);
    // And a read-only file is not replaced.
    EXPECT_EQ(files->CreateFile("LISTS\\RO.MGR", 0).Status(), St::AccessDenied);
}

TEST_F(SafeReplaceTest, CreateRefusesDirectoriesAndMissingPaths)
{
    // Three ways to fail that must stay distinct: the name is a directory, its folder is missing,
    // or its drive is not mapped.
    EXPECT_EQ(files->CreateFile("C:\\LISTS", 0).Status(), St::AccessDenied);
    EXPECT_EQ(files->CreateFile("C:\\NODIR\\NAME.CIF", 0).Status(), St::PathNotFound);
    EXPECT_EQ(files->CreateFile("Q:\\NAME.CIF", 0).Status(), St::InvalidDrive);
    // A directory the program may not write in: the host's error is kept.
    io->faults.emplace_back(Call::Open, EACCES, true, "LISTS/.~tsy");
    const platform::Result<FileHandle> refused = files->CreateFile("C:\\LISTS\\NAME.CIF", 0);
    EXPECT_EQ(refused.Status(), St::AccessDenied);
    // The status is the translated error, and the host's own number has to travel beside it.
    EXPECT_EQ(refused.HostError(), EACCES);
    EXPECT_EQ(Listing("LISTS"), "NAME.CIF\n");
}

TEST_F(SafeReplaceTest, AnEmptySaveEmptiesTheFile)
{
    // No block is written between the create and the close. The close must still commit, and not
    // take the lack of writes for a save without changes.
    const platform::Result<FileHandle> made = files->CreateFile("LISTS\\NAME.CIF", 0);
    ASSERT_EQ(made.Status(), St::Ok);
    const FileHandle h = made.ValueOr(0);
    EXPECT_EQ(files->CloseFile(h), St::Ok);
    EXPECT_EQ(dir.Read("LISTS/NAME.CIF"), "");
}

// Both saves are open at once on one name and are closed in reverse order. Each close puts its own
// bytes in place, so the last one closed wins, whichever was created first.
TEST_F(SafeReplaceTest, TwoCreatesOfOnePathEachGetTheirOwnTemporary)
{
    const platform::Result<FileHandle> madeFirst = files->CreateFile("LISTS\\NAME.CIF", 0);
    const platform::Result<FileHandle> madeSecond = files->CreateFile("LISTS\\NAME.CIF", 0);
    ASSERT_EQ(madeFirst.Status(), St::Ok);
    ASSERT_EQ(madeSecond.Status(), St::Ok);
    // Reading the value directly is fine here because the assertions above have stopped the test
    // on any failed create.
    const FileHandle first = *madeFirst;
    const FileHandle second = *madeSecond;
    EXPECT_NE(first, second);
    std::uint32_t moved = 0;
    FileStatus status = platform::Status::Ok;
    files->WriteBlock(first, "first", 5, moved, status);
    files->WriteBlock(second, "second", 6, moved, status);
    EXPECT_EQ(files->CloseFile(second), St::Ok);
    EXPECT_EQ(dir.Read("LISTS/NAME.CIF"), "second");
    EXPECT_EQ(files->CloseFile(first), St::Ok);
    EXPECT_EQ(dir.Read("LISTS/NAME.CIF"), "first");
    EXPECT_EQ(Listing("LISTS"), "NAME.CIF\n");
}

// The save has to replace the file that the link leads to. A rename onto the link's own name would
// turn LINK.CIF into a plain file and leave NAME.CIF with its old contents.
TEST_F(SafeReplaceTest, AReplacedLinkStillPointsAtTheNewContents)
{
    fs::create_symlink("NAME.CIF", dir.path() / "LISTS/LINK.CIF");
    ASSERT_EQ(Save("LISTS\\LINK.CIF", "through the link"), St::Ok);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "LISTS/LINK.CIF"));
    EXPECT_EQ(dir.Read("LISTS/NAME.CIF"), "through the link");
    EXPECT_EQ(Listing("LISTS"), "LINK.CIF\nNAME.CIF\n");
}

TEST_F(SafeReplaceTest, UnfinishedSavesAreRemovedAtTheEnd)
{
    {
        // This service lives in its own block, so it is destroyed before the checks below. A save
        // that was never closed has to be dropped then, not committed.
        platform::DriveMap drives;
        drives.roots['C'] = dir.path().string();
        platform::FileService service(drives, dir.path().string(), io);
        const platform::Result<FileHandle> made = service.CreateFile("LISTS\\NAME.CIF", 0);
        ASSERT_EQ(made.Status(), St::Ok);
        const FileHandle h = made.ValueOr(0);
        std::uint32_t moved = 0;
        FileStatus status = platform::Status::Ok;
        service.WriteBlock(h, "never closed", 12, moved, status);
    }
    EXPECT_EQ(dir.Read("LISTS/NAME.CIF"), "old contents");
    EXPECT_EQ(Listing("LISTS"), "NAME.CIF\n");
}

TEST_F(SafeReplaceTest, LeftoverTemporariesAreRemovedButNothingElse)
{
    dir.Write("LISTS/.~tsy0123456789.tmp", "crash");
    // Two minutes is old enough for a leftover to be removed, while the file written just now
    // under the same pattern has to stay.
    fs::last_write_time(dir.path() / "LISTS/.~tsy0123456789.tmp",
                        fs::file_time_type::clock::now() - std::chrono::minutes(2));
    // A fresh one may be another copy's save in progress.
    dir.Write("LISTS/.~tsyabcdef0123.tmp", "another copy saving");
    dir.Write("LISTS/.~tsy.tmp", "too short to be ours");
    dir.Write("LISTS/KEEP.TMP", "k");
    dir.Write("LISTS/.hidden", "h");
    fs::create_directory(dir.path() / "LISTS/.~tsyDIRECTORY.tmp");
    // Opened before the sweep, so that this service's own temporary is in the folder while
    // leftovers are being removed.
    const platform::Result<FileHandle> made = files->CreateFile("LISTS\\NAME.CIF", 0);
    ASSERT_EQ(made.Status(), St::Ok);
    const FileHandle open = made.ValueOr(0);
    // The folder is given in lower case although it is LISTS on disk, so the sweep also depends on
    // the lookup that ignores case.
    files->RemoveLeftoverTemporaries("C:\\lists");
    // Names are searched for one by one, as the whole listing also holds the open save's
    // temporary, whose name the test does not know.
    std::string listing = Listing("LISTS");
    EXPECT_EQ(listing.find(".~tsy0123456789.tmp"), std::string::npos);
    EXPECT_NE(listing.find(".~tsyabcdef0123.tmp"), std::string::npos);
    EXPECT_NE(listing.find(".~tsy.tmp"), std::string::npos);
    EXPECT_NE(listing.find("KEEP.TMP"), std::string::npos);
    EXPECT_NE(listing.find(".hidden"), std::string::npos);
    EXPECT_NE(listing.find(".~tsyDIRECTORY.tmp"), std::string::npos);
    // The save in progress keeps its temporary file and still commits.
    std::uint32_t moved = 0;
    FileStatus status = platform::Status::Ok;
    files->WriteBlock(open, "saved", 5, moved, status);
    EXPECT_EQ(files->CloseFile(open), St::Ok);
    EXPECT_EQ(dir.Read("LISTS/NAME.CIF"), "saved");
}

// Sweeps the same set of planted files through different spellings of a directory, and checks that
// exactly the old leftover goes each time.
TEST_F(SafeReplaceTest, LeftoversAreRemovedFromAnyDirectoryAndNoLinkIsFollowed)
{
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    auto age = [&](const fs::path& path) { fs::last_write_time(path, old); };
    platform::DriveMap drives;
    drives.roots['C'] = dir.path().string();
    // The D: root lies inside the test's own folder, so one temporary directory serves both drives
    // and the results can be listed relative to it.
    drives.roots['D'] = (dir.path() / "DDRIVE").string();
    platform::FileService service(drives, dir.path().string(), io);
    struct Case {
        const char* directory;
        const char* folder; // below the test's C: drive
    };
    // Covers a bare drive, a trailing separator, forward slashes, lower case, a path without a
    // drive, and a root. For example, "C:\BACK\", "back" and "C:/BACK/" all have to end up in
    // BACK.
    const Case cases[] = {
        {"D:", "DDRIVE"},       {"D:\\", "DDRIVE"}, {"D:\\BACK", "DDRIVE/BACK"},
        {"C:\\BACK\\", "BACK"}, {"back", "BACK"},   {"C:/BACK/", "BACK"},
        {"C:\\", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        const fs::path folder = dir.path() / c.folder;
        fs::create_directories(folder);
        dir.Write("ELSEWHERE/VICTIM", "not the program's");
        age(dir.path() / "ELSEWHERE/VICTIM");
        age(dir.Write(fs::path(c.folder) / ".~tsy0123456789.tmp", "a crash's leftover"));
        dir.Write(fs::path(c.folder) / ".~tsyabcdef0123.tmp", "a save in progress");
        // As old as the leftover but named differently, so age alone must not get a file removed.
        age(dir.Write(fs::path(c.folder) / "PEOPLE.CIF", "records"));
        // Named like temporaries but not the program's own files: links and a FIFO.
        fs::create_symlink(dir.path() / "ELSEWHERE/VICTIM", folder / ".~tsy1111111111.tmp");
        // A sweep that went through this link would be working inside ELSEWHERE, where the victim
        // file is.
        fs::create_directory_symlink(dir.path() / "ELSEWHERE", folder / ".~tsy2222222222.tmp");
        ASSERT_EQ(::mkfifo((folder / ".~tsy3333333333.tmp").c_str(), 0644), 0);

        service.RemoveLeftoverTemporaries(c.directory);
        const std::string listing = Listing(c.folder);
        EXPECT_EQ(listing.find(".~tsy0123456789.tmp"), std::string::npos);
        for (const char* kept : {".~tsyabcdef0123.tmp", "PEOPLE.CIF", ".~tsy1111111111.tmp",
                                 ".~tsy2222222222.tmp", ".~tsy3333333333.tmp"}) {
            EXPECT_NE(listing.find(kept), std::string::npos) << kept;
        }
        EXPECT_TRUE(fs::is_symlink(folder / ".~tsy1111111111.tmp"));
        EXPECT_EQ(dir.Read("ELSEWHERE/VICTIM"), "not the program's");
        EXPECT_EQ(Listing("ELSEWHERE"), "VICTIM\n");
        // Several cases share a folder, DDRIVE twice and BACK three times, and making a link or a
        // FIFO fails when its name is taken. Removing a link here takes away the link and not what
        // it points to.
        for (const char* name : {".~tsyabcdef0123.tmp", ".~tsy1111111111.tmp",
                                 ".~tsy2222222222.tmp", ".~tsy3333333333.tmp"}) {
            fs::remove(folder / name);
        }
    }
}

} // namespace
} // namespace filestest
