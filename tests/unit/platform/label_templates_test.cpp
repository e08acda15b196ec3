// The label template database: a small folder of templates written by the test (lengths in
// every unit, two layouts, links of equiv, broken ones), and the real one of glabels-data
// for the products people buy.
#include "platform/print/label_templates.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platformtest {
namespace {

using platform::LabelShape;
using platform::SheetTrouble;

constexpr double Mm = 72 / 25.4;
// The expected values are only units converted and pitches added, so nothing but rounding may
// differ.
constexpr double Near = 1e-9;

// Sizes that templates refer to by id. B17 is left out on purpose, since a template naming it must
// be unusable; Other isn't here either, and the template using it gives its own width and height.
const char* const Papers = R"(<?xml version="1.0"?>
<Glabels-paper-sizes>
  <Paper-size id="A4" _name="A4" pwg_size="iso_a4" width="210mm" height="297mm"/>
  <Paper-size id="US-Letter" _name="US Letter" pwg_size="na_letter" width="8.5in" height="11in"/>
</Glabels-paper-sizes>
)";

// Ten templates, five of them usable: R-1, its two links, Round One and CD. In R-1 the numbers
// without a unit are points, so x0 of 36 is half an inch and dx of 2.16e2 is 3 inches. Its layout
// of a single label has an empty dx and no dy, which must do no harm as there is no second label
// to place.
const char* const Templates = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Acme" part="R-1" size="US-Letter" _description="Two Layouts">
    <Meta category="label"/>
    <Label-rectangle id="0" width="2in" height="1cm" round="3pt">
      <Markup-margin size="1mm"/>
      <!-- a second row printed first in the file, and one label between the first two -->
      <Layout nx="2" ny="1" x0="0.5in" y0="2in" dx="3in" dy="0"/>
      <Layout nx="2" ny="1" x0="36" y0="1in" dx="2.16e2" dy="0"/>
      <Layout nx="1" ny="1" x0="1.5in" y0="72pt" dx=""/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="R-2" equiv="R-1"/>
  <Template brand="Acme" part="R-3" equiv="R-2"/>
  <Template brand="Acme" part="Round One" size="Other" width="100mm" height="50mm">
    <Label-round id="0" radius="10mm">
      <Layout nx="3" ny="1" x0="5mm" y0="5mm" dx="30mm" dy="0"/>
    </Label-round>
  </Template>
  <Template brand="Acme" part="CD" size="A4" description="Disc">
    <Label-cd id="0" radius="58mm" hole="20mm" width="116mm" height="110mm">
      <Markup-margin size="2pc"/>
      <Layout nx="1" ny="2" x0="47mm" y0="20mm" dx="0" dy="140mm"/>
    </Label-cd>
  </Template>
  <Template brand="Acme" part="No-Paper" size="B17">
    <Label-rectangle id="0" width="1in" height="1in">
      <Layout nx="1" ny="1"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="Bad-Length" size="A4">
    <Label-rectangle id="0" width="wide" height="1in">
      <Layout nx="1" ny="1"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="Loop-A" equiv="Loop-B"/>
  <Template brand="Acme" part="Loop-B" equiv="Loop-A"/>
  <Template brand="Acme" part="Gone" equiv="Nowhere"/>
</Glabels-templates>
)";

struct Folder {
    testsupport::TempDir dir;
    Folder()
    {
        dir.Write("paper-sizes.xml", Papers);
        dir.Write("acme-templates.xml", Templates);
        // Broken off in the middle of a tag. The templates of the other file must still be found
        // with this one beside it.
        dir.Write("broken-templates.xml", "<Glabels-templates><Template brand=");
        dir.Write("notes.xml", "<Glabels-templates><Template brand=\"Notes\" part=\"1\"/>");
    }
    std::string path() const { return dir.path().string(); }
};

// Reads one template of each shape and checks every length after its conversion to points. The
// lookups are given the test's own folder, so the installed database has no part in the result.
TEST(LabelTemplates, LengthsLayoutsAndShapesAreRead)
{
    const Folder folder;
    const platform::SheetFound found = platform::FindLabelSheet("Acme R-1", folder.path());
    ASSERT_TRUE(found.sheet) << found.problem;
    // Refers into the result above, which has to live as long as this name is used.
    const platform::LabelSheet& s = *found.sheet;
    EXPECT_EQ(s.name, "Acme R-1");
    EXPECT_EQ(s.description, "Two Layouts");
    EXPECT_EQ(s.paper, "US-Letter");
    EXPECT_NEAR(s.paperWidth, 612, Near);
    EXPECT_NEAR(s.paperHeight, 792, Near);
    EXPECT_EQ(s.shape, LabelShape::Rectangle);
    EXPECT_NEAR(s.width, 144, Near);
    EXPECT_NEAR(s.height, 10 * Mm, Near);
    EXPECT_NEAR(s.corner, 3, Near);
    EXPECT_NEAR(s.margin, Mm, Near);
    // Across the layouts, top to bottom and left to right.
    const std::vector<std::pair<double, double>> expected = {
        {36, 72}, {108, 72}, {252, 72}, {36, 144}, {252, 144}};
    // The five places come from three layouts, sorted by y and then by x. The second layout gives
    // 36 and 252 at 72 points, the third puts 108 between them, and the first, at 144, comes last.
    // The count is checked before the loop uses its index on the labels.
    ASSERT_EQ(s.labels.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(s.labels[k].x, expected[k].first, Near) << k;
        EXPECT_NEAR(s.labels[k].y, expected[k].second, Near) << k;
    }

    const platform::SheetFound round = platform::FindLabelSheet("Acme Round One", folder.path());
    ASSERT_TRUE(round.sheet) << round.problem;
    EXPECT_EQ(round.sheet->shape, LabelShape::Round);
    // The template gives only a radius of 10mm, so the width is twice that.
    EXPECT_NEAR(round.sheet->width, 20 * Mm, Near);
    EXPECT_NEAR(round.sheet->paperWidth, 100 * Mm, Near) << "paper of its own size";
    // Without a Markup-margin the margin is zero.
    EXPECT_NEAR(round.sheet->margin, 0, Near);
    ASSERT_EQ(round.sheet->labels.size(), 3u);
    // The third label starts two pitches after the first: 5 + 2 * 30 = 65mm.
    EXPECT_NEAR(round.sheet->labels[2].x, 65 * Mm, Near);

    const platform::SheetFound cd = platform::FindLabelSheet("Acme CD", folder.path());
    ASSERT_TRUE(cd.sheet) << cd.problem;
    EXPECT_EQ(cd.sheet->shape, LabelShape::Cd);
    EXPECT_EQ(cd.sheet->description, "Disc");
    EXPECT_NEAR(cd.sheet->radius, 58 * Mm, Near);
    EXPECT_NEAR(cd.sheet->hole, 20 * Mm, Near);
    // The radius of 58mm makes a disc 116mm across, but the height given is 110mm and must be kept
    // as it is.
    EXPECT_NEAR(cd.sheet->height, 110 * Mm, Near) << "the box cuts the disc";
    EXPECT_NEAR(cd.sheet->margin, 24, Near);
}

// NotFound means that no template has the whole name, so a brand alone isn't enough. Unusable
// means that the name is there but gives no sheet: its paper is unknown, a length can't be read,
// or its equiv leads nowhere or round in a circle. Loop-A also shows that following the links
// comes to an end.
TEST(LabelTemplates, NamesAreFoundWithoutCaseAndEquivIsFollowed)
{
    const Folder folder;
    struct Case {
        const char* name;
        SheetTrouble trouble;
        const char* named; // the name the sheet is given
    };
    const Case cases[] = {
        {"acme r-1", SheetTrouble::None, "Acme R-1"},
        {"  ACME    r-3 ", SheetTrouble::None, "Acme R-3"}, // two links of equiv
        {"Acme round one", SheetTrouble::None, "Acme Round One"},
        {"Acme R-4", SheetTrouble::NotFound, ""},
        {"Acme", SheetTrouble::NotFound, ""},
        {"Notes 1", SheetTrouble::NotFound, ""}, // not a template file
        {"Acme No-Paper", SheetTrouble::Unusable, ""},
        {"Acme Bad-Length", SheetTrouble::Unusable, ""},
        {"Acme Loop-A", SheetTrouble::Unusable, ""},
        {"Acme Gone", SheetTrouble::Unusable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::SheetFound found = platform::FindLabelSheet(c.name, folder.path());
        EXPECT_EQ(found.trouble, c.trouble);
        // A sheet is there exactly when there is no trouble, and a problem text exactly when there
        // is.
        EXPECT_EQ(found.sheet.has_value(), c.trouble == SheetTrouble::None);
        EXPECT_EQ(found.problem.empty(), c.trouble == SheetTrouble::None);
        if (found.sheet) {
            // The sheet has the name that was asked for, in the database's spelling, and not the
            // name of the template its links lead to.
            EXPECT_EQ(found.sheet->name, c.named);
            EXPECT_FALSE(found.sheet->labels.empty());
        }
    }
    // R-3 has neither description nor layout of its own: both come from R-1 by way of R-2.
    const platform::SheetFound linked = platform::FindLabelSheet("Acme R-3", folder.path());
    ASSERT_TRUE(linked.sheet);
    EXPECT_EQ(linked.sheet->description, "Two Layouts");
    EXPECT_EQ(linked.sheet->labels.size(), 5u);
}

// Covers a folder that doesn't exist and, for the listing, one that exists but holds no templates.
// Both must name the package to install.
TEST(LabelTemplates, AMissingDatabaseIsToldAndEveryTroubleFitsTheBox)
{
    testsupport::TempDir empty;
    const platform::SheetFound found =
        platform::FindLabelSheet("Avery 5160", (empty.path() / "none").string());
    EXPECT_EQ(found.trouble, SheetTrouble::NoDatabase);
    EXPECT_NE(found.problem.find("glabels-data"), std::string::npos) << found.problem;
    EXPECT_NE(platform::ListLabelSheets("", empty.path().string()).problem.find("glabels-data"),
              std::string::npos);

    EXPECT_EQ(platform::SheetTroubleText(SheetTrouble::NoDatabase, "Avery 5160"),
              " Label templates missing: install glabels-data ");
    EXPECT_EQ(platform::SheetTroubleText(SheetTrouble::NotFound, "Avery 5161x"),
              " No label sheet Avery 5161x ");
    EXPECT_EQ(platform::SheetTroubleText(SheetTrouble::None, "Avery 5160"), "");
    // Longer than the whole text may be, so the name has to be shortened to stay within 57
    // characters. Only the two troubles below are tried, as the text for a missing database
    // doesn't contain the name.
    const std::string longName(80, 'x');
    for (SheetTrouble t : {SheetTrouble::NotFound, SheetTrouble::Unusable}) {
        EXPECT_LE(platform::SheetTroubleText(t, longName).size(), 57u);
    }
}

// Case doesn't matter, and the text may match the name, the description or the part that a
// template is the same as. An empty text matches all that can be used.
TEST(LabelTemplates, TheListingHoldsWhatMatchesTheText)
{
    const Folder folder;
    const platform::SheetListing disc = platform::ListLabelSheets("DISC", folder.path());
    ASSERT_EQ(disc.sheets.size(), 1u) << "by description";
    EXPECT_EQ(disc.sheets[0].name, "Acme CD");
    // The hyphen keeps Acme Round One out.
    const platform::SheetListing r = platform::ListLabelSheets("acme r-", folder.path());
    ASSERT_EQ(r.sheets.size(), 3u);
    // Runs parallel to the sheets and holds the direct link only: R-3 shows R-2, not the R-1 at
    // the end of the chain. It is empty for a template that has its own layout.
    EXPECT_EQ(r.sameAs, (std::vector<std::string>{"", "R-1", "R-2"}));
    // A part named for what it is the same as.
    const platform::SheetListing same = platform::ListLabelSheets("Acme R-1", folder.path());
    // R-1 itself and R-2, which names it. R-3 names only R-2 and so isn't listed.
    ASSERT_EQ(same.sheets.size(), 2u);
    EXPECT_EQ(same.sheets[1].name, "Acme R-2");
    // Every template that can be used; the broken ones are left out.
    EXPECT_EQ(platform::ListLabelSheets("", folder.path()).sheets.size(), 5u);
}

// Here no folder is passed, so the lookup goes to the installed database and the test depends on
// that package.
TEST(LabelTemplates, TheSheetsPeopleBuyAreInGlabelsData)
{
    struct Case {
        const char* name;
        std::size_t labels;
        const char* paper;
        LabelShape shape;
    };
    const Case cases[] = {
        {"Avery 5160", 30, "US-Letter", LabelShape::Rectangle},
        {"Avery L7160", 21, "A4", LabelShape::Rectangle},
        {"Avery 5293", 24, "US-Letter", LabelShape::Round},
        {"Zweckform 3475", 24, "A4", LabelShape::Rectangle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::SheetFound found = platform::FindLabelSheet(c.name);
        ASSERT_TRUE(found.sheet) << found.problem
                                 << " (glabels-data must be installed: scripts/deps.sh)";
        // The count is the total over the sheet, such as 3 across by 10 down for Avery 5160.
        EXPECT_EQ(found.sheet->labels.size(), c.labels);
        EXPECT_EQ(found.sheet->paper, c.paper);
        EXPECT_EQ(found.sheet->shape, c.shape);
    }
}

} // namespace
} // namespace platformtest
