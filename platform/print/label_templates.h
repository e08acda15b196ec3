// The label template database of glabels-data, read with libxml2: the sheets of labels by
// name, and the listing of them.
#pragma once

#include "platform/label_sheet.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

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
