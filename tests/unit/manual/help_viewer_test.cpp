// The online manual on the headless machine: page turning at the ends of the file, the list
// of topics with its scrolling and its thumb, the missing help file, the printout.
#include "console/screen_writer.h"
#include "manual/help_file.h"
#include "manual/help_viewer.h"
#include "platform/host_io.h"
#include "platform/keyboard.h"
#include "support/keys.h"
#include "support/rig.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::Rig;

using namespace testsupport::keys;

constexpr std::uint8_t ListAttr = 0x9F; // bright white on light blue
constexpr std::uint8_t HighlightAttr = 0xF0;
// Foreground and background are the same colour, so the cell looks solid whatever character is in
// it.
constexpr std::uint8_t ThumbAttr = 0x11;

// Cuts blanks at the end only. For a string of blanks find_last_not_of gives npos, and npos + 1
// wraps to 0, so the result is empty.
std::string Trim(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The screen as UTF-8 text rows, to look for a box's lines wherever the box is.
std::string ScreenText(const testsupport::MachineRig& rig)
{
    std::string out;
    for (int row = 1; row <= 25; ++row) {
        out += rig.Row(row) + "\n";
    }
    return out;
}

// Brings the text to exactly one line of the file; resize would also cut a longer text.
std::string Padded(std::string text)
{
    text.resize(manual::LineChars, ' ');
    return text;
}

std::string TitleOf(int page)
{
    return "Topic " + std::to_string(page);
}

std::string LineOf(int page, int line)
{
    return "page " + std::to_string(page) + " line " + std::to_string(line);
}

// A help file of `pages` pages (titles "Topic k", lines "page k line j") and `extraBytes`
// bytes after the last page.
void WriteHelpFile(const std::filesystem::path& path, int pages, std::size_t extraBytes = 0)
{
    std::string bytes;
    for (int k = 1; k <= pages; ++k) {
        bytes += Padded(TitleOf(k));
        for (int j = 1; j < int(manual::PageLines); ++j) {
            bytes += Padded(LineOf(k, j));
        }
    }
    // Fewer bytes than a page leave an incomplete page at the end, which the viewer must not
    // count.
    bytes += std::string(extraBytes, 'x');
    std::ofstream(path, std::ios::binary) << bytes;
}

class Manual : public ::testing::Test {
protected:
    // The topic is the page number itself, so the cast also serves pages that have no named
    // HelpTopic.
    void SetTopic(int page) { r.program->shell.helpTopic = static_cast<state::HelpTopic>(page); }
    // Read after ShowManual, this is the page the manual was left at, or MissingHelpFile.
    int Topic() const { return static_cast<int>(r.program->shell.helpTopic); }
    void WithFile(int pages, std::size_t extra = 0)
    {
        WriteHelpFile(r.workingDirectory / "ktbx.hlp", pages, extra);
    }
    // The title bar of the open page (after its blank), trimmed.
    std::string ShownTitle() const { return Trim(r.Text(2, 6, 70)); }
    // The page number at the foot of the box; "Page 999" runs over the box's frame.
    std::string ShownNumber() const
    {
        // Eight cells from column 69 reach column 76, where the frame stands. "Page 4" leaves the
        // frame's character as the last one, while "Page 999" fills all eight.
        std::string text = r.Text(22, 69, 8);
        // The frame's characters lie at 0xB0 and above in code page 437. The cast is needed
        // because a signed char would make them negative and the comparison false.
        if (static_cast<unsigned char>(text.back()) >= 0xB0) {
            text.pop_back();
        }
        return Trim(text);
    }
    // The topic entry shown at a row of the list, trimmed.
    std::string ListEntry(int row) const { return Trim(r.Text(row, 6, 70)); }
    // The rows of column 76 that show the thumb.
    std::vector<int> ThumbRows() const
    {
        std::vector<int> rows;
        // Rows 2 to 22 are the 21 rows that show topics.
        for (int row = 2; row <= 22; ++row) {
            if (r.Attr(row, 76) == ThumbAttr) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    // Types the keys one by one, then checks, then types the rest.
    void Keys(const std::vector<std::string>& keys) { r.keys.Type(keys); }
    // Only queues the check. It runs inside ShowManual, after the keys queued before it, so
    // whatever it captures must still be alive then.
    void Then(std::function<void()> check) { r.keys.Check(std::move(check)); }

    Rig r;
};

TEST_F(Manual, PagesTurnAndStopAtTheEndsOfTheFile)
{
    // `shown` is both the page on the screen after the keys and the topic left behind. From page
    // 3, PgUp, PgUp, PgDn goes 2, 1, 2.
    struct Case {
        int pages;
        std::size_t extraBytes;
        int start;
        std::vector<std::string> keys;
        int shown;
    };
    const Case cases[] = {
        {3, 0, 3, {PgDn}, 3},             // PgDn on the last page stays there
        {3, 0, 1, {PgUp}, 1},             // PgUp on the first page stays there
        {3, 0, 1, {PgDn, PgDn}, 3},       // on to the last page
        {3, 0, 3, {PgUp, PgUp, PgDn}, 2}, // back and on
        {2, 500, 2, {PgDn}, 2},           // bytes after the last whole page make no page
    };
    for (const Case& c : cases) {
        // Each case has its own machine and help file instead of the fixture's, since both the
        // file and the topic differ.
        Rig rig;
        WriteHelpFile(rig.workingDirectory / "ktbx.hlp", c.pages, c.extraBytes);
        rig.program->shell.helpTopic = static_cast<state::HelpTopic>(c.start);
        std::string title;
        std::string number;
        rig.keys.Type(c.keys);
        // Must come before Esc, which puts back the screen under the manual.
        rig.keys.Check([&] {
            title = rig.Text(2, 6, 70);
            // Seven cells end at column 75, just before the frame, so trimming blanks is enough
            // here.
            number = rig.Text(22, 69, 7);
        });
        rig.keys.Type({Esc});
        manual::ShowManual(*rig.program);
        SCOPED_TRACE("pages " + std::to_string(c.pages) + ", from page " + std::to_string(c.start));
        EXPECT_EQ(title, Padded(TitleOf(c.shown)));
        EXPECT_EQ(Trim(number), "Page " + std::to_string(c.shown));
        EXPECT_EQ(static_cast<int>(rig.program->shell.helpTopic), c.shown);
    }
}

TEST_F(Manual, ThePageIsDrawnInTheBoxAndTheScreenComesBackAfterEsc)
{
    WithFile(5);
    SetTopic(4);
    // Gives the screen some content under the box, so that a box which merely cleared its area on
    // closing would be noticed.
    console::PrintAt(r.con(), "under the manual", 5, 10, 7, 0);
    const platform::CellArray before = r.machine->video.cells;
    Then([&] {
        // The title bar is a blank followed by the 70 characters of the title, 71 cells from
        // column 5.
        EXPECT_EQ(r.Text(2, 5, 71), " " + Padded(TitleOf(4)));
        EXPECT_EQ(r.Attr(2, 5), HighlightAttr);
        for (int j = 1; j < int(manual::PageLines); ++j) {
            EXPECT_EQ(r.Text(2 + j, 6, 70), Padded(LineOf(4, j)));
            EXPECT_EQ(r.Attr(2 + j, 6), ListAttr);
        }
        EXPECT_EQ(r.Text(22, 5, 71),
                  " PGDN PGUP To Scroll Through Manual - F1 For a List of Topics - Page 4 ");
        EXPECT_EQ(r.Attr(22, 5), 0xB0);
        EXPECT_NE(r.Row(1).find("ONLINE MANUAL"), std::string::npos);
    });
    Keys({Esc});
    manual::ShowManual(*r.program);
    EXPECT_EQ(r.machine->video.cells, before);
    EXPECT_EQ(Topic(), 4);
}

TEST_F(Manual, TheTopicListScrollsWithTheHighlight)
{
    WithFile(25);
    SetTopic(1);
    Keys({F1});
    Then([&] {
        // Unscrolled, row 2 holds topic 1 and row 22 holds topic 21.
        for (int row = 2; row <= 22; ++row) {
            EXPECT_EQ(ListEntry(row), TitleOf(row - 1));
        }
        EXPECT_EQ(r.Attr(2, 6), HighlightAttr);
        EXPECT_EQ(r.Text(1, 4, 73),
                  "                            LIST OF TOPICS                               ");
        EXPECT_EQ(r.Text(23, 4, 73), " ENTER to Select a Topic      \x18 \x19 To Scroll           "
                                     "ESC to Exit Manual ");
        EXPECT_EQ(r.Text(2, 4, 1), "\xb0");
    });
    Keys(std::vector<std::string>(20, Down)); // to topic 21 on row 22
    Then([&] {
        EXPECT_EQ(ListEntry(22), TitleOf(21));
        EXPECT_EQ(r.Attr(22, 6), HighlightAttr);
    });
    Keys({Down}); // scrolls: topic 22 on row 22
    Then([&] {
        EXPECT_EQ(ListEntry(22), TitleOf(22));
        EXPECT_EQ(r.Attr(22, 6), HighlightAttr);
        // The row that held the highlight before the scroll must be back in the list's colour, or
        // two rows would look selected.
        EXPECT_EQ(r.Attr(21, 6), ListAttr);
        // The window has moved by one topic and now shows 2 to 22.
        EXPECT_EQ(ListEntry(2), TitleOf(2));
    });
    Keys({Down, Down, Down, Down}); // 25, then Down on the last topic does nothing
    Then([&] {
        EXPECT_EQ(ListEntry(22), TitleOf(25));
        EXPECT_EQ(r.Attr(22, 6), HighlightAttr);
        // With topic 25 on row 22, the row 20 higher holds topic 5.
        EXPECT_EQ(ListEntry(2), TitleOf(5));
    });
    // 25 - 20 = 5: the highlight climbs from row 22 to row 2 while the window stays at topics 5 to
    // 25.
    Keys(std::vector<std::string>(20, Up)); // topic 5 on the top row
    Then([&] {
        EXPECT_EQ(ListEntry(2), TitleOf(5));
        EXPECT_EQ(r.Attr(2, 6), HighlightAttr);
    });
    Keys({Up}); // scrolls down: topic 4 on row 2, every row its own topic
    Then([&] {
        for (int row = 2; row <= 22; ++row) {
            EXPECT_EQ(ListEntry(row), TitleOf(row + 2)) << "row " << row;
        }
        EXPECT_EQ(r.Attr(2, 6), HighlightAttr);
        EXPECT_EQ(r.Attr(3, 6), ListAttr);
    });
    // Esc in the list closes only the list and shows the page of the highlighted topic; the manual
    // itself needs a second Esc.
    Keys({Esc});
    Then([&] { EXPECT_EQ(ShownTitle(), TitleOf(4)); });
    Keys({Esc});
    manual::ShowManual(*r.program);
    EXPECT_EQ(Topic(), 4);
}

TEST_F(Manual, TheThumbFollowsTheSelectedTopic)
{
    struct Case {
        int pages;
        int selected;
        int thumbRow;
    };
    // The first and last of 44 topics put the thumb at the two ends of the bar. With 21 topics
    // there is one per row, so topic 10 is on row 11.
    const Case cases[] = {{44, 1, 2}, {44, 44, 22}, {21, 10, 11}};
    for (const Case& c : cases) {
        Rig rig;
        WriteHelpFile(rig.workingDirectory / "ktbx.hlp", c.pages);
        std::vector<int> thumbs;
        std::uint8_t bar = 0;
        rig.keys.Type({F1});
        // The list opens on topic 1, so topic n is n - 1 presses away.
        rig.keys.Type(std::vector<std::string>(std::size_t(c.selected - 1), Down));
        rig.keys.Check([&] {
            for (int row = 2; row <= 22; ++row) {
                if (rig.Attr(row, 76) == ThumbAttr) {
                    thumbs.push_back(row);
                }
            }
            // Samples a cell of the bar that the thumb does not cover: row 3 when the thumb is on
            // row 2, otherwise row 2.
            bar = static_cast<std::uint8_t>(rig.Text(c.thumbRow == 2 ? 3 : 2, 76, 1)[0]);
        });
        rig.keys.Type({Esc, Esc});
        manual::ShowManual(*rig.program);
        EXPECT_EQ(thumbs, std::vector<int>{c.thumbRow})
            << c.pages << " pages, topic " << c.selected;
        // 176 is 0xB0, the light shade character of code page 437.
        EXPECT_EQ(bar, 176);
        EXPECT_EQ(static_cast<int>(rig.program->shell.helpTopic), c.selected);
    }
}

TEST_F(Manual, EnterInTheTopicListShowsTheHighlightedPage)
{
    WithFile(6);
    // Two Downs from topic 1 reach topic 3. Enter closes the list as well, so a single Esc below
    // is enough to leave the manual.
    Keys({F1, Down, Down, Enter});
    Then([&] {
        EXPECT_EQ(ShownTitle(), TitleOf(3));
        EXPECT_EQ(ShownNumber(), "Page 3");
    });
    Keys({Esc});
    manual::ShowManual(*r.program);
    EXPECT_EQ(Topic(), 3);
}

TEST_F(Manual, AFileShorterThanAPageListsNothingAndHasNoThumb)
{
    // 500 bytes are less than one page, so the file exists but its page count is 0.
    WithFile(0, 500);
    // Starts with a value no row can have, so an empty vector at the end shows that the check ran
    // and found no thumb.
    std::vector<int> thumbs{-1};
    // With no topics the arrows must move nothing; the highlight stays on the empty row 2 and the
    // topic stays 1.
    Keys({F1, Down, Up, Down});
    Then([&] {
        thumbs = ThumbRows();
        EXPECT_EQ(ListEntry(2), "");
        EXPECT_EQ(r.Attr(2, 6), HighlightAttr);
    });
    Keys({Esc, Esc});
    manual::ShowManual(*r.program);
    EXPECT_TRUE(thumbs.empty());
    EXPECT_EQ(Topic(), 1);
}

TEST_F(Manual, ALongFileListsItsFirst44Topics)
{
    WithFile(50);
    Keys({F1});
    // More presses than the list has topics, so the highlight must come to rest on the last one,
    // 44.
    Keys(std::vector<std::string>(60, Down));
    Then([&] {
        EXPECT_EQ(ListEntry(22), TitleOf(44));
        EXPECT_EQ(r.Attr(22, 6), HighlightAttr);
        EXPECT_EQ(ThumbRows(), std::vector<int>{22});
    });
    Keys({Esc});
    // Pages past the list are still reached by turning pages.
    Keys({PgDn, PgDn, PgDn, PgDn, PgDn, PgDn, PgDn});
    // Six of the seven PgDn go from page 44 to 50, and the seventh finds the end of the file.
    Then([&] { EXPECT_EQ(ShownTitle(), TitleOf(50)); });
    Keys({Esc});
    manual::ShowManual(*r.program);
    EXPECT_EQ(Topic(), 50);
}

TEST_F(Manual, AMissingHelpFileShowsItsBoxAndLeavesTheScreenAsItWas)
{
    SetTopic(4);
    console::PrintAt(r.con(), "the edit screen", 5, 10, 7, 0);
    const platform::CellArray before = r.machine->video.cells;
    std::string screen;
    // Taken while the box is open, because the key that follows closes it.
    Then([&] { screen = ScreenText(r); });
    // One key closes the box and ShowManual returns; no page was opened that would need an Esc.
    Keys({"x"});
    manual::ShowManual(*r.program);
    EXPECT_NE(screen.find(" File Not Found "), std::string::npos) << screen;
    EXPECT_NE(screen.find(" Cannot Find Help File ktbx.hlp"), std::string::npos) << screen;
    EXPECT_EQ(r.machine->video.cells, before);
    EXPECT_EQ(Topic(), manual::MissingHelpFile);
    EXPECT_EQ(r.keys.StepsLeft(), 0u);
}

TEST_F(Manual, AHelpFileThatVanishesKeepsThePageUnderNumber999)
{
    WithFile(3);
    SetTopic(2);
    // The check serves as a hook here: the file is removed once page 2 is on the screen and before
    // PgDn asks for the next page.
    Then([&] { std::filesystem::remove(r.workingDirectory / "ktbx.hlp"); });
    Keys({PgDn});
    Keys({"x", "x"}); // the boxes of the page count and the page read
    Then([&] {
        // The failed read must leave the text of the old page in place; only the number at the
        // foot changes.
        EXPECT_EQ(ShownTitle(), TitleOf(2));
        EXPECT_EQ(ShownNumber(), "Page 999");
    });
    Keys({Esc});
    manual::ShowManual(*r.program);
    EXPECT_EQ(Topic(), manual::MissingHelpFile);
}

// Records how every file was opened.
class OpenRecorder : public platform::PosixHostIo {
public:
    // Notes the call and then really opens the file, so the program behaves as it does without the
    // recorder.
    int Open(const std::string& path, platform::HostOpen how, unsigned permissions) override
    {
        opens.emplace_back(path, how);
        return PosixHostIo::Open(path, how, permissions);
    }
    std::vector<std::pair<std::string, platform::HostOpen>> opens;
};

TEST(ManualFile, TheHelpFileIsOpenedForReadingOnly)
{
    // Shared with the rig, so the test can still read the list of opens after the manual has run.
    auto io = std::make_shared<OpenRecorder>();
    testsupport::RigOptions options;
    options.io = io;
    Rig r(options);
    WriteHelpFile(r.workingDirectory / "ktbx.hlp", 3);
    // Goes through the viewer's different uses of the file: opening and turning a page, the topic
    // list and the printout.
    r.keys.Type({PgDn, F1, Esc, AltP, Esc});
    manual::ShowManual(*r.program);
    int helpOpens = 0;
    for (const auto& [path, how] : io->opens) {
        // Other files the program opens may be written to, so only the help file's opens are
        // judged.
        if (path.ends_with("ktbx.hlp")) {
            ++helpOpens;
            EXPECT_EQ(how, platform::HostOpen::Read) << path;
        }
    }
    // Without this the test would also pass if the loop had found no open of the help file at all.
    EXPECT_GT(helpOpens, 0);
}

// Where the help file is found when the working directory has none.
class HelpFileLookup : public ::testing::Test {
protected:
    // The directories are kept outside the rig and would outlive it, so they are emptied for the
    // tests that follow.
    ~HelpFileLookup() override { manual::SetHelpFileDirectories({}); }
    Rig r;
};

TEST_F(HelpFileLookup, TheWorkingDirectoryComesFirstThenTheDirectoriesInOrder)
{
    const std::filesystem::path beside = r.dir.path() / "bin";
    const std::filesystem::path installed = r.dir.path() / "share";
    std::filesystem::create_directories(beside);
    std::filesystem::create_directories(installed);
    manual::SetHelpFileDirectories({beside.string(), installed.string()});
    auto& files = r.program->machine.files;

    // An empty name means that the file was found nowhere.
    EXPECT_EQ(manual::LocateHelpFile(files, "ktbx.hlp"), "");
    // The copies are added from the last place searched to the first, so each new one has to win
    // over those already there.
    WriteHelpFile(installed / "ktbx.hlp", 1);
    EXPECT_EQ(files.HostPath(manual::LocateHelpFile(files, "ktbx.hlp")).ValueOr(""),
              (installed / "ktbx.hlp").string());
    WriteHelpFile(beside / "ktbx.hlp", 1);
    // The name is asked for in capitals and still finds the lower-case file.
    EXPECT_EQ(files.HostPath(manual::LocateHelpFile(files, "KTBX.HLP")).ValueOr(""),
              (beside / "ktbx.hlp").string());
    WriteHelpFile(r.workingDirectory / "ktbx.hlp", 1);
    // In the working directory the plain name comes back, without a directory.
    EXPECT_EQ(manual::LocateHelpFile(files, "ktbx.hlp"), "ktbx.hlp");
}

TEST_F(HelpFileLookup, AnInstalledCopyIsOnlyTheFileOfThatExactName)
{
    const std::filesystem::path installed = r.dir.path() / "share";
    std::filesystem::create_directories(installed);
    // The second entry is relative and must be ignored, although a file of the right name is put
    // below the working directory for it.
    manual::SetHelpFileDirectories({installed.string(), "relative/dir"});
    // Only the capitals differ from the name looked for, and in an installed directory that is
    // enough to be passed over.
    WriteHelpFile(installed / "KTBX.HLP", 1);
    std::filesystem::create_directories(r.workingDirectory / "relative" / "dir");
    WriteHelpFile(r.workingDirectory / "relative" / "dir" / "ktbx.hlp", 1);
    EXPECT_EQ(manual::LocateHelpFile(r.program->machine.files, "ktbx.hlp"), "");
}

TEST_F(HelpFileLookup, TheManualOpensFromAnInstalledCopy)
{
    const std::filesystem::path installed = r.dir.path() / "share";
    std::filesystem::create_directories(installed);
    manual::SetHelpFileDirectories({installed.string()});
    WriteHelpFile(installed / "ktbx.hlp", 5);
    // EditScreen is page 4, so the file needs at least that many pages.
    r.program->shell.helpTopic = state::HelpTopic::EditScreen;
    std::string title;
    r.keys.Check([&] { title = r.Text(2, 6, 70); });
    r.keys.Type({Esc});
    manual::ShowManual(*r.program);
    EXPECT_EQ(title, Padded(TitleOf(4)));
}

// The printed manual: per page 10 empty lines, the 20 lines, the page number line, 36 empty
// lines.
std::string PrintedPage(int page)
{
    std::string out;
    for (int k = 0; k < 10; ++k) {
        out += "\r\n";
    }
    out += Padded(TitleOf(page)) + "\r\n";
    for (int j = 1; j < int(manual::PageLines); ++j) {
        out += Padded(LineOf(page, j)) + "\r\n";
    }
    // The two blanks after the number belong to the output, which is compared byte for byte.
    out += "Page " + std::to_string(page) + "  \r\n";
    for (int k = 0; k < 36; ++k) {
        out += "\r\n";
    }
    return out;
}

TEST_F(Manual, AltPPrintsEveryPageIn67Lines)
{
    WithFile(3);
    SetTopic(2);
    // Printing begins at page 1 although page 2 is open, and page 2 must be on the screen again
    // afterwards.
    Keys({AltP});
    Then([&] { EXPECT_EQ(ShownTitle(), TitleOf(2)); });
    Keys({PgDn});
    Then([&] { EXPECT_EQ(ShownTitle(), TitleOf(3)); });
    Keys({Esc});
    manual::ShowManual(*r.program);
    EXPECT_EQ(r.printer.output, PrintedPage(1) + PrintedPage(2) + PrintedPage(3));
    EXPECT_EQ(std::count(r.printer.output.begin(), r.printer.output.end(), '\n'), 3 * 67);
    // One job end, at the very end of the output: the three pages go out as a single print job.
    EXPECT_EQ(r.printer.jobEnds, std::vector<std::size_t>{r.printer.output.size()});
}

TEST_F(Manual, EscAtThePrinterBoxStopsThePrintout)
{
    struct Case {
        const char* what;
        // The printer's answers in the order it is asked. {true, false} lets page 1 out and brings
        // up the box before page 2.
        std::deque<bool> readyAnswers;
        int pagesPrinted;
    };
    const Case cases[] = {
        {"no printer", {false}, 0},
        {"the printer goes off after the first page", {true, false}, 1},
    };
    for (const Case& c : cases) {
        Rig rig;
        WriteHelpFile(rig.workingDirectory / "ktbx.hlp", 3);
        rig.printer.ready = false;
        rig.printer.readyAnswers = c.readyAnswers;
        std::string screen;
        rig.keys.Type({AltP});
        rig.keys.Check([&] { screen = ScreenText(rig); });
        rig.keys.Type({Esc}); // at the printer box
        rig.keys.Type({Esc}); // leaves the manual
        manual::ShowManual(*rig.program);
        SCOPED_TRACE(c.what);
        EXPECT_NE(screen.find(" Printer Not Ready "), std::string::npos) << screen;
        std::string expected;
        for (int k = 1; k <= c.pagesPrinted; ++k) {
            expected += PrintedPage(k);
        }
        EXPECT_EQ(rig.printer.output, expected);
        // A job is ended only if something was printed; with no page out there is none to end.
        EXPECT_EQ(rig.printer.jobEnds.size(), c.pagesPrinted > 0 ? 1u : 0u);
        EXPECT_EQ(rig.keys.StepsLeft(), 0u);
    }
}

} // namespace
