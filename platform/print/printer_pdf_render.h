// A print run drawn as a line printer puts it on paper, as a PDF document, in the printer's
// model of platform/print_run.h:
//
// - Emphasized text is drawn in the bold face.
// - Letter and A4 are sheets of 66 lines (11 inches) inside the margins a laser printer
//   needs: at least a quarter of an inch on every side, so on Letter the whole grid is drawn
//   a little smaller; A4 has the spare height shared above and below. The 80 columns of 10
//   characters to the inch are centred across the sheet; a run with a line wider than the
//   sheet (154 condensed columns are 9 inches) is narrowed as a whole until its widest line
//   fits, rather than cut off. Where the run marks its pages (the manual's pages of 67
//   lines), each page is one sheet, and a page whose printed lines pass the 66th is drawn
//   smaller to fit.
// - Label stock is a page every `labelLines` lines, from the first line of the run, with no
//   margins: as wide as the widest line of the run, at least 4 inches.
// - Envelopes (#10, DL, C5, Monarch) are a page each, in landscape: each marked envelope of
//   the run on its own page, from the top left inside the margins, drawn smaller as a whole
//   when its printed lines would pass an edge. A run without envelopes is a page every line
//   the envelope holds.
// - A run of labels on a sheet of labels (a label template) puts each label in one label of
//   the sheet, in reading order, from the first label the run starts at (label_layout.h),
//   on as many sheets as it takes, everything moved by the label offset.
// - Pages after the last printed character are not made: a run that prints nothing makes no
//   document. A blank page between printed ones is kept (a label left blank is paper fed).
//
// The characters are drawn in a monospaced font found through fontconfig (DejaVu Sans Mono,
// and its bold face), each at its place on the printer's grid, and scaled so that a box
// drawing character fills its cell and joins its neighbours.
#pragma once

#include "platform/label_sheet.h"
#include "platform/print_run.h"

#include <string_view>
#include <vector>

namespace platform {

constexpr const char* PdfFontFamily = "DejaVu Sans Mono";

// Draws one print run, the printer being in `start` when it begins. With `sheet`, a run with
// labels marked is drawn on that sheet of labels.
PdfRun RenderPrintRun(std::string_view bytes, const PageSetting& page, PrintMode start = {},
                      const std::vector<MarkAt>& marks = {}, const LabelSheet* sheet = nullptr);

// A page of the sheet with the outline of every label and its number in it, moved by the
// page's label offset, and a line saying where label 1 should be: printed and laid on a
// sheet of labels against the light, it shows how the printer feeds.
PdfRun RenderLabelTestSheet(const LabelSheet& sheet, const PageSetting& page);

} // namespace platform
