/*
 * Replays the run's bytes through a LinePrinter, which collects pages of placed cells, then draws
 * those pages into a PdfDocument. The marks cut the bytes into stretches, and on some papers they
 * also end pages. Drawing starts only after the last byte, because the run's widest line decides
 * the geometry of sheets and label stock. A run with marked labels and a label sheet takes another
 * path, through RenderSheetLabels.
 */
#include "platform/print/printer_pdf_render.h"

#include "platform/cp437.h"
#include "platform/print/pdf_document.h"
#include "platform/print/printer_pdf_sheets.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// With 72 points to the inch, 6 lines to the inch give 12 points a line, and 10 characters to the
// inch give 7.2 points a column.
constexpr double LinePoints = PointsPerInch / LinesPerInch;
constexpr double PicaPoints = PointsPerInch / PicaPerInch;
constexpr double SheetLinePoints = 80 * PicaPoints; // the 8-inch line of 80 columns
constexpr double MinLabelWidthPoints = 4 * PointsPerInch;

using Cell = PrintedCell;
using Page = PrintedPage;

// Maps the printer's grid, in unscaled points, onto one page: a cell at `x` on line index l starts
// at left + x * xScale, and its line at top + l * LinePoints * yScale.
struct Geometry {
    double width = 0;
    double height = 0;
    double left = 0;     // where column 1 starts
    double top = 0;      // where line 1 starts
    double xScale = 1.0; // of the printer's grid across
    double yScale = 1.0; // and down
};

bool IsSheet(Paper paper)
{
    return paper == Paper::Letter || paper == Paper::A4;
}

// Letter or A4: the 66 lines inside the margins, the 80 columns centred, a wider run
// narrowed; a marked page of more printed lines drawn smaller.
Geometry SheetGeometry(Paper paper, const Page& page, double runWidest)
{
    Geometry g;
    if (paper == Paper::A4) {
        g.width = 210 * MmPoints;
        g.height = 297 * MmPoints;
    } else {
        g.width = 8.5 * PointsPerInch;
        g.height = 11 * PointsPerInch;
    }
    const double lines = std::max(SheetLines, page.PrintedLines()) * LinePoints;
    // Only ever shrinks. Letter is 792 points high and 66 lines need all of it, so quarter-inch
    // margins give 756 / 792, about 0.955; A4 has room to spare and stays at 1.
    const double scale = std::min(1.0, (g.height - 2 * SheetMarginPoints) / lines);
    g.xScale = g.yScale = scale;
    g.top = (g.height - std::max(SheetLines * LinePoints, lines) * scale) / 2;
    g.left = (g.width - SheetLinePoints * scale) / 2;
    const double widest = runWidest * scale;
    // The 80 columns keep their centred place until the widest line would enter the right margin;
    // then that line is centred instead, and only if it still does not fit is the grid narrowed.
    // On Letter a 648-point line is 619 points at 0.955, more than the 576 between the margins, so
    // xScale becomes 576 / 648, about 0.889, while yScale stays.
    if (g.left + widest > g.width - SheetMarginPoints) {
        g.left = std::max(SheetMarginPoints, (g.width - widest) / 2);
        if (widest > g.width - 2 * SheetMarginPoints) {
            g.xScale = (g.width - 2 * SheetMarginPoints) / runWidest;
        }
    }
    return g;
}

// An envelope in landscape: the grid from the top left inside the margins, smaller as a
// whole when the page's printed lines would pass an edge.
Geometry EnvelopeGeometry(std::pair<double, double> size, const Page& page)
{
    Geometry g;
    g.width = size.first;
    g.height = size.second;
    g.left = g.top = SheetMarginPoints;
    double scale = 1.0;
    // A blank page has no width to divide by and keeps full size. Otherwise the tighter of the two
    // directions sets both scales: 24 lines need 288 points, so 261 points between the margins
    // give 0.906.
    if (page.widest > 0) {
        scale = std::min(scale, (g.width - 2 * SheetMarginPoints) / page.widest);
    }
    if (const int lines = page.PrintedLines(); lines > 0) {
        scale = std::min(scale, (g.height - 2 * SheetMarginPoints) / (lines * LinePoints));
    }
    g.xScale = g.yScale = scale;
    return g;
}

// The origin and scales keep their defaults, so the grid is drawn full size from the paper's
// corner. A run only 144 points wide still gets a page of 288.
Geometry StockGeometry(const PageSetting& page, double runWidest)
{
    Geometry g;
    g.width = std::max(runWidest, MinLabelWidthPoints);
    g.height = page.labelLines * LinePoints;
    return g;
}

void DrawPage(const PdfDocument& doc, const Page& page, const Geometry& g)
{
    const double lineHeight = LinePoints * g.yScale;
    for (std::size_t l = 0; l < page.lines.size(); ++l) {
        const std::vector<Cell>& cells = page.lines[l];
        const double top = g.top + double(l) * lineHeight;
        std::size_t i = 0;
        while (i < cells.size()) {
            // A stretch of characters side by side in one face and one pitch is one text.
            std::size_t end = i + 1;
            std::string text;
            AppendUtf8(text, cells[i].glyph);
            // The position must match exactly: a gap, or a cell struck over an earlier one, starts
            // a new text at its own x.
            while (end < cells.size() && cells[end].bold == cells[i].bold &&
                   cells[end].width == cells[i].width &&
                   cells[end].x == cells[end - 1].x + cells[end - 1].width) {
                AppendUtf8(text, cells[end].glyph);
                ++end;
            }
            const FontMeasures& font = doc.Font(cells[i].bold).measures;
            // Dividing by the font's own advance and height makes one character fill one cell: an
            // advance of 0.6 in a 7.2-point cell is scaled by 12. The baseline lies below the
            // line's top by the ascent's share of its height.
            doc.Show(cells[i].bold, g.left + cells[i].x * g.xScale,
                     top + font.ascent * lineHeight / font.height,
                     cells[i].width * g.xScale / font.advance, lineHeight / font.height, text);
            i = end;
        }
    }
}

bool Marked(const std::vector<MarkAt>& marks, PrintMark::Kind kind)
{
    return std::any_of(marks.begin(), marks.end(),
                       [kind](const MarkAt& m) { return m.mark.kind == kind; });
}

} // namespace

PdfRun RenderPrintRun(std::string_view bytes, const PageSetting& page, PrintMode start,
                      const std::vector<MarkAt>& marks, const LabelSheet* sheet)
{
    if (sheet != nullptr && Marked(marks, PrintMark::Kind::Label)) {
        return RenderSheetLabels(bytes, page, start, marks, *sheet);
    }
    const std::optional<std::pair<double, double>> envelope = EnvelopePage(page.paper);
    // The marks that begin a page on this paper, when the run has any.
    std::optional<PrintMark::Kind> breaks;
    if (envelope && Marked(marks, PrintMark::Kind::Envelope)) {
        breaks = PrintMark::Kind::Envelope;
    } else if (IsSheet(page.paper) && Marked(marks, PrintMark::Kind::Page)) {
        breaks = PrintMark::Kind::Page;
    }
    // With page marks the count is 0 and the marks end the pages. An unmarked envelope holds whole
    // lines only: 261 points make 21 lines of 12, not 21.75.
    int linesPerPage = SheetLines;
    if (page.paper == Paper::Labels) {
        linesPerPage = std::clamp(page.labelLines, 1, MaxLabelLines);
    } else if (breaks) {
        linesPerPage = 0;
    } else if (envelope) {
        linesPerPage = std::max(1, int((envelope->second - 2 * SheetMarginPoints) / LinePoints));
    }

    PdfRun run;
    std::vector<Page> pages;
    LinePrinter printer(start, linesPerPage, &pages);
    std::size_t done = 0;
    for (const MarkAt& m : marks) {
        // Clamping keeps the stretches in order, so no byte is printed twice or skipped: after a
        // mark at 40, one at 30 also acts at 40, and one past the end acts at the end.
        const std::size_t at = std::clamp(m.offset, done, bytes.size());
        printer.Run(bytes.substr(done, at - done));
        done = at;
        if (breaks && m.mark.kind == *breaks) {
            printer.BreakPage();
        }
    }
    printer.Run(bytes.substr(done));
    // Set before the early returns, so the caller learns the printer's mode even when no document
    // comes out.
    run.modeAfter = printer.Mode();
    if (pages.empty()) {
        run.ok = true;
        return run;
    }

    const auto geometry = [&](const Page& p) {
        if (envelope) {
            return EnvelopeGeometry(*envelope, p);
        }
        if (page.paper == Paper::Labels) {
            return StockGeometry(page, printer.WidestPoints());
        }
        return SheetGeometry(page.paper, p, printer.WidestPoints());
    };
    PdfDocument doc;
    // Open begins the first page itself and needs its size; the loop below calls NextPage only
    // from the second page on.
    const Geometry first = geometry(pages.front());
    if (!doc.Open(first.width, first.height, run.error)) {
        return run;
    }
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const Geometry g = geometry(pages[k]);
        if (k > 0) {
            doc.NextPage(g.width, g.height);
        }
        DrawPage(doc, pages[k], g);
    }
    if (!doc.Close(run.pdf, run.error)) {
        return run;
    }
    run.ok = true;
    run.pages = int(pages.size());
    return run;
}

} // namespace platform
