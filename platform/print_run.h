// A print run as the line printer takes it: the byte stream the program sends to printer port
// 1 (text lines ending CR LF, the control codes ESC SI or SI (condensed print on), DC2
// (condensed off), ESC E (emphasized on), ESC F (emphasized off), and code page 437
// characters), the marks given with it, and what a run drawn as a PDF document gives back. The
// printer's model (`LinePrinter`): 6 lines to the inch; 10 characters to the inch, 17.1 when
// condensed. Condensed and emphasized stay on from line to line, and from one run to the next,
// until switched off. CR returns to the start of the line (what follows prints over it), LF
// moves to the next line and its start, FF to the top of the next page. Other control codes,
// DEL and an ESC with a command the model does not know (the ESC and its command byte) print
// nothing. The drawing itself is platform/print/printer_pdf_render.h.
#pragma once

#include "platform/host_settings.h"
#include "platform/printer_port.h"

#include <cstddef>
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

    friend bool operator==(const MarkAt&, const MarkAt&) = default;
};

struct PdfRun {
    bool ok = false;     // false: the document could not be made (`error` says why)
    std::string pdf;     // the document; empty when the run printed nothing
    int pages = 0;       // its pages
    PrintMode modeAfter; // the printer's modes at the end of the run
    std::string error;
    std::vector<std::string> cut; // the records whose label text was cut, each once

    friend bool operator==(const PdfRun&, const PdfRun&) = default;
};

// The printer's modes after `bytes`, begun in `start` (what a drawn run gives as `modeAfter`,
// without drawing).
PrintMode ModeAfter(std::string_view bytes, PrintMode start);

// The size of a page of envelope paper in landscape, or nothing for other paper.
std::optional<std::pair<double, double>> EnvelopePage(Paper paper);

// One printed character: where it starts on its line and how wide its cell is, in points.
struct PrintedCell {
    double x = 0;
    double width = 0;
    char32_t glyph = 0;
    bool bold = false;
};

struct PrintedPage {
    std::vector<std::vector<PrintedCell>> lines;
    double widest = 0;

    // The lines up to the last one with anything printed.
    int PrintedLines() const;
};

// Follows the printer through the bytes of a run; with `pages`, keeps what it prints. With
// `linesPerPage` 0 a page goes on until a form feed or BreakPage.
class LinePrinter {
public:
    LinePrinter(PrintMode mode, int linesPerPage, std::vector<PrintedPage>* pages)
        : mode_(mode), linesPerPage_(linesPerPage), pages_(pages)
    {
    }

    void Run(std::string_view bytes);
    // A marked page begins: the next page, unless nothing has been printed or fed on this one.
    void BreakPage();

    PrintMode Mode() const { return mode_; }
    double WidestPoints() const { return widest_; }

private:
    void Command(unsigned char code);
    void NextPage();
    void Print(unsigned char byte);

    PrintMode mode_;
    int linesPerPage_;
    std::vector<PrintedPage>* pages_;
    std::size_t page_ = 0;
    int line_ = 0;
    double x_ = 0;
    double widest_ = 0;
};

} // namespace platform
