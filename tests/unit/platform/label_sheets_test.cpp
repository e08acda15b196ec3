// Runs of labels drawn on sheets of labels from the template database glabels-data installs,
// read back with poppler: each label's words inside the label it belongs on, on the right
// sheet, in reading order; where the run starts; the offset; what is cut. Envelopes on
// envelope paper and the pages of a marked document.
#include "platform/print/label_templates.h"
#include "platform/print/printer_pdf_render.h"
#include "support/pdf_reader.h"
#include "support/temp_dir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platformtest {
namespace {

using platform::MarkAt;
using platform::PageSetting;
using platform::Paper;
using platform::PrintMark;
using testsupport::PdfReader;
using testsupport::PdfWord;

constexpr double In = 72;
constexpr double Mm = 72 / 25.4;
constexpr double Near = 0.05;

// Where the database puts the labels of a sheet, written out from the template's own layout
// (`nx` across from x0 by dx, rows from y0 by dy), as the test expects them.
struct Layout {
    const char* sheet;
    double paperWidth, paperHeight;
    int nx, ny;
    double x0, y0, dx, dy; // the first label's top left and the pitch
    double width, height;  // of a label's box
    bool round;
    int Labels() const { return nx * ny; }
};

const Layout Avery5160{"Avery 5160", 8.5 * In,     11 * In, 3,          10,     0.15625 * In,
                       0.5 * In,     2.78125 * In, 1 * In,  2.625 * In, 1 * In, false};
const Layout AveryL7160{"Avery L7160", 210 * Mm, 297 * Mm, 3,     7,     21.2,
                        43.9,          187.2,    108.0,    181.4, 108.0, false};
// Round labels 1 5/8" across, 24 a sheet; 5293 is the same as 5193.
const Layout Avery5293{"Avery 5293", 8.5 * In,    11 * In,     4,          6,          0.4157 * In,
                       0.549 * In,   2.0145 * In, 1.6554 * In, 1.625 * In, 1.625 * In, true};

platform::LabelSheet Sheet(const char* name)
{
    const platform::SheetFound found = platform::FindLabelSheet(name);
    EXPECT_TRUE(found.sheet) << name << ": " << found.problem
                             << " (glabels-data must be installed: scripts/deps.sh)";
    return found.sheet.value_or(platform::LabelSheet{});
}

// The lines of label n, as the program marks them: every word names its label.
std::vector<std::string> LabelLines(int n)
{
    const std::string k = std::to_string(n);
    return {"Name" + k, "Street" + k, "City" + k + " ST 12345", "", ""};
}

// A run of `count` labels one across, each marked before its bytes.
struct MarkedRun {
    std::string bytes;
    std::vector<MarkAt> marks;

    void Label(const std::vector<std::string>& lines, int copies = 1)
    {
        PrintMark mark;
        mark.copies = copies;
        mark.lines = lines;
        mark.record = lines.front();
        marks.push_back({bytes.size(), mark});
        for (const std::string& line : lines) {
            bytes += line + "\r\n";
        }
    }
};

MarkedRun LabelRun(int count)
{
    MarkedRun run;
    for (int n = 1; n <= count; ++n) {
        run.Label(LabelLines(n));
    }
    return run;
}

struct Box {
    int page;
    double left, top, right, bottom;
};

// Where the slot'th label of a run (from 0) lies.
Box SlotBox(const Layout& l, int slot, double dx = 0, double dy = 0)
{
    const int onSheet = slot % l.Labels();
    const double x = l.x0 + (onSheet % l.nx) * l.dx + dx;
    const double y = l.y0 + (onSheet / l.nx) * l.dy + dy;
    return {slot / l.Labels() + 1, x, y, x + l.width, y + l.height};
}

// Every word of label n is in the box, and only there.
void ExpectLabelIn(const PdfReader& pdf, int n, const Box& box, bool round)
{
    for (const std::string& line : LabelLines(n)) {
        if (line.empty()) {
            continue;
        }
        const std::string word = line.substr(0, line.find(' '));
        const std::vector<PdfWord> found = pdf.Find(word);
        ASSERT_EQ(found.size(), 1u) << word;
        const PdfWord& w = found.front();
        EXPECT_EQ(w.page, box.page) << word;
        EXPECT_GE(w.xMin, box.left) << word;
        EXPECT_LE(w.xMax, box.right) << word;
        EXPECT_GE(w.yMin, box.top) << word;
        EXPECT_LE(w.yMax, box.bottom) << word;
        if (round) {
            // Inside the circle too: its corners no farther from the centre than the radius.
            const double cx = (box.left + box.right) / 2;
            const double cy = (box.top + box.bottom) / 2;
            const double r = (box.right - box.left) / 2;
            for (double x : {w.xMin, w.xMax}) {
                for (double y : {w.yMin, w.yMax}) {
                    EXPECT_LE(std::hypot(x - cx, y - cy), r) << word;
                }
            }
        }
    }
}

TEST(LabelSheets, EveryLabelLandsInItsLabelOfTheSheetInReadingOrder)
{
    struct Case {
        const Layout& layout;
        int firstLabel;
        int labels;
        int sheets;
    };
    // More labels than one sheet holds; and a half-used sheet begun at its fifth label.
    const Case cases[] = {
        {Avery5160, 1, 35, 2}, {AveryL7160, 1, 25, 2}, {Avery5293, 1, 30, 2},
        {Avery5160, 5, 30, 2}, {AveryL7160, 5, 17, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout.sheet) + " from label " + std::to_string(c.firstLabel));
        const platform::LabelSheet sheet = Sheet(c.layout.sheet);
        ASSERT_EQ(int(sheet.labels.size()), c.layout.Labels());
        PageSetting page;
        page.labelSheet = c.layout.sheet;
        page.firstLabel = c.firstLabel;
        const MarkedRun run = LabelRun(c.labels);
        const platform::PdfRun drawn =
            platform::RenderPrintRun(run.bytes, page, {}, run.marks, &sheet);
        ASSERT_TRUE(drawn.ok) << drawn.error;
        EXPECT_EQ(drawn.pages, c.sheets);
        EXPECT_TRUE(drawn.cut.empty());
        testsupport::TempDir dir;
        const PdfReader pdf(drawn.pdf, dir.path());
        ASSERT_EQ(pdf.PageCount(), c.sheets);
        for (const auto& size : pdf.pages()) {
            EXPECT_NEAR(size.width, c.layout.paperWidth, Near);
            EXPECT_NEAR(size.height, c.layout.paperHeight, Near);
        }
        for (int n = 1; n <= c.labels; ++n) {
            SCOPED_TRACE("label " + std::to_string(n));
            ExpectLabelIn(pdf, n, SlotBox(c.layout, c.firstLabel - 1 + n - 1), c.layout.round);
        }
    }
}

TEST(LabelSheets, ARowOfSheetLabelsIsThreeLabelsAndTheOffsetMovesThemAll)
{
    const platform::LabelSheet sheet = Sheet("Avery 5160");
    PageSetting page;
    page.labelSheet = "Avery 5160";
    page.offsetXPoints = 2 * Mm;
    page.offsetYPoints = -1 * Mm;
    MarkedRun run;
    run.bytes = "\x1b\x0f\r\n"; // a sheet run begins condensed, a blank line first
    run.Label({"Ann Lee", "1 Main St", "", "", "", ""}, 3);
    run.Label({"Bo Li", "", "", "", "", ""}, 3);
    const platform::PdfRun drawn = platform::RenderPrintRun(run.bytes, page, {}, run.marks, &sheet);
    ASSERT_TRUE(drawn.ok) << drawn.error;
    testsupport::TempDir dir;
    const PdfReader pdf(drawn.pdf, dir.path());
    const std::vector<PdfWord> ann = pdf.Find("Ann");
    const std::vector<PdfWord> bo = pdf.Find("Bo");
    ASSERT_EQ(ann.size(), 3u);
    ASSERT_EQ(bo.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        for (const auto& [word, slot] :
             {std::pair{ann[std::size_t(k)], k}, {bo[std::size_t(k)], 3 + k}}) {
            const Box box = SlotBox(Avery5160, slot, 2 * Mm, -1 * Mm);
            EXPECT_GE(word.xMin, box.left) << slot;
            EXPECT_LE(word.xMax, box.right) << slot;
            EXPECT_GE(word.yMin, box.top) << slot;
            EXPECT_LE(word.yMax, box.bottom) << slot;
            // Inset by the template's margin of 1/16 inch, moved by the offset.
            EXPECT_NEAR(word.xMin, box.left + 0.0625 * In, Near) << slot;
        }
    }
}

TEST(LabelSheets, TextTooLongForTheLabelIsCutAtItsEdgeAndItsRecordTold)
{
    // Return address labels of 1 3/4 x 1/2 inch: five lines of a full address never fit, even
    // at the smallest size.
    const platform::LabelSheet sheet = Sheet("Avery 5167");
    PageSetting page;
    page.labelSheet = "Avery 5167";
    MarkedRun run;
    run.Label({"Short One", "", "", "", "", ""});
    run.Label({"Wide " + std::string(30, 'W') + "X", "Line2", "Line3", "Line4", "Line5LAST"});
    run.Label({"Also Short", "", "", "", "", ""});
    const platform::PdfRun drawn = platform::RenderPrintRun(run.bytes, page, {}, run.marks, &sheet);
    ASSERT_TRUE(drawn.ok) << drawn.error;
    EXPECT_EQ(drawn.cut, std::vector<std::string>{"Wide " + std::string(30, 'W') + "X"});
    testsupport::TempDir dir;
    const PdfReader pdf(drawn.pdf, dir.path());
    // The words of the second label: inside its margin, the long line's end and the line
    // below the edge gone.
    const platform::LabelOrigin& second = sheet.labels[1];
    std::vector<std::string> words;
    for (const PdfWord& w : pdf.words()) {
        if (w.xMin >= second.x && w.xMin < second.x + sheet.width && w.yMin >= second.y &&
            w.yMin < second.y + sheet.height) {
            EXPECT_LE(w.xMax, second.x + sheet.width - sheet.margin + Near) << w.text;
            EXPECT_GE(w.yMin, second.y + sheet.margin - Near) << w.text;
            EXPECT_LE(w.yMax, second.y + sheet.height - sheet.margin + Near) << w.text;
            words.push_back(w.text.substr(0, 4));
        }
    }
    // Half an inch holds three lines at 7 points: the fourth and fifth are below the edge.
    EXPECT_EQ(words, (std::vector<std::string>{"Wide", "WWWW", "Line", "Line"}));
    EXPECT_EQ(pdf.Find("Line3").size(), 1u);
    EXPECT_TRUE(pdf.Find("Line4").empty());
    EXPECT_TRUE(pdf.Find(std::string(30, 'W') + "X").empty());
    EXPECT_EQ(pdf.Find("One").size(), 1u);
    EXPECT_EQ(pdf.Find("Also").size(), 1u);
}

TEST(EnvelopePaper, EachEnvelopeIsALandscapePageOfItsSize)
{
    struct Case {
        Paper paper;
        double width, height;
    };
    const Case cases[] = {
        {Paper::Number10, 9.5 * In, 4.125 * In},
        {Paper::DL, 220 * Mm, 110 * Mm},
        {Paper::C5, 229 * Mm, 162 * Mm},
        {Paper::Monarch, 7.5 * In, 3.875 * In},
    };
    // Two envelopes with the mailing address 40 columns in and 6 lines below the return
    // address, and the feed after each.
    MarkedRun run;
    run.bytes = "\x1b"
                "E";
    for (const char* name : {"Ann", "Bo"}) {
        PrintMark mark;
        mark.kind = PrintMark::Kind::Envelope;
        run.marks.push_back({run.bytes.size(), mark});
        run.bytes += "Sender\r\n1 Home Rd\r\n" + std::string(4, '\n') + std::string(6, '\n');
        run.bytes += std::string(40, ' ') + name + "\r\n" + std::string(40, ' ') + "2 Away St\r\n";
        run.bytes += std::string(19, '\n');
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        PageSetting page;
        page.paper = c.paper;
        const platform::PdfRun drawn = platform::RenderPrintRun(run.bytes, page, {}, run.marks);
        ASSERT_TRUE(drawn.ok) << drawn.error;
        testsupport::TempDir dir;
        const PdfReader pdf(drawn.pdf, dir.path());
        ASSERT_EQ(pdf.PageCount(), 2);
        for (const auto& size : pdf.pages()) {
            EXPECT_NEAR(size.width, c.width, Near);
            EXPECT_NEAR(size.height, c.height, Near);
        }
        const std::vector<PdfWord> sender = pdf.Find("Sender");
        const std::vector<PdfWord> bo = pdf.Find("Bo");
        ASSERT_EQ(sender.size(), 2u);
        ASSERT_EQ(bo.size(), 1u);
        EXPECT_EQ(bo[0].page, 2);
        // The return address at the top left inside the margins, the mailing address where
        // the settings put it (the envelope is wide enough for its lines unscaled).
        EXPECT_NEAR(sender[1].xMin, 18, Near);
        EXPECT_NEAR(sender[1].yMin, 18, 0.5);
        EXPECT_NEAR(bo[0].xMin, 18 + 40 * 7.2, Near);
        EXPECT_NEAR(bo[0].yMin, 18 + 12 * 12, 0.5);
    }
}

TEST(MarkedPages, EachPageOfTheManualIsOneSheet)
{
    // Pages of 67 lines, as the manual prints: 10 blank lines, the text, the page number and
    // 36 blank lines; 66 lines make a sheet.
    MarkedRun run;
    for (int n = 1; n <= 3; ++n) {
        PrintMark mark;
        mark.kind = PrintMark::Kind::Page;
        run.marks.push_back({run.bytes.size(), mark});
        run.bytes += std::string(10, '\n') + "Topic" + std::to_string(n) + "\r\n" +
                     std::string(19, '\n') + "Page " + std::to_string(n) + "  \r\n" +
                     std::string(36, '\n');
    }
    for (const Paper paper : {Paper::Letter, Paper::A4}) {
        PageSetting page;
        page.paper = paper;
        const platform::PdfRun drawn = platform::RenderPrintRun(run.bytes, page, {}, run.marks);
        ASSERT_TRUE(drawn.ok) << drawn.error;
        testsupport::TempDir dir;
        const PdfReader pdf(drawn.pdf, dir.path());
        ASSERT_EQ(pdf.PageCount(), 3);
        for (int n = 1; n <= 3; ++n) {
            const std::vector<PdfWord> topic = pdf.Find("Topic" + std::to_string(n));
            ASSERT_EQ(topic.size(), 1u);
            EXPECT_EQ(topic[0].page, n);
            const double top = paper == Paper::Letter ? 18 : (297 * Mm - 792) / 2;
            EXPECT_NEAR(topic[0].yMin, top + 10 * 12 * (paper == Paper::Letter ? 756.0 / 792 : 1),
                        0.5);
        }
    }
}

} // namespace
} // namespace platformtest
