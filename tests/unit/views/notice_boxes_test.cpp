// The notices storage reports through, as the program shows them: the boxes at row 7 that
// wait for a key and leave the screen as it was, and the busy notices in the menu area.
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "support/rig.h"
#include "views/notice_boxes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using records::Notices;
namespace St = platform::Status;

constexpr int BoxRow = 7;
// Fills the screen before a notice is shown. It is not a blank, so a cell that was cleared, or not
// put back, stands out.
constexpr char Leftover = '.';

// A row of the box's interior (columns 10..70), trimmed.
std::string BoxLine(const testsupport::Rig& rig, int line)
{
    return console::Trimmed(rig.Text(BoxRow + line, 10, 61));
}

TEST(BoxNotices, EachBoxNamesItsFileAndReasonAndWaitsForAKey)
{
    struct Case {
        const char* name;
        // Takes the interface, so each notice is called through Notices& although the object is a
        // BoxNotices.
        std::function<void(Notices&)> tell;
        const char* frame; // the title in the top edge; empty: none
        // Compared with trimmed text; paths are given in lower case and expected in upper case.
        const char* line1;
        const char* line3;
    };
    const Case cases[] = {
        {"file error",
         [](Notices& n) {
             n.FileError("c:\\data\\list.cif", St::AccessDenied, records::Direction::Read);
         },
         "", "File Error -  C:\\DATA\\LIST.CIF", "Access Denied for FileC:\\DATA\\LIST.CIF"},
        {"too many records", [](Notices& n) { n.TooManyRecords("c:\\data\\list.cif"); },
         "[ File Error ]", "C:\\DATA\\LIST.CIF",
         "This File holds more than 40 Records and was not"},
        {"codes left out", [](Notices& n) { n.CodesLeftOut("c:\\data\\list.mgr"); },
         "[ File Error ]", "C:\\DATA\\LIST.MGR",
         "This File holds more than 40 different Quick Sort"},
        {"set not saved", [](Notices& n) { n.NotSaved("c:\\data\\list.cif"); }, "[ File Error ]",
         "C:\\DATA\\LIST.CIF", "This File could not be read in whole when it was"},
        {"catalogue not saved", [](Notices& n) { n.CatalogueNotSaved(); }, "[ File Error ]",
         "MLSTFN.MLT", "The File List could not be read in whole at start,"},
        {"on a disk that cannot be written", [](Notices& n) { n.ReadOnly("c:\\data\\list.cif"); },
         "[ File Error ]", "C:\\DATA\\LIST.CIF",
         "This File is on a disk that can not be written, so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Rig rig;
        views::BoxNotices notices(rig.con());
        // One string of 2000 characters covers all 25 rows, as the text runs on from one row to
        // the next.
        console::PrintAt(rig.con(), std::string(80 * 25, Leftover), 1, 1, 7, 0);
        const std::string before = testsupport::DumpScreen(rig.machine->video.cells, true);
        std::string frame;
        std::string line1;
        std::string line3;
        // Queued ahead of the key, so it runs while the box is still up. Once the call returns,
        // the old screen is back and there is nothing left to read.
        rig.keys.Check([&] {
            // 63 columns from column 9: the 61 of the interior and a frame column on each side.
            frame = rig.Text(BoxRow - 1, 9, 63);
            line1 = BoxLine(rig, 1);
            line3 = BoxLine(rig, 3);
        });
        rig.keys.Type({" "});

        c.tell(notices);

        EXPECT_EQ(rig.keys.StepsLeft(), 0u) << "the box waits for a key";
        // An empty title needs its own check, because searching for an empty string succeeds in
        // any text. Here the absence of a bracket shows that the edge has no title.
        if (*c.frame != '\0') {
            EXPECT_NE(frame.find(c.frame), std::string::npos) << frame;
        } else {
            EXPECT_EQ(frame.find('['), std::string::npos) << frame;
        }
        EXPECT_EQ(line1, c.line1);
        EXPECT_EQ(line3, c.line3);
        EXPECT_EQ(testsupport::DumpScreen(rig.machine->video.cells, true), before)
            << "the screen under the box is back";
    }
}

// The busy notices clear the menu area (rows 1..8, columns 53..80) and write their word in
// it, in the colours of the colour table, without waiting; nothing else on the screen changes.
TEST(BoxNotices, BusyNoticesStandInTheClearedMenuArea)
{
    struct Case {
        records::Busy what;
        int row, column;
        std::string text;
    };
    const Case cases[] = {
        {records::Busy::Sorting, 5, 53, "        Sorting            "},
        {records::Busy::Optimizing, 3, 56, " Optimizing Files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::Rig rig;
        console::Console& con = rig.con();
        console::PrintAt(con, std::string(80 * 25, Leftover), 1, 1, 7, 0);
        // A recoloured table: the notice must take its colours from it.
        con.colourTable[0] = 1;
        con.colourTable[11] = 7;
        // Made from the two values just put in the table, so a notice drawn in fixed colours
        // fails.
        const std::uint8_t noticeColour = console::MakeAttribute(1, 7);
        views::BoxNotices notices(con);

        notices.ShowBusy(c.what);

        EXPECT_EQ(rig.keys.Waits(), 0);
        for (int row = 1; row <= 8; ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            // The 28 blanks stand for columns 53..80, and the text is laid over them from its own
            // column. " Optimizing Files" at column 56 starts at offset 3 and its 17 characters
            // end at column 72. Replacing as many characters as the text has keeps the row 28
            // wide.
            std::string expected(28, ' ');
            if (row == c.row) {
                expected.replace(std::size_t(c.column - 53), c.text.size(), c.text);
            }
            EXPECT_EQ(rig.Text(row, 53, 28), expected);
            // The blanks must have the notice's colour too, not just the word.
            for (int column = 53; column <= 80; ++column) {
                EXPECT_EQ(rig.Attr(row, column), noticeColour) << "column " << column;
            }
            EXPECT_EQ(rig.Text(row, 1, 52), std::string(52, Leftover));
            // Column 52 is the last one left of the menu area and must keep the attribute of the
            // fill.
            EXPECT_EQ(rig.Attr(row, 52), 0x07);
        }
        for (int row = 9; row <= 25; ++row) {
            ASSERT_EQ(rig.Text(row, 1, 80), std::string(80, Leftover)) << "row " << row;
        }
    }
}

// A set's own box names a long path by its start and its file name, within the frame.
TEST(BoxNotices, ALongPathIsShortenedInTheMiddleToFitTheBox)
{
    const std::string path =
        "c:\\home\\annabel\\correspondence\\mailing lists\\clubs and societies\\archive\\list.cif";
    const std::function<void(Notices&)> tells[] = {
        [&](Notices& n) { n.TooManyRecords(path); },
        [&](Notices& n) { n.CodesLeftOut(path); },
        [&](Notices& n) { n.NotSaved(path); },
        [&](Notices& n) { n.ReadOnly(path); },
    };
    for (const auto& tell : tells) {
        testsupport::Rig rig;
        views::BoxNotices notices(rig.con());
        std::string line1;
        std::string frames;
        rig.keys.Check([&] {
            // Read untrimmed, because the check of the ending needs the text to reach the last
            // interior column, 70.
            line1 = rig.Text(BoxRow + 1, 10, 61);
            // Rows 7 to 17 are 11 rows with two frame cells each, hence 22 characters. A line one
            // column too long would overwrite the right frame.
            for (int row = BoxRow; row <= BoxRow + 10; ++row) {
                frames += rig.Text(row, 9, 1) + rig.Text(row, 71, 1);
            }
        });
        rig.keys.Type({" "});

        tell(notices);

        SCOPED_TRACE(line1);
        EXPECT_EQ(frames, std::string(22, char(179))) << "the frame on every row";
        // The beginning is a blank and the first 16 characters of the path; the ending is the
        // dots, the backslash and the whole file name, 12 characters.
        EXPECT_EQ(line1.substr(0, 17), " C:\\HOME\\ANNABEL\\");
        EXPECT_EQ(line1.substr(line1.size() - 12), "...\\LIST.CIF");
    }
}

} // namespace
