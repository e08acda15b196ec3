// Printer port 1 as PDF: each print run is gathered, drawn as a PDF document when it ends
// and handed to a destination: a folder that keeps one file per run, or a queue of the
// system's print service that takes it as one PDF job. The drawing, and the label template
// database it draws sheets of labels from, are behind `PdfDrawing`: in the program that is the
// printing program (print_helper.h), so that the program itself loads none of the libraries
// they need.
#pragma once

#include "platform/host_settings.h"
#include "platform/label_sheet.h"
#include "platform/print_run.h"
#include "platform/printer_port.h"
#include "platform/printer_queue.h"

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What draws the runs: the label template database and the PDF drawing.
class PdfDrawing {
public:
    virtual ~PdfDrawing() = default;
    // Readies what the drawing needs; why it cannot be had, or None.
    virtual PrinterProblem Start() { return PrinterProblem::None; }
    // The sheet of labels `name` in the database in `folder` (platform/print/label_templates.h).
    virtual SheetFound FindSheet(std::string_view name, const std::string& folder) = 0;
    // The run drawn (platform/print/printer_pdf_render.h).
    virtual PdfRun Render(std::string_view bytes, const PageSetting& page, PrintMode start,
                          const std::vector<MarkAt>& marks, const LabelSheet* sheet) = 0;
    // Why the last call could not be answered at all (not what its answer says), or None.
    virtual PrinterProblem Trouble() { return PrinterProblem::None; }
};

// Where a run's document goes.
class PdfDestination {
public:
    virtual ~PdfDestination() = default;
    virtual PrinterStatus Status() = 0;
    // Takes the document of one run whole; false when it could not.
    virtual bool Deliver(const std::string& pdf) = 0;
    // Why it was last found not ready, or last did not take a document.
    virtual PrinterProblem Problem() { return PrinterProblem::None; }
};

// Ports 2 and 3 are not connected. A run that could not be drawn or delivered is kept, so
// that trying its end again tries it again, until the next run's first write. The printer's
// modes (condensed, emphasized) carry from one delivered run to the next. With a sheet of
// labels set, the sheet is looked up in the label template database when the printer is
// first asked whether it is ready, and until it is found the printer is not ready; nor is it
// while the drawing cannot be had. Nothing feeds paper, so the runs are not paced.
class PdfPrinter : public PrinterPort {
public:
    PdfPrinter(std::unique_ptr<PdfDrawing> drawing, std::unique_ptr<PdfDestination> destination,
               PageSetting page, std::string templateFolder = LabelTemplateFolder)
        : drawing_(std::move(drawing)), destination_(std::move(destination)),
          page_(std::move(page)), templateFolder_(std::move(templateFolder))
    {
    }
    PrinterStatus Status(int port) override;
    bool Write(int port, const std::string& bytes) override;
    bool EndJob(int port) override;
    void Mark(int port, const PrintMark& mark) override;
    bool Paced(int /*port*/) override { return false; }
    int AsksFirstLabel(int port) override;
    std::vector<std::string> LabelsCut(int port) override;
    PrinterProblem Problem(int port) override;
    const PageSetting& Page() const { return page_; }
    PdfDestination& Destination() { return *destination_; }

private:
    // The sheet of labels set, looked up once found; the trouble while it is not.
    SheetTrouble LoadSheet();
    // A refused run is given up when the next one begins.
    void BeginRun();

    std::unique_ptr<PdfDrawing> drawing_;
    std::unique_ptr<PdfDestination> destination_;
    PageSetting page_;
    std::string templateFolder_;
    std::optional<LabelSheet> sheet_;
    SheetTrouble sheetTrouble_ = SheetTrouble::None;       // of the last look for the sheet
    PrinterProblem drawingTrouble_ = PrinterProblem::None; // of the last call of the drawing
    PrintMode mode_;            // the printer's modes where the gathered run begins
    std::string run_;           // the bytes of the run so far
    std::vector<MarkAt> marks_; // and its marks
    bool refused_ = false;      // `run_` could not be drawn or delivered at its end
    std::vector<std::string> cut_;
};

// A folder that takes each run as a file "tessaly-YYYYMMDD-HHMMSS.pdf" (local time; "-2",
// "-3", ... before ".pdf" when the name is taken), never replacing a file. The folder is made
// when it is missing. The file is written under a temporary name, synced, and given its name
// only when whole; neither name is followed when it is a link.
class PdfFolder : public PdfDestination {
public:
    using Now = std::function<std::time_t()>;
    explicit PdfFolder(
        std::string folder, Now now = [] { return std::time(nullptr); })
        : folder_(std::move(folder)), now_(std::move(now))
    {
    }
    // Ready when the folder is there, or could be made, and can be written.
    PrinterStatus Status() override;
    bool Deliver(const std::string& pdf) override;
    PrinterProblem Problem() override { return problem_; }
    const std::string& Folder() const { return folder_; }

private:
    // Makes the folder when it is missing; false, with the problem noted, when it is no folder.
    bool Ensure();

    std::string folder_;
    Now now_;
    PrinterProblem problem_ = PrinterProblem::None;
};

// The name a run's file is given at `when`: the `n`th with that time (n from 1).
std::string PdfFileName(std::time_t when, int n);

// A queue of the print service that takes each run as one PDF job; ready as a raw queue is
// (QueueStatus).
class PdfQueue : public PdfDestination {
public:
    PdfQueue(std::unique_ptr<PrintService> service, std::string queue)
        : service_(std::move(service)), queue_(std::move(queue))
    {
    }
    PrinterStatus Status() override;
    bool Deliver(const std::string& pdf) override;
    PrinterProblem Problem() override { return problem_; }
    const std::string& Queue() const { return queue_; }

private:
    std::unique_ptr<PrintService> service_;
    std::string queue_;
    PrinterProblem problem_ = PrinterProblem::None;
};

} // namespace platform
