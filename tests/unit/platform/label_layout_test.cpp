// The lines of one label in a label of a sheet: the size that fits between 7 and 12 points,
// where the lines go in each shape, and what is cut when even 7 points is too large.
#include "platform/label_layout.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platformtest {
namespace {

using platform::FitLabel;
using platform::LabelShape;
using platform::LabelText;

// Room left for rounding in positions that follow by plain arithmetic from the fitted size. Checks
// of the size itself, and of edges reached at that size in the first test, allow 1e-4.
constexpr double Near = 1e-6;
// Measures for one point of size: a character is 0.6 wide, the baseline lies 0.9 below the top of
// its line and a line is 1.2 high. At 10 points that makes 6, 9 and 12 points.
const platform::FontMeasures Font{0.6, 0.9, 1.2};

// Takes all lengths in points. The hole keeps its default, so a disc needs it set afterwards.
platform::LabelSheet Label(LabelShape shape, double width, double height, double margin)
{
    platform::LabelSheet s;
    s.shape = shape;
    s.width = width;
    s.height = height;
    s.radius = width / 2;
    s.margin = margin;
    return s;
}

// Only the count matters: with one width for every character, a line of n is exactly n * 0.6 *
// size wide.
std::string Text(std::size_t n)
{
    return std::string(n, 'a');
}

TEST(FitLabel, TheSizeIsTheLargestThatFitsFromSevenToTwelvePoints)
{
    struct Case {
        const char* what;
        double width, height;
        std::vector<std::string> lines;
        double size;
    };
    // The margin of 5 comes off both sides. A width of 70 leaves 60, and 60 / (10 * 0.6) gives 10
    // points; a height of 50 leaves 40 for four lines of 1.2, so 40 / 4.8 = 8.33. With two lines
    // in 30 points the height would allow 12.5, held to 12; counting the blank lines at the end
    // would bring it down to 5.
    const Case cases[] = {
        // 10 characters at 12 points are 72 points wide, 3 lines 43.2 high.
        {"room to spare: the printer's own size", 200, 100, {Text(10), Text(4), Text(8)}, 12},
        {"the longest line fills the width", 70, 100, {Text(10), Text(4)}, 10},
        {"the lines fill the height", 200, 50, {Text(3), Text(3), Text(3), Text(3)}, 40 / 4.8},
        {"blank lines at the end take no room", 200, 40, {Text(3), Text(3), "", "  ", ""}, 12},
        {"a blank line inside keeps its place", 200, 40, {Text(3), "", Text(3)}, 30 / 3.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LabelText t =
            FitLabel(Label(LabelShape::Rectangle, c.width, c.height, 5), c.lines, Font);
        EXPECT_NEAR(t.sizePoints, c.size, 1e-4);
        EXPECT_FALSE(t.cut);
        // Zero lies above any allowed top, which is at least about 5, so the first line passes the
        // strict comparison below.
        double last = 0;
        for (const platform::PlacedLine& line : t.lines) {
            // At the left margin, inside the label, from top to bottom.
            EXPECT_NEAR(line.x, 5, Near);
            EXPECT_LE(line.x + double(line.text.size()) * 0.6 * t.sizePoints, c.width - 5 + 1e-4);
            EXPECT_GE(line.top, 5 - 1e-4);
            EXPECT_LE(line.top + 1.2 * t.sizePoints, c.height - 5 + 1e-4);
            EXPECT_NEAR(line.baseline - line.top, 0.9 * t.sizePoints, Near);
            EXPECT_GT(line.top, last);
            last = line.top;
        }
    }
    // The block is centred from top to bottom; a blank line inside is a line of space.
    const LabelText gap =
        FitLabel(Label(LabelShape::Rectangle, 200, 100, 5), {Text(3), "", Text(3)}, Font);
    // The blank line gets no entry of its own but still counts in the height. Three lines of 14.4
    // in 90 points put the first top at 28.4 and the second at 57.2.
    ASSERT_EQ(gap.lines.size(), 2u);
    EXPECT_NEAR(gap.lines[0].top, 5 + (90 - 3 * 14.4) / 2, Near);
    EXPECT_NEAR(gap.lines[1].top - gap.lines[0].top, 2 * 14.4, Near);
    EXPECT_TRUE(
        FitLabel(Label(LabelShape::Rectangle, 200, 100, 5), {"", "   "}, Font).lines.empty());
}

TEST(FitLabel, BelowSevenPointsTheLinesAreCutAtTheEdge)
{
    // 60 points between the margins take 14 characters of 4.2 points at 7 points; 30 points
    // take 3 lines of 8.4.
    const LabelText t = FitLabel(Label(LabelShape::Rectangle, 70, 40, 5),
                                 {Text(20), Text(10), Text(16), Text(2), Text(2)}, Font);
    // Compared exactly, since a label that is cut gets the smallest size itself and not a value
    // near it.
    EXPECT_EQ(t.sizePoints, platform::MinLabelFontPoints);
    EXPECT_TRUE(t.cut);
    ASSERT_EQ(t.lines.size(), 3u);
    EXPECT_EQ(t.lines[0].text, Text(14));
    EXPECT_EQ(t.lines[1].text, Text(10));
    EXPECT_EQ(t.lines[2].text, Text(14));
    EXPECT_NEAR(t.lines[0].top, 5, Near) << "the lines start at the top when they do not fit";
}

TEST(FitLabel, RoundAndDiscLabelsKeepEveryLineInsideTheirShape)
{
    struct Case {
        const char* what;
        platform::LabelSheet label;
    };
    platform::LabelSheet disc = Label(LabelShape::Cd, 330, 330, 9);
    // Set before the cases are built, because the disc is copied into them.
    disc.hole = 58;
    const Case cases[] = {
        {"round", Label(LabelShape::Round, 117, 117, 4.5)},
        {"oval", Label(LabelShape::Ellipse, 200, 100, 4.5)},
        {"disc", disc},
    };
    // The last line, with 21 characters, must stay the longest: the check of centring below takes
    // the last placed line for it.
    const std::vector<std::string> address = {"John Smith", "Sales Manager", "1 Main Street",
                                              "Springfield, IL 62701"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LabelText t = FitLabel(c.label, address, Font);
        EXPECT_FALSE(t.cut);
        EXPECT_GE(t.sizePoints, platform::MinLabelFontPoints);
        ASSERT_EQ(t.lines.size(), address.size());
        const double cx = c.label.width / 2;
        const double cy = c.label.height / 2;
        // Half the width and half the height inside the margin: 95.5 and 45.5 for the oval, 54 and
        // 54 for the round label.
        const double a = c.label.width / 2 - c.label.margin;
        const double b = c.label.height / 2 - c.label.margin;
        for (const platform::PlacedLine& line : t.lines) {
            const double right = line.x + double(line.text.size()) * 0.6 * t.sizePoints;
            const double bottom = line.top + 1.2 * t.sizePoints;
            for (double x : {line.x, right}) {
                for (double y : {line.top, bottom}) {
                    const double dx = (x - cx) / a;
                    const double dy = (y - cy) / b;
                    // An ellipse has no hollows, so a line whose four corners are inside it is
                    // inside as a whole.
                    EXPECT_LE(dx * dx + dy * dy, 1 + 1e-6) << line.text;
                }
            }
            if (c.label.shape == LabelShape::Cd) {
                // The hole is measured as a radius from the centre. Here the lowest bottom allowed
                // is 165 - 58 - 9 = 98.
                EXPECT_LE(bottom, cy - disc.hole - disc.margin + 1e-6) << "above the hole";
            }
        }
        // Centred across: the longest line as far from either side.
        const platform::PlacedLine& longest = t.lines.back();
        EXPECT_NEAR(longest.x + double(longest.text.size()) * 0.6 * t.sizePoints - cx,
                    cx - longest.x, 1e-6);
    }
}

} // namespace
} // namespace platformtest
