// Sheets of labels as the label template database describes them: the XML files of Debian's
// glabels-data (read by platform/print/label_templates.h), one template a product (Avery 5160,
// Avery L7160, ...), each with the paper, the shape and size of one label, the margin its text
// keeps from the edge, and the layouts that place the labels on the sheet. Lengths are in
// points, from the sheet's top left.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Points in a millimetre.
constexpr double MmPoints = 72.0 / 25.4;

// Where glabels-data installs the templates.
constexpr const char* LabelTemplateFolder = "/usr/share/libglabels-3.0/templates";

enum class LabelShape {
    Rectangle, // `width` x `height`, corners rounded by `corner`
    Round,     // a circle `width` across
    Ellipse,   // `width` x `height`
    Cd,        // a ring of `radius` round a hole of `hole`; `width` and `height` may cut it
};

struct LabelOrigin {
    double x = 0; // the top left corner of the label's box
    double y = 0;

    friend bool operator==(const LabelOrigin&, const LabelOrigin&) = default;
};

struct LabelSheet {
    std::string name;        // brand and part as the database spells them: "Avery 5160"
    std::string description; // "Address Labels"
    std::string paper;       // the paper's name in the database ("US-Letter"; "Other")
    double paperWidth = 0;
    double paperHeight = 0;
    LabelShape shape = LabelShape::Rectangle;
    double width = 0; // the box of one label
    double height = 0;
    double corner = 0;
    double radius = 0;
    double hole = 0;
    double margin = 0;               // nothing is printed nearer the label's edge
    std::vector<LabelOrigin> labels; // label 1, 2, ... in reading order

    friend bool operator==(const LabelSheet&, const LabelSheet&) = default;
};

enum class SheetTrouble {
    None,
    NoDatabase, // no template files where glabels-data puts them
    NotFound,   // no template of that brand and part
    Unusable,   // the template (or the one it is the same as) cannot be read
};

struct SheetFound {
    std::optional<LabelSheet> sheet;
    SheetTrouble trouble = SheetTrouble::None;
    std::string problem; // a sentence about the trouble, for the command line

    friend bool operator==(const SheetFound&, const SheetFound&) = default;
};

} // namespace platform
