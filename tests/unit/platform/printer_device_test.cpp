// Printer port 1 as a printer device: the status bits of the line-printer interface, and the
// write path against stand-ins for the device (a file, a FIFO), which have no such interface.
#include "platform/printer_device.h"
#include "printer_wait.h"
#include "support/temp_dir.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <ostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platformtest {
namespace {

bool Ready(const platform::PrinterStatus& s)
{
    return s.selected && !s.timeOut && !s.ioError && !s.outOfPaper;
}

TEST(LinePrinterStatus, TheBitsOfTheInterface)
{
    struct Case {
        const char* what;
        int bits;
        bool selected, ioError, outOfPaper;
    };
    // LP_PERRORP is inverted: set means no error, so 0 gives ioError true. LP_PSELECD and
    // LP_POUTPA count when set. LP_PBUSY changes no expected field, as the first two cases show.
    const Case cases[] = {
        {"on line, no error, paper", LP_PSELECD | LP_PERRORP | LP_PBUSY, true, false, false},
        {"busy taking data", LP_PSELECD | LP_PERRORP, true, false, false},
        {"off line", LP_PERRORP | LP_PBUSY, false, false, false},
        {"error line low", LP_PSELECD | LP_PBUSY, true, true, false},
        {"out of paper", LP_PSELECD | LP_PERRORP | LP_POUTPA, true, false, true},
        {"out of paper, off line, in error", LP_POUTPA, false, true, true},
        {"nothing at all", 0, false, true, false},
        {"acknowledge and the low bits do not count", LP_PSELECD | LP_PERRORP | LP_PACK | 0x07,
         true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::PrinterStatus s = platform::LinePrinterStatus(c.bits);
        EXPECT_EQ(s.selected, c.selected);
        EXPECT_EQ(s.ioError, c.ioError);
        EXPECT_EQ(s.outOfPaper, c.outOfPaper);
        EXPECT_FALSE(s.timeOut);
        EXPECT_EQ(Ready(s), c.selected && !c.ioError && !c.outOfPaper);
    }
}

TEST(DevicePrinter, AFileStandingInTakesTheRunUnchanged)
{
    testsupport::TempDir dir;
    const std::string device = dir.Write("lp0", "").string();
    platform::DevicePrinter printer(device);
    // The length is given because the run holds a NUL, at which a plain literal would end. The
    // literal is split after \x0f because the A that follows would be read as another hex digit.
    const std::string run = std::string("\x1b\x0f"
                                        "ANN\r\n\0\xff\x0c",
                                        10);

    EXPECT_TRUE(Ready(printer.Status(1)));
    // The cut falls after the A of ANN, so the second write must continue exactly where the first
    // stopped, with a status query in between that adds nothing.
    EXPECT_TRUE(printer.Write(1, run.substr(0, 3)));
    EXPECT_TRUE(Ready(printer.Status(1)));
    EXPECT_TRUE(printer.Write(1, run.substr(3)));
    EXPECT_TRUE(printer.EndJob(1));
    EXPECT_EQ(dir.Read("lp0"), run);
    // A run ended with nothing written is no failure.
    EXPECT_TRUE(printer.EndJob(1));

    EXPECT_FALSE(Ready(printer.Status(2)));
    EXPECT_FALSE(printer.Write(2, "X"));
}

TEST(DevicePrinter, ADeviceThatCannotBeOpenedOrTakeTheBytesIsReported)
{
    testsupport::TempDir dir;
    const std::string fifo = (dir.path() / "lp0").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        const char* what;
        std::string path;
        bool ready;
    };
    // The cases fail at different steps. The missing name and the FIFO without a reader fail at
    // the open, so the status is already not ready; /dev/full opens, but a write to it fails for
    // want of space, so it is ready and only the write reports the failure.
    const Case cases[] = {
        {"no device by the name", (dir.path() / "lp1").string(), false},
        {"a FIFO nobody reads", fifo, false},
        {"a device that is full", "/dev/full", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::DevicePrinter printer(c.path);
        // This works on the FIFO whatever path the case has, so both calls below can share it.
        const auto release = [&] { DrainFifo(fifo); };
        EXPECT_EQ(
            Ready(Promptly<platform::PrinterStatus>([&] { return printer.Status(1); }, release)),
            c.ready);
        EXPECT_FALSE(Promptly<bool>([&] { return printer.Write(1, "ANN\r\n"); }, release));
    }
    // A device that was not there is found once it is.
    platform::DevicePrinter later((dir.path() / "lp2").string());
    // An open that created the missing file would let this write succeed. The same printer object
    // is used again below, so a failed open must not be remembered.
    EXPECT_FALSE(later.Write(1, "ANN\r\n"));
    dir.Write("lp2", "");
    EXPECT_TRUE(later.Write(1, "ANN\r\n"));
    EXPECT_TRUE(later.EndJob(1));
    EXPECT_EQ(dir.Read("lp2"), "ANN\r\n");
}

// A FIFO with a reader: it opens, but LPGETSTATUS fails on it, so it counts as ready.
class FifoDevice : public ::testing::Test {
protected:
    // The read end is opened before a test makes its printer, since a FIFO without a reader counts
    // as not ready. O_NONBLOCK lets it open with no writer yet and keeps Arrived from waiting. If
    // a step fails, reader stays -1, which the tests check first.
    FifoDevice()
    {
        path = (dir.path() / "lp0").string();
        if (::mkfifo(path.c_str(), 0644) == 0) {
            reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    ~FifoDevice() override { StopReading(); }

    void StopReading()
    {
        if (reader >= 0) {
            ::close(reader);
            // The destructor calls this again after a test has done so; -1 keeps the descriptor
            // from being closed twice.
            reader = -1;
        }
    }
    // What has arrived so far.
    std::string Arrived()
    {
        std::string got;
        char buffer[256];
        ssize_t n = 0;
        // The loop ends on 0, when no writer has the FIFO open, and on -1, when one has but
        // nothing is waiting.
        while ((n = ::read(reader, buffer, sizeof buffer)) > 0) {
            got.append(buffer, std::size_t(n));
        }
        return got;
    }

    testsupport::TempDir dir;
    std::string path;
    int reader = -1;
};

TEST_F(FifoDevice, OpensWithoutTheInterfaceAndCountsAsReady)
{
    ASSERT_GE(reader, 0);
    platform::DevicePrinter printer(path);
    EXPECT_TRUE(Ready(printer.Status(1)));
    const std::string run = "\x1b"
                            "E"
                            "ANN\x1b"
                            "F\r\n\r\n";
    // The first five bytes are ESC E ANN, so the second write begins with the ESC of the next
    // code.
    EXPECT_TRUE(printer.Write(1, run.substr(0, 5)));
    EXPECT_TRUE(printer.Write(1, run.substr(5)));
    EXPECT_TRUE(printer.EndJob(1));
    EXPECT_EQ(Arrived(), run);
}

TEST_F(FifoDevice, AReaderGoneInARunFailsTheWriteAndTheProgramGoesOn)
{
    ASSERT_GE(reader, 0);
    platform::DevicePrinter printer(path);
    EXPECT_TRUE(printer.Write(1, "ANN\r\n"));
    // This closes the only read end, so the next write meets a broken pipe, which raises SIGPIPE
    // and by default would end the test program.
    StopReading();
    EXPECT_FALSE(printer.Write(1, "BOB\r\n"));
    // The signal of the broken pipe was taken back, not left to end the program later.
    sigset_t pending;
    sigemptyset(&pending);
    ASSERT_EQ(sigpending(&pending), 0);
    // A SIGPIPE held back during the write but never consumed would still be pending and give 1
    // here.
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    // The next try opens the device again, and nobody reads it now.
    EXPECT_FALSE(printer.Write(1, "BOB\r\n"));
    EXPECT_FALSE(Ready(printer.Status(1)));
}

} // namespace
} // namespace platformtest
