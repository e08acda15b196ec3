// Inside the PDF drawing only: a run of labels on a sheet of labels.
#pragma once

#include "platform/print/printer_pdf_render.h"

namespace platform {

// The labels the run marks, each copy in the next label of the sheet from the first label
// the page setting (or the run's own mark) says, on as many sheets as they take.
PdfRun RenderSheetLabels(std::string_view bytes, const PageSetting& page, PrintMode start,
                         const std::vector<MarkAt>& marks, const LabelSheet& sheet);

} // namespace platform
