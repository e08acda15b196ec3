// The label template database read with libxml2. Every "*-templates.xml" of the folder is
// read whole (about 1,700 templates in 40 files), with "paper-sizes.xml" for the papers the
// templates name. Lengths are written with a unit (pt, in, mm, cm, pc); a bare number is in
// points. A template of several label kinds is taken by its first; its labels are numbered
// across all its layouts together, top to bottom and left to right.
#include "platform/print/label_templates.h"

#include "platform/ascii.h"
#include "platform/label_settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <map>
#include <memory>
#include <system_error>

namespace platform {

namespace {

constexpr int MaxSameAs = 8;           // links of equiv followed before a template is given up
constexpr double SameRowPoints = 0.01; // labels this near in height are one row
// Bound on the labels of one sheet, summed over its layouts; AddLayout refuses a layout that would
// pass it.
constexpr std::size_t MaxLabels = 10000;
// Counted in bytes, with the blanks at both ends of the text included.
constexpr std::size_t MaxReasonChars = 57;

// Frees the whole tree, so node pointers into a document end with its DocPtr.
struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// The type is tested first because a list of children also holds the text and comments between
// elements.
bool Named(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE &&
           std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

// Tells an absent attribute (nothing) from an empty one (an empty text). xmlGetProp hands over a
// copy, which is freed here once the text is taken.
std::optional<std::string> Attr(const xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) {
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// For attributes where absent and empty mean the same.
std::string AttrOr(const xmlNode* node, const char* name)
{
    return Attr(node, name).value_or("");
}

// A length attribute; nothing when it is there but not a length, `fallback` when absent or
// empty.
std::optional<double> LengthAttr(const xmlNode* node, const char* name, double fallback)
{
    const std::optional<std::string> text = Attr(node, name);
    if (!text || text->find_first_not_of(" \t") == std::string::npos) {
        return fallback;
    }
    return ParseLength(*text, 1.0);
}

// Takes digits alone, four at the most, so that std::stoi can neither throw nor overflow: "12"
// gives 12, while "-3", "2.5", "10000" and an empty text give nothing. Zero passes here and is
// refused by AddLayout.
std::optional<int> CountAttr(const xmlNode* node, const char* name)
{
    const std::optional<std::string> text = Attr(node, name);
    if (!text || text->empty() ||
        !std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        text->size() > 4) {
        return std::nullopt;
    }
    return std::stoi(*text);
}

// The form in which names are compared. A blank is only remembered when met and written when
// another character follows, so blanks at either end vanish and runs shrink to one: "  Brand   12A
// " becomes "brand 12a".
std::string Folded(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out += ' ';
            blank = false;
        }
        out += LowerAscii(c);
    }
    return out;
}

// One template as the file has it, before equiv is followed.
struct Template {
    std::string folded; // brand and part, as names are compared
    std::string brand;
    std::string part;
    std::string equiv;
    std::string description;
    std::string size;
    std::optional<double> width; // the paper's, for size "Other"
    std::optional<double> height;
    const xmlNode* label = nullptr; // its first label element, in a document kept open
    bool readable = true;
};

// Everything read from one folder. The templates' label pointers lead into `documents`, so the two
// must live and move together; moving the Database is fine, since only the owning pointers move
// and the trees stay where they are.
struct Database {
    std::vector<DocPtr> documents;
    std::map<std::string, std::pair<double, double>> papers; // by id
    std::vector<Template> templates;
    std::map<std::string, std::vector<std::size_t>> byName; // folded name: templates
    bool found = false;                                     // any template file at all
};

// Null when the file is missing or not well formed. The parser may not fetch anything from the
// network and prints no messages of its own, so a bad file is passed over silently.
DocPtr ReadXml(const std::filesystem::path& path)
{
    return DocPtr(xmlReadFile(path.c_str(), nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// Only copies of the values are kept, so the document can go at the end. Without this file the map
// stays empty, and templates that give their own paper size still resolve.
void ReadPapers(const std::filesystem::path& path, Database& db)
{
    const DocPtr doc = ReadXml(path);
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr) {
        return;
    }
    for (const xmlNode* n = root->children; n != nullptr; n = n->next) {
        if (!Named(n, "Paper-size")) {
            continue;
        }
        const std::optional<double> w = LengthAttr(n, "width", 0);
        const std::optional<double> h = LengthAttr(n, "height", 0);
        // An absent measure reads as 0 and drops the entry here, as does one that is not a length.
        if (w && h && *w > 0 && *h > 0) {
            db.papers[AttrOr(n, "id")] = {*w, *h};
        }
    }
}

// The kinds ReadLabel can read. Its last branch takes whatever is not a rectangle, ellipse or CD
// as round, so a kind added here needs its own branch there.
bool IsLabelElement(const xmlNode* n)
{
    return Named(n, "Label-rectangle") || Named(n, "Label-round") || Named(n, "Label-ellipse") ||
           Named(n, "Label-cd");
}

void ReadTemplates(const std::filesystem::path& path, Database& db)
{
    DocPtr doc = ReadXml(path);
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr) {
        return;
    }
    for (const xmlNode* n = root->children; n != nullptr; n = n->next) {
        if (!Named(n, "Template")) {
            continue;
        }
        Template t;
        t.brand = AttrOr(n, "brand");
        t.part = AttrOr(n, "part");
        t.folded = Folded(t.brand + " " + t.part);
        t.equiv = AttrOr(n, "equiv");
        // "_description" is preferred, and the plain attribute serves only when it is absent.
        t.description = Attr(n, "_description").value_or(AttrOr(n, "description"));
        t.size = AttrOr(n, "size");
        t.width = LengthAttr(n, "width", 0);
        t.height = LengthAttr(n, "height", 0);
        // Stops at the first label element; `label` stays null when there is none, and Resolve
        // then refuses the template.
        for (const xmlNode* c = n->children; c != nullptr && t.label == nullptr; c = c->next) {
            if (IsLabelElement(c)) {
                t.label = c;
            }
        }
        db.templates.push_back(std::move(t));
    }
    // Keeps the tree alive past this function; otherwise each label pointer stored above would
    // dangle.
    db.documents.push_back(std::move(doc));
}

Database ReadDatabase(const std::string& folder)
{
    // A static initializer runs once in the process, so later reads do not set up the parser
    // again.
    static const bool initialized = [] {
        xmlInitParser();
        return true;
    }();
    static_cast<void>(initialized);

    Database db;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // With the error code a missing or unreadable folder gives an empty range instead of an
    // exception, which ends as `found` being false.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const std::string_view suffix = "-templates.xml";
        // The size test comes first because the subtraction after it would wrap for a shorter
        // name. A file called just "-templates.xml" is not taken.
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            entry.is_regular_file(error)) {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified. Sorting fixes the order of the listing and which of several
    // templates with the same name comes first.
    std::sort(files.begin(), files.end());
    db.found = !files.empty();
    ReadPapers(std::filesystem::path(folder) / "paper-sizes.xml", db);
    for (const auto& file : files) {
        ReadTemplates(file, db);
    }
    // Indexes are entered in rising order, so the front of each list is the first template in file
    // order.
    for (std::size_t k = 0; k < db.templates.size(); ++k) {
        db.byName[db.templates[k].folded].push_back(k);
    }
    return db;
}

// The labels of one layout element, added to `labels`; false when it is not a layout.
bool AddLayout(const xmlNode* layout, std::vector<LabelOrigin>& labels)
{
    const std::optional<int> nx = CountAttr(layout, "nx");
    const std::optional<int> ny = CountAttr(layout, "ny");
    const std::optional<double> x0 = LengthAttr(layout, "x0", 0);
    const std::optional<double> y0 = LengthAttr(layout, "y0", 0);
    const std::optional<double> dx = LengthAttr(layout, "dx", 0);
    const std::optional<double> dy = LengthAttr(layout, "dy", 0);
    // Checked before anything is added, so a refused layout leaves `labels` as it was. With an
    // empty list 200 by 50 labels just fit; one label more in the list and they do not.
    if (!nx || !ny || !x0 || !y0 || !dx || !dy || *nx < 1 || *ny < 1 ||
        labels.size() + std::size_t(*nx) * std::size_t(*ny) > MaxLabels) {
        return false;
    }
    for (int iy = 0; iy < *ny; ++iy) {
        for (int ix = 0; ix < *nx; ++ix) {
            // With nx 3, ny 2, x0 10, y0 36, dx 200 and dy 72 this gives x 10, 210 and 410 in rows
            // at y 36 and 108. A single column or row needs no dx or dy, as it is multiplied by 0.
            labels.push_back({*x0 + ix * *dx, *y0 + iy * *dy});
        }
    }
    return true;
}

// The label element's shape, size, margin and labels into `sheet`; false when they are not
// all there.
bool ReadLabel(const xmlNode* label, LabelSheet& sheet)
{
    std::optional<double> w, h;
    if (Named(label, "Label-rectangle")) {
        sheet.shape = LabelShape::Rectangle;
        // The fallback of -1 makes a missing measure fail the size test below.
        w = LengthAttr(label, "width", -1);
        h = LengthAttr(label, "height", -1);
        sheet.corner = LengthAttr(label, "round", 0).value_or(0);
    } else if (Named(label, "Label-ellipse")) {
        sheet.shape = LabelShape::Ellipse;
        w = LengthAttr(label, "width", -1);
        h = LengthAttr(label, "height", -1);
    } else {
        const std::optional<double> r = LengthAttr(label, "radius", -1);
        // Only a malformed radius ends here; a missing one is -1, which makes the width -2 and
        // fails below.
        if (!r) {
            return false;
        }
        sheet.radius = *r;
        w = h = 2 * *r;
        if (Named(label, "Label-cd")) {
            sheet.shape = LabelShape::Cd;
            sheet.hole = LengthAttr(label, "hole", 0).value_or(0);
            // A CD label may be cut narrower than its circle: radius 167 with height 200 gives 334
            // by 200.
            w = LengthAttr(label, "width", 2 * *r);
            h = LengthAttr(label, "height", 2 * *r);
        } else {
            sheet.shape = LabelShape::Round;
        }
    }
    if (!w || !h || *w <= 0 || *h <= 0) {
        return false;
    }
    sheet.width = *w;
    sheet.height = *h;
    for (const xmlNode* c = label->children; c != nullptr; c = c->next) {
        if (Named(c, "Markup-margin")) {
            // The first margin counts, and one that is negative or unreadable is taken as none.
            sheet.margin = std::max(0.0, LengthAttr(c, "size", 0).value_or(0));
            break;
        }
    }
    for (const xmlNode* c = label->children; c != nullptr; c = c->next) {
        // One bad layout refuses the whole sheet, since leaving its labels out would shift the
        // numbers of the others.
        if (Named(c, "Layout") && !AddLayout(c, sheet.labels)) {
            return false;
        }
    }
    // Layouts are read one after another, so their labels have to be merged into one reading
    // order. Labels at y 72 and 72.004 count as one row and go by x; labels in the same place keep
    // the order of their layouts.
    std::stable_sort(sheet.labels.begin(), sheet.labels.end(),
                     [](const LabelOrigin& a, const LabelOrigin& b) {
                         if (std::fabs(a.y - b.y) > SameRowPoints) {
                             return a.y < b.y;
                         }
                         return a.x < b.x - SameRowPoints;
                     });
    return !sheet.labels.empty();
}

// The template `t` is the same as, following equiv (a template that is not itself a link
// first); null when the chain breaks.
const Template* Origin(const Database& db, const Template& t)
{
    const Template* at = &t;
    for (int link = 0; at != nullptr && !at->equiv.empty(); ++link) {
        const auto named = db.byName.find(Folded(at->brand + " " + at->equiv));
        // Eight links are followed and a ninth gives null, which also ends a circle of templates
        // that name each other.
        if (link == MaxSameAs || named == db.byName.end()) {
            return nullptr;
        }
        const Template* next = nullptr;
        for (std::size_t k : named->second) {
            const Template& other = db.templates[k];
            // A template never leads to itself. Among others of the same name the first is taken,
            // and replaced only when it is a link and a later one is not. When none is left,
            // `next` is null and so is the result.
            if (&other != at &&
                (next == nullptr || (!next->equiv.empty() && other.equiv.empty()))) {
                next = &other;
            }
        }
        at = next;
    }
    return at;
}

// Name and, where given, description come from `t`; paper, shape and labels come from the end of
// its equiv chain. Nothing when the chain breaks or the paper or labels are unusable.
std::optional<LabelSheet> Resolve(const Database& db, const Template& t)
{
    const Template* origin = Origin(db, t);
    if (origin == nullptr || origin->label == nullptr) {
        return std::nullopt;
    }
    LabelSheet sheet;
    sheet.name = t.brand + " " + t.part;
    sheet.description = t.description.empty() ? origin->description : t.description;
    sheet.paper = origin->size;
    // A paper listed under the size's id wins over the measures in the template itself.
    if (const auto paper = db.papers.find(origin->size); paper != db.papers.end()) {
        sheet.paperWidth = paper->second.first;
        sheet.paperHeight = paper->second.second;
    } else if (origin->width && origin->height) {
        sheet.paperWidth = *origin->width;
        sheet.paperHeight = *origin->height;
    }
    if (sheet.paperWidth <= 0 || sheet.paperHeight <= 0 || !ReadLabel(origin->label, sheet)) {
        return std::nullopt;
    }
    return sheet;
}

std::string NoDatabaseProblem(const std::string& folder)
{
    return "no label templates in " + folder + " (install the package glabels-data)";
}

} // namespace

SheetFound FindLabelSheet(std::string_view name, const std::string& folder)
{
    SheetFound found;
    const Database db = ReadDatabase(folder);
    if (!db.found) {
        found.trouble = SheetTrouble::NoDatabase;
        found.problem = NoDatabaseProblem(folder);
        return found;
    }
    if (const auto named = db.byName.find(Folded(name)); named != db.byName.end()) {
        // The first template of that name decides; others with the same name are not tried.
        found.sheet = Resolve(db, db.templates[named->second.front()]);
        if (found.sheet) {
            return found;
        }
        found.trouble = SheetTrouble::Unusable;
        found.problem = "the label template " + std::string(name) + " cannot be used";
        return found;
    }
    found.trouble = SheetTrouble::NotFound;
    found.problem =
        "no label template " + std::string(name) + " (tessaly --list-label-sheets lists them)";
    return found;
}

// The text has a blank at each end, kept when it is cut. " No label sheet " takes 16 characters
// and the closing blank one, so a name of up to 40 fits whole.
std::string SheetTroubleText(SheetTrouble trouble, std::string_view name)
{
    std::string text;
    switch (trouble) {
    case SheetTrouble::None:
        return "";
    case SheetTrouble::NoDatabase:
        return " Label templates missing: install glabels-data ";
    case SheetTrouble::NotFound:
        text = " No label sheet " + std::string(name) + " ";
        break;
    case SheetTrouble::Unusable:
        text = " Label sheet cannot be used: " + std::string(name) + " ";
        break;
    }
    if (text.size() > MaxReasonChars) {
        // 53 characters and the four of "... " make 57 again.
        text = text.substr(0, MaxReasonChars - 4) + "... ";
    }
    return text;
}

SheetListing ListLabelSheets(std::string_view text, const std::string& folder)
{
    SheetListing listing;
    const Database db = ReadDatabase(folder);
    if (!db.found) {
        listing.problem = NoDatabaseProblem(folder);
        return listing;
    }
    const std::string wanted = Folded(text);
    for (const Template& t : db.templates) {
        // Templates that cannot be resolved are left out of the listing without a message.
        std::optional<LabelSheet> sheet = Resolve(db, t);
        if (!sheet) {
            continue;
        }
        const auto has = [&wanted](const std::string& field) {
            return Folded(field).find(wanted) != std::string::npos;
        };
        // A link is found by the part it refers to as well: "Brand 20" with equiv "10" is listed
        // for "brand 10".
        if (!wanted.empty() && !has(sheet->name) && !has(sheet->description) &&
            (t.equiv.empty() || !has(t.brand + " " + t.equiv))) {
            continue;
        }
        // Both lists grow only here, past every skip, so their indexes agree. The entry is the
        // direct link, not the end of the chain.
        listing.sameAs.push_back(t.equiv);
        listing.sheets.push_back(std::move(*sheet));
    }
    return listing;
}

} // namespace platform
