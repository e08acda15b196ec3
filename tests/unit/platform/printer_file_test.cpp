// Printer port 1 as a host file: each print run appended, and a place that cannot take the
// bytes reported rather than lost or waited on.
#include "platform/posix_devices.h"
#include "platform/print_helper.h"
#include "platform/printer_device.h"
#include "platform/printer_file.h"
#include "platform/printer_queue.h"
#include "printer_wait.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platformtest {
namespace {

namespace fs = std::filesystem;

// Ready only when selected is set and all three trouble flags are clear. A false result does not
// say which of the four conditions failed.
bool Ready(const platform::PrinterStatus& s)
{
    return s.selected && !s.timeOut && !s.ioError && !s.outOfPaper;
}

TEST(FilePrinter, EachRunIsAppendedAsItWasGiven)
{
    testsupport::TempDir dir;
    // The file starts with a line in it, so opening it in a way that truncates would show in the
    // final comparison.
    dir.Write("printer.out", "earlier\r\n");
    platform::FilePrinter printer((dir.path() / "printer.out").string());
    // The length is given because the run holds a NUL, which would otherwise end the string after
    // 7 bytes. The literal is split after \x0f because the A that follows is a hex digit and would
    // be read into the escape.
    const std::string first = std::string("\x1b\x0f"
                                          "ANN\r\n\0\xff\x0c",
                                          10);
    const std::string second = "\x1b"
                               "E"
                               "BOB\x12\r\n";

    EXPECT_TRUE(Ready(printer.Status(1)));
    // The cut falls inside the name, after ESC, 0x0f, A and N, so the file must come out the same
    // however a run is divided between writes.
    EXPECT_TRUE(printer.Write(1, first.substr(0, 4)));
    EXPECT_TRUE(printer.Write(1, first.substr(4)));
    EXPECT_TRUE(printer.EndJob(1));
    EXPECT_TRUE(printer.Write(1, second));
    EXPECT_TRUE(printer.EndJob(1));
    // Nothing is added between the runs: EndJob leaves no bytes of its own.
    EXPECT_EQ(dir.Read("printer.out"), "earlier\r\n" + first + second);

    // Ports 2 and 3 have nothing behind them.
    EXPECT_FALSE(Ready(printer.Status(2)));
    EXPECT_FALSE(printer.Write(3, "X"));
    EXPECT_EQ(dir.Read("printer.out"), "earlier\r\n" + first + second);
}

TEST(FilePrinter, APlaceThatCannotTakeTheBytesIsReported)
{
    testsupport::TempDir dir;
    fs::create_directory(dir.path() / "folder");
    const std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        const char* what;
        std::string path;
        bool ready; // opens for appending
    };
    // On Linux /dev/full opens for writing but fails each write with ENOSPC, so it is the one row
    // where Status reports ready and Write still fails.
    const Case cases[] = {
        {"a folder that does not exist", (dir.path() / "missing" / "printer.out").string(), false},
        {"a directory", (dir.path() / "folder").string(), false},
        {"a FIFO nobody reads", fifo, false},
        {"a disk that is full", "/dev/full", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::FilePrinter printer(c.path);
        // A blocking open of a FIFO for writing waits until somebody reads it, so both calls below
        // run under Promptly with this as their way out.
        const auto release = [&] { DrainFifo(fifo); };
        EXPECT_EQ(
            Ready(Promptly<platform::PrinterStatus>([&] { return printer.Status(1); }, release)),
            c.ready);
        EXPECT_FALSE(Promptly<bool>([&] { return printer.Write(1, "ANN\r\n"); }, release));
    }
    // Neither Status nor Write may create the missing parent folder.
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST(MakePrinterPort, BuildsTheDestinationTheSettingsChoose)
{
    testsupport::TempDir dir;
    fs::create_directory(dir.path() / "out");
    const std::string work = dir.path().string();

    // A file is found from the working directory unless its path is absolute.
    const std::string absolute = (dir.path() / "elsewhere.txt").string();
    // Each pair is the target as configured and the place to read it from, relative to the
    // temporary folder. The folder "out" is made beforehand because a file printer does not make
    // one.
    for (const auto& [target, written] :
         {std::pair<std::string, std::string>{"out/labels.txt", "out/labels.txt"},
          {absolute, "elsewhere.txt"}}) {
        SCOPED_TRACE(target);
        auto port = platform::MakePrinterPort({platform::PrinterKind::File, target}, work);
        // There is no EndJob before the file is read and the port is still alive, so the bytes
        // have to reach the file within Write.
        ASSERT_TRUE(port->Write(1, "ANN\r\n"));
        EXPECT_EQ(dir.Read(written), "ANN\r\n");
    }

    // Only the type and the path are checked, and nothing is written, so no such device need
    // exist.
    auto device = platform::MakePrinterPort({platform::PrinterKind::Device, "/dev/usb/lp0"}, work);
    auto* devicePrinter = dynamic_cast<platform::DevicePrinter*>(device.get());
    ASSERT_NE(devicePrinter, nullptr);
    EXPECT_EQ(devicePrinter->Path(), "/dev/usb/lp0");

    auto queue = platform::MakePrinterPort({platform::PrinterKind::Queue, "office"}, work,
                                           platform::HelperPrintParts(TESSALY_PRINT_PROGRAM));
    auto* queuePrinter = dynamic_cast<platform::QueuePrinter*>(queue.get());
    ASSERT_NE(queuePrinter, nullptr);
    EXPECT_EQ(queuePrinter->Queue(), "office");
}

} // namespace
} // namespace platformtest
