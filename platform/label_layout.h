// Where the lines of one label go in a label of a sheet: the largest font size up to the
// printer's own 12 points at which every line lies inside the label, its edge kept clear by the
// template's margin, and never below 7 points: below that the lines are cut at the edge
// instead. Rectangles take the lines at their left, centred from top to bottom; round and
// oval labels take them centred; a CD label above its hole. The font is monospaced.
#pragma once

#include "platform/label_sheet.h"

#include <string>
#include <vector>

namespace platform {

constexpr double MinLabelFontPoints = 7;
constexpr double MaxLabelFontPoints = 12;

// A monospaced face's measures for a size of one point.
struct FontMeasures {
    double advance = 0.6; // of each character
    double ascent = 0.9;  // above the baseline
    double height = 1.2;  // of a line: ascent and descent together
};

struct PlacedLine {
    double x = 0;        // where the text starts, from the label's top left
    double top = 0;      // the top of its line
    double baseline = 0; // the text's baseline
    std::string text;    // what fits of it
};

struct LabelText {
    double sizePoints = 0;
    std::vector<PlacedLine> lines; // the lines with anything to print
    bool cut = false;              // a line, or some of one, did not fit
};

// The label's lines (each one printed line; blank ones keep their place, those at the end
// are dropped) in one label of `sheet`.
LabelText FitLabel(const LabelSheet& sheet, const std::vector<std::string>& lines,
                   const FontMeasures& font);

} // namespace platform
