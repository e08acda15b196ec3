// Printer port 1 on a real print queue. run_queue_test.sh starts a private CUPS scheduler
// around this program, with CUPS_SERVER naming it and TESSALY_CUPS_DIR its directory, and a
// queue TessalyTest whose device is the file out/TessalyTest.prn there.
#include "platform/host_settings.h"
#include "platform/posix_devices.h"
#include "platform/print_helper.h"
#include "platform/printer_port.h"
#include "platform/printer_queue.h"

#include <chrono>
#include <cstdlib>
#include <cups/cups.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace cupstest {
namespace {

constexpr const char* QueueName = "TessalyTest";
constexpr auto JobWait = std::chrono::seconds(30);

bool Ready(const platform::PrinterStatus& s)
{
    return s.selected && !s.timeOut && !s.ioError && !s.outOfPaper;
}

std::string ServerDirectory()
{
    const char* dir = std::getenv("TESSALY_CUPS_DIR");
    return dir != nullptr ? dir : "";
}

std::string OutputFile()
{
    return ServerDirectory() + "/out/" + QueueName + ".prn";
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs one of the print service's administration commands on the queue.
void Administer(const std::string& command)
{
    const std::string line = command + " " + QueueName;
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

struct JobFacts {
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    std::string title;
};

// Every job the server holds for the queue, finished or not.
std::vector<JobFacts> QueueJobs()
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, QueueName, 0, CUPS_WHICHJOBS_ALL);
    std::vector<JobFacts> facts;
    for (int i = 0; i < count; ++i) {
        facts.push_back({jobs[i].id, jobs[i].state, jobs[i].title ? jobs[i].title : ""});
    }
    cupsFreeJobs(count, jobs);
    return facts;
}

class RealQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(ServerDirectory(), "") << "run this program through run_queue_test.sh";
        for (const JobFacts& job : QueueJobs()) {
            jobsBefore_.push_back(job.id);
        }
    }

    static std::unique_ptr<platform::PrinterPort> PortOn(const std::string& queue)
    {
        // Made as the program makes it: the printing program sends the jobs.
        return platform::MakePrinterPort({platform::PrinterKind::Queue, queue}, ServerDirectory(),
                                         platform::HelperPrintParts(TESSALY_PRINT_PROGRAM));
    }

    // The jobs made since the test began.
    std::vector<JobFacts> NewJobs() const
    {
        std::vector<JobFacts> made;
        for (const JobFacts& job : QueueJobs()) {
            bool old = false;
            for (int id : jobsBefore_) {
                old = old || id == job.id;
            }
            if (!old) {
                made.push_back(job);
            }
        }
        return made;
    }

    // Waits, within a bound, until at least one job was made since the test began and all of
    // them are finished; gives the jobs made.
    std::vector<JobFacts> FinishedNewJobs() const
    {
        const auto deadline = std::chrono::steady_clock::now() + JobWait;
        for (;;) {
            std::vector<JobFacts> made = NewJobs();
            bool finished = !made.empty();
            for (const JobFacts& job : made) {
                finished = finished && job.state >= IPP_JSTATE_CANCELED;
            }
            if (finished || std::chrono::steady_clock::now() > deadline) {
                return made;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // What one label run sends: text with CR LF line ends, the printer's control codes
    // (ESC SI condensed, DC2 its end, ESC E / ESC F emphasised on and off), every byte above
    // 127, and a binary mix of every byte but NUL, in several writes.
    static std::vector<std::string> LabelRunPieces()
    {
        std::string high;
        for (int b = 128; b <= 255; ++b) {
            high += char(b);
        }
        std::string mix;
        for (int i = 0; i < 4096; ++i) {
            mix += char(1 + (i * 131 + i / 7) % 255);
        }
        return {"\x1b\x0f",
                "Ann Smith\r\n",
                "\x12",
                "\x1b"
                "E",
                "12 High Street\r\n",
                "\x1b"
                "F",
                high,
                "\r\n",
                mix,
                "\r\n\r\n\r\n"};
    }

private:
    std::vector<int> jobsBefore_;
};

TEST_F(RealQueue, ARunArrivesWholeAndUnchangedAsOneJob)
{
    const std::unique_ptr<platform::PrinterPort> port = PortOn(QueueName);
    ASSERT_TRUE(Ready(port->Status(1)));

    std::string expected;
    for (const std::string& piece : LabelRunPieces()) {
        ASSERT_TRUE(port->Write(1, piece));
        expected += piece;
    }
    // Nothing leaves before the run ends.
    EXPECT_TRUE(NewJobs().empty());
    ASSERT_TRUE(port->EndJob(1));

    const std::vector<JobFacts> jobs = FinishedNewJobs();
    ASSERT_EQ(jobs.size(), 1u) << "one run must be one job";
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(jobs[0].title, platform::PrintJobTitle);
    const std::string printed = ReadWhole(OutputFile());
    EXPECT_EQ(printed.size(), expected.size());
    EXPECT_TRUE(printed == expected) << "the printed bytes differ from those sent";

    // The run was sent once: ending it again sends nothing more.
    ASSERT_TRUE(port->EndJob(1));
    EXPECT_EQ(NewJobs().size(), 1u);
}

TEST_F(RealQueue, ARunRefusedWhileTheQueueRejectsIsSentWholeOnceItAccepts)
{
    const std::unique_ptr<platform::PrinterPort> port = PortOn(QueueName);
    Administer("cupsreject");
    const std::string run = "\x1b"
                            "E"
                            "Refused first\r\n"
                            "\x1b"
                            "F"
                            "\xe9\xfe\r\n";
    ASSERT_TRUE(port->Write(1, run));
    EXPECT_FALSE(port->EndJob(1));
    Administer("cupsaccept");
    EXPECT_TRUE(NewJobs().empty()) << "a refused run leaves no job behind";

    // Trying the end again, as the " Printer Not Ready " box does, sends the kept run.
    ASSERT_TRUE(port->EndJob(1));
    const std::vector<JobFacts> jobs = FinishedNewJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
    EXPECT_TRUE(ReadWhole(OutputFile()) == run);
}

TEST_F(RealQueue, StatusIsNotReadyWhileTheQueueIsStoppedOrRejectingOrMissing)
{
    struct Case {
        const char* what;
        const char* queue;
        const char* before; // administration command before the look, or null
        const char* after;  // the command that puts the queue back
        platform::PrinterProblem problem;
    };
    const Case cases[] = {
        {"stopped", QueueName, "cupsdisable", "cupsenable", platform::PrinterProblem::QueueStopped},
        {"not accepting jobs", QueueName, "cupsreject", "cupsaccept",
         platform::PrinterProblem::QueueRefusesJobs},
        {"no such queue", "NoSuchQueue", nullptr, nullptr, platform::PrinterProblem::QueueUnknown},
        // The private server has no default queue until one is made.
        {"no default queue", "", nullptr, nullptr, platform::PrinterProblem::QueueUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<platform::PrinterPort> port = PortOn(c.queue);
        if (c.before != nullptr) {
            Administer(c.before);
        }
        EXPECT_FALSE(Ready(port->Status(1)));
        EXPECT_EQ(port->Problem(1), c.problem);
        if (c.after != nullptr) {
            Administer(c.after);
            EXPECT_TRUE(Ready(port->Status(1))) << "ready again after " << c.after;
            EXPECT_EQ(port->Problem(1), platform::PrinterProblem::None);
        }
    }
}

TEST_F(RealQueue, StatusOfTheDefaultQueueIsThatOfTheServicesDefault)
{
    Administer("lpadmin -d");
    const std::unique_ptr<platform::PrinterPort> port = PortOn("");
    EXPECT_TRUE(Ready(port->Status(1)));
    Administer("cupsdisable");
    EXPECT_FALSE(Ready(port->Status(1)));
    EXPECT_EQ(port->Problem(1), platform::PrinterProblem::QueueStopped);
    Administer("cupsenable");

    // A run sent to the default queue arrives there.
    ASSERT_TRUE(port->Write(1, "Default\r\n"));
    ASSERT_TRUE(port->EndJob(1));
    const std::vector<JobFacts> jobs = FinishedNewJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(ReadWhole(OutputFile()), "Default\r\n");
}

} // namespace
} // namespace cupstest
