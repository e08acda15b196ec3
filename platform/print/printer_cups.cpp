// A named queue is asked for here rather than through libcups' destination calls
// (cupsGetNamedDest with a name, cupsCreateJob), which, when the queue is not found at once,
// go on to look for it on the network over the library's shared default connection: that
// connection has no time limit, and a silent server would hold it for minutes. The default
// destination is still found by cupsGetNamedDest, which for no name uses only the connection
// it is given (and the user's own choice: LPDEST, PRINTER, lpoptions).
#include "platform/print/printer_cups.h"

#include <cups/cups.h>
#include <memory>
#include <sys/socket.h>

namespace platform {

namespace {

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using HttpPtr = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDelete>;

// A server that asks for a password gets none: asking on the terminal would break the screen.
const char* NoPassword(const char* /*prompt*/, http_t* /*http*/, const char* /*method*/,
                       const char* /*resource*/, void* /*data*/)
{
    return nullptr;
}

HttpPtr Connect(const std::string& server, std::chrono::milliseconds timeout)
{
    cupsSetPasswordCB2(NoPassword, nullptr);
    const std::string host = server.empty() ? std::string(cupsServer()) : server;
    HttpPtr http(httpConnect2(host.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              int(timeout.count()), nullptr));
    if (http) {
        // Each wait for the server to answer or to take more bytes ends after the timeout.
        httpSetTimeout(http.get(), double(timeout.count()) / 1000.0, nullptr, nullptr);
    }
    return http;
}

// The service answered, if only to say no: the connection did not fail and no wait ran out.
bool Answered(http_t* http)
{
    return httpError(http) == 0;
}

bool Succeeded(ipp_t* response)
{
    return response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
}

std::string PrinterUri(const std::string& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.c_str());
    return uri;
}

ipp_t* QueueRequest(ipp_op_t operation, const std::string& queue)
{
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
}

struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

// The queue's name: the one given, or the default destination (the user's own, else the
// service's). Empty, with `answered` telling why, when there is none.
std::string QueueName(http_t* http, const std::string& queue, bool& answered)
{
    answered = true;
    if (!queue.empty()) {
        return queue;
    }
    const DestPtr dest(cupsGetNamedDest(http, nullptr, nullptr));
    if (!dest || dest->name == nullptr) {
        answered = Answered(http);
        return "";
    }
    return dest->name;
}

} // namespace

QueueFacts CupsService::Look(const std::string& queue)
{
    QueueFacts facts;
    facts.answered = false;
    const HttpPtr http = Connect(server_, timeout_);
    if (!http) {
        return facts;
    }
    const std::string name = QueueName(http.get(), queue, facts.answered);
    if (name.empty()) {
        return facts;
    }
    ipp_t* request = QueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, name);
    static const char* const Wanted[] = {"printer-state", "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  Wanted);
    const IppPtr response(cupsDoRequest(http.get(), request, "/"));
    facts.answered = response != nullptr || Answered(http.get());
    if (!Succeeded(response.get())) {
        return facts;
    }
    facts.found = true;
    if (ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM)) {
        facts.printerState = std::to_string(ippGetInteger(state, 0));
    }
    if (ipp_attribute_t* accepting =
            ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
        facts.acceptingJobs = ippGetBoolean(accepting, 0) != 0 ? "true" : "false";
    }
    return facts;
}

bool CupsService::Submit(const std::string& queue, const std::string& title,
                         const std::string& bytes, const char* format)
{
    const HttpPtr http = Connect(server_, timeout_);
    if (!http) {
        return false;
    }
    // The default destination is named once, so that the job and its document go to the
    // same queue.
    bool answered = true;
    const std::string name = QueueName(http.get(), queue, answered);
    if (name.empty()) {
        return false;
    }
    const std::string resource = "/printers/" + name;
    ipp_t* request = QueueRequest(IPP_OP_CREATE_JOB, name);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    const IppPtr created(cupsDoRequest(http.get(), request, resource.c_str()));
    ipp_attribute_t* id = Succeeded(created.get())
                              ? ippFindAttribute(created.get(), "job-id", IPP_TAG_INTEGER)
                              : nullptr;
    const int job = id != nullptr ? ippGetInteger(id, 0) : 0;
    if (job <= 0) {
        return false;
    }
    bool sent = cupsStartDocument(http.get(), name.c_str(), job, title.c_str(), format, 1) ==
                HTTP_STATUS_CONTINUE;
    if (sent) {
        sent = cupsWriteRequestData(http.get(), bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
        // The document request is ended either way; only a whole document is a job.
        sent = cupsFinishDocument(http.get(), name.c_str()) == IPP_STATUS_OK && sent;
    }
    if (!sent) {
        // A job left without its document would hold the queue.
        cupsCancelJob2(http.get(), name.c_str(), job, 0);
    }
    return sent;
}

bool CupsService::SubmitRaw(const std::string& queue, const std::string& title,
                            const std::string& bytes)
{
    return Submit(queue, title, bytes, CUPS_FORMAT_RAW);
}

bool CupsService::SubmitPdf(const std::string& queue, const std::string& title,
                            const std::string& pdf)
{
    return Submit(queue, title, pdf, CUPS_FORMAT_PDF);
}

} // namespace platform
