// Printer port 1 as PDF: a run gathered and handed on whole as one document, kept when it is
// refused; the folder that keeps a file per run and never replaces one.
#include "platform/posix_devices.h"
#include "platform/print/local_printing.h"
#include "platform/print_helper.h"
#include "platform/printer_pdf.h"
#include "support/pdf_reader.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace platformtest {
namespace {

using testsupport::PdfPageSize;
using testsupport::PdfReader;
using testsupport::PdfWord;

namespace fs = std::filesystem;

// Serves for the port's status and for a destination's own status alike.
bool Ready(const platform::PrinterStatus& s)
{
    return s.selected && !s.timeOut && !s.ioError && !s.outOfPaper;
}

// Keeps the documents it is given, and refuses them while told to.
class KeptDocuments : public platform::PdfDestination {
public:
    // The port takes ownership of this object, so the list and the switch stay with the test and
    // are held by reference. They must be declared before the port in order to outlive it.
    explicit KeptDocuments(std::vector<std::string>& kept, bool& refuse)
        : kept_(kept), refuse_(refuse)
    {
    }
    // Selected even while refusing, so a refusal shows only when a document is delivered.
    platform::PrinterStatus Status() override
    {
        platform::PrinterStatus s;
        s.selected = true;
        return s;
    }
    bool Deliver(const std::string& pdf) override
    {
        // A refused document is not recorded, so the size of the list counts accepted deliveries
        // only.
        if (refuse_) {
            return false;
        }
        kept_.push_back(pdf);
        return true;
    }

private:
    std::vector<std::string>& kept_;
    bool& refuse_;
};

std::vector<std::string> Words(const std::string& pdf)
{
    testsupport::TempDir dir;
    std::vector<std::string> words;
    // The reader works in the temporary folder, which is declared first and so is removed only
    // after the reader is gone.
    const PdfReader reader(pdf, dir.path());
    for (const PdfWord& w : reader.words()) {
        words.push_back(w.text);
    }
    return words;
}

TEST(PdfPrinter, ARunIsOneDocumentAndARefusedOneIsKeptUntilTheNextRun)
{
    std::vector<std::string> kept;
    bool refuse = false;
    platform::PdfPrinter port(std::make_unique<platform::LocalPdfDrawing>(),
                              std::make_unique<KeptDocuments>(kept, refuse), {});
    EXPECT_TRUE(Ready(port.Status(1)));
    EXPECT_FALSE(Ready(port.Status(2)));
    EXPECT_FALSE(port.Write(2, "X\r\n"));

    ASSERT_TRUE(port.Write(1, "Ann\r\n"));
    ASSERT_TRUE(port.Write(1, "Bo\r\n"));
    EXPECT_TRUE(kept.empty()) << "nothing leaves before the run ends";
    ASSERT_TRUE(port.EndJob(1));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Words(kept[0]), (std::vector<std::string>{"Ann", "Bo"}));
    // Ending again with nothing new written succeeds without another delivery.
    ASSERT_TRUE(port.EndJob(1));
    EXPECT_EQ(kept.size(), 1u) << "a run is delivered once";

    // Refused: the run is kept and trying its end again delivers it.
    refuse = true;
    ASSERT_TRUE(port.Write(1, "Cy\r\n"));
    EXPECT_FALSE(port.EndJob(1));
    // The second failure shows that the first did not drop the run: an end with nothing to deliver
    // would have returned true.
    EXPECT_FALSE(port.EndJob(1));
    refuse = false;
    ASSERT_TRUE(port.EndJob(1));
    ASSERT_EQ(kept.size(), 2u);
    // The word appears once, so the two refused attempts added nothing to the run.
    EXPECT_EQ(Words(kept[1]), std::vector<std::string>{"Cy"});

    // Given up: the next run's first write starts afresh.
    refuse = true;
    // Unlike the run before, this one is followed by a Write instead of another EndJob. That write
    // discards the refused text, so "Lost" must not appear beside "Di".
    ASSERT_TRUE(port.Write(1, "Lost\r\n"));
    EXPECT_FALSE(port.EndJob(1));
    refuse = false;
    ASSERT_TRUE(port.Write(1, "Di\r\n"));
    ASSERT_TRUE(port.EndJob(1));
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(Words(kept[2]), std::vector<std::string>{"Di"});
}

TEST(PdfPrinter, AModeLeftOnCarriesIntoTheNextRunsDocument)
{
    std::vector<std::string> kept;
    bool refuse = false;
    platform::PdfPrinter port(std::make_unique<platform::LocalPdfDrawing>(),
                              std::make_unique<KeptDocuments>(kept, refuse),
                              {platform::Paper::Labels, 6});
    // Condensed on and a blank line, and the run ends: nothing printed, nothing delivered.
    ASSERT_TRUE(port.Write(1, "\x1b\x0f\r\n"));
    ASSERT_TRUE(port.EndJob(1));
    EXPECT_TRUE(kept.empty());
    // A refused run that switched emphasized on and was given up leaves it on too.
    refuse = true;
    // The literal is split because E is a hex digit and would be taken into the \x1b escape.
    ASSERT_TRUE(port.Write(1, "\x1b"
                              "E"
                              "Lost\r\n"));
    EXPECT_FALSE(port.EndJob(1));
    refuse = false;

    // This run carries no control codes. Condensed comes from the first run and emphasized from
    // the one that was given up.
    ASSERT_TRUE(port.Write(1, "Name\r\n"));
    ASSERT_TRUE(port.EndJob(1));
    ASSERT_EQ(kept.size(), 1u);
    testsupport::TempDir dir;
    const PdfReader pdf(kept[0], dir.path());
    const std::vector<PdfWord> name = pdf.Find("Name");
    ASSERT_EQ(name.size(), 1u);
    // Four condensed characters take 4 * 72 / 17.1, about 16.84 points; at the normal ten to the
    // inch they would take 28.8.
    EXPECT_NEAR(name[0].xMax - name[0].xMin, 4 * 72 / 17.1, 0.05);
    EXPECT_EQ(pdf.Fonts(), std::vector<std::string>{"DejaVuSansMono-Bold"});
}

constexpr std::time_t Noon = 1767614400; // 2026-01-05 12:00:00 UTC

class PdfFolderTest : public ::testing::Test {
protected:
    // Fixes the zone for the whole process, so that Noon is 12:00:00 in local time too and the
    // expected names hold on any machine.
    PdfFolderTest() { setenv("TZ", "UTC", 1); }
    ~PdfFolderTest() override { unsetenv("TZ"); }
    testsupport::TempDir dir;
};

TEST_F(PdfFolderTest, EachRunIsANewFileAndNoFileIsReplaced)
{
    // The second argument is the number of the try: the first gives the plain name, later ones add
    // the number before the extension.
    EXPECT_EQ(platform::PdfFileName(Noon, 1), "tessaly-20260105-120000.pdf");
    EXPECT_EQ(platform::PdfFileName(Noon, 2), "tessaly-20260105-120000-2.pdf");

    const fs::path folder = dir.path() / "prints" / "2026";
    // A file of the name the second run would take, and a link where the third would go.
    dir.Write("prints/2026/tessaly-20260105-120000-2.pdf", "kept");
    // The link points at nothing. A check that follows links would call the name free, and a plain
    // create through it would make the target file.
    fs::create_symlink(dir.path() / "target", folder / "tessaly-20260105-120000-3.pdf");
    // The clock stands still, so both runs compete for the same name.
    platform::PdfFolder pdfs(folder.string(), [] { return Noon; });
    EXPECT_TRUE(Ready(pdfs.Status()));

    // The first run takes the plain name. The second finds that taken, then -2 by the file and -3
    // by the link, and settles on -4.
    for (const char* pdf : {"%PDF first", "%PDF second"}) {
        ASSERT_TRUE(pdfs.Deliver(pdf));
    }
    EXPECT_EQ(dir.Read("prints/2026/tessaly-20260105-120000.pdf"), "%PDF first");
    EXPECT_EQ(dir.Read("prints/2026/tessaly-20260105-120000-4.pdf"), "%PDF second");
    EXPECT_EQ(dir.Read("prints/2026/tessaly-20260105-120000-2.pdf"), "kept");
    EXPECT_TRUE(fs::is_symlink(folder / "tessaly-20260105-120000-3.pdf"));
    EXPECT_FALSE(fs::exists(dir.path() / "target"));
    // The listing is compared whole, so a leftover of any name would fail it. The plain name comes
    // last because '-' sorts before '.'.
    EXPECT_EQ(dir.Listing("prints/2026"),
              "tessaly-20260105-120000-2.pdf\ntessaly-20260105-120000-3.pdf\n"
              "tessaly-20260105-120000-4.pdf\ntessaly-20260105-120000.pdf\n")
        << "no temporary file is left";
}

TEST_F(PdfFolderTest, AFolderThatCannotBeMadeIsNotReady)
{
    dir.Write("taken", "a file where the folder would be");
    // The first path is itself a regular file; the second would need that file as its parent
    // folder.
    for (const char* folder : {"taken", "taken/below"}) {
        SCOPED_TRACE(folder);
        platform::PdfFolder pdfs((dir.path() / folder).string(), [] { return Noon; });
        EXPECT_FALSE(Ready(pdfs.Status()));
        EXPECT_FALSE(pdfs.Deliver("%PDF"));
    }
    EXPECT_EQ(dir.Read("taken"), "a file where the folder would be");
}

TEST_F(PdfFolderTest, MakePrinterPortBuildsThePdfDestinations)
{
    const std::string work = dir.path().string();
    const platform::PageSetting labels{platform::Paper::Labels, 13};
    // Made as the program makes it: the printing program draws.
    const platform::PrintParts parts = platform::HelperPrintParts(TESSALY_PRINT_PROGRAM);
    auto folderPort =
        platform::MakePrinterPort({platform::PrinterKind::Pdf, "out", labels}, work, parts);
    auto* folderPrinter = dynamic_cast<platform::PdfPrinter*>(folderPort.get());
    ASSERT_NE(folderPrinter, nullptr);
    EXPECT_EQ(folderPrinter->Page(), labels);
    // The cast is made on a pointer so that a wrong type gives null, which the assertion reports,
    // rather than an exception.
    auto* folder = dynamic_cast<platform::PdfFolder*>(&folderPrinter->Destination());
    ASSERT_NE(folder, nullptr);
    // A relative target is taken from the working directory, as for a printer file.
    EXPECT_EQ(folder->Folder(), work + "/out");

    // A whole run through the port: the folder is made and the run is a file in it.
    ASSERT_TRUE(folderPort->Write(1, "Ann\r\n"));
    ASSERT_TRUE(folderPort->EndJob(1));
    const std::string listing = dir.Listing("out");
    // This port runs on the real clock, so only the start of the name can be known; rfind with
    // position 0 tests for a prefix.
    ASSERT_EQ(listing.rfind("tessaly-", 0), 0u) << listing;
    const std::string name = listing.substr(0, listing.find('\n'));
    const PdfReader pdf(dir.Read("out/" + name), dir.path());
    ASSERT_EQ(pdf.pages().size(), 1u);
    // The page length set above reaches the drawing: 13 lines of 12 points make a page 156 points
    // high.
    EXPECT_NEAR(pdf.pages()[0].height, 13 * 12, 0.05);

    // No run is sent through this port, so a queue of that name need not exist.
    auto queuePort =
        platform::MakePrinterPort({platform::PrinterKind::PdfQueue, "office"}, work, parts);
    auto* queuePrinter = dynamic_cast<platform::PdfPrinter*>(queuePort.get());
    ASSERT_NE(queuePrinter, nullptr);
    auto* queue = dynamic_cast<platform::PdfQueue*>(&queuePrinter->Destination());
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->Queue(), "office");
}

} // namespace
} // namespace platformtest
