// The file error box: its lines for each status, and when it is not shown at all.
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "support/rig.h"
#include "views/file_error_box.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::FileStatus;
using records::Direction;
namespace St = platform::Status;

constexpr int BoxRow = 7;

// The box's nine lines as drawn, each read back from where the box centres it. A line that
// is expected empty is checked to be blank across the whole interior.
struct Shown {
    std::array<std::string, 10> line;
    bool prompt = false;
};

// Draws the box for the status, waits in it, captures it, answers with a key.
Shown ShowBox(testsupport::Rig& rig, const std::string& path, FileStatus status,
              Direction direction, const std::array<std::string, 10>& expected)
{
    Shown shown;
    rig.keys.Check([&] {
        for (int i = 1; i <= 9; ++i) {
            const std::string& want = expected[std::size_t(i)];
            if (want.empty()) {
                std::string interior = rig.Text(BoxRow + i, 10, 61);
                shown.line[std::size_t(i)] =
                    interior == std::string(61, ' ') ? "" : "(not blank) " + interior;
            } else {
                shown.line[std::size_t(i)] =
                    rig.Text(BoxRow + i, 40 - int(want.size()) / 2, int(want.size()));
            }
        }
        shown.prompt = rig.Text(BoxRow + 10, 27, 25) == "Press Any Key To Continue";
    });
    rig.keys.Type({" "});
    views::ShowFileError(rig.con(), path, status, direction);
    return shown;
}

TEST(FileErrorBox, ShowsTheLinesOfEachStatus)
{
    const std::string heading = " File Error -  C:\\DATA\\NAME.CIF";
    const std::string check = " Please Check The Name and Path and try again.          ";
    struct Case {
        FileStatus status;
        Direction direction;
        std::array<std::string, 10> lines;
    };
    const Case cases[] = {
        {St::FileNotFound,
         Direction::Read,
         {"", heading, "", " Cannot find the File C:\\DATA\\NAME.CIF", check}},
        {St::PathNotFound,
         Direction::Write,
         {"", heading, "", " Cannot find the Path C:\\DATA\\NAME.CIF", check}},
        {St::TooManyOpenFiles,
         Direction::Read,
         {"", heading, "", " Cannot open the File C:\\DATA\\NAME.CIF",
          " Please Check The FILES statement in your config.sys    ",
          " file. You may need to increase the number of files.    "}},
        {St::AccessDenied,
         Direction::Write,
         {"", heading, "", " Access Denied for FileC:\\DATA\\NAME.CIF",
          " Cannot use this File while it is in use", " by another User.    "}},
        {St::InvalidHandle, Direction::Read, {"", heading, "", " File could not be Opened."}},
        {St::InvalidDrive, Direction::Read, {"", heading, "", " Invalid Drive Specified."}},
        {St::Short,
         Direction::Write,
         {"", heading, "", " Tried to write file to disk, but disk is full.         ",
          " Check your disk and try again.                         "}},
        // Statuses without lines of their own still name the file.
        {St::DriveNotReady, Direction::Read, {"", heading}},
        {St::DeviceError, Direction::Write, {"", heading}},
        {St::NotSameDevice, Direction::Write, {"", heading}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status);
        testsupport::Rig rig;
        console::PrintAt(rig.con(), "under the box", 12, 30, 7, 0);
        Shown shown = ShowBox(rig, "c:\\data\\name.cif", c.status, c.direction, c.lines);
        // The lines are those FileErrorText gives, the box has no title.
        const console::MessageText text =
            views::FileErrorText("c:\\data\\name.cif", c.status, c.direction);
        EXPECT_EQ(text.title, "");
        for (int i = 1; i <= 9; ++i) {
            EXPECT_EQ(shown.line[std::size_t(i)], c.lines[std::size_t(i)]) << "line " << i;
            EXPECT_EQ(text.line[std::size_t(i)], c.lines[std::size_t(i)]) << "line " << i;
        }
        EXPECT_TRUE(shown.prompt);
        EXPECT_EQ(rig.keys.StepsLeft(), 0u);
        // The screen under the box is back.
        EXPECT_EQ(rig.Text(12, 30, 13), "under the box");
        EXPECT_EQ(rig.Text(BoxRow + 1, 10, 12), rig.Text(2, 10, 12));
    }
}

TEST(FileErrorBox, NothingForSuccessOrTheEndOfAFile)
{
    for (FileStatus status : {St::Ok, St::Short}) {
        SCOPED_TRACE(status);
        testsupport::Rig rig;
        rig.keys.Type({" "});
        const std::string before = testsupport::DumpScreen(rig.machine->video.cells, true);
        views::ShowFileError(rig.con(), "C:\\DATA\\NAME.CIF", status, Direction::Read);
        EXPECT_EQ(rig.keys.StepsLeft(), 1u); // no key was waited for
        EXPECT_EQ(testsupport::DumpScreen(rig.machine->video.cells, true), before);
    }
}

// Each row of the box between its frames, read from the screen: the frame stands at columns
// 9 and 71 of the box's rows, whatever the lines hold.
void ExpectFramesIntact(const testsupport::Rig& rig, int firstRow, int lastRow)
{
    for (int row = firstRow; row <= lastRow; ++row) {
        EXPECT_EQ(rig.Text(row, 9, 1), std::string(1, char(179))) << "left frame, row " << row;
        EXPECT_EQ(rig.Text(row, 71, 1), std::string(1, char(179))) << "right frame, row " << row;
    }
}

// A path too long for its line keeps its start and its file name, with "..." between them,
// so that the line fills the box's 61 columns and no more; the words before it stay as they
// are. A path that fits the heading but not a longer line is shortened only there.
TEST(FileErrorBox, ALongPathIsShortenedInTheMiddleSoThatEveryLineFits)
{
    const std::string longPath =
        "c:\\home\\annabel\\correspondence\\mailing lists\\clubs and societies\\list.cif";
    const std::string fitsHeading = "c:\\home\\annabel\\correspondence\\clubs1\\list.cif";
    ASSERT_EQ(fitsHeading.size(), 46u); // " File Error -  " and it fill the 61 columns
    struct Case {
        FileStatus status;
        Direction direction;
        std::string before; // the words before the path on line 3; empty: no path there
    };
    const Case cases[] = {
        {St::FileNotFound, Direction::Read, " Cannot find the File "},
        {St::PathNotFound, Direction::Write, " Cannot find the Path "},
        {St::TooManyOpenFiles, Direction::Read, " Cannot open the File "},
        {St::AccessDenied, Direction::Write, " Access Denied for File"},
        {St::InvalidDrive, Direction::Read, ""},
        {St::DeviceError, Direction::Write, ""},
    };
    for (const std::string& path : {longPath, fitsHeading}) {
        const std::string name = console::UpperCased(path);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << path << ", status " << c.status);
            const console::MessageText text = views::FileErrorText(path, c.status, c.direction);
            for (int i = 1; i <= 9; ++i) {
                EXPECT_LE(text.line[std::size_t(i)].size(), 61u) << "line " << i;
            }
            std::vector<std::pair<std::string, std::string>> withPath = {
                {" File Error -  ", text.line[1]}};
            if (!c.before.empty()) {
                withPath.emplace_back(c.before, text.line[3]);
            }
            for (const auto& [before, line] : withPath) {
                SCOPED_TRACE(line);
                ASSERT_EQ(line.substr(0, before.size()), before);
                const std::string shown = line.substr(before.size());
                if (before.size() + name.size() <= 61) {
                    EXPECT_EQ(shown, name) << "a path that fits is whole";
                    continue;
                }
                EXPECT_EQ(line.size(), 61u) << "as much of the path as fits";
                const auto dots = shown.find("...");
                ASSERT_NE(dots, std::string::npos);
                EXPECT_GE(dots, 8u) << "the start is readable";
                EXPECT_EQ(name.substr(0, dots), shown.substr(0, dots));
                EXPECT_EQ(shown.substr(dots + 3), "\\LIST.CIF") << "the file name is whole";
            }

            testsupport::Rig rig;
            rig.keys.Check([&] { ExpectFramesIntact(rig, BoxRow, BoxRow + 10); });
            rig.keys.Type({" "});
            views::ShowFileError(rig.con(), path, c.status, c.direction);
            EXPECT_EQ(rig.keys.StepsLeft(), 0u);
        }
    }
}

} // namespace
