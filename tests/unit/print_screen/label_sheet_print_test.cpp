// Printing labels for sheets of labels: the whole list on an Avery 5160 sheet, one address a
// label; the marks each format gives its destination; the first label asked for; no pauses
// where nothing feeds paper; the labels cut told at the end; the reason of a printer that is
// not ready.
#include "console/utilities.h"
#include "platform/cp437.h"
#include "platform/print/local_printing.h"
#include "platform/printer_pdf.h"
#include "print_screen/labels.h"
#include "printing_fixture.h"
#include "support/pdf_reader.h"

#include <algorithm>
#include <memory>

namespace printingtest {
namespace {

using platform::PrintMark;

// PDF measures in points, 72 to the inch, so the measures of the sheet can be written in inches
// below: a label 2.625" wide is 2.625 * 72 = 189 points.
constexpr double In = 72;

// Counts rows, not occurrences: a row that holds the text twice counts once. The callers end a
// number with a blank, so that "Number 1 " does not match the row of number 10.
std::size_t BoxLines(const PrintScreen& s, const std::string& text)
{
    return std::size_t(
        std::count_if(s.boxDisplay.boxLines.begin(), s.boxDisplay.boxLines.end(),
                      [&](const std::string& row) { return row.find(text) != std::string::npos; }));
}

// Stands in for a real destination: each delivered document is kept in memory, so a test can count
// the documents and read one back.
class Kept : public platform::PdfDestination {
public:
    platform::PrinterStatus Status() override
    {
        // The other members keep their defaults; being selected is enough here for the run to
        // start without a printer box.
        platform::PrinterStatus s;
        s.selected = true;
        return s;
    }
    bool Deliver(const std::string& pdf) override
    {
        documents.push_back(pdf);
        return true;
    }
    std::vector<std::string> documents;
};

// A print screen whose printer draws PDF on a sheet of labels.
struct SheetPrinting {
    // The parts are built from the far end: the destination goes into the printer and the printer
    // into the rig of the screen, so a run started on the screen ends up as PDF text in documents.
    explicit SheetPrinting(const char* sheet)
    {
        auto kept = std::make_unique<Kept>();
        // Must come before the move below, which leaves kept empty. The object itself stays where
        // it is on the heap, so the pointer holds for as long as the printer owns the destination.
        documents = &kept->documents;
        platform::PageSetting page;
        page.labelSheet = sheet;
        printer = std::make_unique<platform::PdfPrinter>(
            std::make_unique<platform::LocalPdfDrawing>(), std::move(kept), page);
        testsupport::RigOptions options;
        options.printer = printer.get();
        screen = std::make_unique<PrintScreen>(options);
    }
    std::vector<std::string>* documents = nullptr;
    // Declared before the screen and so destroyed after it: the screen was given a plain pointer
    // to this printer.
    std::unique_ptr<platform::PdfPrinter> printer;
    std::unique_ptr<PrintScreen> screen;
};

// Pads to two digits, 7 to "07", so that no name or ZIP code of the test is the beginning of
// another, as "Name1" would be of "Name10".
std::string Two(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

TEST(LabelSheetPrinting, TheWholeListOnAvery5160PutsEachAddressOnItsOwnLabel)
{
    SheetPrinting sheet("Avery 5160");
    PrintScreen& s = *sheet.screen;
    // Thirty labels fill the first sheet. The two left over make the run go on to a second page,
    // where 31 and 32 land on the first two labels again.
    for (int n = 1; n <= 32; ++n) {
        s.Add({"Name" + Two(n), Two(n) + " Main Street", "", "Springfield, IL 627" + Two(n)});
    }
    s.Keys({"1"});
    print_screen::PrintLabels(s.p);

    // The run is one document of two pages, not a document for each page. The check has to stop
    // the test on failure, since front() below needs a document.
    ASSERT_EQ(sheet.documents->size(), 1u);
    testsupport::TempDir dir;
    const testsupport::PdfReader pdf(sheet.documents->front(), dir.path());
    ASSERT_EQ(pdf.PageCount(), 2);
    for (int n = 1; n <= 32; ++n) {
        SCOPED_TRACE(n);
        // Label n of the run: 3 across from 0.15625", rows of 1" from 0.5".
        const int slot = (n - 1) % 30;
        // For n = 5 the slot is 4, the second column of the second row: left is 11.25 + 200.25 =
        // 211.5 points and top is 36 + 72 = 108, counted down from the top of the page.
        const double left = 0.15625 * In + (slot % 3) * 2.78125 * In;
        const double top = 0.5 * In + (slot / 3) * In;
        // The name is the first line of the address and the ZIP code ends the last one, so the two
        // words together show that the text stays inside its label from top to bottom.
        for (const std::string& word : {"Name" + Two(n), "627" + Two(n)}) {
            const std::vector<testsupport::PdfWord> found = pdf.Find(word);
            ASSERT_EQ(found.size(), 1u) << word;
            EXPECT_EQ(found[0].page, n <= 30 ? 1 : 2);
            EXPECT_GE(found[0].xMin, left);
            EXPECT_LE(found[0].xMax, left + 2.625 * In);
            EXPECT_GE(found[0].yMin, top);
            EXPECT_LE(found[0].yMax, top + In);
        }
    }
}

// The lines a label of a sheet gets are the printed ones, without the column they print at.
TEST(LabelSheetPrinting, EveryFormatMarksWhereEachOfItsLabelsBegins)
{
    struct Case {
        const char* what;
        const char* key;
        int quantity;
        std::vector<PrintMark> marks;
    };
    const auto label = [](int copies, std::vector<std::string> lines) {
        // The kind keeps its default; the envelope mark below is the one that sets its own.
        PrintMark m;
        m.copies = copies;
        m.lines = std::move(lines);
        m.record = "Ann Lee";
        return m;
    };
    PrintMark envelope;
    envelope.kind = PrintMark::Kind::Envelope;
    envelope.record = "Ann Lee";
    // The title of the fifth field stands under the name without its "Title: ", the empty third
    // field takes no line, and empty lines fill the address up to six.
    const std::vector<std::string> address = {"Ann Lee", "Sales", "1 Main", "Town", "", ""};
    // Two list labels are two marks of one copy each, while a row of three is one mark with three
    // copies. The mark of a card has 13 lines: six of the address, the phone, the note and five
    // empty ones.
    const Case cases[] = {
        {"list labels", "1", 2, {label(1, address), label(1, address)}},
        {"condensed list labels", "2", 1, {label(1, address)}},
        {"a row of sheet labels is three of one", "3", 1, {label(3, address)}},
        {"a card has the phone and the notes",
         "4",
         1,
         {label(1, {"Ann Lee", "Sales", "1 Main", "Town", "", "", "555-1234", "note", "", "", "",
                    "", ""})}},
        {"envelopes", "5", 2, {envelope, envelope}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintScreen s;
        // The return name "Me" at offset 0 makes an envelope's bytes start with it, and the pause
        // "N" means that no key is needed between the envelopes.
        s.rig.dir.Write("mlstfn.prn", "\"Me\",\"\",\"\",\"\",\"\",\"\",0,40,6,19,\"N\",5\r\n");
        s.Add({"Ann Lee", "1 Main", "", "Town", "Title: Sales", "555-1234", "note"}, c.quantity);
        // Column 4 puts three blanks before the text. The output has them, as the last check
        // shows, but the lines in the marks must not.
        s.p.shell.labelOffset = 4;
        s.Keys({c.key});
        if (std::string(c.key) == "5") {
            s.PressEnter(5 + 1 + 6);
        }
        print_screen::PrintLabels(s.p);
        ASSERT_EQ(s.printer.marks.size(), c.marks.size());
        // The position where the closing codes begin, which is also where the last unit ends.
        const std::size_t unit = s.printer.output.size() - Closing.size();
        for (std::size_t k = 0; k < c.marks.size(); ++k) {
            EXPECT_EQ(s.printer.marks[k].second, c.marks[k]) << k;
            // Each mark where its unit's bytes begin: the units are alike, so evenly spaced
            // up to the closing codes.
            const std::size_t first = s.printer.marks[0].first;
            // For the two envelopes the output opens with the two bytes of ESC E, so first is 2
            // and the second mark must stand halfway between 2 and the closing codes.
            EXPECT_EQ(s.printer.marks[k].first, first + k * (unit - first) / c.marks.size()) << k;
        }
        EXPECT_EQ(s.printer.output.substr(s.printer.marks[0].first, 3),
                  std::string(c.key) == "5" ? "Me\r" : "   ")
            << "the bytes after the first mark begin its label";
    }
}

TEST(LabelSheetPrinting, AHalfUsedSheetIsAskedWhereToStart)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        bool printed;
        int label;
    };
    // 45 is beyond the 30 labels and an emptied field gives no number, so after either one the
    // question must come back and take the next entry.
    const Case cases[] = {
        {"1 is offered", {"\r"}, true, 1},
        {"a label of the sheet", {"5", "\r"}, true, 5},
        {"out of the sheet: asked again", {"4", "5", "\r", ClearField, "3", "0", "\r"}, true, 30},
        {"none: asked again", {ClearField, "\r", "2", "\r"}, true, 2},
        {"ESC prints nothing", {"9", Esc}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintScreen s;
        // Makes the run ask for the first label; the same number is the upper end of the range
        // that the box shows.
        s.printer.asksFirstLabel = 30;
        s.Add({"Ann"});
        s.Keys({"1"});
        std::string shown;
        // Runs when the input gets to this step, after the menu key and before the answer, which
        // is while the question is on the screen.
        s.rig.keys.Check([&] { shown = s.rig.Row(9) + s.rig.Row(12) + s.rig.Row(14); });
        s.Keys(c.keys);
        print_screen::PrintLabels(s.p);
        EXPECT_NE(shown.find(" First Label "), std::string::npos) << shown;
        EXPECT_NE(shown.find(" 1 To 30, Across and Down From the Top Left "), std::string::npos)
            << shown;
        // With all steps used up, the question came back as often as the case expects.
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
        if (!c.printed) {
            EXPECT_TRUE(s.printer.output.empty());
            EXPECT_TRUE(s.printer.marks.empty());
            continue;
        }
        // The start position is a mark of its own ahead of the label's mark; the bytes carry no
        // trace of it.
        ASSERT_EQ(s.printer.marks.size(), 2u);
        EXPECT_EQ(s.printer.marks[0].second.kind, PrintMark::Kind::FirstLabel);
        EXPECT_EQ(s.printer.marks[0].second.label, c.label);
        EXPECT_EQ(s.printer.output, L("Ann") + Blank(5) + Closing) << "the bytes are as ever";
    }
    // Envelopes are not labels of a sheet.
    PrintScreen s;
    // The sheet would ask here too, but no answer is queued for it, and the single mark below
    // shows that no first label was recorded.
    s.printer.asksFirstLabel = 30;
    s.Add({"Ann"});
    s.Keys({"5"});
    s.PressEnter(5 + 1 + 6);
    print_screen::PrintLabels(s.p);
    ASSERT_EQ(s.printer.marks.size(), 1u);
    EXPECT_EQ(s.printer.marks[0].second.kind, PrintMark::Kind::Envelope);
}

TEST(LabelSheetPrinting, WhereNothingFeedsPaperThereAreNoPausesButTheBoxesShow)
{
    for (const char* key : {"1", "3", "5"}) {
        SCOPED_TRACE(key);
        PrintScreen s;
        // A paced printer gets a wait after each label or envelope. With pacing off the tick count
        // must stay at 0.
        s.printer.paced = false;
        s.Add({"Ann"}, 3);
        s.Keys({key});
        if (std::string(key) == "5") {
            s.PressEnter(5 + 1 + 6);
        }
        print_screen::PrintLabels(s.p);
        EXPECT_EQ(s.Ticks(), 0u);
        const std::string words =
            std::string(key) == "5" ? " Printing Envelope Number " : " Printing Address Number ";
        // A quantity of 3 is three labels, three rows or three envelopes, so the count goes to 3
        // in each of these formats.
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(BoxLines(s, words + std::to_string(n) + " "), 1u) << n;
        }
    }
}

TEST(LabelSheetPrinting, TheLabelsCutAreToldWhenTheRunEnds)
{
    struct Case {
        std::vector<std::string> cut;
        std::vector<std::string> lines; // rows 13..18 of the box
    };
    // The box has six rows for names. Six cut labels just fit; with seven the last row is given up
    // for the count, so five names show and 7 - 5 = 2 are left.
    const Case cases[] = {
        {{"Ann Lee", "Bo"}, {"Ann Lee", "Bo", "", "", "", ""}},
        {{"A1", "A2", "A3", "A4", "A5", "A6"}, {"A1", "A2", "A3", "A4", "A5", "A6"}},
        {{"A1", "A2", "A3", "A4", "A5", "A6", "A7"}, {"A1", "A2", "A3", "A4", "A5", "And 2 More"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut.size());
        PrintScreen s;
        // The answer of the printer is set by hand, so the texts printed need not be too long for
        // a label.
        s.printer.labelsCut = c.cut;
        s.Add({"Ann Lee"});
        s.Keys({"1"});
        std::vector<std::string> rows;
        // Runs while the box waits for its key. Ten rows are kept from row 9 on, so index 0 is the
        // title, index 2 is row 11 and the names start at index 4, row 13.
        s.rig.keys.Check([&] {
            for (int row = 9; row <= 18; ++row) {
                rows.push_back(console::Trimmed(s.At(row, 11, 59)));
            }
        });
        s.Keys({" "});
        print_screen::PrintLabels(s.p);
        ASSERT_EQ(rows.size(), 10u);
        EXPECT_NE(rows[0].find("Labels Cut ]"), std::string::npos)
            << platform::Cp437ToUtf8(rows[0]);
        EXPECT_EQ(rows[2], "The Text of These Labels Was Cut At the Label's Edge:");
        EXPECT_EQ(std::vector<std::string>(rows.begin() + 4, rows.end()), c.lines);
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u) << "the box waited for a key";
    }
    // Nothing cut: no box, no key.
    PrintScreen s;
    s.Add({"Ann Lee"});
    s.Keys({"1"});
    print_screen::PrintLabels(s.p);
    EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
}

TEST(LabelSheetPrinting, TheNotReadyBoxSaysWhyWhenThePrinterCan)
{
    PrintScreen s;
    // The first check of the printer fails and ESC answers the box, so the run ends before a byte
    // is sent.
    s.printer.readyAnswers = {false};
    s.printer.problem = platform::PrinterProblem::LabelSheetUnknown;
    s.Add({"Ann"});
    s.Keys({"1"});
    std::string box;
    // The reason stands on row 12, between the title on row 9 and the usual request on row 14.
    s.rig.keys.Check([&] { box = s.rig.Row(9) + s.rig.Row(12) + s.rig.Row(14); });
    s.Keys({Esc});
    print_screen::PrintLabels(s.p);
    EXPECT_NE(box.find("Printer Not Ready"), std::string::npos) << box;
    EXPECT_NE(box.find(" tessaly.ini: no label sheet of that name is known. "), std::string::npos)
        << box;
    EXPECT_NE(box.find("Please Check Your Printer and Try Again."), std::string::npos) << box;
    EXPECT_TRUE(s.printer.output.empty());
}

} // namespace
} // namespace printingtest
