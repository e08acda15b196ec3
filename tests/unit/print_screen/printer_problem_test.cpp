// The " Printer Not Ready " box says what the destination told of its problem, on a line of
// its own under the title, and keeps its own texts; a print server that never answers brings
// it up, and ESC there gives up as for any printer.
#include "platform/print/printer_cups.h"
#include "platform/print_helper.h"
#include "platform/printer_queue.h"
#include "print_output/printer_check.h"
#include "support/keys.h"
#include "support/rig.h"
#include "support/silent_server.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace printingtest {
namespace {

using platform::PrinterProblem;

using namespace testsupport::keys;

// The rows of the box: its title, the problem's line, and its three lines of its own.
std::vector<std::string> BoxRows(testsupport::MachineRig& rig)
{
    std::vector<std::string> rows;
    for (int row : {9, 12, 14, 16, 19}) {
        rows.push_back(rig.Text(row, 1, 80)); // code page 437 bytes, a byte a column
    }
    return rows;
}

bool Shows(const std::string& row, std::string_view text)
{
    return row.find(text) != std::string::npos;
}

// Runs the printer check with ESC at the box; the box as it was shown.
std::vector<std::string> CheckAndGiveUp(testsupport::Rig& rig)
{
    std::vector<std::string> box;
    rig.keys.Check([&] { box = BoxRows(rig); });
    rig.keys.Type({Esc});
    bool ready = true;
    int abort = 0;
    print_output::PrinterCheck(rig.con(), ready, abort);
    EXPECT_FALSE(ready);
    EXPECT_EQ(abort, print_output::AbortCode);
    EXPECT_EQ(rig.keys.StepsLeft(), 0u);
    return box;
}

void ExpectTheBoxsOwnTexts(const std::vector<std::string>& box)
{
    ASSERT_EQ(box.size(), 5u);
    EXPECT_TRUE(Shows(box[0], " Printer Not Ready ")) << box[0];
    EXPECT_TRUE(Shows(box[2], " Please Check Your Printer and Try Again. ")) << box[2];
    EXPECT_TRUE(Shows(box[3], " (ESC) To Abort Printing ")) << box[3];
    EXPECT_TRUE(Shows(box[4], " Press Any Key To Continue.")) << box[4];
}

TEST(PrinterProblemBox, TheProblemTheDestinationTellsIsOnALineOfItsOwn)
{
    struct Case {
        PrinterProblem problem;
        const char* shown;
    };
    const Case cases[] = {
        {PrinterProblem::SettingNotADevice,
         " tessaly.ini: the printer device is not a path in /dev. "},
        {PrinterProblem::SettingUnknownKind,
         " tessaly.ini: the printer line names an unknown kind. "},
        {PrinterProblem::FolderIsFile, " The PDF folder is a file. "},
        {PrinterProblem::ServiceSilent, " The print service does not answer. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        testsupport::Rig rig;
        rig.printer.ready = false;
        rig.printer.problem = c.problem;
        const std::vector<std::string> box = CheckAndGiveUp(rig);
        ExpectTheBoxsOwnTexts(box);
        ASSERT_EQ(box.size(), 5u);
        EXPECT_TRUE(Shows(box[1], c.shown)) << box[1];
        // Centred in the box, as its other lines are.
        EXPECT_EQ(box[1].find(c.shown), std::size_t(39 - std::string_view(c.shown).size() / 2));
    }
    // Every problem has its words, and they fit in the box.
    for (int k = int(PrinterProblem::SettingNotADevice);
         k <= int(PrinterProblem::PrintProgramOtherVersion); ++k) {
        const std::string_view text = print_output::ProblemText(PrinterProblem(k));
        EXPECT_FALSE(text.empty()) << k;
        EXPECT_LE(text.size(), 58u) << text;
    }
}

TEST(PrinterProblemBox, WithNothingToTellTheLineStaysEmpty)
{
    testsupport::Rig rig;
    rig.printer.ready = false;
    const std::vector<std::string> box = CheckAndGiveUp(rig);
    ExpectTheBoxsOwnTexts(box);
    ASSERT_EQ(box.size(), 5u);
    // Nothing inside the box on that row (columns 10 to 70).
    EXPECT_EQ(box[1].substr(9, 61), std::string(61, ' ')) << box[1];
}

TEST(PrinterProblemBox, AServerThatNeverAnswersBringsTheBoxUpAndEscGivesUp)
{
    testsupport::SilentServer server;
    ASSERT_TRUE(server.Listening());
    // Asked in the process, and through the printing program as the program asks.
    std::vector<std::unique_ptr<platform::PrintService>> services;
    services.push_back(
        std::make_unique<platform::CupsService>(server.Path(), std::chrono::milliseconds(150)));
    services.push_back(std::make_unique<platform::HelperPrintService>(
        std::make_shared<platform::PrintHelper>(TESSALY_PRINT_PROGRAM), server.Path(),
        std::chrono::milliseconds(150)));
    for (auto& service : services) {
        platform::QueuePrinter queue(std::move(service), "Office");
        testsupport::RigOptions options;
        options.printer = &queue;
        testsupport::Rig rig(options);
        const std::vector<std::string> box = CheckAndGiveUp(rig);
        ExpectTheBoxsOwnTexts(box);
        ASSERT_EQ(box.size(), 5u);
        EXPECT_TRUE(Shows(box[1], " The print service does not answer. ")) << box[1];
    }
}

TEST(PrinterProblemBox, AMissingPrintingProgramIsToldOnTheBox)
{
    const platform::PrintParts parts = platform::HelperPrintParts("");
    platform::QueuePrinter queue(parts.service(), "Office");
    testsupport::RigOptions options;
    options.printer = &queue;
    testsupport::Rig rig(options);
    const std::vector<std::string> box = CheckAndGiveUp(rig);
    ExpectTheBoxsOwnTexts(box);
    ASSERT_EQ(box.size(), 5u);
    EXPECT_TRUE(Shows(box[1], " The printing program tessaly-print is missing. ")) << box[1];
}

} // namespace
} // namespace printingtest
