// Print runs drawn as PDF, read back with poppler: the lines each page says, where condensed
// and emphasized text lands on the printer's grid, the pages and their sizes, the glyphs.
#include "platform/print/printer_pdf_render.h"
#include "support/pdf_reader.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platformtest {
namespace {

using testsupport::PdfPageSize;
using testsupport::PdfReader;
using testsupport::PdfWord;

using platform::PageSetting;
using platform::Paper;

constexpr double Pica = 72.0 / 10;
constexpr double Condensed = 72.0 / 17.1;
constexpr double Line = 12.0;
constexpr double Near = 0.05; // points: how far poppler's figures may stray from the grid
// Letter: 66 lines inside margins of a quarter of an inch above and below.
constexpr double LetterScale = (792.0 - 2 * 18) / 792;

const std::string CondensedOn = "\x1b\x0f";
const std::string CondensedOff = "\x12";
const std::string BoldOn = "\x1b"
                           "E";
const std::string BoldOff = "\x1b"
                            "F";

std::string Blanks(std::size_t n)
{
    return std::string(n, ' ');
}

// The printed line of a label: `offset` blanks, the text, the line end.
std::string LabelLine(int offset, const std::string& text)
{
    return text.empty() ? "\r\n" : Blanks(std::size_t(offset)) + text + "\r\n";
}

// A line with each text at its column (from 0), the blanks between written out.
std::string Columns(const std::vector<std::pair<std::size_t, std::string>>& texts)
{
    std::string line;
    for (const auto& [column, text] : texts) {
        line += Blanks(column - line.size()) + text;
    }
    return line;
}

// The lines with their leading blanks dropped and each run of blanks made one.
std::vector<std::string> Squeezed(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string squeezed;
        for (char c : line) {
            if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) {
                squeezed += c;
            }
        }
        out.push_back(squeezed);
    }
    return out;
}

PdfReader Render(const std::string& run, PageSetting page, const testsupport::TempDir& dir,
                 platform::PrintMode start = {})
{
    const platform::PdfRun drawn = platform::RenderPrintRun(run, page, start);
    EXPECT_TRUE(drawn.ok) << drawn.error;
    EXPECT_GT(drawn.pages, 0);
    return PdfReader(drawn.pdf, dir.path());
}

TEST(RenderPrintRun, ALabelRunIsAPageALabelOnLabelStock)
{
    // Two list labels one across, at label offset 3: six lines each, blank lines closing
    // them up as the label run prints them.
    const std::vector<std::vector<std::string>> labels = {
        {"Ann M\x81ller", "12 High Street", "Springfield, IL 62701", "Attn:  Jane Roe", "", ""},
        {"Bo Li", "", "", "", "", ""},
    };
    std::string run;
    for (const auto& label : labels) {
        for (const std::string& line : label) {
            run += LabelLine(3, line);
        }
    }
    run += CondensedOff + BoldOff;
    testsupport::TempDir dir;
    const PdfReader pdf = Render(run, {Paper::Labels, 6}, dir);

    ASSERT_EQ(pdf.PageCount(), 2);
    ASSERT_EQ(pdf.pages().size(), 2u);
    for (const PdfPageSize& size : pdf.pages()) {
        // A page a label: 6 lines are an inch; the narrowest stock is 4 inches wide.
        EXPECT_NEAR(size.width, 288, Near);
        EXPECT_NEAR(size.height, 72, Near);
    }
    EXPECT_EQ(pdf.Layout(1, Pica),
              (std::vector<std::string>{"   Ann Müller", "   12 High Street",
                                        "   Springfield, IL 62701", "   Attn:  Jane Roe"}));
    EXPECT_EQ(pdf.Layout(2, Pica), (std::vector<std::string>{"   Bo Li"}));
    const std::vector<PdfWord> street = pdf.Find("Street");
    ASSERT_EQ(street.size(), 1u);
    EXPECT_NEAR(street[0].xMin, (3 + 8) * Pica, Near);
    EXPECT_NEAR(street[0].xMax, (3 + 14) * Pica, Near);
    EXPECT_NEAR(street[0].yMin, 1 * Line, 0.5);
    EXPECT_NEAR(street[0].yMax, 2 * Line, 0.5);
}

std::string Wide()
{
    return std::string(57, 'W');
}

// A row of sheet labels three across, condensed, at the label columns 0, 45 and 90: the
// third copy runs to the end of the 154-column line.
std::string SheetRun()
{
    const std::string wide = "Attn:  " + Wide();
    std::string run = CondensedOn + "\r\n";
    for (const char* text : {"Ann Smith", "12 High Street", "Springfield, IL 62701"}) {
        run += Columns({{0, text}, {45, text}, {90, text}}) + "\r\n";
    }
    run += Columns({{0, "Attn:  Jane Roe"}, {45, "Attn:  Jane Roe"}, {90, wide}}) + "\r\n";
    return run + "\r\n\r\n" + CondensedOff + BoldOff;
}

TEST(RenderPrintRun, SheetLabelsThreeAcrossSitOnTheCondensedGrid)
{
    testsupport::TempDir dir;
    const PdfReader pdf = Render(SheetRun(), {Paper::Labels, 6}, dir);

    // The leading blank line and five of the row's lines make the page; the row's last blank
    // line would begin a page with nothing printed on it, which is not made.
    ASSERT_EQ(pdf.PageCount(), 1);
    ASSERT_EQ(pdf.pages().size(), 1u);
    const double lineWidth = 154 * Condensed;
    EXPECT_NEAR(pdf.pages()[0].width, lineWidth, Near);
    EXPECT_NEAR(pdf.pages()[0].height, 72, Near);

    for (const char* word : {"Ann", "High", "Springfield,"}) {
        SCOPED_TRACE(word);
        const std::vector<PdfWord> copies = pdf.Find(word);
        ASSERT_EQ(copies.size(), 3u);
        const double offset = std::string(word) == "Ann" ? 0 : std::string(word) == "High" ? 3 : 0;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(copies[k].xMin, (double(45 * k) + offset) * Condensed, Near) << k;
        }
    }
    const std::vector<PdfWord> wide = pdf.Find(Wide());
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_NEAR(wide[0].xMin, (90 + 7) * Condensed, Near);
    EXPECT_NEAR(wide[0].xMax, lineWidth, Near);
    EXPECT_NEAR(wide[0].yMin, 4 * Line, 0.5);

    // What the page says, from its first printed line.
    std::vector<std::string> expected;
    for (const char* text : {"Ann Smith", "12 High Street", "Springfield, IL 62701"}) {
        expected.push_back(Columns({{0, text}, {45, text}, {90, text}}));
    }
    expected.push_back(
        Columns({{0, "Attn:  Jane Roe"}, {45, "Attn:  Jane Roe"}, {90, "Attn:  " + Wide()}}));
    EXPECT_EQ(pdf.Layout(1, Condensed), expected);
}

TEST(RenderPrintRun, ALineWiderThanTheSheetIsNarrowedToFitIt)
{
    testsupport::TempDir dir;
    const PdfReader pdf = Render(SheetRun(), {Paper::Letter, 6}, dir);
    ASSERT_EQ(pdf.pages().size(), 1u);
    const std::vector<PdfWord> ann = pdf.Find("Ann");
    const std::vector<PdfWord> wide = pdf.Find(Wide());
    ASSERT_EQ(ann.size(), 3u);
    ASSERT_EQ(wide.size(), 1u);
    // From margin to margin, a quarter of an inch each.
    EXPECT_NEAR(ann[0].xMin, 18, Near);
    EXPECT_NEAR(wide[0].xMax, 612 - 18, Near);
    // The columns keep their proportions.
    EXPECT_NEAR(ann[2].xMin - 18, 2 * (ann[1].xMin - 18), Near);
    EXPECT_NEAR((ann[1].xMin - 18) / (612 - 36), 45.0 / 154, 0.0005);
}

TEST(RenderPrintRun, AReportFillsSheetsOf66LinesWithBoldHeadingsAndBoxes)
{
    // A heading in emphasized print, a box line of code page 437, then 70 numbered lines.
    std::string run = BoldOn + "Customer Report" + BoldOff + "  page 1\r\n";
    run += "\xc9\xcd\xcd\xcd\xcd\xbb \xb3\xc4\xc5\xb0\xdb\r\n";
    for (int n = 1; n <= 70; ++n) {
        run += "Line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + "\r\n";
    }
    struct Case {
        const char* what;
        Paper paper;
        double width, height, top, left, scale;
    };
    // 66 lines of 12 points are 11 inches: on Letter they are drawn smaller to leave a quarter
    // of an inch above and below, on A4 the spare height is shared. The 80 columns (8 inches)
    // are centred.
    const Case cases[] = {
        {"Letter", Paper::Letter, 612, 792, 18, (612 - 576 * LetterScale) / 2, LetterScale},
        {"A4", Paper::A4, 595.276, 841.89, (841.89 - 792) / 2, (595.276 - 576) / 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const PdfReader pdf = Render(run, {c.paper, 6}, dir);
        ASSERT_EQ(pdf.PageCount(), 2);
        ASSERT_EQ(pdf.pages().size(), 2u);
        for (const PdfPageSize& size : pdf.pages()) {
            EXPECT_NEAR(size.width, c.width, 0.01);
            EXPECT_NEAR(size.height, c.height, 0.01);
        }
        // The words of each line (the columns are checked from the words' places below:
        // poppler rounds a margin of half a column either way).
        const std::vector<std::string> first = Squeezed(pdf.Layout(1, Pica));
        ASSERT_EQ(first.size(), 66u);
        EXPECT_EQ(first[0], "Customer Report page 1");
        EXPECT_EQ(first[1], "╔════╗ │─┼░█");
        EXPECT_EQ(first[2], "Line 01");
        EXPECT_EQ(first.back(), "Line 64");
        const std::vector<std::string> second = Squeezed(pdf.Layout(2, Pica));
        ASSERT_EQ(second.size(), 6u);
        EXPECT_EQ(second.front(), "Line 65");
        EXPECT_EQ(second.back(), "Line 70");
        const std::vector<PdfWord> page = pdf.Find("page");
        ASSERT_EQ(page.size(), 1u);
        EXPECT_NEAR(page[0].xMin, c.left + 17 * Pica * c.scale, Near);

        const std::vector<PdfWord> heading = pdf.Find("Customer");
        ASSERT_EQ(heading.size(), 1u);
        EXPECT_NEAR(heading[0].xMin, c.left, Near);
        EXPECT_NEAR(heading[0].yMin, c.top, 0.5);
        const std::vector<PdfWord> last = pdf.Find("64");
        ASSERT_EQ(last.size(), 1u);
        EXPECT_NEAR(last[0].xMin, c.left + 5 * Pica * c.scale, Near);
        EXPECT_NEAR(last[0].yMax, c.top + 66 * Line * c.scale, 0.5);
        const std::vector<PdfWord> next = pdf.Find("65");
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0].page, 2);
        EXPECT_NEAR(next[0].yMin, c.top, 0.5);

        const std::vector<std::string> fonts = pdf.Fonts();
        EXPECT_NE(std::find(fonts.begin(), fonts.end(), "DejaVuSansMono-Bold"), fonts.end());
        EXPECT_NE(std::find(fonts.begin(), fonts.end(), "DejaVuSansMono"), fonts.end());
    }
}

TEST(RenderPrintRun, TheControlCodesMoveAndStyleWhatFollows)
{
    testsupport::TempDir dir;
    // Condensed on and off in mid line; a return prints over the line's start; codes the
    // printer model does not know print nothing; a form feed starts a page.
    const std::string run = "AB" + CondensedOn + "cd" + CondensedOff + "EF\r\n" + "wxyz\rQ\r\n" +
                            "\x07G\x1b@H\x7fI\r\n" + "\x0cPage2\r\n";
    const platform::PdfRun drawn = platform::RenderPrintRun(run, {Paper::Labels, 6});
    ASSERT_TRUE(drawn.ok) << drawn.error;
    EXPECT_EQ(drawn.pages, 2);
    EXPECT_EQ(drawn.modeAfter, platform::PrintMode{});
    const PdfReader pdf(drawn.pdf, dir.path());

    const std::vector<PdfWord> mixed = pdf.Find("ABcdEF");
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_NEAR(mixed[0].xMax, 4 * Pica + 2 * Condensed, Near);
    // The Q is printed over the w.
    const std::vector<PdfWord> over = pdf.Find("Q");
    const std::vector<PdfWord> under = pdf.Find("wxyz");
    ASSERT_EQ(over.size(), 1u);
    ASSERT_EQ(under.size(), 1u);
    EXPECT_NEAR(over[0].xMin, 0, Near);
    EXPECT_NEAR(under[0].xMin, 0, Near);
    EXPECT_NEAR(over[0].yMin, under[0].yMin, Near);
    const std::vector<PdfWord> ghi = pdf.Find("GHI");
    ASSERT_EQ(ghi.size(), 1u);
    EXPECT_NEAR(ghi[0].xMax, 3 * Pica, Near);
    const std::vector<PdfWord> page2 = pdf.Find("Page2");
    ASSERT_EQ(page2.size(), 1u);
    EXPECT_EQ(page2[0].page, 2);
    EXPECT_NEAR(page2[0].yMin, 0, 0.5);
    // Nothing was emphasized.
    for (const std::string& font : pdf.Fonts()) {
        EXPECT_EQ(font.find("Bold"), std::string::npos) << font;
    }
}

TEST(RenderPrintRun, ThePrintersModesCarryFromOneRunToTheNext)
{
    // A run left condensed and emphasized: the menu choice that ended without printing.
    const std::string left = CondensedOn + BoldOn + "\r\n";
    const platform::PdfRun first = platform::RenderPrintRun(left, {});
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.pages, 0) << "a run that prints nothing makes no document";
    EXPECT_TRUE(first.pdf.empty());
    EXPECT_EQ(first.modeAfter, (platform::PrintMode{true, true}));
    EXPECT_EQ(platform::ModeAfter(left, {}), first.modeAfter);

    testsupport::TempDir dir;
    const PdfReader pdf = Render("Name\r\n" + CondensedOff + BoldOff, {}, dir, first.modeAfter);
    const std::vector<PdfWord> name = pdf.Find("Name");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_NEAR(name[0].xMax - name[0].xMin, 4 * Condensed * LetterScale, Near);
    EXPECT_EQ(pdf.Fonts(), std::vector<std::string>{"DejaVuSansMono-Bold"});
}

} // namespace
} // namespace platformtest
