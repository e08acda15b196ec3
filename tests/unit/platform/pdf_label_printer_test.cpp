// Printer port 1 as PDF on a sheet of labels: not ready, with its reason, until the sheet is
// found; the question of the first label; the run's marks and its labels cut.
#include "platform/print/local_printing.h"
#include "platform/print_helper.h"
#include "platform/printer_pdf.h"
#include "support/pdf_reader.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace platformtest {
namespace {

bool Ready(const platform::PrinterStatus& s)
{
    return s.selected && !s.timeOut && !s.ioError && !s.outOfPaper;
}

// Takes every document and reports itself ready, so a port that is not ready or an EndJob that
// fails in these tests has its cause in the printer, not in where the document goes.
class Kept : public platform::PdfDestination {
public:
    explicit Kept(std::vector<std::string>& kept) : kept_(kept) {}
    platform::PrinterStatus Status() override
    {
        platform::PrinterStatus s;
        s.selected = true;
        return s;
    }
    bool Deliver(const std::string& pdf) override
    {
        kept_.push_back(pdf);
        return true;
    }

private:
    // A reference, because the printer owns this object while the test reads the documents; the
    // vector must be declared before the port so that it outlives it.
    std::vector<std::string>& kept_;
};

// At 72 points to the inch the paper is 288 by 144 points. Its two labels lie side by side, the
// first from x = 0 to 144 and the second from 144 to 288, which the position checks below use.
const char* const OneSheet = R"(<Glabels-templates>
  <Template brand="Acme" part="Two" size="Other" width="4in" height="2in">
    <Label-rectangle id="0" width="2in" height="1in">
      <Layout nx="2" ny="1" x0="0" y0="0" dx="2in" dy="0"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)";

platform::PageSetting OnSheet(const char* sheet, int firstLabel = 1)
{
    platform::PageSetting page;
    page.labelSheet = sheet;
    page.firstLabel = firstLabel;
    return page;
}

// Each test runs with the drawing in the process and with the printing program, as the
// program has it.
enum class Drawn { InTheProcess, ByThePrintingProgram };

class PdfLabelPrinter : public ::testing::TestWithParam<Drawn> {
protected:
    // Each call makes a fresh drawing, and in the second case a PrintHelper of its own, so two
    // ports in one test do not share a printing program.
    std::unique_ptr<platform::PdfDrawing> Drawing() const
    {
        if (GetParam() == Drawn::InTheProcess) {
            return std::make_unique<platform::LocalPdfDrawing>();
        }
        return std::make_unique<platform::HelperPdfDrawing>(
            std::make_shared<platform::PrintHelper>(TESSALY_PRINT_PROGRAM));
    }
};

INSTANTIATE_TEST_SUITE_P(Drawings, PdfLabelPrinter,
                         ::testing::Values(Drawn::InTheProcess, Drawn::ByThePrintingProgram),
                         [](const ::testing::TestParamInfo<Drawn>& drawn) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names.
                             return drawn.param == Drawn::InTheProcess ? "InTheProcess"
                                                                       : "ByThePrintingProgram";
                         });

// The mark goes in before the text it belongs to. Its `record` is what LabelsCut later gives back
// for a label that did not fit. A failed ASSERT leaves this function only, and the test goes on.
void Label(platform::PrinterPort& port, const std::string& name)
{
    platform::PrintMark mark;
    mark.lines = {name};
    mark.record = name;
    port.Mark(1, mark);
    ASSERT_TRUE(port.Write(1, name + "\r\n"));
}

TEST_P(PdfLabelPrinter, NotReadyWithItsReasonUntilTheSheetIsFound)
{
    testsupport::TempDir dir;
    const std::string folder = (dir.path() / "templates").string();
    std::vector<std::string> kept;
    // The setting is in lower case while the sheet is "Acme" "Two", so finding it also shows that
    // case does not matter.
    platform::PdfPrinter port(Drawing(), std::make_unique<Kept>(kept), OnSheet("acme two"), folder);

    platform::PrinterStatus status = port.Status(1);
    EXPECT_FALSE(Ready(status));
    EXPECT_EQ(port.Problem(1), platform::PrinterProblem::LabelSheetsMissing);
    Label(port, "Ann");
    EXPECT_FALSE(port.EndJob(1)) << "nothing is drawn without its sheet";
    EXPECT_TRUE(kept.empty());

    // Now the folder exists and holds a template file, but not this sheet, and so the reason
    // changes from sheets missing to sheet unknown.
    dir.Write("templates/other-templates.xml", "<Glabels-templates/>");
    status = port.Status(1);
    EXPECT_FALSE(Ready(status));
    EXPECT_EQ(port.Problem(1), platform::PrinterProblem::LabelSheetUnknown);

    // The package put in place while the box waits: the next try finds the sheet.
    dir.Write("templates/acme-templates.xml", OneSheet);
    // Status looks for the sheet again on each of these calls; a failure remembered from before
    // would keep the port from recovering.
    EXPECT_TRUE(Ready(port.Status(1)));
    EXPECT_EQ(port.Problem(1), platform::PrinterProblem::None);
    // Nothing has been written since the EndJob that failed, so the one page delivered here is
    // drawn from the label kept from that try.
    ASSERT_TRUE(port.EndJob(1));
    ASSERT_EQ(kept.size(), 1u);
    testsupport::TempDir read;
    const testsupport::PdfReader pdf(kept[0], read.path());
    ASSERT_EQ(pdf.pages().size(), 1u);
    // 4 inches at 72 points each.
    EXPECT_NEAR(pdf.pages()[0].width, 288, 0.05) << "the sheet's own paper";
}

TEST_P(PdfLabelPrinter, ItAsksForTheFirstLabelOnlyWhenSetToAskAndNeverPaces)
{
    testsupport::TempDir dir;
    dir.Write("acme-templates.xml", OneSheet);
    std::vector<std::string> kept;
    platform::PdfPrinter asks(Drawing(), std::make_unique<Kept>(kept),
                              OnSheet("Acme Two", platform::AskFirstLabel), dir.path().string());
    // The answer is 2 for a sheet of two labels. 0 means no question: for another port, for a
    // first label already set, and for a setting without a sheet.
    EXPECT_EQ(asks.AsksFirstLabel(1), 2);
    EXPECT_EQ(asks.AsksFirstLabel(2), 0);
    EXPECT_FALSE(asks.Paced(1));
    platform::PdfPrinter set(Drawing(), std::make_unique<Kept>(kept), OnSheet("Acme Two", 2),
                             dir.path().string());
    EXPECT_EQ(set.AsksFirstLabel(1), 0);
    platform::PdfPrinter plain(Drawing(), std::make_unique<Kept>(kept), {}, dir.path().string());
    EXPECT_EQ(plain.AsksFirstLabel(1), 0);

    // The answer comes as a mark: the run starts at the second label, so its second label
    // begins a second sheet.
    platform::PrintMark first;
    // Sent before the first label, since it decides where that label is placed.
    first.kind = platform::PrintMark::Kind::FirstLabel;
    first.label = 2;
    asks.Mark(1, first);
    Label(asks, "Ann");
    Label(asks, "Bo");
    ASSERT_TRUE(asks.EndJob(1));
    ASSERT_EQ(kept.size(), 1u);
    testsupport::TempDir read;
    const testsupport::PdfReader pdf(kept[0], read.path());
    const std::vector<testsupport::PdfWord> ann = pdf.Find("Ann");
    const std::vector<testsupport::PdfWord> bo = pdf.Find("Bo");
    ASSERT_EQ(ann.size(), 1u);
    ASSERT_EQ(bo.size(), 1u);
    EXPECT_EQ(ann[0].page, 1);
    // Ann is on the right-hand label, which begins at 144 points. That fills the first sheet, so
    // Bo goes to the left-hand label of page 2 and ends before 144.
    EXPECT_GE(ann[0].xMin, 144);
    EXPECT_EQ(bo[0].page, 2);
    EXPECT_LT(bo[0].xMax, 144);
}

TEST_P(PdfLabelPrinter, TheLabelsCutAreThoseOfTheRunLastDelivered)
{
    testsupport::TempDir dir;
    dir.Write("acme-templates.xml", OneSheet);
    std::vector<std::string> kept;
    platform::PdfPrinter port(Drawing(), std::make_unique<Kept>(kept), OnSheet("Acme Two"),
                              dir.path().string());
    // 2 inches take 34 characters at 7 points.
    Label(port, std::string(40, 'W'));
    // A label that fits, in the same run, so that the list is shown to name the cut one and leave
    // this one out.
    Label(port, "Bo");
    ASSERT_TRUE(port.EndJob(1));
    // The name comes back with all its 40 characters, taken from the mark's record and not from
    // the shortened text on the label.
    EXPECT_EQ(port.LabelsCut(1), std::vector<std::string>{std::string(40, 'W')});
    Label(port, "Cy");
    // The list is emptied by the first mark or text of the next run, before its EndJob, so a
    // caller has to read it between the two.
    EXPECT_TRUE(port.LabelsCut(1).empty()) << "a new run begins";
    ASSERT_TRUE(port.EndJob(1));
    EXPECT_TRUE(port.LabelsCut(1).empty());
}

} // namespace
} // namespace platformtest
