// Inside the PDF drawing only: a PDF document drawn with cairo into memory, and the
// monospaced faces (regular and bold) every page is printed in, found through fontconfig.
#pragma once

#include "platform/label_layout.h"

#include <cairo.h>
#include <memory>
#include <string>

namespace platform {

struct CairoFree {
    void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// A face and its measures for a size of one point.
struct CellFont {
    std::unique_ptr<cairo_font_face_t, CairoFree> face;
    FontMeasures measures;
};

class PdfDocument {
public:
    // A document whose first page is `width` x `height` points, the faces found and
    // measured; false, with `error` saying why, when it cannot be made.
    bool Open(double width, double height, std::string& error);
    cairo_t* Context() const { return cr_.get(); }
    const CellFont& Font(bool bold) const { return fonts_[bold ? 1 : 0]; }
    // Ends the page; the next one has this size.
    void NextPage(double width, double height);
    void NextPage();
    // Draws UTF-8 text from (x, baseline) with the face scaled by these factors of a size
    // of one point.
    void Show(bool bold, double x, double baseline, double xScale, double yScale,
              const std::string& utf8) const;
    // Ends the last page and the document; false, with `error`, when cairo failed anywhere.
    bool Close(std::string& pdf, std::string& error);

private:
    std::unique_ptr<std::string> bytes_ = std::make_unique<std::string>();
    std::unique_ptr<cairo_surface_t, CairoFree> surface_;
    std::unique_ptr<cairo_t, CairoFree> cr_;
    CellFont fonts_[2];
};

} // namespace platform
