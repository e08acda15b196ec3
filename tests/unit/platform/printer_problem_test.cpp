// A printer destination that cannot serve is not ready and tells why, and never prints
// somewhere the user did not choose: a printer line that names nothing usable, a default
// printer file whose name is a link out of its folder, a PDF folder that is a file, a device
// that does not open, a queue that is stopped or missing.
#include "platform/host_settings.h"
#include "platform/posix_devices.h"
#include "platform/print_helper.h"
#include "platform/printer_device.h"
#include "platform/printer_file.h"
#include "platform/printer_pdf.h"
#include "platform/printer_queue.h"
#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace platformtest {
namespace {

namespace fs = std::filesystem;
using platform::PrinterProblem;

// Boils a status down to one yes or no: the printer must be selected and all three fault flags
// clear, so a selected printer that is out of paper counts as not ready.
bool Ready(const platform::PrinterStatus& s)
{
    return s.selected && !s.timeOut && !s.ioError && !s.outOfPaper;
}

// The bytes and the time of a file, or "missing".
std::string Stamp(const testsupport::TempDir& dir, const std::string& relative)
{
    const fs::path path = dir.path() / relative;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // there; a plain exists would follow it and call the name missing.
    if (!fs::exists(fs::symlink_status(path))) {
        return "missing";
    }
    // The time is joined to the bytes so that a rewrite with the same contents can still show up
    // as a change.
    return dir.Read(relative) + "@" +
           std::to_string(fs::last_write_time(path).time_since_epoch().count());
}

TEST(PrinterProblems, APrinterLineThatCannotServePrintsNowhereAndSaysWhy)
{
    const struct {
        const char* line;
        PrinterProblem problem;
    } cases[] = {
        {"printer = device:~/notadevice", PrinterProblem::SettingNotADevice},
        {"printer = device:/tmp/lp0", PrinterProblem::SettingNotADevice},
        {"printer = lpt1:", PrinterProblem::SettingUnknownKind},
        {"printer = queue:Office Laser", PrinterProblem::SettingBadQueue},
        {"printer = pdfqueue:Office Laser", PrinterProblem::SettingBadQueue},
    };
    // Each line gets a fresh folder, so the empty listing at the end speaks for that line alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        testsupport::TempDir dir;
        const auto port =
            platform::MakePrinterPort(platform::ParseHostSettings(c.line).printer, dir.path());
        EXPECT_FALSE(Ready(port->Status(1)));
        // The reason is asked for before any write, so it has to come from the setting itself and
        // not from a failed attempt to print.
        EXPECT_EQ(port->Problem(1), c.problem);
        EXPECT_FALSE(port->Write(1, "ANN\r\n"));
        EXPECT_FALSE(port->EndJob(1));
        EXPECT_EQ(dir.Listing(), "") << "nothing is printed anywhere";
    }
}

// Plants something at the default file's name, prints one line, and then looks at the place where
// the bytes would have landed. That place may lie behind a link, so it is named separately as the
// target.
TEST(PrinterProblems, TheDefaultFileFollowsALinkOnlyToAFileBesideIt)
{
    struct Case {
        const char* what;
        std::function<void(const testsupport::TempDir&)> plant; // at printer.out
        const char* target;                                     // where a run would land
        bool followed;
        PrinterProblem problem;
    };
    const Case cases[] = {
        {"a link out of the working directory",
         [](const testsupport::TempDir& d) {
             d.Write("ELSEWHERE/VICTIM", "the user's own file\n");
             fs::create_symlink(d.path() / "ELSEWHERE/VICTIM", d.path() / "printer.out");
         },
         "ELSEWHERE/VICTIM", false, PrinterProblem::FileLinkOut},
        {"a link to nothing",
         [](const testsupport::TempDir& d) {
             // Only the folder is made, not NEW in it. A write through the dangling link would
             // create the file, and its stamp would no longer read "missing".
             fs::create_directories(d.path() / "ELSEWHERE");
             fs::create_symlink(d.path() / "ELSEWHERE/NEW", d.path() / "printer.out");
         },
         "ELSEWHERE/NEW", false, PrinterProblem::FileLinkOut},
        {"a folder",
         [](const testsupport::TempDir& d) { fs::create_directory(d.path() / "printer.out"); },
         "printer.out", false, PrinterProblem::FileIsFolder},
        {"a link to a file beside it",
         [](const testsupport::TempDir& d) {
             d.Write("labels.txt", "earlier\n");
             // The link text is relative, so it resolves against the folder that holds the link
             // and leads to labels.txt next to it.
             fs::create_symlink("labels.txt", d.path() / "printer.out");
         },
         "labels.txt", true, PrinterProblem::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        c.plant(dir);
        // Ages the target by 9600 hours, or 400 days, so that any write moves its time visibly.
        // The check skips the missing file and the folder, which leaves VICTIM and labels.txt to
        // be aged.
        if (fs::is_regular_file(dir.path() / c.target)) {
            fs::last_write_time(dir.path() / c.target,
                                fs::file_time_type::clock::now() - std::chrono::hours(9600));
        }
        // Taken after the ageing, as the stamp includes the time and would otherwise differ
        // without any printing.
        const std::string before = Stamp(dir, c.target);
        // No printer line: the default file, which nobody chose.
        const auto port =
            platform::MakePrinterPort(platform::ParseHostSettings("").printer, dir.path().string());
        EXPECT_EQ(Ready(port->Status(1)), c.followed);
        EXPECT_EQ(port->Write(1, "ANN\r\n"), c.followed);
        EXPECT_EQ(port->Problem(1), c.problem);
        if (c.followed) {
            // Printing adds to the end of the file: "earlier" must still stand before the new
            // line.
            EXPECT_EQ(dir.Read(c.target), "earlier\nANN\r\n");
        } else {
            EXPECT_EQ(Stamp(dir, c.target), before);
        }
    }
}

// Uses the same kind of link that the default file refuses, and even the same name, printer.out.
// The only difference is that the settings line names it, so the port has to tell a chosen file
// from the default one.
TEST(PrinterProblems, AFileTheUserNamedFollowsTheirLinkWherever)
{
    testsupport::TempDir dir;
    dir.Write("ELSEWHERE/prints.txt", "earlier\n");
    fs::create_symlink(dir.path() / "ELSEWHERE/prints.txt", dir.path() / "printer.out");
    const auto port = platform::MakePrinterPort(
        platform::ParseHostSettings("printer = printer.out").printer, dir.path().string());
    EXPECT_TRUE(Ready(port->Status(1)));
    EXPECT_TRUE(port->Write(1, "ANN\r\n"));
    EXPECT_EQ(dir.Read("ELSEWHERE/prints.txt"), "earlier\nANN\r\n");
}

TEST(PrinterProblems, APdfFolderThatIsAFileIsNotReady)
{
    testsupport::TempDir dir;
    dir.Write("prints", "a file, not a folder");
    platform::PdfFolder folder((dir.path() / "prints").string());
    EXPECT_FALSE(Ready(folder.Status()));
    EXPECT_EQ(folder.Problem(), PrinterProblem::FolderIsFile);
    EXPECT_FALSE(folder.Deliver("%PDF-1.4\n"));
    // Asked again after the failed delivery, which must not replace the first reason with a vaguer
    // one.
    EXPECT_EQ(folder.Problem(), PrinterProblem::FolderIsFile);
    EXPECT_EQ(dir.Read("prints"), "a file, not a folder");

    // The port passes on what its folder tells.
    const auto port = platform::MakePrinterPort(
        platform::ParseHostSettings("printer = pdf:prints").printer, dir.path().string(),
        platform::HelperPrintParts(TESSALY_PRINT_PROGRAM));
    // The same file is reached this time through a settings line, with "prints" taken relative to
    // the folder handed to the port.
    EXPECT_FALSE(Ready(port->Status(1)));
    EXPECT_EQ(port->Problem(1), PrinterProblem::FolderIsFile);
}

TEST(PrinterProblems, ADeviceThatDoesNotOpenIsNotReady)
{
    platform::DevicePrinter device("/dev/tessaly-no-such-printer");
    // Nothing has been written yet, so the status has to find out by itself that the device cannot
    // be opened.
    EXPECT_FALSE(Ready(device.Status(1)));
    EXPECT_EQ(device.Problem(1), PrinterProblem::DeviceNotOpened);
    EXPECT_FALSE(device.Write(1, "ANN\r\n"));
    EXPECT_EQ(device.Problem(1), PrinterProblem::DeviceNotOpened);
}

TEST(PrinterProblems, WhatTheServiceSaysOfAQueue)
{
    // The facts are filled in by position. The last two rows differ only in the fourth value,
    // which the other rows leave at its default; it separates a service that knows no such queue
    // from one that gave no answer. With "5" and "false" together, the stopped state is reported
    // ahead of the refusal.
    const struct {
        const char* what;
        platform::QueueFacts facts;
        PrinterProblem problem;
    } cases[] = {
        {"ready", {true, "3", "true"}, PrinterProblem::None},
        {"stopped", {true, "5", "true"}, PrinterProblem::QueueStopped},
        {"not accepting jobs", {true, "3", "false"}, PrinterProblem::QueueRefusesJobs},
        {"stopped and not accepting", {true, "5", "false"}, PrinterProblem::QueueStopped},
        {"no such queue", {false, "", ""}, PrinterProblem::QueueUnknown},
        {"no answer", {false, "", "", false}, PrinterProblem::ServiceSilent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::QueueProblem(c.facts), c.problem);
        // Ties the two functions together: a queue is ready exactly when it has no problem, so a
        // change to one must be matched in the other.
        EXPECT_EQ(Ready(platform::QueueStatus(c.facts)), c.problem == PrinterProblem::None);
    }
}

} // namespace
} // namespace platformtest
