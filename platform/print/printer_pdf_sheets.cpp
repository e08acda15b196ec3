/*
 * Draws onto sheets of labels: RenderSheetLabels puts a run's labels into the slots of as many
 * sheets as they need, and RenderLabelTestSheet outlines and numbers the slots of one sheet. The
 * label text comes from the marks; the run's bytes serve only to follow the printer's mode. Both
 * add the page's offset to whatever they draw, and set `ok` on a document only after Close
 * succeeds.
 */
#include "platform/print/printer_pdf_sheets.h"

#include "platform/cp437.h"
#include "platform/print/pdf_document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

constexpr double OutlinePoints = 0.5;
// An upper limit: on a label 30 points high the number is drawn at a third of that, 10 points.
constexpr double NumberPoints = 12;
constexpr double CaptionPoints = 8;

// One label to print, copies counted singly. `record` points into the caller's marks, which must
// stay in place while the labels are in use.
struct SheetLabelText {
    std::vector<std::string> lines;
    bool bold = false;
    const std::string* record = nullptr;
};

std::string Utf8(const std::string& cp437)
{
    std::string out;
    for (char c : cp437) {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed.
        AppendUtf8(out, Cp437ToUnicode(std::uint8_t(c)));
    }
    return out;
}

// The label the run starts at: its own mark, else the setting; within the sheet.
int FirstLabelOf(const PageSetting& page, const std::vector<MarkAt>& marks, int labels)
{
    // The setting that means "ask" counts as label 1 here. The loop does not stop at a match, so
    // the last FirstLabel mark wins.
    int first = page.firstLabel == AskFirstLabel ? 1 : page.firstLabel;
    for (const MarkAt& m : marks) {
        if (m.mark.kind == PrintMark::Kind::FirstLabel) {
            first = m.mark.label;
        }
    }
    // Needs `labels` to be at least 1, which the caller has checked; 35 on a sheet of 30 becomes
    // 30.
    return std::clamp(first, 1, labels);
}

// Only adds the outline to the current path; the caller strokes it. The new sub-path keeps the
// first arc from being joined to an earlier point.
void OutlinePath(cairo_t* cr, const LabelSheet& sheet, double x, double y)
{
    const double w = sheet.width;
    const double h = sheet.height;
    cairo_new_sub_path(cr);
    switch (sheet.shape) {
    case LabelShape::Rectangle: {
        // A radius over half the shorter side would make the corner arcs overlap. With y growing
        // downwards the arcs run clockwise from the top right, and cairo joins them with the
        // straight sides.
        const double r = std::clamp(sheet.corner, 0.0, std::min(w, h) / 2);
        cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        break;
    }
    case LabelShape::Round:
    case LabelShape::Ellipse:
        // A unit circle is stretched to the label, 50 by 30 points of radius for one of 100 by 60.
        // Restoring keeps the path but drops the scale, so the stroke has the same thickness all
        // round.
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        break;
    case LabelShape::Cd:
        cairo_arc(cr, x + w / 2, y + h / 2, sheet.radius, 0, 2 * M_PI);
        // Without a new sub-path a line would join the rim to the hole.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w / 2, y + h / 2, sheet.hole, 0, 2 * M_PI);
        break;
    }
}

std::string Millimetres(double points)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f mm", points / MmPoints);
    return text;
}

} // namespace

PdfRun RenderSheetLabels(std::string_view bytes, const PageSetting& page, PrintMode start,
                         const std::vector<MarkAt>& marks, const LabelSheet& sheet)
{
    PdfRun run;
    run.modeAfter = ModeAfter(bytes, start);
    std::vector<SheetLabelText> labels;
    PrintMode mode = start;
    std::size_t done = 0;
    for (const MarkAt& m : marks) {
        const std::size_t at = std::clamp(m.offset, done, bytes.size());
        // The mode is carried from mark to mark, so a label is bold when emphasis is on at its own
        // mark, whatever the bytes after it switch.
        mode = ModeAfter(bytes.substr(done, at - done), mode);
        done = at;
        if (m.mark.kind == PrintMark::Kind::Label) {
            for (int copy = 0; copy < m.mark.copies; ++copy) {
                labels.push_back({m.mark.lines, mode.emphasized, &m.mark.record});
            }
        }
    }
    const int perSheet = int(sheet.labels.size());
    // Stops before an empty sheet could reach the clamp and the divisions below.
    if (labels.empty() || perSheet == 0) {
        run.ok = true;
        return run;
    }
    const int skipped = FirstLabelOf(page, marks, perSheet) - 1;
    // Rounds up: starting at label 5 with 40 labels on sheets of 30, (4 + 40 + 29) / 30 gives 2
    // sheets.
    const int sheets = int((std::size_t(skipped) + labels.size() + std::size_t(perSheet) - 1) /
                           std::size_t(perSheet));

    PdfDocument doc;
    if (!doc.Open(sheet.paperWidth, sheet.paperHeight, run.error)) {
        return run;
    }
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const std::size_t slot = std::size_t(skipped) + k;
        // Open has already made the first page, so slot 0 at k = 0 must not add another.
        if (k > 0 && slot % std::size_t(perSheet) == 0) {
            doc.NextPage(sheet.paperWidth, sheet.paperHeight);
        }
        const LabelOrigin& origin = sheet.labels[slot % std::size_t(perSheet)];
        const SheetLabelText& label = labels[k];
        const LabelText text = FitLabel(sheet, label.lines, doc.Font(label.bold).measures);
        for (const PlacedLine& line : text.lines) {
            doc.Show(label.bold, origin.x + page.offsetXPoints + line.x,
                     origin.y + page.offsetYPoints + line.baseline, text.sizePoints,
                     text.sizePoints, Utf8(line.text));
        }
        // Each record is listed once, however many of its copies or labels were cut.
        if (text.cut && std::find(run.cut.begin(), run.cut.end(), *label.record) == run.cut.end()) {
            run.cut.push_back(*label.record);
        }
    }
    if (!doc.Close(run.pdf, run.error)) {
        // With no document there are no cut labels to report.
        run.cut.clear();
        return run;
    }
    run.ok = true;
    run.pages = sheets;
    return run;
}

PdfRun RenderLabelTestSheet(const LabelSheet& sheet, const PageSetting& page)
{
    PdfRun run;
    PdfDocument doc;
    // One label at least is needed, as front() is read below.
    if (sheet.labels.empty() || !doc.Open(sheet.paperWidth, sheet.paperHeight, run.error)) {
        return run;
    }
    cairo_t* cr = doc.Context();
    const double dx = page.offsetXPoints;
    const double dy = page.offsetYPoints;
    cairo_set_line_width(cr, OutlinePoints);
    for (std::size_t k = 0; k < sheet.labels.size(); ++k) {
        const LabelOrigin& o = sheet.labels[k];
        OutlinePath(cr, sheet, o.x + dx, o.y + dy);
        // Stroking also clears the path, so each outline starts afresh.
        cairo_stroke(cr);
        const std::string number = std::to_string(k + 1);
        const FontMeasures& font = doc.Font(true).measures;
        const double size = std::min(NumberPoints, sheet.height / 3);
        const double width = double(number.size()) * font.advance * size;
        // Centres the line's box, not the baseline, on the label: the baseline lies below the
        // middle by the ascent less half the height.
        doc.Show(true, o.x + dx + (sheet.width - width) / 2,
                 o.y + dy + sheet.height / 2 + (font.ascent - font.height / 2) * size, size, size,
                 number);
    }
    // Where label 1 belongs, in the widest strip above or below the labels.
    double top = sheet.labels.front().y;
    double bottom = sheet.paperHeight;
    // Finds the free strips from the labels' places without the offset: `top` ends as the highest
    // label's y, `bottom` as the space under the lowest one.
    for (const LabelOrigin& o : sheet.labels) {
        top = std::min(top, o.y);
        bottom = std::min(bottom, sheet.paperHeight - (o.y + sheet.height));
    }
    const FontMeasures& font = doc.Font(false).measures;
    const double line = font.height * CaptionPoints;
    const std::string caption = sheet.name + ": label 1 at " + Millimetres(sheet.labels.front().x) +
                                " from the left, " + Millimetres(sheet.labels.front().y) +
                                " from the top; label offset " + Millimetres(page.offsetXPoints) +
                                " " + Millimetres(page.offsetYPoints);
    // The caption is left out when neither strip holds a line of it. Otherwise it is centred in
    // the larger strip, the upper one on a tie: a strip of 36 points and a line of 10 put its top
    // at 13.
    if (std::max(top, bottom) >= line) {
        const double y = top >= bottom ? (top - line) / 2 : sheet.paperHeight - (bottom + line) / 2;
        const double width = double(caption.size()) * font.advance * CaptionPoints;
        // A caption wider than the paper starts at the left edge, before the offset, so that its
        // beginning can be read.
        doc.Show(false, std::max(0.0, (sheet.paperWidth - width) / 2) + dx,
                 y + dy + font.ascent * CaptionPoints, CaptionPoints, CaptionPoints, caption);
    }
    if (!doc.Close(run.pdf, run.error)) {
        return run;
    }
    run.ok = true;
    run.pages = 1;
    return run;
}

} // namespace platform
