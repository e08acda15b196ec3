// The drawing and the print service in the process itself, with the printing libraries: what
// the printing program serves, and what the tests of the drawing use.
#pragma once

#include "platform/print_parts.h"
#include "platform/printer_pdf.h"

namespace platform {

class LocalPdfDrawing : public PdfDrawing {
public:
    SheetFound FindSheet(std::string_view name, const std::string& folder) override;
    PdfRun Render(std::string_view bytes, const PageSetting& page, PrintMode start,
                  const std::vector<MarkAt>& marks, const LabelSheet* sheet) override;
};

// A LocalPdfDrawing and the print service the user's client settings name.
PrintParts LocalPrintParts();

} // namespace platform
