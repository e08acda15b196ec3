// Opening, reading, writing, seeking, and the file and directory tests, rename and delete.
#include "files_fixture.h"

namespace filestest {
namespace {

using platform::FileHandle;
using platform::FileStatus;
namespace St = platform::Status;

// Drives the file service with DOS-style paths and numeric handles, then looks at the host
// directory to confirm what was really stored. The fixture's helpers open a handle, move bytes
// through it and pass back the status, so a test usually runs from a prepared host file through
// open, seek and transfer to close. Host trouble is staged through io before the calls it should
// affect. A handle keeps one position that reads, writes and seeks share, so the order of calls
// within a test matters.
constexpr platform::Access Ro = platform::Access::Read;
constexpr platform::Access Wo = platform::Access::Write;
constexpr platform::Access Rw = platform::Access::ReadWrite;

class HandlesTest : public FilesTest {
protected:
    // A failed open is recorded but does not stop the test, and the caller then gets 0. Handles
    // are expected to be greater than 0, so 0 cannot be mistaken for an open file.
    FileHandle Open(const std::string& path, platform::Access access = platform::Access::ReadWrite)
    {
        const platform::Result<FileHandle> made = files->OpenFile(path, access, 0);
        EXPECT_EQ(made.Status(), St::Ok) << path;
        const FileHandle h = made.ValueOr(0);
        return h;
    }
    // The string is cut to the count moved, with min keeping a larger count from lengthening it.
    // After an error moved equals count, so the result is all filler dots: check status before
    // trusting the text.
    std::string Read(FileHandle h, std::uint32_t count, FileStatus& status)
    {
        std::string bytes(count, '.');
        std::uint32_t moved = 0;
        files->ReadBlock(h, bytes.data(), count, moved, status);
        bytes.resize(std::min(moved, count));
        return bytes;
    }
    FileStatus Write(FileHandle h, const std::string& bytes)
    {
        std::uint32_t moved = 0;
        // Starting from a value no test expects, a call that leaves status alone cannot pass for a
        // success. An empty string would return this 99, because zero-byte transfers do not touch
        // status.
        FileStatus status = platform::FileStatus(99);
        files->WriteBlock(h, bytes.data(), std::uint32_t(bytes.size()), moved, status);
        return status;
    }
};

TEST_F(HandlesTest, ExistenceTests)
{
    dir.Write("DATA/A.CIF", "a");
    EXPECT_TRUE(files->FileExists("C:\\DATA\\A.CIF"));
    // Without a drive the path starts from the current directory, and the lower-case spelling
    // still finds the upper-case host names.
    EXPECT_TRUE(files->FileExists("data\\a.cif"));
    EXPECT_FALSE(files->FileExists("C:\\DATA\\B.CIF"));
    EXPECT_FALSE(files->FileExists("C:\\DATA"));
    EXPECT_FALSE(files->FileExists(""));
    EXPECT_FALSE(files->FileExists("Q:\\DATA\\A.CIF"));
    EXPECT_TRUE(files->DirectoryExists("C:\\DATA"));
    EXPECT_TRUE(files->DirectoryExists("C:\\data\\"));
    EXPECT_TRUE(files->DirectoryExists("C:\\"));
    EXPECT_FALSE(files->DirectoryExists("C:\\DATA\\A.CIF"));
    EXPECT_FALSE(files->DirectoryExists("C:\\NONE"));
    EXPECT_FALSE(files->DirectoryExists(""));
    EXPECT_FALSE(files->DirectoryExists("Q:\\"));
    // A file that cannot be opened for reading does not count as existing.
    io->faults.emplace_back(Call::Open, EACCES, true, "A.CIF");
    EXPECT_FALSE(files->FileExists("C:\\DATA\\A.CIF"));
}

TEST_F(HandlesTest, OpenFailuresGiveTheirStatus)
{
    dir.Write("DATA/A.CIF", "a");
    struct Case {
        const char* path;
        platform::Access access;
        FileStatus status;
    };
    // A missing last name gives FileNotFound, while a missing directory before it, or a file
    // standing in a directory's place, gives PathNotFound. A directory is refused even for
    // reading, which the host itself would allow. The last row names an existing file, so only the
    // access code can be at fault.
    const Case cases[] = {
        {"", Rw, St::PathNotFound},
        {"C:\\DATA\\NONE.CIF", Rw, St::FileNotFound},
        {"C:\\NODIR\\A.CIF", Rw, St::PathNotFound},
        {"C:\\DATA\\A.CIF\\X", Ro, St::PathNotFound},
        {"C:\\DATA", Ro, St::AccessDenied},
        {"C:\\DATA", Rw, St::AccessDenied},
        {"Q:\\A.CIF", Rw, St::InvalidDrive},
        {"C:\\DATA\\A.CIF", platform::Access(3), St::InvalidAccessCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(files->OpenFile(c.path, c.access, 0).Status(), c.status);
    }
    // Staged after the loop, because the table also uses A.CIF and should run against a host
    // without faults.
    io->faults.emplace_back(Call::Open, EACCES, true, "A.CIF");
    const platform::Result<FileHandle> refused = files->OpenFile("C:\\DATA\\A.CIF", Rw, 0);
    EXPECT_EQ(refused.Status(), St::AccessDenied);
    // The host's errno travels beside the status, which alone could not tell this refusal from
    // opening a directory.
    EXPECT_EQ(refused.HostError(), EACCES);
    EXPECT_EQ(files->CreateFile("", 0).Status(), St::PathNotFound);
}

TEST_F(HandlesTest, HandlesAreSmallDistinctAndReused)
{
    dir.Write("A", "1");
    FileHandle a = Open("A");
    FileHandle b = Open("A");
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(files->CloseFile(a), St::Ok);
    // The second close has to come before the next open: the number is then given out again, and
    // closing it would close the new file.
    EXPECT_EQ(files->CloseFile(a), St::InvalidHandle);
    EXPECT_EQ(Open("A"), a);
    EXPECT_EQ(files->CloseFile(b), St::Ok);
}

TEST_F(HandlesTest, ReadsToTheEndAndPastIt)
{
    dir.Write("F", "0123456789");
    FileHandle h = Open("F");
    FileStatus status = platform::FileStatus(99);
    EXPECT_EQ(Read(h, 4, status), "0123");
    EXPECT_EQ(status, St::Ok);
    // Six of the ten bytes are left after the first read, so asking for ten delivers six and
    // reports Short. At the end of the file the answer is Short again, with nothing moved.
    EXPECT_EQ(Read(h, 10, status), "456789");
    EXPECT_EQ(status, St::Short);
    EXPECT_EQ(Read(h, 10, status), "");
    EXPECT_EQ(status, St::Short);

    // Bytes the file does not deliver stay as they were.
    std::string text(37, ' ');
    std::uint32_t moved = 99;
    files->ReadText(h, text, moved, status);
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(status, St::Short);
    EXPECT_EQ(text, std::string(37, ' '));
    // Record 3 of 4-byte records starts at (3 - 1) * 4 = 8, leaving just "89" to read into the 37
    // characters.
    files->SeekRecord(h, 4, 3);
    files->ReadText(h, text, moved, status);
    EXPECT_EQ(moved, 2u);
    EXPECT_EQ(text, "89" + std::string(35, ' '));
    std::string empty;
    // moved still holds 2 from the read before, so the 0 shows that ReadText sets it even for an
    // empty string, where a zero-byte ReadBlock leaves it alone.
    files->ReadText(h, empty, moved, status);
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(status, St::Short);
    files->CloseFile(h);
}

TEST_F(HandlesTest, ZeroByteTransfersLeaveTheCallersVariables)
{
    dir.Write("F", "abc");
    FileHandle h = Open("F");
    char buffer[4] = {};
    std::uint32_t moved = 77;
    FileStatus status = platform::FileStatus(42);
    files->ReadBlock(h, buffer, 0, moved, status);
    files->WriteBlock(h, buffer, 0, moved, status);
    // A count of zero is settled before the handle is looked at, so even a bad handle changes
    // neither variable.
    files->ReadBlock(999, buffer, 0, moved, status);
    EXPECT_EQ(moved, 77u);
    EXPECT_EQ(status, platform::FileStatus(42));
    files->CloseFile(h);
    // The zero-byte write was made at position 0 and must not cut the file there.
    EXPECT_EQ(dir.Read("F"), "abc");
}

TEST_F(HandlesTest, BadHandlesAndWrongDirections)
{
    dir.Write("F", "abc");
    char buffer[4] = {};
    std::uint32_t moved = 0;
    FileStatus status = platform::Status::Ok;
    files->ReadBlock(999, buffer, 4, moved, status);
    EXPECT_EQ(status, St::InvalidHandle);
    EXPECT_EQ(moved, 4u); // on an error the count asked comes back
    files->WriteBlock(-1, buffer, 4, moved, status);
    EXPECT_EQ(status, St::InvalidHandle);
    EXPECT_EQ(files->SeekEnd(999), St::InvalidHandle);
    EXPECT_EQ(files->SeekRecord(999, 1, 1), St::InvalidHandle);
    EXPECT_EQ(files->FileSize(999).Status(), St::InvalidHandle);
    EXPECT_EQ(files->CloseFile(999), St::InvalidHandle);

    FileHandle reading = Open("F", Ro);
    // Direction is checked at the transfer: the open succeeds, and the write through a read-only
    // handle is refused.
    EXPECT_EQ(Write(reading, "x"), St::AccessDenied);
    files->CloseFile(reading);
    FileHandle writing = Open("F", Wo);
    Read(writing, 1, status);
    EXPECT_EQ(status, St::AccessDenied);
    files->CloseFile(writing);
    EXPECT_EQ(dir.Read("F"), "abc");
}

TEST_F(HandlesTest, SizeLeavesThePositionAndSeeksCountRecordsFromOne)
{
    dir.Write("F", "aaaabbbbccccdd");
    FileHandle h = Open("F");
    FileStatus status = platform::Status::Ok;
    Read(h, 2, status);
    // If asking for the size left the position at the end, the next read would return nothing.
    EXPECT_EQ(files->FileSize(h).ValueOr(0), 14u);
    EXPECT_EQ(Read(h, 2, status), "aa");
    EXPECT_EQ(files->SeekRecord(h, 4, 3), St::Ok);
    EXPECT_EQ(Read(h, 4, status), "cccc");
    EXPECT_EQ(files->SeekRecord(h, 4, 1), St::Ok);
    EXPECT_EQ(Read(h, 4, status), "aaaa");
    EXPECT_EQ(files->SeekEnd(h), St::Ok);
    EXPECT_EQ(Read(h, 1, status), "");
    EXPECT_EQ(status, St::Short);
    // Record 0 is record 65536 in 16-bit arithmetic: (0 - 1) wraps to 65535.
    EXPECT_EQ(files->SeekRecord(h, 2, 0), St::Ok);
    EXPECT_EQ(Write(h, "z"), St::Ok);
    // Record 65536 of 2 bytes starts at 65535 * 2 = 131070, and one byte written there makes
    // 131071. The offset itself is therefore not cut to 16 bits, and seeking past the end is
    // allowed.
    EXPECT_EQ(files->FileSize(h).ValueOr(0), 2u * 65535u + 1u);
    files->CloseFile(h);
}

TEST_F(HandlesTest, InPlaceWritesAndAppendsNeverTruncate)
{
    dir.Write("F", "abcdef");
    FileHandle h = Open("F");
    // Record 2 of 2-byte records starts at offset 2, so "XY" replaces "cd" and the rest stays.
    files->SeekRecord(h, 2, 2);
    EXPECT_EQ(Write(h, "XY"), St::Ok);
    files->SeekEnd(h);
    EXPECT_EQ(Write(h, "gh"), St::Ok);
    EXPECT_EQ(files->CloseFile(h), St::Ok);
    EXPECT_EQ(dir.Read("F"), "abXYefgh");

    // Short pieces and interrupted calls are resumed until everything is written.
    io->writePiece = 3;
    io->interrupt = true;
    h = Open("F", Wo);
    files->SeekEnd(h);
    EXPECT_EQ(Write(h, "0123456789"), St::Ok);
    EXPECT_EQ(files->CloseFile(h), St::Ok);
    EXPECT_EQ(dir.Read("F"), "abXYefgh0123456789");
    h = Open("F", Ro);
    FileStatus status = platform::FileStatus(99);
    // The 18 bytes are the 8 already there plus the 10 appended. Reading exactly up to the end is
    // Ok, as Short needs a request for more than is left.
    EXPECT_EQ(Read(h, 18, status), "abXYefgh0123456789");
    EXPECT_EQ(status, St::Ok);
    files->CloseFile(h);
}

TEST_F(HandlesTest, InPlaceWriteOnAFullDiskIsShort)
{
    dir.Write("F", "abc");
    io->spaceLeft = 2;
    FileHandle h = Open("F");
    files->SeekEnd(h);
    std::uint32_t moved = 0;
    FileStatus status = platform::Status::Ok;
    files->WriteBlock(h, "12345", 5, moved, status);
    // A full disk is reported as Short with the count that fitted, and those two bytes stay in the
    // file.
    EXPECT_EQ(status, St::Short);
    EXPECT_EQ(moved, 2u);
    files->CloseFile(h);
    EXPECT_EQ(dir.Read("F"), "abc12");
}

TEST_F(HandlesTest, RenameRefusesAnExistingName)
{
    // Both ways of renaming must give the same statuses and leave the same files.
    for (bool unsupported : {false, true}) {
        SCOPED_TRACE(unsupported ? "without an atomic no-replace rename" : "atomic");
        io->noReplaceUnsupported = unsupported;
        dir.Write("D/OLD.INF", "old");
        dir.Write("D/KEEP.BAK", "keep");
        EXPECT_EQ(files->RenameFile("D\\OLD.INF", "D\\KEEP.BAK"), St::AccessDenied);
        EXPECT_EQ(dir.Read("D/OLD.INF"), "old");
        EXPECT_EQ(dir.Read("D/KEEP.BAK"), "keep");
        EXPECT_EQ(files->RenameFile("d\\old.inf", "D\\OLD.BAK"), St::Ok);
        EXPECT_EQ(Listing("D"), "KEEP.BAK\nOLD.BAK\n");
        EXPECT_EQ(files->RenameFile("D\\OLD.INF", "D\\X"), St::FileNotFound);
        EXPECT_EQ(files->RenameFile("D\\OLD.BAK", "NODIR\\X"), St::PathNotFound);
        EXPECT_EQ(files->RenameFile("D\\OLD.BAK", "Q:\\X"), St::InvalidDrive);
        EXPECT_EQ(files->RenameFile("", "D\\X"), St::PathNotFound);
        // OLD.BAK must go before the second pass, or the rename to that name would be refused as
        // existing.
        fs::remove_all(dir.path() / "D");
    }
}

TEST_F(HandlesTest, RenameToAnotherCaseRespellsTheFile)
{
    dir.Write("NAME.CIF", "n");
    // Ignoring case, the new name already exists, but it is the file itself and so must not be
    // refused.
    EXPECT_EQ(files->RenameFile("NAME.CIF", "name.cif"), St::Ok);
    EXPECT_EQ(Listing(), "name.cif\n");
    EXPECT_EQ(files->RenameFile("name.cif", "name.cif"), St::Ok);
    EXPECT_EQ(dir.Read("name.cif"), "n");
}

TEST_F(HandlesTest, DeleteReportsWhatHappened)
{
    dir.Write("D/A.CIF", "a");
    dir.Write("D/RO.CIF", "r");
    // POSIX lets a read-only file be removed if its directory is writable, so the refusal below
    // has to come from the service's own check of the file.
    fs::permissions(dir.path() / "D/RO.CIF", fs::perms::owner_read);
    EXPECT_EQ(files->DeleteFile("d\\a.cif"), St::Ok);
    EXPECT_EQ(files->DeleteFile("D\\A.CIF"), St::FileNotFound);
    EXPECT_EQ(files->DeleteFile("NODIR\\A.CIF"), St::PathNotFound);
    EXPECT_EQ(files->DeleteFile("D"), St::AccessDenied);
    EXPECT_EQ(files->DeleteFile("D\\RO.CIF"), St::AccessDenied);
    EXPECT_EQ(files->DeleteFile(""), St::PathNotFound);
    EXPECT_EQ(Listing("D"), "RO.CIF\n");
}

} // namespace
} // namespace filestest
