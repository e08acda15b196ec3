// Printer port 1 as PDF jobs on a real print queue. run_queue_test.sh starts a private CUPS
// scheduler and add_pdf_queue.sh gives it the queue TessalyPdf, whose device is the file
// out/TessalyPdf.pdf in the server's directory (TESSALY_CUPS_DIR).
#include "platform/host_settings.h"
#include "platform/posix_devices.h"
#include "platform/print_helper.h"
#include "platform/printer_port.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace cupstest {
namespace {

constexpr const char* QueueName = "TessalyPdf";

std::string ServerDirectory()
{
    const char* dir = std::getenv("TESSALY_CUPS_DIR");
    return dir != nullptr ? dir : "";
}

std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        EXPECT_EQ(::pclose(pipe), 0) << command;
    }
    return out;
}

bool Ready(const platform::PrinterStatus& s)
{
    return s.selected && !s.timeOut && !s.ioError && !s.outOfPaper;
}

TEST(RealPdfQueue, ARunArrivesAsOnePdfJobThatSaysTheRun)
{
    ASSERT_NE(ServerDirectory(), "") << "run this program through run_queue_test.sh";
    const std::string printed = ServerDirectory() + "/out/" + QueueName + ".pdf";
    const std::unique_ptr<platform::PrinterPort> port = platform::MakePrinterPort(
        {platform::PrinterKind::PdfQueue, QueueName, {platform::Paper::Letter, 6}},
        ServerDirectory(), platform::HelperPrintParts(TESSALY_PRINT_PROGRAM));
    ASSERT_TRUE(Ready(port->Status(1)));

    // A report line in emphasized print, a box line and a condensed line.
    ASSERT_TRUE(port->Write(1, "\x1b"
                               "ECustomer Report\x1b"
                               "F\r\n"));
    ASSERT_TRUE(port->Write(1, "\xc9\xcd\xcd\xbb M\x81ller\r\n"));
    ASSERT_TRUE(port->Write(1, "\x1b\x0f"
                               "Small print\x12\r\n"));
    ASSERT_TRUE(port->EndJob(1));

    // The job is done when the device file holds a whole document.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string info;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(printed) &&
            Output("pdfinfo '" + printed + "' 2>/dev/null || true").find("Pages:") !=
                std::string::npos) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(std::filesystem::exists(printed)) << "the job did not arrive";
    const std::string text = Output("pdftotext -layout '" + printed + "' -");
    EXPECT_NE(text.find("Customer Report"), std::string::npos) << text;
    EXPECT_NE(text.find("╔══╗ Müller"), std::string::npos) << text;
    EXPECT_NE(text.find("Small print"), std::string::npos) << text;
    EXPECT_NE(Output("pdfinfo '" + printed + "'").find("612 x 792 pts"), std::string::npos);

    // A stopped queue is not ready, as a raw queue is not.
    ASSERT_EQ(std::system((std::string("cupsdisable ") + QueueName).c_str()), 0);
    EXPECT_FALSE(Ready(port->Status(1)));
    ASSERT_EQ(std::system((std::string("cupsenable ") + QueueName).c_str()), 0);
    ASSERT_EQ(std::system((std::string("cupsreject ") + QueueName).c_str()), 0);
    ASSERT_TRUE(port->Write(1, "Refused\r\n"));
    EXPECT_FALSE(port->EndJob(1)) << "a queue that rejects jobs refuses the run";
    ASSERT_EQ(std::system((std::string("cupsaccept ") + QueueName).c_str()), 0);
}

} // namespace
} // namespace cupstest
