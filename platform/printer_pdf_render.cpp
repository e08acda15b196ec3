/*
 * Turns the bytes of a print run into a PDF in two passes. A model of the printer first follows
 * the bytes, tracking page, line, position and modes, and stores the printed characters as
 * positioned cells. The widest line found then fixes the geometry, fontconfig supplies a regular
 * and a bold face, and cairo draws the cells page by page into a string. The same model without a
 * page store works out just the modes a run leaves behind.
 */
#include "platform/printer_pdf_render.h"

#include "platform/cp437.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <vector>

// fontconfig keeps the configuration it loads for the life of the process; the leak checker
// of a sanitizer build is told so (in other builds nothing calls this).
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace platform {

namespace {

constexpr unsigned char Lf = 10;
constexpr unsigned char Ff = 12;
constexpr unsigned char Cr = 13;
constexpr unsigned char Si = 15;
constexpr unsigned char Dc2 = 18;
constexpr unsigned char Esc = 27;
constexpr unsigned char Del = 127;

// In points, a line is 72 / 6 = 12 high, a normal character 72 / 10 = 7.2 wide and a condensed one
// 72 / 17.1, about 4.21. A sheet is 66 * 12 = 792 high.
constexpr double LinePoints = PointsPerInch / LinesPerInch;
constexpr double PicaPoints = PointsPerInch / PicaPerInch;
constexpr double CondensedPoints = PointsPerInch / CondensedPerInch;
constexpr double SheetHeightPoints = SheetLines * LinePoints;
constexpr double SheetLinePoints = 80 * PicaPoints; // the 8-inch line of 80 columns
constexpr double MinLabelWidthPoints = 4 * PointsPerInch;
constexpr double MmPoints = PointsPerInch / 25.4;

// One printed character: where it starts on its line and how wide its cell is, in points.
struct Cell {
    double x = 0;
    double width = 0;
    char32_t glyph = 0;
    bool bold = false;
};

struct Page {
    std::vector<std::vector<Cell>> lines;
};

// Follows the printer through the bytes of a run; with `pages`, keeps what it prints.
class LinePrinter {
public:
    LinePrinter(PrintMode mode, int linesPerPage, std::vector<Page>* pages)
        : mode_(mode), linesPerPage_(linesPerPage), pages_(pages)
    {
    }

    void Run(std::string_view bytes)
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto b = (unsigned char)bytes[i];
            if (b == Esc) {
                // The command byte is consumed here, so it neither prints nor acts as a plain
                // control code; an ESC that ends the run is dropped.
                if (++i < bytes.size()) {
                    Command((unsigned char)bytes[i]);
                }
            } else if (b == Cr) {
                x_ = 0;
            } else if (b == Lf) {
                x_ = 0;
                // Turning the page here keeps line_ within 0 to linesPerPage_ - 1, which Print
                // relies on as an index. With 66 lines, the 66th LF starts a new page, and an FF
                // straight after it leaves that page blank.
                if (++line_ == linesPerPage_) {
                    NextPage();
                }
            } else if (b == Ff) {
                NextPage();
            } else if (b == Si) {
                mode_.condensed = true;
            } else if (b == Dc2) {
                mode_.condensed = false;
            } else if (b >= ' ' && b != Del) {
                Print(b);
            }
        }
    }

    PrintMode mode() const { return mode_; }
    double widestPoints() const { return widest_; }

private:
    void Command(unsigned char code)
    {
        if (code == Si) {
            mode_.condensed = true;
        } else if (code == 'E') {
            mode_.emphasized = true;
        } else if (code == 'F') {
            mode_.emphasized = false;
        }
    }

    void NextPage()
    {
        ++page_;
        line_ = 0;
        x_ = 0;
    }

    void Print(unsigned char byte)
    {
        const double width = mode_.condensed ? CondensedPoints : PicaPoints;
        // A blank moves the position but stores no cell, so trailing blanks neither widen the run
        // nor bring a page into being.
        if (byte != ' ' && pages_ != nullptr) {
            // Pages passed over since the last stored character are added here with no lines, so a
            // blank one between printed ones still counts.
            if (pages_->size() <= page_) {
                pages_->resize(page_ + 1);
            }
            Page& page = (*pages_)[page_];
            page.lines.resize(std::size_t(linesPerPage_));
            page.lines[std::size_t(line_)].push_back(
                {x_, width, Cp437ToUnicode(byte), mode_.emphasized});
            widest_ = std::max(widest_, x_ + width);
        }
        x_ += width;
    }

    PrintMode mode_;
    int linesPerPage_;
    std::vector<Page>* pages_;
    std::size_t page_ = 0;
    int line_ = 0;
    double x_ = 0;
    double widest_ = 0;
};

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FaceFree {
    void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using FacePtr = std::unique_ptr<cairo_font_face_t, FaceFree>;

// The monospaced face of the family fontconfig gives for the weight; null when the best it
// has is not monospaced.
FacePtr FindFace(bool bold, std::string& error)
{
    std::unique_ptr<FcPattern, PatternFree> wanted(FcPatternCreate());
    if (!wanted) {
        error = "fontconfig: out of memory";
        return nullptr;
    }
    FcPatternAddString(wanted.get(), FC_FAMILY, (const FcChar8*)PdfFontFamily);
    FcPatternAddInteger(wanted.get(), FC_SPACING, FC_MONO);
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternFree> found(FcFontMatch(nullptr, wanted.get(), &result));
    int spacing = 0;
    // FcFontMatch gives the nearest font it has, which may be of another family, so the spacing of
    // the result is checked. Another monospaced family is accepted.
    if (!found || FcPatternGetInteger(found.get(), FC_SPACING, 0, &spacing) != FcResultMatch ||
        spacing != FC_MONO) {
        error = std::string("no monospaced font for ") + PdfFontFamily;
        return nullptr;
    }
    FacePtr face(cairo_ft_font_face_create_for_pattern(found.get()));
    if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS) {
        error = "cairo: the font cannot be used";
        return nullptr;
    }
    return face;
}

// A face and the matrix that puts one of its characters in a printer cell: the advance fills
// the cell's width, ascent and descent together a line's height.
struct CellFont {
    FacePtr face;
    double advance = 0; // per unit of font size
    double ascent = 0;
    double height = 0;
};

// Measures at size 1000 and divides, giving figures per unit of font size. One letter stands for
// the rest since the face is monospaced. A zero advance or height is refused because DrawPage
// divides by both.
bool MeasureFont(cairo_t* cr, CellFont& font)
{
    cairo_set_font_face(cr, font.face.get());
    cairo_set_font_size(cr, 1000);
    cairo_font_extents_t fe{};
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t te{};
    cairo_text_extents(cr, "M", &te);
    font.advance = te.x_advance / 1000;
    font.ascent = fe.ascent / 1000;
    font.height = (fe.ascent + fe.descent) / 1000;
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS && font.advance > 0 && font.height > 0;
}

cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct Geometry {
    double width = 0;
    double height = 0;
    double left = 0;     // where column 1 starts
    double top = 0;      // where line 1 starts
    double narrow = 1.0; // the horizontal scale that makes the widest line fit
};

Geometry GeometryFor(const PageSetting& page, double widest)
{
    Geometry g;
    if (page.paper == Paper::Labels) {
        g.width = std::max(widest, MinLabelWidthPoints);
        g.height = page.labelLines * LinePoints;
        return g;
    }
    if (page.paper == Paper::A4) {
        g.width = 210 * MmPoints;
        g.height = 297 * MmPoints;
    } else {
        g.width = 8.5 * PointsPerInch;
        g.height = 11 * PointsPerInch;
    }
    // Letter is 612 by 792 points, so top is 0 and left is (612 - 576) / 2 = 18. A4 is about 595.3
    // by 841.9, giving a top of about 24.9 and a left of about 9.6.
    g.top = (g.height - SheetHeightPoints) / 2;
    g.left = (g.width - SheetLinePoints) / 2;
    // A line that would run past the right edge first takes up the margins and is narrowed only
    // after that. On Letter, 142 condensed columns (about 598 points) move left to about 7, while
    // 154 (about 648) put left at 0 and narrow at 612 / 648, about 0.94.
    if (widest > g.width - g.left) {
        g.left = std::max(0.0, (g.width - widest) / 2);
        if (widest > g.width) {
            g.narrow = g.width / widest;
        }
    }
    return g;
}

void DrawPage(cairo_t* cr, const Page& page, const Geometry& g, const CellFont fonts[2])
{
    for (std::size_t l = 0; l < page.lines.size(); ++l) {
        const std::vector<Cell>& cells = page.lines[l];
        const double top = g.top + double(l) * LinePoints;
        std::size_t i = 0;
        while (i < cells.size()) {
            // A stretch of characters side by side in one face and one pitch is one text.
            std::size_t end = i + 1;
            std::string text;
            AppendUtf8(text, cells[i].glyph);
            // The exact comparison of x holds for neighbours because Print reached the next x by
            // the same addition. A skipped blank or a CR breaks the stretch, and the next text
            // starts at its own stored position.
            while (end < cells.size() && cells[end].bold == cells[i].bold &&
                   cells[end].width == cells[i].width &&
                   cells[end].x == cells[end - 1].x + cells[end - 1].width) {
                AppendUtf8(text, cells[end].glyph);
                ++end;
            }
            const CellFont& font = fonts[cells[i].bold ? 1 : 0];
            cairo_set_font_face(cr, font.face.get());
            cairo_matrix_t m;
            // Width and height are scaled separately to fill the cell. With an advance of 0.6, a
            // normal cell needs a horizontal scale of 7.2 / 0.6 = 12, and each character then
            // moves the pen by one cell.
            cairo_matrix_init_scale(&m, cells[i].width * g.narrow / font.advance,
                                    LinePoints / font.height);
            cairo_set_font_matrix(cr, &m);
            // cairo places text by its baseline, so the scaled ascent is added to the line's top.
            cairo_move_to(cr, g.left + cells[i].x * g.narrow,
                          top + font.ascent * LinePoints / font.height);
            cairo_show_text(cr, text.c_str());
            i = end;
        }
    }
}

} // namespace

PrintMode ModeAfter(std::string_view bytes, PrintMode start)
{
    LinePrinter printer(start, SheetLines, nullptr);
    printer.Run(bytes);
    return printer.mode();
}

PdfRun RenderPrintRun(std::string_view bytes, const PageSetting& page, PrintMode start)
{
    PdfRun run;
    // At least 1, since line_ is counted up before it is compared and would never meet 0.
    const int linesPerPage =
        page.paper == Paper::Labels ? std::clamp(page.labelLines, 1, MaxLabelLines) : SheetLines;
    std::vector<Page> pages;
    LinePrinter printer(start, linesPerPage, &pages);
    printer.Run(bytes);
    run.modeAfter = printer.mode();
    // Success with 0 pages, on which PdfPrinter::EndJob delivers nothing.
    if (pages.empty()) {
        run.ok = true;
        return run;
    }

    CellFont fonts[2];
    for (int bold = 0; bold < 2; ++bold) {
        fonts[bold].face = FindFace(bold == 1, run.error);
        if (!fonts[bold].face) {
            return run;
        }
    }
    const Geometry g = GeometryFor(page, printer.widestPoints());
    std::string pdf;
    // AppendTo writes into pdf through this pointer, possibly as late as the surface's destruction
    // on an early return, so pdf is declared first and outlives the surface.
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_pdf_surface_create_for_stream(AppendTo, &pdf, g.width, g.height));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, "Tessaly print run");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Tessaly");
    std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
    // Outlines at their true size and advance: no hinting moves a character off the grid.
    std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> options(
        cairo_font_options_create(), cairo_font_options_destroy);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr.get(), options.get());
    for (CellFont& font : fonts) {
        if (!MeasureFont(cr.get(), font)) {
            run.error = "cairo: the font has no measurable characters";
            return run;
        }
    }
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    for (const Page& p : pages) {
        DrawPage(cr.get(), p, g, fonts);
        cairo_show_page(cr.get());
    }
    // The order matters: the context lets go of the surface, finishing writes out the rest of the
    // document, and the status read afterwards covers those last writes too. Until then pdf is
    // incomplete.
    cr.reset();
    cairo_surface_finish(surface.get());
    const cairo_status_t status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        run.error = std::string("cairo: ") + cairo_status_to_string(status);
        return run;
    }
    run.ok = true;
    run.pdf = std::move(pdf);
    run.pages = int(pages.size());
    return run;
}

} // namespace platform
