// The destination of printer port 1 the settings choose.
#include "platform/posix_devices.h"
#include "platform/printer_device.h"
#include "platform/printer_file.h"
#include "platform/printer_pdf.h"
#include "platform/printer_queue.h"

namespace platform {

namespace {

// A host path the settings give: absolute, or relative to the working directory.
std::string FromWorkingDirectory(const std::string& path, const std::string& workingDirectory)
{
    // An absolute path is kept as it is; with a working directory of "/work", "out.prn" becomes
    // "/work/out.prn" and an empty path becomes "/work/".
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    return workingDirectory + "/" + path;
}

// A printer line that names nothing that can serve: never ready, takes nothing, says why.
class RefusedPrinter : public PrinterPort {
public:
    explicit RefusedPrinter(PrinterProblem why) : why_(why) {}
    PrinterStatus Status(int /*port*/) override
    {
        // Only timeOut is set and selected stays false, the same answer QueuePrinter gives for a
        // port it does not serve.
        PrinterStatus status;
        status.timeOut = true;
        return status;
    }
    bool Write(int /*port*/, const std::string& /*bytes*/) override { return false; }
    bool EndJob(int /*port*/) override { return false; }
    // The reason belongs to port 1 alone; the other ports are just as unready but tell None.
    PrinterProblem Problem(int port) override { return port == 1 ? why_ : PrinterProblem::None; }

private:
    PrinterProblem why_;
};

} // namespace

// Picks the port from the setting's kind. A kind that needs a part `parts` does not have leaves
// the switch by `break` and ends at the RefusedPrinter below, so the caller gets a port object in
// that case too.
std::unique_ptr<PrinterPort> MakePrinterPort(const PrinterSetting& setting,
                                             const std::string& workingDirectory,
                                             const PrintParts& parts)
{
    // These only ask whether the makers are there. Each is called in the case that needs it, so a
    // File or Device setting makes neither.
    const bool drawing = bool(parts.drawing);
    const bool service = bool(parts.service);
    switch (setting.kind) {
    case PrinterKind::Device:
        return std::make_unique<DevicePrinter>(setting.target);
    case PrinterKind::Queue:
        if (!service) {
            break;
        }
        return std::make_unique<QueuePrinter>(parts.service(), setting.target);
    case PrinterKind::PdfQueue:
        // Both are needed: the drawing makes the document and the service takes it.
        if (!drawing || !service) {
            break;
        }
        return std::make_unique<PdfPrinter>(
            parts.drawing(), std::make_unique<PdfQueue>(parts.service(), setting.target),
            setting.page);
    case PrinterKind::Pdf:
        if (!drawing) {
            break;
        }
        return std::make_unique<PdfPrinter>(
            parts.drawing(),
            std::make_unique<PdfFolder>(FromWorkingDirectory(setting.target, workingDirectory)),
            setting.page);
    case PrinterKind::Refused:
        return std::make_unique<RefusedPrinter>(setting.refusal);
    case PrinterKind::File:
        return std::make_unique<FilePrinter>(FromWorkingDirectory(setting.target, workingDirectory),
                                             setting.named);
    }
    return std::make_unique<RefusedPrinter>(PrinterProblem::PrintProgramMissing);
}

} // namespace platform
