// The lines of tessaly.ini about sheets of labels and envelope paper, and the lengths they are
// written in.
#include "platform/host_settings.h"
#include "platform/label_settings.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace platformtest {
namespace {

using platform::Paper;

// Points in a millimetre, from 72 points and 25.4 mm to the inch.
constexpr double Mm = 72 / 25.4;

// Each text is parsed by itself, so what it doesn't mention must come out as the default: Letter,
// no sheet, first label 1 and no offset.
TEST(LabelSettings, TheSheetTheFirstLabelTheOffsetAndTheEnvelopesAreRead)
{
    struct Case {
        const char* text;
        Paper paper;
        const char* sheet;
        int first;
        double x, y; // points
        int bad;
    };
    // A sheet name keeps its case but loses extra blanks. A first label must be plain digits from
    // 1 up to less than 1000, so even +3 is refused, and every refused line is counted while the
    // value stays as it was. Of the lengths only 0 may go without a unit. The 30mm offset is
    // refused because it is about 85 points, more than the 72 of an inch. An empty sheet name is
    // no error: it clears the one set before.
    const Case cases[] = {
        {"label sheet = Avery 5160", Paper::Letter, "Avery 5160", 1, 0, 0, 0},
        {"Label Sheet =   avery    L7160  ", Paper::Letter, "avery L7160", 1, 0, 0, 0},
        {"first label = 5", Paper::Letter, "", 5, 0, 0, 0},
        {"first label = ASK", Paper::Letter, "", platform::AskFirstLabel, 0, 0, 0},
        {"first label = 0\nfirst label = -2\nfirst label = 1000\nfirst label = +3\n"
         "first label = 2x",
         Paper::Letter, "", 1, 0, 0, 5},
        {"label offset = 1.5mm -0.5mm", Paper::Letter, "", 1, 1.5 * Mm, -0.5 * Mm, 0},
        {"label offset = 0.05 in  -0.02 in", Paper::Letter, "", 1, 3.6, -1.44, 0},
        {"label offset = 0 2pt", Paper::Letter, "", 1, 0, 2, 0},
        // Without units, one length, three, past an inch: refused, the offset left as it was.
        {"label offset = 1 1\nlabel offset = 1mm\nlabel offset = 1mm 1mm 1mm\n"
         "label offset = 30mm 0",
         Paper::Letter, "", 1, 0, 0, 4},
        {"paper = #10", Paper::Number10, "", 1, 0, 0, 0},
        {"paper = DL", Paper::DL, "", 1, 0, 0, 0},
        {"paper = c5", Paper::C5, "", 1, 0, 0, 0},
        {"paper = Monarch", Paper::Monarch, "", 1, 0, 0, 0},
        {"label sheet = Avery 5160\nlabel sheet =", Paper::Letter, "", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const platform::HostSettings s = platform::ParseHostSettings(c.text);
        const platform::PageSetting& page = s.printer.page;
        EXPECT_EQ(page.paper, c.paper);
        EXPECT_EQ(page.labelSheet, c.sheet);
        EXPECT_EQ(page.firstLabel, c.first);
        EXPECT_NEAR(page.offsetXPoints, c.x, 1e-9);
        EXPECT_NEAR(page.offsetYPoints, c.y, 1e-9);
        EXPECT_EQ(s.badLines, c.bad);
    }
}

// The second argument is the number of points a number without a unit stands for. With 0 such a
// number is refused, except 0 itself, which is the same length in every unit.
TEST(LabelSettings, LengthsHaveUnitsOrTheUnitTheCallerGives)
{
    struct Case {
        const char* text;
        double bare;
        std::optional<double> points;
    };
    // Worked out in points: 2.625 * 72 = 189, 3.175 / 25.4 * 72 = 9, and 2 picas of 12 make 24. An
    // exponent is read, but one too large for a double, as in 1e400, gives no length instead of
    // infinity.
    const Case cases[] = {
        {"2.625in", 0, 189},
        {"0.0625in", 1, 4.5},
        {"3.175mm", 1, 9},
        {"1cm", 1, 10 * Mm},
        {"2pc", 1, 24},
        {"12 pt", 0, 12},
        {"181.4", 1, 181.4},
        {"-5mm", 1, -5 * Mm},
        {"181.4", 0, {}},
        {"0", 0, 0},
        {"5 furlongs", 1, {}},
        {"mm", 1, {}},
        {"", 1, {}},
        {"3.9e-16pt", 0, 3.9e-16},
        {"nan", 1, {}},
        // Decimal numbers only, however else a number may be written.
        {".5in", 0, 36},
        {"5.in", 0, 360},
        {"+2pt", 0, 2},
        {"2E1pt", 0, 20},
        {"0x10mm", 1, {}},
        {"+ 5mm", 1, {}},
        {"inf", 1, {}},
        {"1e400pt", 0, {}},
        {"1e", 1, {}},
        {".", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> points = platform::ParseLength(c.text, c.bare);
        // Stops here when only one side has a value, so that both can be read below.
        ASSERT_EQ(points.has_value(), c.points.has_value());
        if (points) {
            EXPECT_NEAR(*points, *c.points, 1e-9);
        }
    }
}

} // namespace
} // namespace platformtest
