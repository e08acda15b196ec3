#include "platform/printer_cups.h"

#include <cups/cups.h>
#include <memory>

namespace platform {

namespace {

struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

// The queue, or the default destination for an empty name; null when the service does not
// know it (or cannot be reached).
DestPtr FindDest(const std::string& queue)
{
    return DestPtr(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr));
}

std::string OptionOf(const cups_dest_t& dest, const char* name)
{
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value != nullptr ? value : "";
}

} // namespace

QueueFacts CupsService::Look(const std::string& queue)
{
    QueueFacts facts;
    const DestPtr dest = FindDest(queue);
    if (!dest) {
        return facts;
    }
    facts.found = true;
    facts.printerState = OptionOf(*dest, "printer-state");
    facts.acceptingJobs = OptionOf(*dest, "printer-is-accepting-jobs");
    return facts;
}

namespace {

// Sends `bytes` as one job of one document in `format`.
bool SubmitDocument(const std::string& queue, const std::string& title, const std::string& bytes,
                    const char* format)
{
    // The default destination is named once, so that the job and its document go to the
    // same queue.
    std::string name = queue;
    if (name.empty()) {
        const DestPtr dest = FindDest(queue);
        if (!dest || dest->name == nullptr) {
            return false;
        }
        name = dest->name;
    }
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), title.c_str(), 0, nullptr);
    if (job <= 0) {
        return false;
    }
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, title.c_str(), format, 1) ==
                HTTP_STATUS_CONTINUE;
    if (sent) {
        sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) ==
               HTTP_STATUS_CONTINUE;
        // The document request is ended either way; only a whole document is a job.
        sent = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) == IPP_STATUS_OK && sent;
    }
    if (!sent) {
        // A job left without its document would hold the queue.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    }
    return sent;
}

} // namespace

bool CupsService::SubmitRaw(const std::string& queue, const std::string& title,
                            const std::string& bytes)
{
    return SubmitDocument(queue, title, bytes, CUPS_FORMAT_RAW);
}

bool CupsService::SubmitPdf(const std::string& queue, const std::string& title,
                            const std::string& pdf)
{
    return SubmitDocument(queue, title, pdf, CUPS_FORMAT_PDF);
}

} // namespace platform
