// The printing program, tessaly-print: a program of its own that draws print runs as PDF,
// reads the label template database and talks to the system's print service, so that the
// program that edits the lists loads none of the libraries that needs (cairo, fontconfig,
// libxml2, CUPS and theirs). The program starts it when a print run first needs it and talks
// to it over a socket (print_wire.h), one request and its answer at a time; it ends with the
// port, or of itself a minute after its last request, and is started again when a request
// finds it gone (a request is sent again only when it surely was not taken: the printing
// program said it was leaving, or the request could not be sent). A printing program that is
// missing, ends while it serves, answers nonsense or does not answer in time is ended and told
// as the printer not being ready (PrintProgramMissing, PrintProgramFailed,
// PrintProgramOtherVersion); the next request starts it again.
//
// It is started by its full path (FindPrintProgram), never through a search path, with its
// input and output on /dev/null, the socket as descriptor 3, no other descriptor of the
// program (the locks of the data files stay the program's), the signals at their defaults and
// none blocked, and the program's standard error when that is not a terminal (where it would
// break the screen), /dev/null otherwise.
#pragma once

#include "platform/print_parts.h"
#include "platform/printer_pdf.h"
#include "platform/printer_queue.h"

#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

constexpr const char* PrintProgramName = "tessaly-print";
// The argument that makes the printing program serve requests on descriptor 3, followed by
// how long it waits for one before it ends (ms).
constexpr const char* ServeArgument = "--serve";
constexpr int ServeDescriptor = 3;
constexpr std::chrono::milliseconds DefaultPrintProgramIdle{60000};

// The printing program in the first of `directories` that holds one as an executable regular
// file; empty when none does.
std::string FindPrintProgram(const std::vector<std::string>& directories);

// How long the printing program is given, beyond which it is taken as stuck.
struct PrintHelperLimits {
    std::chrono::milliseconds start{20000};   // to start and say which version it is
    std::chrono::milliseconds drawing{60000}; // to find a sheet of labels or draw a run
    // A call of the print service: this beyond the waits its own time limit allows.
    std::chrono::milliseconds serviceSlack{20000};
    // The printing program ends when it had no request for this long (what it loaded for a
    // print run goes with it); the next request starts it again.
    std::chrono::milliseconds idle = DefaultPrintProgramIdle;
};

class PrintHelper {
public:
    // `program`: the printing program's full path; empty when none was found.
    explicit PrintHelper(std::string program, PrintHelperLimits limits = {});
    ~PrintHelper();
    PrintHelper(const PrintHelper&) = delete;
    PrintHelper& operator=(const PrintHelper&) = delete;

    // Starts the program when it is not running; None, or why it cannot be had.
    PrinterProblem Start();
    // Sends one request and gives the answer, starting the program first when it is not
    // running; None, or why there is no answer (the program is then ended).
    PrinterProblem Ask(const std::string& request, std::string& answer,
                       std::chrono::milliseconds limit);
    // Ends the program at once (an answer it gave made no sense).
    void Stop();
    const PrintHelperLimits& Limits() const { return limits_; }
    // The running program's process, or -1.
    pid_t Process() const { return pid_; }

private:
    PrinterProblem Spawn();
    // One request and its answer with the running program; `again` when it did not take the
    // request (it was leaving, or gone), so that another may.
    PrinterProblem Exchange(const std::string& request, std::string& answer,
                            std::chrono::milliseconds limit, bool& again);
    // Ends the program: at once, or given a moment to end of itself once its input closes.
    void End(bool atOnce);

    std::string program_;
    PrintHelperLimits limits_;
    pid_t pid_ = -1;
    int socket_ = -1;
};

// The drawing done by the printing program.
class HelperPdfDrawing : public PdfDrawing {
public:
    explicit HelperPdfDrawing(std::shared_ptr<PrintHelper> helper) : helper_(std::move(helper)) {}
    PrinterProblem Start() override { return helper_->Start(); }
    SheetFound FindSheet(std::string_view name, const std::string& folder) override;
    PdfRun Render(std::string_view bytes, const PageSetting& page, PrintMode start,
                  const std::vector<MarkAt>& marks, const LabelSheet* sheet) override;
    PrinterProblem Trouble() override { return trouble_; }

private:
    std::shared_ptr<PrintHelper> helper_;
    PrinterProblem trouble_ = PrinterProblem::None;
};

// The print service as the printing program reaches it: `server` and `timeout` as for the
// print service there (platform/print/printer_cups.h; empty: the user's own choice).
class HelperPrintService : public PrintService {
public:
    HelperPrintService(std::shared_ptr<PrintHelper> helper, std::string server = {},
                       std::chrono::milliseconds timeout = DefaultPrintServiceTimeout)
        : helper_(std::move(helper)), server_(std::move(server)), timeout_(timeout)
    {
    }
    QueueFacts Look(const std::string& queue) override;
    bool SubmitRaw(const std::string& queue, const std::string& title,
                   const std::string& bytes) override;
    bool SubmitPdf(const std::string& queue, const std::string& title,
                   const std::string& pdf) override;
    PrinterProblem Trouble() override { return trouble_; }

private:
    bool Submit(bool pdf, const std::string& queue, const std::string& title,
                const std::string& bytes);
    // The longest a call may take: the waits the print service's time limit allows, and more.
    std::chrono::milliseconds Limit(int waits) const;

    std::shared_ptr<PrintHelper> helper_;
    std::string server_;
    std::chrono::milliseconds timeout_;
    PrinterProblem trouble_ = PrinterProblem::None;
};

// The drawing and the print service of the printing program at `program` (empty: none was
// found), one running program shared by all the ports made with them.
PrintParts HelperPrintParts(std::string program, PrintHelperLimits limits = {});

} // namespace platform
