// Copying files, free space and geometry, and the drive check.
#include "files_fixture.h"

#include <chrono>

namespace filestest {
namespace {

using platform::FileStatus;
namespace St = platform::Status;

// Seeds a source with known bytes and an old stamp, plus a target whose text differs from it, so a
// test can tell a replaced backup from an untouched one.
class CopyTest : public FilesTest {
protected:
    CopyTest()
    {
        std::string bytes;
        // 26 does not divide the 2048-byte buffer, so the second buffer begins with 'u' (2048 % 26
        // = 20) and not 'a': buffers repeated or swapped would fail the comparison.
        for (int k = 0; k < 4096; ++k) {
            bytes += char('a' + k % 26);
        }
        source = bytes;
        dir.Write("DATA/NAME.CIF", source);
        dir.Write("BACKUP/NAME.CIF", "previous backup");
        // 400 days back, far from the time of the copy, so a target that merely got the time of
        // writing cannot match. It is set after the write, which would stamp the file anew.
        stamp = std::chrono::file_clock::now() - std::chrono::hours(24 * 400);
        fs::last_write_time(dir.path() / "DATA/NAME.CIF", stamp);
    }
    std::string source;
    fs::file_time_type stamp;
};

TEST_F(CopyTest, CopiesWholeAndCarriesTheStamp)
{
    // 4096 bytes: two full buffers, then a read of nothing.
    EXPECT_EQ(files->CopyFile("C:\\DATA\\NAME.CIF", "C:\\BACKUP\\NAME.CIF"), St::Ok);
    EXPECT_EQ(dir.Read("BACKUP/NAME.CIF"), source);
    EXPECT_EQ(fs::last_write_time(dir.path() / "BACKUP/NAME.CIF"), stamp);
    EXPECT_EQ(Listing("BACKUP"), "NAME.CIF\n");

    dir.Write("DATA/ODD.MGR", "37 bytes of one code entry, no more..");
    // 37 bytes take less than one buffer, and here the target does not exist yet. The source is
    // relative and in lower case: it is resolved from the working directory, the root of C:, and
    // still finds ODD.MGR.
    EXPECT_EQ(files->CopyFile("DATA\\odd.mgr", "C:\\BACKUP\\ODD.MGR"), St::Ok);
    EXPECT_EQ(dir.Read("BACKUP/ODD.MGR"), "37 bytes of one code entry, no more..");
    EXPECT_EQ(Listing("BACKUP"), "NAME.CIF\nODD.MGR\n");
}

TEST_F(CopyTest, ACopyOntoTheSourceItselfWritesNothing)
{
    // The link gives the same file a second path, which comparing the texts of the two paths would
    // not reveal, even with case and dot-dot parts evened out.
    fs::create_symlink(dir.path() / "DATA", dir.path() / "ALIAS");
    for (const char* target : {"C:\\DATA\\NAME.CIF", "c:\\data\\name.cif", "C:\\ALIAS\\NAME.CIF",
                               "C:\\DATA\\NAME.CIF\\", "C:\\DATA\\..\\DATA\\NAME.CIF"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(files->CopyFile("C:\\DATA\\NAME.CIF", target), St::AccessDenied);
        EXPECT_EQ(dir.Read("DATA/NAME.CIF"), source);
        EXPECT_EQ(fs::last_write_time(dir.path() / "DATA/NAME.CIF"), stamp);
        EXPECT_EQ(Listing("DATA"), "NAME.CIF\n");
    }
}

TEST_F(CopyTest, AFailedCopyLeavesTheTargetAsItWas)
{
    struct Case {
        const char* what;
        std::function<void(FaultyIo&)> fault;
    };
    // With 3000 bytes of space the first 2048 fit and the second buffer finds only 952 left, so
    // the disk fills in the middle of the copy. The later cases fail at the write, the sync and
    // the final rename.
    const Case cases[] = {
        {"disk full halfway", [](FaultyIo& f) { f.spaceLeft = 3000; }},
        {"write error", [](FaultyIo& f) { f.faults.emplace_back(Call::Write, EIO, true); }},
        {"fsync fails", [](FaultyIo& f) { f.faults.emplace_back(Call::Fsync, EIO, true); }},
        {"rename fails", [](FaultyIo& f) { f.faults.emplace_back(Call::Rename, EIO, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *io = FaultyIo{};
        // The fault goes into the object the service already shares. Its contents were replaced
        // just before, not the pointer, so no fault of the previous case carries over and the
        // service still sees the new one.
        c.fault(*io);
        EXPECT_EQ(files->CopyFile("C:\\DATA\\NAME.CIF", "C:\\BACKUP\\NAME.CIF"), St::Short);
        EXPECT_EQ(dir.Read("BACKUP/NAME.CIF"), "previous backup");
        // The listing would also show a temporary left behind by the failed copy.
        EXPECT_EQ(Listing("BACKUP"), "NAME.CIF\n");
    }
}

TEST_F(CopyTest, FailuresBeforeTheCopyStarts)
{
    struct Case {
        const char* from;
        const char* to;
        FileStatus status;
    };
    // Failures of the source keep their own status: a missing directory, a missing file and a
    // directory given as the file are told apart. An unmapped drive in the target reads as Short,
    // not as InvalidDrive.
    const Case cases[] = {
        {"", "C:\\BACKUP\\X", St::PathNotFound},
        {"C:\\DATA\\NONE.CIF", "C:\\BACKUP\\X", St::FileNotFound},
        {"C:\\NODIR\\NAME.CIF", "C:\\BACKUP\\X", St::PathNotFound},
        {"C:\\DATA", "C:\\BACKUP\\X", St::AccessDenied},
        {"C:\\DATA\\NAME.CIF", "", St::Short},
        {"C:\\DATA\\NAME.CIF", "C:\\NODIR\\NAME.CIF", St::Short},
        // A target that is not a regular file is refused; other failures read as a short write.
        {"C:\\DATA\\NAME.CIF", "C:\\BACKUP", St::AccessDenied},
        {"C:\\DATA\\NAME.CIF", "Q:\\NAME.CIF", St::Short},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(files->CopyFile(c.from, c.to), c.status);
    }
    EXPECT_EQ(Listing("BACKUP"), "NAME.CIF\n");
    EXPECT_EQ(dir.Read("BACKUP/NAME.CIF"), "previous backup");
}

TEST_F(FilesTest, FreeSpaceAndGeometryAreSixtyFourBit)
{
    // A loose look at the live file system: figures read twice may differ, so only their
    // signs and the free space against the size are checked.
    EXPECT_GT(files->DiskFreeBytes("C").ValueOr(0), 0);
    const platform::Result<platform::DiskGeometryInfo> real = files->DiskGeometry("C:\\");
    ASSERT_TRUE(real.Ok());
    EXPECT_GT(real->SizeBytes(), 0);
    EXPECT_GE(real->SizeBytes(), files->DiskFreeBytes("C:\\").ValueOr(-1));

    // Fixed figures through the seam: sizes past 4 GiB and past 2 TiB, which 32 bits cannot
    // hold, in 4 KiB units.
    struct Case {
        std::uint64_t totalUnits;
        std::uint64_t freeUnits;
        std::int64_t sizeBytes;
        std::int64_t freeBytes;
    };
    // Units times 4096 give the bytes: (3 << 20) * 2^12 = 3 << 32. In the second case the unit
    // count 1 << 32 itself overflows 32 bits, so the count is tested as well as the product.
    const Case cases[] = {
        {std::uint64_t(3) << 20, std::uint64_t(3) << 19, std::int64_t(3) << 32,
         std::int64_t(3) << 31}, // 12 GiB, 6 GiB free
        {std::uint64_t(1) << 32, std::uint64_t(5) << 28, std::int64_t(1) << 44,
         std::int64_t(5) << 40}, // 16 TiB, 5 TiB free
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeBytes);
        // Captures the case by copy, as the function stays installed after the loop and the checks
        // below it still call on the second case's figures.
        io->fsInfo = [c](platform::HostFsInfo& info) {
            info.fragmentBytes = 4096;
            info.totalUnits = c.totalUnits;
            info.availableUnits = c.freeUnits;
        };
        // The empty text means the current drive, here C:.
        for (const char* drive : {"C", "C:", "", "C:\\"}) {
            EXPECT_EQ(files->DiskFreeBytes(drive).ValueOr(-1), c.freeBytes)
                << "drive '" << drive << "'";
        }
        const platform::DiskGeometryInfo big = files->DiskGeometry("C").ValueOr({});
        // 512 * 8 = 4096: a cluster is one host unit, which is why the cluster count below equals
        // the unit count.
        EXPECT_EQ(big.bytesPerSector, 512);
        EXPECT_EQ(big.sectorsPerCluster, 8);
        EXPECT_EQ(big.totalClusters, std::int64_t(c.totalUnits));
        EXPECT_EQ(big.SizeBytes(), c.sizeBytes);
    }

    // Where the path itself lies decides; a path that is not there has no space at all.
    dir.Write("DATA/X", "");
    // Still 5 TiB, from the figures left installed by the last case.
    EXPECT_EQ(files->DiskFreeBytes("C:\\DATA").ValueOr(-1), std::int64_t(5) << 40);
    EXPECT_EQ(files->DiskFreeBytes("C:\\NODIR").Status(), platform::Status::PathNotFound);
    EXPECT_EQ(files->DiskFreeBytes("Q").Status(), platform::Status::InvalidDrive);
    EXPECT_EQ(files->DiskGeometry("Q:\\").Status(), platform::Status::InvalidDrive);
    // The host's own error number stays available beside the DOS status.
    EXPECT_EQ(files->DiskGeometry("C:\\NODIR").HostError(), ENOENT);
}

TEST_F(FilesTest, DriveCheckTellsWhyADriveCannotBeUsed)
{
    // Creates the directory DATA as well; the file X serves both as the root of B: and as a path
    // that is not a directory.
    dir.Write("DATA/X", "");
    platform::DriveMap drives;
    drives.roots['C'] = dir.path().string();
    drives.roots['A'] = (dir.path() / "FLOPPY").string(); // nothing mounted there
    drives.roots['B'] = (dir.path() / "DATA/X").string(); // not a directory
    drives.roots['E'] = (dir.path() / "DAMAGED").string();
    fs::create_directory(dir.path() / "DAMAGED");
    // The fault is tied to this one path, so the other drives answer normally. The directory does
    // exist: E: is Unreadable because of the error, not because its root is absent.
    io->faults.emplace_back(Call::Stat, EIO, true, (dir.path() / "DAMAGED").string());
    // A service of its own, as the fixture's maps only C:. It shares the seam, so the fault above
    // reaches it.
    platform::FileService service(drives, dir.path().string(), io);
    using enum platform::DriveState;
    struct Case {
        const char* text;
        platform::DriveState result;
    };
    // NotReady is about the drive's root: it is absent or no directory. Missing means an unmapped
    // letter, or a path below a good root that is absent or a plain file, as C:\DATA\X is.
    const Case cases[] = {
        {"C", Usable},          {"c:", Usable},
        {"C:\\", Usable},       {"", Usable},
        {"C:\\DATA", Usable},   {"DATA", Usable},
        {"C:\\NODIR", Missing}, {"C:\\DATA\\X", Missing},
        {"Q", Missing},         {"Q:\\BACKUP", Missing},
        {"A", NotReady},        {"A:\\", NotReady},
        {"B:", NotReady},       {"E", Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(service.DriveCheck(c.text), c.result);
    }
}

} // namespace
} // namespace filestest
