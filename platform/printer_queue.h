// Printer port 1 as a queue of the system's print service. The bytes of one print run are
// gathered and sent as one raw job when the run ends, so that a run is never split between
// jobs nor mixed with another program's.
#pragma once

#include "platform/printer_port.h"

#include <chrono>
#include <memory>
#include <string>

namespace platform {

// What the print service says of a queue, as it says it.
struct QueueFacts {
    bool found = false;        // the service knows the queue
    std::string printerState;  // "printer-state": "3" idle, "4" processing, "5" stopped
    std::string acceptingJobs; // "printer-is-accepting-jobs": "true" or "false"
    bool answered = true;      // false: the service could not be reached or did not answer
    // Not None: the service could not even be asked (the printing program is missing, ...).
    PrinterProblem trouble = PrinterProblem::None;

    friend bool operator==(const QueueFacts&, const QueueFacts&) = default;
};

// Ready when the queue exists, is not stopped and accepts jobs; a fact the service did not
// give is not held against the queue.
PrinterStatus QueueStatus(const QueueFacts& facts);
// What keeps the queue from being ready, in the order QueueStatus weighs it.
PrinterProblem QueueProblem(const QueueFacts& facts);

// How long one wait for the print service may last: the connection, and each reply.
constexpr std::chrono::milliseconds DefaultPrintServiceTimeout{5000};

// The print service behind a queue.
class PrintService {
public:
    virtual ~PrintService() = default;
    // The facts of the queue; an empty `queue` is the service's default destination.
    virtual QueueFacts Look(const std::string& queue) = 0;
    // Sends `bytes` unchanged as one raw job; false when the service did not take it whole.
    virtual bool SubmitRaw(const std::string& queue, const std::string& title,
                           const std::string& bytes) = 0;
    // Sends a PDF document as one job; false when the service did not take it whole. A
    // service that only passes raw jobs takes none.
    virtual bool SubmitPdf(const std::string& /*queue*/, const std::string& /*title*/,
                           const std::string& /*pdf*/)
    {
        return false;
    }
    // Why the last call could not be made at all (not what the service said), or None.
    virtual PrinterProblem Trouble() { return PrinterProblem::None; }
};

constexpr const char* PrintJobTitle = "Tessaly";

// Why a job the service did not take was not taken: the service's trouble, else JobRefused.
PrinterProblem RefusalProblem(PrintService& service);

// Ports 2 and 3 are not connected. A run the service refused is kept, so that trying its
// end again sends it again, until the next run's first write.
class QueuePrinter : public PrinterPort {
public:
    QueuePrinter(std::unique_ptr<PrintService> service, std::string queue)
        : service_(std::move(service)), queue_(std::move(queue))
    {
    }
    PrinterStatus Status(int port) override;
    bool Write(int port, const std::string& bytes) override;
    bool EndJob(int port) override;
    PrinterProblem Problem(int port) override;
    const std::string& Queue() const { return queue_; }

private:
    std::unique_ptr<PrintService> service_;
    std::string queue_;
    std::string run_;      // the bytes of the run so far
    bool refused_ = false; // the service refused `run_` at its end
    PrinterProblem problem_ = PrinterProblem::None;
};

} // namespace platform
