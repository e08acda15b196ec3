/*
 * Finds the largest type size at which lines of fixed-width text fit inside a label, and places
 * them there. FitLabel trims the text and searches the sizes; Fitting turns a size into a block of
 * lines; Room answers from the label's shape and margin where that block goes and how wide each
 * line may be. If even the smallest size does not fit, the lines are cut instead. Lengths are in
 * points.
 */
#include "platform/label_layout.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double Slack = 1e-6; // points: rounding that does not count as outside
constexpr int SizeSteps = 40;

struct Span {
    bool open = false;
    double left = 0;
    double right = 0;
};

// The room a label gives its text: where a line between two heights may lie, and where a
// block of lines goes.
class Room {
public:
    explicit Room(const LabelSheet& sheet) : s_(sheet), m_(sheet.margin)
    {
        cx_ = s_.width / 2;
        cy_ = s_.height / 2;
    }

    Span At(double top, double bottom) const
    {
        Span span;
        if (top < m_ - Slack || bottom > s_.height - m_ + Slack) {
            return span;
        }
        // The edge farther from the centre decides, since these outlines narrow away from the
        // middle.
        const double far = std::max(std::fabs(top - cy_), std::fabs(bottom - cy_));
        double half = 0;
        switch (s_.shape) {
        case LabelShape::Rectangle: {
            // Inside the margin the corners are still round where the corner is larger.
            const double corner = std::max(0.0, s_.corner - m_);
            // With corner 9, margin 4 and height 72, the inner corner is 5 and bends from 27 off
            // the centre; a line reaching 30 is 3 into it and gives up 5 - 4 = 1 on each side.
            const double inner = s_.height / 2 - m_ - corner;
            const double into = std::max(0.0, far - inner);
            const double shrink =
                into > 0 ? corner - std::sqrt(std::max(0.0, corner * corner - into * into)) : 0;
            span.left = m_ + shrink;
            span.right = s_.width - m_ - shrink;
            span.open = span.right > span.left;
            return span;
        }
        case LabelShape::Round:
        case LabelShape::Ellipse: {
            const double a = s_.width / 2 - m_;
            const double b = s_.height / 2 - m_;
            if (a <= 0 || b <= 0 || far > b) {
                return span;
            }
            // An edge at 0.6 of the half height leaves 0.8 of the half width on each side.
            half = a * std::sqrt(std::max(0.0, 1 - (far / b) * (far / b)));
            break;
        }
        case LabelShape::Cd: {
            const double outer = s_.radius - m_;
            const double hole = s_.hole + m_;
            // A band across the centre has distance 0. A line beside the hole is refused even
            // where the ring has room at the sides: it must lie wholly above or below.
            const double near = (top - cy_) * (bottom - cy_) <= 0
                                    ? 0
                                    : std::min(std::fabs(top - cy_), std::fabs(bottom - cy_));
            if (near < hole || far > outer) {
                return span; // the hole, or past the ring
            }
            half = std::min(std::sqrt(outer * outer - far * far), s_.width / 2 - m_);
            break;
        }
        }
        span.left = cx_ - half;
        span.right = cx_ + half;
        span.open = half > 0;
        return span;
    }

    // The top left of a block of `width` x `height`, the block centred across where the
    // label's shape calls for it.
    std::pair<double, double> Place(double width, double height) const
    {
        switch (s_.shape) {
        case LabelShape::Rectangle: {
            const double room = s_.height - 2 * m_;
            return {m_, height <= room ? m_ + (room - height) / 2 : m_};
        }
        case LabelShape::Round:
        case LabelShape::Ellipse: {
            const double b = s_.height / 2 - m_;
            return {cx_ - width / 2, height <= 2 * b ? cy_ - height / 2 : cy_ - b};
        }
        case LabelShape::Cd:
            // The block stands just above the hole. With the centre at 100, hole 20, margin 5 and
            // radius 95, a height of 30 starts at 45; a height of 80 would start at -5 and is held
            // at 10.
            return {cx_ - width / 2,
                    std::max(cy_ - (s_.hole + m_) - height, cy_ - (s_.radius - m_))};
        }
        return {m_, m_};
    }

private:
    // A reference, so the sheet must outlive the Room.
    const LabelSheet& s_;
    double m_;
    double cx_ = 0;
    double cy_ = 0;
};

std::string WithoutTrailingBlanks(std::string line)
{
    // Leading blanks stay, as they are the line's indent.
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

class Fitting {
public:
    Fitting(const LabelSheet& sheet, std::vector<std::string> lines, const FontMeasures& font)
        : room_(sheet), lines_(std::move(lines)), font_(font)
    {
        for (const std::string& line : lines_) {
            longest_ = std::max(longest_, line.size());
        }
    }

    // Every line whole inside the label at this size.
    bool Fits(double size) const
    {
        const auto [x, y] = Block(size);
        for (std::size_t k = 0; k < lines_.size(); ++k) {
            // Empty lines need no width, though they still count in the block's height.
            if (lines_[k].empty()) {
                continue;
            }
            const Span span = LineSpan(y, k, size);
            const double end = x + double(lines_[k].size()) * font_.advance * size;
            if (!span.open || x < span.left - Slack || end > span.right + Slack) {
                return false;
            }
        }
        return true;
    }

    // `whole` says Fits has passed at this size, so the block stays where Place put it; otherwise
    // it may move right and its lines may be cut.
    LabelText Lay(double size, bool whole) const
    {
        LabelText out;
        out.sizePoints = size;
        auto [x, y] = Block(size);
        if (!whole) {
            // The lines keep their starts: the block moves right until each starts inside.
            for (std::size_t k = 0; k < lines_.size(); ++k) {
                const Span span = LineSpan(y, k, size);
                if (!lines_[k].empty() && span.open) {
                    x = std::max(x, span.left);
                }
            }
        }
        const double pitch = font_.height * size;
        for (std::size_t k = 0; k < lines_.size(); ++k) {
            if (lines_[k].empty()) {
                continue;
            }
            const Span span = LineSpan(y, k, size);
            std::size_t chars = 0;
            if (span.open && x >= span.left - Slack) {
                // Whole characters only: the slack keeps a room of 11.9999999 at 12 rather than
                // 11.
                const double room = (span.right - x) / (font_.advance * size);
                chars = std::min(lines_[k].size(), std::size_t(std::max(0.0, room + Slack)));
            }
            // A line with no room at all is left out of the result and still counts as cut.
            if (chars < lines_[k].size()) {
                out.cut = true;
            }
            if (chars > 0) {
                const double top = y + double(k) * pitch;
                out.lines.push_back(
                    {x, top, top + font_.ascent * size, lines_[k].substr(0, chars)});
            }
        }
        return out;
    }

private:
    std::pair<double, double> Block(double size) const
    {
        return room_.Place(double(longest_) * font_.advance * size,
                           double(lines_.size()) * font_.height * size);
    }

    Span LineSpan(double blockTop, std::size_t k, double size) const
    {
        const double pitch = font_.height * size;
        const double top = blockTop + double(k) * pitch;
        return room_.At(top, top + pitch);
    }

    Room room_;
    std::vector<std::string> lines_;
    FontMeasures font_;
    std::size_t longest_ = 0;
};

} // namespace

LabelText FitLabel(const LabelSheet& sheet, const std::vector<std::string>& lines,
                   const FontMeasures& font)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        kept.push_back(WithoutTrailingBlanks(line));
    }
    // Empty lines at the end would only make the block taller and the type smaller; those at the
    // start or between lines keep their height.
    while (!kept.empty() && kept.back().empty()) {
        kept.pop_back();
    }
    if (kept.empty()) {
        return {};
    }
    const Fitting fitting(sheet, std::move(kept), font);
    if (fitting.Fits(MaxLabelFontPoints)) {
        return fitting.Lay(MaxLabelFontPoints, true);
    }
    if (!fitting.Fits(MinLabelFontPoints)) {
        return fitting.Lay(MinLabelFontPoints, false);
    }
    // `fits` holds a size that passed and `fitsNot` one that failed, through every step. Between 6
    // and 14, say, 10 is tried; if it passes, 12 is next. The layout then uses `fits`, a size that
    // was itself tested.
    double fits = MinLabelFontPoints;
    double fitsNot = MaxLabelFontPoints;
    for (int step = 0; step < SizeSteps; ++step) {
        const double size = (fits + fitsNot) / 2;
        (fitting.Fits(size) ? fits : fitsNot) = size;
    }
    return fitting.Lay(fits, true);
}

} // namespace platform
