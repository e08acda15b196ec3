// Sheets of labels as the label template database describes them: the XML files of Debian's
// glabels-data, one template a product (Avery 5160, Avery L7160, ...), each with the paper,
// the shape and size of one label, the margin its text keeps from the edge, and the layouts
// that place the labels on the sheet. Lengths are in points, from the sheet's top left.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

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
};

// The sheet named "Brand Part", compared without regard to case, any run of blanks as one. A
// part that the database says is the same as another part of its brand (equiv) has that
// part's labels under its own name.
SheetFound FindLabelSheet(std::string_view name, const std::string& folder = LabelTemplateFolder);

// The words of the " Printer Not Ready " box about a trouble with the sheet `name`, at most
// 57 characters.
std::string SheetTroubleText(SheetTrouble trouble, std::string_view name);

struct SheetListing {
    std::vector<LabelSheet> sheets;  // in the database's order
    std::vector<std::string> sameAs; // for each, the part it is the same as, or empty
    std::string problem;             // not empty when the database could not be read
};

// The sheets whose name, description or the name of the part they are the same as contains
// `text` without regard to case; all of them for an empty text.
SheetListing ListLabelSheets(std::string_view text,
                             const std::string& folder = LabelTemplateFolder);

} // namespace platform
