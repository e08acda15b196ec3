// A print server that accepts the connection and never answers, or that is not there at all:
// every call to it returns within its time limit (the test sets a short one), the queue is not
// ready and says that the service does not answer, and no job is taken.
#include "platform/print/printer_cups.h"
#include "platform/printer_pdf.h"
#include "platform/printer_queue.h"
#include "printer_wait.h"
#include "support/silent_server.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace platformtest {
namespace {

using platform::PrinterProblem;

// Far below the real limit, so that the test is quick.
constexpr std::chrono::milliseconds ShortLimit{150};

bool Ready(const platform::PrinterStatus& s)
{
    return s.selected && !s.timeOut && !s.ioError && !s.outOfPaper;
}

TEST(SilentPrintServer, AServerThatNeverAnswersIsNotReadyAndTakesNoJob)
{
    testsupport::SilentServer server;
    ASSERT_TRUE(server.Listening());
    const auto release = [&server] { server.Close(); };
    const auto service = [&server] {
        return std::make_unique<platform::CupsService>(server.Path(), ShortLimit);
    };

    platform::QueuePrinter raw(service(), "Office");
    EXPECT_FALSE(Ready(Promptly<platform::PrinterStatus>([&] { return raw.Status(1); }, release)));
    EXPECT_EQ(raw.Problem(1), PrinterProblem::ServiceSilent);
    ASSERT_TRUE(raw.Write(1, "ANN\r\n")); // gathered until the run ends
    EXPECT_FALSE(Promptly<bool>([&] { return raw.EndJob(1); }, release));
    EXPECT_EQ(raw.Problem(1), PrinterProblem::JobRefused);

    // The default destination is asked for on the same connection, under the same limit.
    platform::PdfQueue pdf(service(), "");
    EXPECT_FALSE(Ready(Promptly<platform::PrinterStatus>([&] { return pdf.Status(); }, release)));
    EXPECT_EQ(pdf.Problem(), PrinterProblem::ServiceSilent);
}

TEST(SilentPrintServer, AServerThatIsNotThereIsNotReady)
{
    testsupport::TempDir gone;
    platform::QueuePrinter raw(
        std::make_unique<platform::CupsService>((gone.path() / "cups.sock").string(), ShortLimit),
        "Office");
    EXPECT_FALSE(Ready(raw.Status(1)));
    EXPECT_EQ(raw.Problem(1), PrinterProblem::ServiceSilent);
    ASSERT_TRUE(raw.Write(1, "ANN\r\n"));
    EXPECT_FALSE(raw.EndJob(1));
}

} // namespace
} // namespace platformtest
