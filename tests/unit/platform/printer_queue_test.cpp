// Printer port 1 as a print queue: what the service says of the queue, and the print runs
// gathered into jobs, one run one job, sent as they were given.
#include "platform/printer_queue.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace platformtest {
namespace {

// Checks a printer port backed by a print queue, using a recording service in place of the real
// one. QueueStatus turns what the service says of a queue into a printer status; QueuePrinter
// gathers the writes of a run and submits them as one raw job at EndJob. A refused job stays in
// the printer until a retry succeeds or the next run's first write replaces it. The tests steer
// the service through its public fields and then read what it recorded.
bool Ready(const platform::PrinterStatus& s)
{
    return s.selected && !s.timeOut && !s.ioError && !s.outOfPaper;
}

TEST(QueueStatus, ReadyOnlyWhenTheQueueIsThereRunningAndTakingJobs)
{
    struct Case {
        const char* what;
        // In order: whether the queue exists, its state and whether it accepts jobs, the last two
        // as the text the service gave.
        platform::QueueFacts facts;
        bool ready;
    };
    // Only a definite "stopped" or "not accepting" makes an existing queue unready; empty answers
    // do not count against it. The answer "FALSE" shows that case is ignored, and a missing queue
    // is unready even when the other two answers are good.
    const Case cases[] = {
        {"idle, accepting", {true, "3", "true"}, true},
        {"printing, accepting", {true, "4", "true"}, true},
        {"stopped", {true, "5", "true"}, false},
        {"not accepting jobs", {true, "3", "false"}, false},
        {"not accepting, in capitals", {true, "3", "FALSE"}, false},
        {"stopped and not accepting", {true, "5", "false"}, false},
        {"the service told neither", {true, "", ""}, true},
        {"no such queue", {false, "", ""}, false},
        {"no such queue, whatever else", {false, "3", "true"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Ready(platform::QueueStatus(c.facts)), c.ready);
    }
}

// A print service that keeps the jobs it is given, and refuses them while told to.
class RecordingService : public platform::PrintService {
public:
    struct Job {
        std::string queue, title, bytes;
    };
    platform::QueueFacts Look(const std::string& queue) override
    {
        looked.push_back(queue);
        return facts;
    }
    bool SubmitRaw(const std::string& queue, const std::string& title,
                   const std::string& bytes) override
    {
        // Counted before the refusal, so a test can tell a job that was never sent from one that
        // was sent and turned down.
        ++submissions;
        if (refuse) {
            return false;
        }
        jobs.push_back({queue, title, bytes});
        return true;
    }

    platform::QueueFacts facts{true, "3", "true"};
    bool refuse = false;
    int submissions = 0;
    std::vector<Job> jobs;
    std::vector<std::string> looked;
};

class QueuePrinterTest : public ::testing::Test {
protected:
    // Members are initialized in the order they are declared, so service must stay above printer:
    // the printer's constructor takes ownership of the pointer that service already holds.
    QueuePrinterTest()
        : service(new RecordingService),
          printer(std::unique_ptr<RecordingService>(service), "office")
    {
    }
    RecordingService* service; // owned by the printer
    platform::QueuePrinter printer;
};

TEST_F(QueuePrinterTest, OneRunIsOneJobSentAsItWasGiven)
{
    // The length is given because the text holds a NUL, where a plain literal would end: 2 control
    // bytes, "ANN", CR, LF, NUL, 0xFF and 0x0C make 10. Any recoding or text handling on the way
    // would change these bytes.
    const std::string first = std::string("\x1b\x0f"
                                          "ANN\r\n\0\xff\x0c",
                                          10);
    // Cut after "AN", in the middle of a word, to show that the boundary between writes leaves no
    // trace in the job.
    EXPECT_TRUE(printer.Write(1, first.substr(0, 4)));
    EXPECT_TRUE(printer.Write(1, first.substr(4)));
    EXPECT_TRUE(service->jobs.empty()) << "nothing is sent before the run ends";
    EXPECT_TRUE(printer.EndJob(1));
    EXPECT_TRUE(printer.Write(1, "BOB\r\n"));
    EXPECT_TRUE(printer.EndJob(1));

    ASSERT_EQ(service->jobs.size(), 2u);
    EXPECT_EQ(service->jobs[0].bytes, first);
    EXPECT_EQ(service->jobs[1].bytes, "BOB\r\n");
    EXPECT_EQ(service->jobs[0].queue, "office");
    EXPECT_EQ(service->jobs[0].title, platform::PrintJobTitle);
}

TEST_F(QueuePrinterTest, ARunWithNothingWrittenSendsNothing)
{
    EXPECT_TRUE(printer.EndJob(1));
    // An empty write does not begin a run, so the EndJob after it has nothing to submit.
    EXPECT_TRUE(printer.Write(1, ""));
    EXPECT_TRUE(printer.EndJob(1));
    EXPECT_EQ(service->submissions, 0);
}

TEST_F(QueuePrinterTest, ARefusedRunIsSentAgainOnRetryAndDroppedByTheNextRun)
{
    service->refuse = true;
    EXPECT_TRUE(printer.Write(1, "ANN\r\n"));
    EXPECT_FALSE(printer.EndJob(1));
    EXPECT_FALSE(printer.EndJob(1));
    service->refuse = false;
    EXPECT_TRUE(printer.EndJob(1));
    // Three attempts leave one job: the refused ones were not recorded, and the retry sent the run
    // once.
    ASSERT_EQ(service->jobs.size(), 1u);
    EXPECT_EQ(service->jobs[0].bytes, "ANN\r\n");

    // Given up after a refusal: the next run starts clean.
    service->refuse = true;
    EXPECT_TRUE(printer.Write(1, "BOB\r\n"));
    EXPECT_FALSE(printer.EndJob(1));
    service->refuse = false;
    EXPECT_TRUE(printer.Write(1, "CAT\r\n"));
    EXPECT_TRUE(printer.EndJob(1));
    ASSERT_EQ(service->jobs.size(), 2u);
    // "BOB" is gone, not put in front: the write after the refusal threw the held run away.
    EXPECT_EQ(service->jobs[1].bytes, "CAT\r\n");
}

TEST_F(QueuePrinterTest, StatusAsksTheServiceAboutTheQueue)
{
    EXPECT_TRUE(Ready(printer.Status(1)));
    // The facts change between two calls and the answer follows, so the status is asked for afresh
    // each time.
    service->facts = {true, "5", "true"};
    EXPECT_FALSE(Ready(printer.Status(1)));
    EXPECT_EQ(service->looked, (std::vector<std::string>{"office", "office"}));

    // Ports 2 and 3 have no queue behind them.
    EXPECT_FALSE(Ready(printer.Status(2)));
    EXPECT_FALSE(printer.Write(3, "ANN\r\n"));
    // Ending a run on a port without a queue succeeds, since nothing was taken for it, although
    // writing to that port fails.
    EXPECT_TRUE(printer.EndJob(3));
    EXPECT_EQ(service->submissions, 0);
    // Still the two lookups made for port 1; asking about port 2 did not reach the service.
    EXPECT_EQ(service->looked.size(), 2u);
}

} // namespace
} // namespace platformtest
