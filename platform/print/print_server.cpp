/*
 * Turns each framed request from one descriptor into a call of the CUPS, label sheet or PDF code
 * and sends the result back as one frame. ServePrintRequests owns the loop and the waits; Answer
 * decodes the fields in wire order, refuses the request before any work if they do not all read,
 * and appends the result to the reply. Nothing is kept from one request to the next, so a request
 * has to carry all that its work needs.
 */
#include "platform/print/print_server.h"

#include "platform/print/label_templates.h"
#include "platform/print/printer_cups.h"
#include "platform/print/printer_pdf_render.h"
#include "platform/print_wire.h"

#include <string>

namespace platform {

namespace {

namespace wire = printwire;

// The print service as one call asks for it.
bool ReadService(wire::Reader& r, std::string& server, std::chrono::milliseconds& timeout)
{
    std::int64_t ms = 0;
    // An empty server passes: it leaves the choice to the client settings. The wait must be from 1
    // ms to an hour, which also fits the int that libcups takes it as.
    if (!r.Text(server) || !r.Int(ms) || ms < 1 || ms > 3'600'000) {
        return false;
    }
    timeout = std::chrono::milliseconds(ms);
    return true;
}

// The answer to one request; false when the request does not read as one.
bool Answer(const std::string& request, wire::Writer& answer)
{
    wire::Reader r(request);
    wire::Request kind{};
    if (!r.Kind(kind)) {
        return false;
    }
    switch (kind) {
    case wire::Request::Hello:
        if (!r.Done()) {
            return false;
        }
        answer.Text(wire::HelloName);
        answer.Int(wire::Version);
        return true;
    case wire::Request::Look: {
        std::string server;
        std::chrono::milliseconds timeout{};
        std::string queue;
        if (!ReadService(r, server, timeout) || !r.Text(queue) || !r.Done()) {
            return false;
        }
        wire::Put(answer, CupsService(server, timeout).Look(queue));
        return true;
    }
    case wire::Request::SubmitRaw:
    case wire::Request::SubmitPdf: {
        std::string server;
        std::chrono::milliseconds timeout{};
        std::string queue;
        std::string title;
        std::string bytes;
        if (!ReadService(r, server, timeout) || !r.Text(queue) || !r.Text(title) ||
            !r.Text(bytes) || !r.Done()) {
            return false;
        }
        CupsService service(server, timeout);
        // A refused job is still an answer: the false travels in the reply and serving goes on,
        // whereas returning false here would end the loop with 1.
        answer.Bool(kind == wire::Request::SubmitPdf ? service.SubmitPdf(queue, title, bytes)
                                                     : service.SubmitRaw(queue, title, bytes));
        return true;
    }
    case wire::Request::FindSheet: {
        std::string name;
        std::string folder;
        if (!r.Text(name) || !r.Text(folder) || !r.Done()) {
            return false;
        }
        wire::Put(answer, FindLabelSheet(name, folder));
        return true;
    }
    case wire::Request::Render: {
        std::string bytes;
        PageSetting page;
        PrintMode start;
        std::vector<MarkAt> marks;
        std::optional<LabelSheet> sheet;
        if (!r.Text(bytes) || !wire::Get(r, page) || !wire::Get(r, start) || !wire::Get(r, marks) ||
            !wire::Get(r, sheet) || !r.Done()) {
            return false;
        }
        // The pointer is to the local `sheet`, which outlives the call; null stands for a request
        // without one.
        wire::Put(answer, RenderPrintRun(bytes, page, start, marks, sheet ? &*sheet : nullptr));
        return true;
    }
    }
    return false;
}

} // namespace

int ServePrintRequests(int fd, std::chrono::milliseconds idle)
{
    for (;;) {
        // The limit starts afresh on each turn, so time spent answering does not count as idle.
        if (!wire::WaitReadable(fd, std::chrono::steady_clock::now() + idle)) {
            wire::Writer leaving;
            leaving.Kind(wire::Reply::Leaving);
            (void)wire::WriteFrame(fd, leaving.Bytes(),
                                   std::chrono::steady_clock::now() + std::chrono::seconds(1));
            return 0;
        }
        std::string request;
        const wire::FrameResult read = wire::ReadFrame(fd, request, std::nullopt);
        if (read == wire::FrameResult::Ended) {
            return 0;
        }
        wire::Writer answer;
        // The kind goes first, so that the other side can tell an answer from a leaving notice. If
        // Answer fails midway, what it wrote is dropped with the writer.
        answer.Kind(wire::Reply::Answer);
        if (read != wire::FrameResult::Ok || !Answer(request, answer) ||
            wire::WriteFrame(fd, answer.Bytes(), std::nullopt) != wire::FrameResult::Ok) {
            return 1;
        }
    }
}

} // namespace platform
