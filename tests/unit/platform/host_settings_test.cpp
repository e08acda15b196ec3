// The settings file in the working directory: read when it is a regular file (or a link to
// one), and otherwise left alone at once, whatever waits behind the name.
#include "platform/posix_devices.h"
#include "pseudo_terminal.h"
#include "support/temp_dir.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace filestest {
namespace {

namespace fs = std::filesystem;

// Checks first which file LoadHostSettings agrees to read, and then what ParseHostSettings makes
// of the text. The loading tests place something under the settings name in a temporary working
// directory and compare the outcome with the defaults, since a file left unread must change
// nothing. The parsing tests pass text directly and walk tables of expected values, with refused
// lines showing up in badLines. The working directory belongs to the whole process, so the loading
// tests must not run side by side in one process.
constexpr const char* Settings = "drive D = /mnt/usb\nmonochrome = yes\nnonsense\n";

// Runs the test in a fresh working directory, as the program starts in one.
class HostSettingsTest : public ::testing::Test {
protected:
    // previous_ is filled in before the body changes directory, and dir, declared ahead of it,
    // already exists by then.
    HostSettingsTest() : previous_(fs::current_path()) { fs::current_path(dir.path()); }
    // The body runs before the members are destroyed, so the process has left the temporary
    // directory by the time dir goes.
    ~HostSettingsTest() override { fs::current_path(previous_); }

    // Loads the settings on another thread; when that has not finished within a few seconds
    // the load is stuck on what the name leads to, and `release` frees it.
    platform::HostSettings LoadPromptly(const std::function<void()>& release)
    {
        // A separate thread is needed because a blocked read could not be timed from the thread it
        // blocks.
        auto loading = std::async(std::launch::async, [] { return platform::LoadHostSettings(); });
        if (loading.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
            ADD_FAILURE() << "reading the settings waited on the file";
            // Recording the failure is not enough: get() waits for the thread, and so would the
            // destructor of a future from std::async. Without a release that really ends the wait,
            // the whole test run would hang here.
            release();
        }
        return loading.get();
    }

    testsupport::TempDir dir;

private:
    fs::path previous_;
};

TEST_F(HostSettingsTest, ARegularFileOrALinkToOneIsRead)
{
    // With no settings file at all, loading gives the default drives.
    EXPECT_EQ(platform::LoadHostSettings().drives.roots, platform::DriveMap::Default().roots);

    dir.Write(platform::SettingsFileName, Settings);
    platform::HostSettings read = platform::LoadHostSettings();
    EXPECT_EQ(read.drives.roots.at('D'), "/mnt/usb");
    EXPECT_TRUE(read.forceMonochrome);
    // The third line, "nonsense", is the one counted, and the two good lines before it still
    // apply.
    EXPECT_EQ(read.badLines, 1);

    fs::rename(dir.path() / platform::SettingsFileName, dir.path() / "kept.ini");
    // After the rename the settings name exists only as this link, so the values below must have
    // been read through it.
    fs::create_symlink(dir.path() / "kept.ini", dir.path() / platform::SettingsFileName);
    read = platform::LoadHostSettings();
    EXPECT_EQ(read.drives.roots.at('D'), "/mnt/usb");
    EXPECT_TRUE(read.forceMonochrome);
}

TEST_F(HostSettingsTest, AFileAnotherUserCouldHaveWrittenIsNotRead)
{
    const fs::path name = dir.Write(platform::SettingsFileName, Settings);
    struct Case {
        const char* what;
        std::function<bool()> make;
    };
    // Giving a file to another user takes root, so without it the second case reports false and is
    // left out. The content is the same in both cases, and only mode or owner differs.
    const Case cases[] = {
        {"anyone may write it", [&] { return ::chmod(name.c_str(), 0666) == 0; }},
        {"another user's (made by root)",
         [&] { return ::geteuid() == 0 && ::chown(name.c_str(), 65534, 65534) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from the same mode, undoing the 0666 of the case before; an explicit
        // chmod also does not depend on the umask.
        ASSERT_EQ(::chmod(name.c_str(), 0644), 0);
        if (!c.make()) {
            std::cout << "cannot make " << c.what << " here; case left out\n";
            continue;
        }
        const platform::HostSettings read = platform::LoadHostSettings();
        EXPECT_TRUE(read.notTrusted);
        // The refusal covers the whole file: neither the drive line nor the monochrome line takes
        // effect.
        EXPECT_EQ(read.drives.roots, platform::DriveMap::Default().roots);
        EXPECT_FALSE(read.forceMonochrome);
        // Gives the file back, so that the next case and the last check see only their own change.
        ASSERT_EQ(::chown(name.c_str(), ::geteuid(), ::getegid()), 0);
    }
    ASSERT_EQ(::chmod(name.c_str(), 0644), 0);
    // The same content is accepted once owner and mode are restored, so the refusals above came
    // from those and not from the text.
    EXPECT_FALSE(platform::LoadHostSettings().notTrusted);
}

TEST_F(HostSettingsTest, AnythingElseIsLeftAloneAtOnce)
{
    const fs::path name = dir.path() / platform::SettingsFileName;
    // Lives outside the table because the cases hold references to it and use it later, when the
    // loop calls them.
    PseudoTerminal terminal;
    struct Case {
        const char* what;
        std::function<bool()> make;
        // Called only if the load is stuck, to end its wait. The directory cases have nothing to
        // release.
        std::function<void()> release;
    };
    const Case cases[] = {
        {"a FIFO nobody writes", [&] { return ::mkfifo(name.c_str(), 0644) == 0; },
         [&] {
             // A writer with the settings ends the wait.
             const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK);
             // Opening a FIFO for writing with O_NONBLOCK fails when nobody has it open for
             // reading, so a negative descriptor means there is no reader to free.
             if (fd >= 0) {
                 EXPECT_GT(::write(fd, Settings, std::strlen(Settings)), 0);
                 ::close(fd);
             }
         }},
        {"a link to the terminal, where the user typed settings",
         [&] {
             // Typed before the load starts, so a load that did read the terminal would find a
             // line waiting and show it as forceMonochrome.
             if (terminal.Device().empty() || !terminal.Type("monochrome = yes\n")) {
                 return false;
             }
             fs::create_symlink(terminal.Device(), name);
             return true;
         },
         [&] { terminal.Close(); }},
        {"a directory", [&] { return fs::create_directory(name); }, [] {}},
        {"a link to a directory",
         [&] {
             fs::create_directory(dir.path() / "folder");
             fs::create_directory_symlink(dir.path() / "folder", name);
             return true;
         },
         [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither this nor the remove below follows a link, so the terminal device and the folder
        // behind the name are untouched.
        fs::remove_all(name);
        if (!c.make()) {
            std::cout << "cannot make " << c.what << " here; case left out\n";
            continue;
        }
        const platform::HostSettings read = LoadPromptly(c.release);
        EXPECT_EQ(read.drives.roots, platform::DriveMap::Default().roots);
        EXPECT_FALSE(read.forceMonochrome);
        // Zero bad lines together with the defaults shows that nothing behind the name was parsed.
        EXPECT_EQ(read.badLines, 0);
        fs::remove(name);
    }
}

TEST(ParseHostSettings, ThePrinterLineChoosesTheDestination)
{
    using platform::PrinterKind;
    using platform::PrinterProblem;
    struct Case {
        const char* text;
        PrinterKind kind;
        // For a refused line this is the whole value with its prefix, such as "device:/tmp/lp0";
        // otherwise the prefix is stripped.
        const char* target;
        int badLines;
        // Tells a chosen file from the default: "printer = printer.out" sets it, while an empty
        // value leads to the same target without it.
        bool named = false; // a file the user named
        PrinterProblem refusal = PrinterProblem::None;
    };
    // A colon with no slash before it marks a kind, so "lpt1:" is refused as unknown while
    // "out/v:2.txt" is a file name. Only the first colon splits, which lets "file:notes:1.txt"
    // name a file with a colon in it. Kinds match in any case, and spaces around the target are
    // dropped but kept inside a path. A device must lie below /dev/, without "." or ".." steps or
    // a trailing slash.
    const Case cases[] = {
        {"", PrinterKind::File, "printer.out", 0},
        // The forms from before there was a choice.
        {"printer = /home/ann/printout.txt", PrinterKind::File, "/home/ann/printout.txt", 0, true},
        {"printer = labels.txt", PrinterKind::File, "labels.txt", 0, true},
        {"printer = /dev/usb/lp0", PrinterKind::File, "/dev/usb/lp0", 0, true},
        {"printer =", PrinterKind::File, "printer.out", 0},
        {"PRINTER = labels.txt", PrinterKind::File, "labels.txt", 0, true},
        {"printer = printer.out", PrinterKind::File, "printer.out", 0, true},
        {"printer = file:out/labels.txt", PrinterKind::File, "out/labels.txt", 0, true},
        {"printer = File: /tmp/print run.txt ", PrinterKind::File, "/tmp/print run.txt", 0, true},
        {"printer = file:notes:1.txt", PrinterKind::File, "notes:1.txt", 0, true},
        {"printer = out/v:2.txt", PrinterKind::File, "out/v:2.txt", 0, true},
        {"printer = file:", PrinterKind::File, "printer.out", 0},
        {"printer = device:/dev/usb/lp0", PrinterKind::Device, "/dev/usb/lp0", 0},
        {"printer = DEVICE: /dev/lp0", PrinterKind::Device, "/dev/lp0", 0},
        {"printer = queue:Office_Laser", PrinterKind::Queue, "Office_Laser", 0},
        {"printer = queue:", PrinterKind::Queue, "", 0},
        {"printer = pdf:prints", PrinterKind::Pdf, "prints", 0},
        {"printer = PDF: /home/ann/my prints ", PrinterKind::Pdf, "/home/ann/my prints", 0},
        {"printer = pdf:", PrinterKind::Pdf, ".", 0},
        {"printer = pdfqueue:Office_Laser", PrinterKind::PdfQueue, "Office_Laser", 0},
        {"printer = PdfQueue:", PrinterKind::PdfQueue, "", 0},
        {"printer = device:/dev/lp0\nprinter = out.txt", PrinterKind::File, "out.txt", 0, true},
        // Refused: nothing is printed, and the port says why.
        {"printer = device:/tmp/lp0", PrinterKind::Refused, "device:/tmp/lp0", 1, false,
         PrinterProblem::SettingNotADevice},
        {"printer = device:~/notadevice", PrinterKind::Refused, "device:~/notadevice", 1, false,
         PrinterProblem::SettingNotADevice},
        {"printer = device:dev/lp0", PrinterKind::Refused, "device:dev/lp0", 1, false,
         PrinterProblem::SettingNotADevice},
        {"printer = device:/devices/lp0", PrinterKind::Refused, "device:/devices/lp0", 1, false,
         PrinterProblem::SettingNotADevice},
        {"printer = device:/dev/../etc/passwd", PrinterKind::Refused, "device:/dev/../etc/passwd",
         1, false, PrinterProblem::SettingNotADevice},
        {"printer = device:/dev/./lp0", PrinterKind::Refused, "device:/dev/./lp0", 1, false,
         PrinterProblem::SettingNotADevice},
        {"printer = device:/dev/", PrinterKind::Refused, "device:/dev/", 1, false,
         PrinterProblem::SettingNotADevice},
        {"printer = device:/dev/usb/", PrinterKind::Refused, "device:/dev/usb/", 1, false,
         PrinterProblem::SettingNotADevice},
        {"printer = device:", PrinterKind::Refused, "device:", 1, false,
         PrinterProblem::SettingNotADevice},
        {"printer = queue:two words", PrinterKind::Refused, "queue:two words", 1, false,
         PrinterProblem::SettingBadQueue},
        {"printer = pdfqueue:two words", PrinterKind::Refused, "pdfqueue:two words", 1, false,
         PrinterProblem::SettingBadQueue},
        {"printer = lpt1:", PrinterKind::Refused, "lpt1:", 1, false,
         PrinterProblem::SettingUnknownKind},
        {"printer = ipp://print.example/printers/office", PrinterKind::Refused,
         "ipp://print.example/printers/office", 1, false, PrinterProblem::SettingUnknownKind},
        {"printer = Queue-Office:A", PrinterKind::Refused, "Queue-Office:A", 1, false,
         PrinterProblem::SettingUnknownKind},
        // The last printer line decides, a refused one too: never a destination it replaced.
        {"printer = queue:A\nprinter = device:/etc/lp0", PrinterKind::Refused, "device:/etc/lp0", 1,
         false, PrinterProblem::SettingNotADevice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const platform::HostSettings read = platform::ParseHostSettings(c.text);
        EXPECT_EQ(read.printer.kind, c.kind);
        EXPECT_EQ(read.printer.target, c.target);
        EXPECT_EQ(read.printer.named, c.named);
        EXPECT_EQ(read.printer.refusal, c.refusal);
        // An earlier printer line that was valid and then replaced does not count as bad.
        EXPECT_EQ(read.badLines, c.badLines);
    }
}

TEST(ParseHostSettings, ThePaperLinesChooseThePagesOfAPdf)
{
    using platform::Paper;
    struct Case {
        const char* text;
        Paper paper;
        int labelLines;
        int badLines;
    };
    // Label lines run from 1 to 255, with 6 when none is given, and are kept whatever the paper
    // is. "00013" is refused although its value would be in range. A refused line leaves the
    // earlier choice standing, so a4 followed by a5 stays A4, unlike a refused printer line, which
    // replaces the one before.
    const Case cases[] = {
        {"", Paper::Letter, 6, 0},
        {"paper = letter", Paper::Letter, 6, 0},
        {"paper = A4", Paper::A4, 6, 0},
        {"Paper = Labels\nlabel lines = 13", Paper::Labels, 13, 0},
        {"label lines = 1", Paper::Letter, 1, 0},
        {"label lines = 255", Paper::Letter, 255, 0},
        // The lines may come in any order, the printer line among them.
        {"label lines = 13\nprinter = pdf:out\npaper = labels", Paper::Labels, 13, 0},
        {"paper = labels\nprinter = queue:A", Paper::Labels, 6, 0},
        // Refused: the setting stays as it was.
        {"paper = legal", Paper::Letter, 6, 1},
        {"paper =", Paper::Letter, 6, 1},
        {"paper = a4\npaper = a5", Paper::A4, 6, 1},
        {"label lines = 0", Paper::Letter, 6, 1},
        {"label lines = 256", Paper::Letter, 6, 1},
        {"label lines = -6", Paper::Letter, 6, 1},
        {"label lines = 6.5", Paper::Letter, 6, 1},
        {"label lines = six", Paper::Letter, 6, 1},
        {"label lines =", Paper::Letter, 6, 1},
        {"label lines = 00013", Paper::Letter, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const platform::HostSettings read = platform::ParseHostSettings(c.text);
        EXPECT_EQ(read.printer.page.paper, c.paper);
        EXPECT_EQ(read.printer.page.labelLines, c.labelLines);
        EXPECT_EQ(read.badLines, c.badLines);
    }
}

TEST(ParseHostSettings, TheSortLineChoosesTheOrderOfTheNames)
{
    using platform::TextOrder;
    struct Case {
        const char* text;
        TextOrder order;
        int badLines;
    };
    // The last valid line decides, and both key and value match in any case. An empty value is
    // refused here and leaves Letters in force, whereas an empty printer value is accepted as the
    // default.
    const Case cases[] = {
        {"", TextOrder::Bytes, 0},
        {"sort = letters", TextOrder::Letters, 0},
        {"Sort = LETTERS", TextOrder::Letters, 0},
        {"sort = letters\nsort = bytes", TextOrder::Bytes, 0},
        {"sort = phonebook", TextOrder::Bytes, 1},
        {"sort = letters\nsort =", TextOrder::Letters, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const platform::HostSettings read = platform::ParseHostSettings(c.text);
        EXPECT_EQ(read.listOrder, c.order);
        EXPECT_EQ(read.badLines, c.badLines);
    }
}

} // namespace
} // namespace filestest
