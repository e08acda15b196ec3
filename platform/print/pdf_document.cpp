/*
 * Draws monospaced text into a PDF held in memory, with fontconfig choosing the faces and cairo
 * writing the file. Open must succeed first: it finds both weights, creates the surface and
 * context and measures the fonts. Show then places text on the current page and NextPage ends that
 * page. Close ends the last page and hands the bytes over, so it comes once, after all drawing.
 * Cairo writes through a callback into a string the document owns, which has to last as long as
 * the surface.
 */
#include "platform/print/pdf_document.h"

#include "platform/print/printer_pdf_render.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>

// fontconfig keeps the configuration it loads for the life of the process; the leak checker
// of a sanitizer build is told so (in other builds nothing calls this).
// NOLINTNEXTLINE(readability-identifier-naming): the sanitizer runtime calls it by this name.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace platform {

namespace {

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};

// The monospaced face of the family fontconfig gives for the weight; null when the best it
// has is not monospaced.
bool FindFace(bool bold, CellFont& font, std::string& error)
{
    std::unique_ptr<FcPattern, PatternFree> wanted(FcPatternCreate());
    if (!wanted) {
        error = "fontconfig: out of memory";
        return false;
    }
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(PdfFontFamily));
    FcPatternAddInteger(wanted.get(), FC_SPACING, FC_MONO);
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // Both substitutions must follow the filling of the pattern and precede the match, which
    // expects a completed pattern.
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternFree> found(FcFontMatch(nullptr, wanted.get(), &result));
    int spacing = 0;
    // fontconfig answers with the nearest font it has, perhaps of another family, so the spacing
    // of the result is tested. A proportional face would not keep to the character grid.
    if (!found || FcPatternGetInteger(found.get(), FC_SPACING, 0, &spacing) != FcResultMatch ||
        spacing != FC_MONO) {
        error = std::string("no monospaced font for ") + PdfFontFamily;
        return false;
    }
    font.face.reset(cairo_ft_font_face_create_for_pattern(found.get()));
    if (cairo_font_face_status(font.face.get()) != CAIRO_STATUS_SUCCESS) {
        error = "cairo: the font cannot be used";
        return false;
    }
    return true;
}

// Measures as fractions of the font size: taken at size 1000 and divided, an advance of 600
// becomes 0.6. One letter is enough, as the face is monospaced.
bool MeasureFont(cairo_t* cr, CellFont& font)
{
    cairo_set_font_face(cr, font.face.get());
    cairo_set_font_size(cr, 1000);
    cairo_font_extents_t fe{};
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t te{};
    cairo_text_extents(cr, "M", &te);
    font.measures.advance = te.x_advance / 1000;
    font.measures.ascent = fe.ascent / 1000;
    font.measures.height = (fe.ascent + fe.descent) / 1000;
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS && font.measures.advance > 0 &&
           font.measures.height > 0;
}

// Cairo's write callback; `closure` is the string given to the surface in Open.
cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

bool PdfDocument::Open(double width, double height, std::string& error)
{
    for (int bold = 0; bold < 2; ++bold) {
        // Index 0 is the regular face and 1 the bold.
        if (!FindFace(bold == 1, fonts_[bold], error)) {
            return false;
        }
    }
    surface_.reset(cairo_pdf_surface_create_for_stream(AppendTo, bytes_.get(), width, height));
    cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE, "Tessaly print run");
    cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_CREATOR, "Tessaly");
    // A surface that failed puts the context in an error state, which MeasureFont reports below.
    cr_.reset(cairo_create(surface_.get()));
    // Outlines at their true size and advance: no hinting moves a character off the grid.
    std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> options(
        cairo_font_options_create(), cairo_font_options_destroy);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr_.get(), options.get());
    // Measured after the options are set, so that the advances are the unhinted ones used in
    // drawing.
    for (CellFont& font : fonts_) {
        if (!MeasureFont(cr_.get(), font)) {
            error = "cairo: the font has no measurable characters";
            return false;
        }
    }
    cairo_set_source_rgb(cr_.get(), 0, 0, 0);
    return true;
}

void PdfDocument::NextPage()
{
    cairo_show_page(cr_.get());
}

void PdfDocument::NextPage(double width, double height)
{
    cairo_show_page(cr_.get());
    // The size applies to the page about to begin, so it is set after the old page is shown and
    // before anything is drawn on the new one.
    cairo_pdf_surface_set_size(surface_.get(), width, height);
}

void PdfDocument::Show(bool bold, double x, double baseline, double xScale, double yScale,
                       const std::string& utf8) const
{
    cairo_set_font_face(cr_.get(), Font(bold).face.get());
    cairo_matrix_t m;
    // The matrix carries the size as well as the stretch: with an advance of 0.6, an xScale of 10
    // sets characters 6 points apart whatever the yScale.
    cairo_matrix_init_scale(&m, xScale, yScale);
    cairo_set_font_matrix(cr_.get(), &m);
    cairo_move_to(cr_.get(), x, baseline);
    cairo_show_text(cr_.get(), utf8.c_str());
}

bool PdfDocument::Close(std::string& pdf, std::string& error)
{
    // Ends the page still open, so no NextPage is due after the last one.
    cairo_show_page(cr_.get());
    cr_.reset();
    // Finishing writes the rest of the file through AppendTo, so status and bytes are complete
    // only after it.
    cairo_surface_finish(surface_.get());
    const cairo_status_t status = cairo_surface_status(surface_.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cairo: ") + cairo_status_to_string(status);
        return false;
    }
    pdf = std::move(*bytes_);
    return true;
}

} // namespace platform
