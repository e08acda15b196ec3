// The record layer's one reader: what comes back and what is told for a file that is there,
// missing, too long, limited, failing, or shorter than its length said; and the pieces.
#include "records/whole_file.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace recordstest {
namespace {

using records::WholeFile;
using records::WholeFileOptions;
using records::WholeFileResult;

const std::string Path = "C:\\DATA\\X.BIN";

// Reports a file's length as longer than it is, as if the file had been cut short between its
// length being read and its bytes.
class LongerLength : public FaultyIo {
public:
    int Fstat(int fd, platform::HostStat& out) override
    {
        const int r = FaultyIo::Fstat(fd, out);
        if (r == 0 && PathOf(fd).find("X.BIN") != std::string::npos) {
            out.size += extra;
        }
        return r;
    }
    std::int64_t extra = 0;
};

class WholeFileTest : public RecordsTest {
public:
    WholeFileTest()
    {
        io = longer;
        Reset();
    }
    std::shared_ptr<LongerLength> longer = std::make_shared<LongerLength>();
};

TEST_F(WholeFileTest, ReadsWhatTheOptionsAskAndTellsOnlyFailures)
{
    struct Case {
        const char* name;
        bool there;
        WholeFileOptions options;
        WholeFileResult result;
        std::string bytes;
        std::vector<Notice> told;
    };
    WholeFileOptions missingFails;
    missingFails.missingFails = true;
    missingFails.openDirection = Direction::Write;
    WholeFileOptions tooLong;
    tooLong.maxSize = 9;
    WholeFileOptions justLongEnough;
    justLongEnough.maxSize = 10;
    WholeFileOptions limited;
    limited.readLimit = 4;
    const std::vector<Case> cases = {
        {"whole", true, {}, WholeFileResult::Read, "0123456789", {}},
        {"missing", false, {}, WholeFileResult::Missing, "", {}},
        {"missing told as a write",
         false,
         missingFails,
         WholeFileResult::Failed,
         "",
         {FileError(Path, St::FileNotFound, Direction::Write)}},
        {"over the longest", true, tooLong, WholeFileResult::TooLong, "", {}},
        {"the longest", true, justLongEnough, WholeFileResult::Read, "0123456789", {}},
        {"its start", true, limited, WholeFileResult::Read, "0123", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.there) {
            PutData("X.BIN", "0123456789");
        }
        const WholeFile file = records::ReadWholeFile(s(), Path, c.options);
        EXPECT_EQ(file.result, c.result);
        EXPECT_EQ(file.bytes, c.bytes);
        EXPECT_EQ(file.size, c.there ? 10u : 0u);
        EXPECT_EQ(Texts(told()), Texts(c.told));
    }
}

TEST_F(WholeFileTest, AFailureComesBackWithItsStatusAndIsToldOnlyByTheStorageForm)
{
    PutData("X.BIN", "0123456789");
    io->faults = {{Call::Open, EACCES, true, "X.BIN"}};
    const WholeFile quiet = records::ReadWholeFile(s().files, Path);
    EXPECT_EQ(quiet.result, WholeFileResult::Failed);
    EXPECT_EQ(quiet.status, St::AccessDenied);
    EXPECT_FALSE(quiet.sized);
    EXPECT_TRUE(told().empty());
    WholeFileOptions asWrite;
    asWrite.openDirection = Direction::Write;
    records::ReadWholeFile(s(), Path, asWrite);
    EXPECT_EQ(Texts(told()), Texts({FileError(Path, St::AccessDenied, Direction::Write)}));

    // A failed read is told as a read, whatever the open's lines, and keeps none of the bytes.
    told().clear();
    io->faults = {{Call::Read, EIO, true, "X.BIN"}};
    const WholeFile failed = records::ReadWholeFile(s(), Path, asWrite);
    EXPECT_EQ(failed.result, WholeFileResult::Failed);
    EXPECT_TRUE(failed.sized);
    EXPECT_NE(failed.status, St::Ok);
    EXPECT_TRUE(failed.bytes.empty());
    EXPECT_EQ(Texts(told()), Texts({FileError(Path, failed.status, Direction::Read)}));

    // A directory that is not there: a failure, or a missing file when the caller says so.
    told().clear();
    io->faults.clear();
    const std::string inNoDirectory = "C:\\NONE\\X.BIN";
    EXPECT_EQ(records::ReadWholeFile(s(), inNoDirectory).status, St::PathNotFound);
    WholeFileOptions noDirectory;
    noDirectory.noDirectoryIsMissing = true;
    EXPECT_EQ(records::ReadWholeFile(s(), inNoDirectory, noDirectory).result,
              WholeFileResult::Missing);
    EXPECT_EQ(Texts(told()), Texts({FileError(inNoDirectory, St::PathNotFound, Direction::Read)}));
}

TEST_F(WholeFileTest, AFileThatEndsEarlyIsKeptAsFarAsItCameOrIsADeviceError)
{
    PutData("X.BIN", "0123456789");
    longer->extra = 5;
    const WholeFile kept = records::ReadWholeFile(s(), Path);
    EXPECT_EQ(kept.result, WholeFileResult::Read);
    EXPECT_EQ(kept.size, 15u);
    EXPECT_EQ(kept.bytes, "0123456789");
    EXPECT_TRUE(told().empty());

    WholeFileOptions shortFails;
    shortFails.shortFails = true;
    const WholeFile failed = records::ReadWholeFile(s(), Path, shortFails);
    EXPECT_EQ(failed.result, WholeFileResult::Failed);
    EXPECT_EQ(Texts(told()), Texts({FileError(Path, St::DeviceError, Direction::Read)}));
}

TEST_F(WholeFileTest, PiecesComeInOrderUntilTheTakerStopsOrTheFileEnds)
{
    PutData("X.BIN", "0123456789");
    auto pieces = [&](std::uint32_t size, int stopAfter) {
        std::vector<std::string> got;
        const WholeFile file =
            records::ReadFileInPieces(s(), Path, {}, size, [&](std::string_view piece) {
                got.emplace_back(piece);
                return int(got.size()) < stopAfter;
            });
        EXPECT_EQ(file.result, WholeFileResult::Read);
        EXPECT_TRUE(file.bytes.empty());
        return got;
    };
    EXPECT_EQ(pieces(4, 99), (std::vector<std::string>{"0123", "4567", "89"}));
    EXPECT_EQ(pieces(4, 2), (std::vector<std::string>{"0123", "4567"}));
    EXPECT_EQ(pieces(20, 99), (std::vector<std::string>{"0123456789"}));
    // The file said it was longer: the short piece is the last.
    longer->extra = 6;
    EXPECT_EQ(pieces(4, 99), (std::vector<std::string>{"0123", "4567", "89"}));
    EXPECT_TRUE(told().empty());
}

} // namespace
} // namespace recordstest
