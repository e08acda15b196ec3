/*
 * Gathers the bytes written to port 1 in memory and hands them to the print service as one raw job
 * when the run ends. A refused job keeps its bytes, so ending the run again resends them. Status
 * asks the service afresh on each call.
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
    status.selected = !stopped;
    status.ioError = refusing;
    return status;
}

PrinterStatus QueuePrinter::Status(int port)
{
    if (port != 1) {
        PrinterStatus status;
        status.timeOut = true;
        return status;
    }
    return QueueStatus(service_->Look(queue_));
}

bool QueuePrinter::Write(int port, const std::string& bytes)
{
    if (port != 1) {
        return false;
    }
    if (refused_) {
        // The user gave the refused run up and a new one begins.
        run_.clear();
        // Without this reset every later write would clear the run again, leaving only its last
        // piece.
        refused_ = false;
    }
    run_ += bytes;
    return true;
}

bool QueuePrinter::EndJob(int port)
{
    // Ending an empty run succeeds without sending an empty job.
    if (port != 1 || run_.empty()) {
        return true;
    }
    if (!service_->SubmitRaw(queue_, PrintJobTitle, run_)) {
        refused_ = true;
        return false;
    }
    run_.clear();
    refused_ = false;
    return true;
}

} // namespace platform
