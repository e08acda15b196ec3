// What the destinations of printer port 1 that draw PDF or send jobs to the system's print
// service do it with: in the program, the printing program (print_helper.h), which holds the
// libraries that needs; in the printing program itself and in tests, those libraries at once
// (platform/print/local_printing.h).
#pragma once

#include "platform/printer_pdf.h"
#include "platform/printer_queue.h"

#include <functional>
#include <memory>

namespace platform {

struct PrintParts {
    // Each makes a new one for a port; empty when there is none to be had.
    std::function<std::unique_ptr<PdfDrawing>()> drawing;
    std::function<std::unique_ptr<PrintService>()> service;
};

} // namespace platform
