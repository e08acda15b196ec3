/*
 * Binds the drawing and print service interfaces to the code that uses the printing libraries.
 * Drawing calls are passed straight on. The parts hold factories, so nothing is constructed until
 * a caller asks, and each call makes a new object.
 */
#include "platform/print/local_printing.h"

#include "platform/print/label_templates.h"
#include "platform/print/printer_cups.h"
#include "platform/print/printer_pdf_render.h"

namespace platform {

SheetFound LocalPdfDrawing::FindSheet(std::string_view name, const std::string& folder)
{
    return FindLabelSheet(name, folder);
}

PdfRun LocalPdfDrawing::Render(std::string_view bytes, const PageSetting& page, PrintMode start,
                               const std::vector<MarkAt>& marks, const LabelSheet* sheet)
{
    return RenderPrintRun(bytes, page, start, marks, sheet);
}

PrintParts LocalPrintParts()
{
    PrintParts parts;
    parts.drawing = [] { return std::make_unique<LocalPdfDrawing>(); };
    parts.service = [] { return std::make_unique<CupsService>(); };
    return parts;
}

} // namespace platform
