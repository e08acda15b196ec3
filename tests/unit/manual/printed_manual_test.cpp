// The manual printed as PDF on plain sheets: each of its pages of 67 lines on one sheet, where
// 66 lines a sheet would let them drift down.
#include "manual/help_viewer.h"
#include "platform/keyboard.h"
#include "platform/print/local_printing.h"
#include "platform/printer_pdf.h"
#include "support/keys.h"
#include "support/pdf_reader.h"
#include "support/rig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

class Kept : public platform::PdfDestination {
public:
    platform::PrinterStatus Status() override
    {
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

TEST(PrintedManual, EachPageOfTheManualIsOneSheet)
{
    // The manual's pages of 1400 bytes (44 of them today).
    const int pages = int(std::filesystem::file_size(TESSALY_BUILT_HELP_FILE) / 1400);
    ASSERT_GT(pages, 1);
    for (const platform::Paper paper : {platform::Paper::Letter, platform::Paper::A4}) {
        SCOPED_TRACE(paper == platform::Paper::Letter ? "Letter" : "A4");
        auto kept = std::make_unique<Kept>();
        const std::vector<std::string>& documents = kept->documents;
        platform::PdfPrinter printer(std::make_unique<platform::LocalPdfDrawing>(), std::move(kept),
                                     {paper, 6});
        testsupport::RigOptions options;
        options.printer = &printer;
        testsupport::Rig rig(options);
        std::filesystem::copy_file(TESSALY_BUILT_HELP_FILE, rig.workingDirectory / "ktbx.hlp");
        rig.keys.Type({testsupport::keys::AltP, testsupport::keys::Esc});
        manual::ShowManual(*rig.program);

        ASSERT_EQ(documents.size(), 1u);
        testsupport::TempDir dir;
        const testsupport::PdfReader pdf(documents.front(), dir.path());
        ASSERT_EQ(pdf.PageCount(), pages);
        // The page number closes each page's text, on its own sheet, inside the margins.
        const std::vector<testsupport::PdfWord>& words = pdf.words();
        std::vector<int> numbered;
        for (std::size_t k = 0; k + 1 < words.size(); ++k) {
            if (words[k].text == "Page" && words[k + 1].text == std::to_string(words[k].page) &&
                words[k + 1].yMin == words[k].yMin) {
                numbered.push_back(words[k].page);
                EXPECT_LE(words[k].yMax, pdf.pages()[std::size_t(words[k].page - 1)].height - 18);
            }
        }
        std::vector<int> expected;
        for (int page = 1; page <= pages; ++page) {
            expected.push_back(page);
        }
        EXPECT_EQ(numbered, expected);
    }
}

} // namespace
