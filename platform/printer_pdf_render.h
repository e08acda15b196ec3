// A print run drawn as a line printer puts it on paper, as a PDF document. The run is the byte
// stream the program sends to printer port 1: text lines ending CR LF, the control codes
// ESC SI or SI (condensed print on), DC2 (condensed off), ESC E (emphasized on), ESC F
// (emphasized off), and code page 437 characters. The printer's model:
//
// - 6 lines to the inch; 10 characters to the inch, 17.1 when condensed; emphasized text in
//   the bold face. Condensed and emphasized stay on from line to line, and from one run to the
//   next, until switched off, as on the printer.
// - CR returns to the start of the line (what follows prints over it), LF moves to the next
//   line and its start, FF to the top of the next page. Other control codes, DEL and an ESC
//   with a command the model does not know (the ESC and its command byte) print nothing.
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

#include "platform/host_settings.h"
#include "platform/label_sheet.h"
#include "platform/printer_port.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

constexpr double PointsPerInch = 72.0;
constexpr double PicaPerInch = 10.0;      // characters to the inch, normal print
constexpr double CondensedPerInch = 17.1; // characters to the inch, condensed print
constexpr double LinesPerInch = 6.0;
constexpr int SheetLines = 66;
constexpr double SheetMarginPoints = 18; // a quarter of an inch: a laser printer prints no nearer
constexpr const char* PdfFontFamily = "DejaVu Sans Mono";

// The printer's modes that last from one line to the next.
struct PrintMode {
    bool condensed = false;
    bool emphasized = false;

    friend bool operator==(const PrintMode&, const PrintMode&) = default;
};

// A mark of the run (PrinterPort::Mark), at the length the run had when it was given.
struct MarkAt {
    std::size_t offset = 0;
    PrintMark mark;
};

struct PdfRun {
    bool ok = false;     // false: the document could not be made (`error` says why)
    std::string pdf;     // the document; empty when the run printed nothing
    int pages = 0;       // its pages
    PrintMode modeAfter; // the printer's modes at the end of the run
    std::string error;
    std::vector<std::string> cut; // the records whose label text was cut, each once
};

// Draws one print run, the printer being in `start` when it begins. With `sheet`, a run with
// labels marked is drawn on that sheet of labels.
PdfRun RenderPrintRun(std::string_view bytes, const PageSetting& page, PrintMode start = {},
                      const std::vector<MarkAt>& marks = {}, const LabelSheet* sheet = nullptr);

// The printer's modes after `bytes`, begun in `start` (what RenderPrintRun gives as
// `modeAfter`, without drawing).
PrintMode ModeAfter(std::string_view bytes, PrintMode start);

// A page of the sheet with the outline of every label and its number in it, moved by the
// page's label offset, and a line saying where label 1 should be: printed and laid on a
// sheet of labels against the light, it shows how the printer feeds.
PdfRun RenderLabelTestSheet(const LabelSheet& sheet, const PageSetting& page);

// The size of a page of envelope paper in landscape, or nothing for other paper.
std::optional<std::pair<double, double>> EnvelopePage(Paper paper);

} // namespace platform
