/*
 * Gathers the bytes written to port 1 and submits them when the run ends, and turns what the print
 * service says of a queue into a port status and a problem. Asking for the status looks the queue
 * up afresh and notes the problem, which is later repeated without asking again. A failed submit
 * overwrites that note and marks the gathered bytes as refused; the next write looks at that mark
 * to decide between appending and starting over.
 */
#include "platform/printer_queue.h"

#include "platform/ascii.h"

namespace platform {

namespace {

constexpr const char* StoppedState = "5";

} // namespace

PrinterStatus QueueStatus(const QueueFacts& facts)
{
    PrinterStatus status;
    if (!facts.found) {
        // Nothing answers on the port.
        status.timeOut = true;
        return status;
    }
    const bool stopped = facts.printerState == StoppedState;
    const bool refusing = EqualNoCase(facts.acceptingJobs, "false");
    // A queue that is stopped and also refuses jobs shows in both flags, while QueueProblem names
    // only QueueStopped.
    status.selected = !stopped;
    status.ioError = refusing;
    return status;
}

PrinterProblem RefusalProblem(PrintService& service)
{
    const PrinterProblem trouble = service.Trouble();
    return trouble != PrinterProblem::None ? trouble : PrinterProblem::JobRefused;
}

PrinterProblem QueueProblem(const QueueFacts& facts)
{
    // Trouble and silence come before `found`, which is false by default: a service that was never
    // reached would otherwise be told as an unknown queue.
    if (facts.trouble != PrinterProblem::None) {
        return facts.trouble;
    }
    if (!facts.answered) {
        return PrinterProblem::ServiceSilent;
    }
    if (!facts.found) {
        return PrinterProblem::QueueUnknown;
    }
    if (facts.printerState == StoppedState) {
        return PrinterProblem::QueueStopped;
    }
    if (EqualNoCase(facts.acceptingJobs, "false")) {
        return PrinterProblem::QueueRefusesJobs;
    }
    return PrinterProblem::None;
}

PrinterStatus QueuePrinter::Status(int port)
{
    if (port != 1) {
        PrinterStatus status;
        status.timeOut = true;
        return status;
    }
    const QueueFacts facts = service_->Look(queue_);
    problem_ = QueueProblem(facts);
    return QueueStatus(facts);
}

PrinterProblem QueuePrinter::Problem(int port)
{
    return port == 1 ? problem_ : PrinterProblem::None;
}

bool QueuePrinter::Write(int port, const std::string& bytes)
{
    if (port != 1) {
        return false;
    }
    if (refused_) {
        // The user gave the refused run up and a new one begins.
        run_.clear();
        refused_ = false;
    }
    run_ += bytes;
    return true;
}

bool QueuePrinter::EndJob(int port)
{
    if (port != 1 || run_.empty()) {
        return true;
    }
    if (!service_->SubmitRaw(queue_, PrintJobTitle, run_)) {
        refused_ = true;
        // Asked before any other call to the service, since Trouble speaks of the last one.
        problem_ = RefusalProblem(*service_);
        return false;
    }
    run_.clear();
    refused_ = false;
    return true;
}

} // namespace platform
