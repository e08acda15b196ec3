/*
 * Draws pop-up boxes and message boxes on a test console and compares the characters and attribute
 * bytes of the screen cells with worked-out values. Box coordinates name the interior, counted
 * from 1, and the frame lies one cell outside it on each side. Tests that look beyond the frame
 * first fill the screen with a known character and colour, so a stray write shows. A box call
 * empties or zeroes some of its arguments, so a new frame or text is made for each call. Waits are
 * read from the rig's clock and key queue.
 */
#include "console/boxes.h"
#include "console/keys.h"
#include "console_fixture.h"
#include "support/keys.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using console::PopupFrame;
using consoletest::Ch;
using consoletest::ConsoleRig;
using consoletest::Fill;
using consoletest::Repeat;

// Differs from the colours of the boxes under test, so a cell that was recoloured can be told from
// one left alone.
constexpr std::uint8_t Plain = 0x07;

// The 13-wide example box: interior rows 5..7, columns 10..20; frame rows 4..8, columns 9..21.
PopupFrame SmallBox(int style)
{
    PopupFrame frame;
    frame.top = 5;
    frame.left = 10;
    frame.bottom = 7;
    frame.right = 20;
    frame.style = style;
    // The attribute byte is the background times 16 plus the foreground: 15 on 1 gives the 0x1F
    // the tests expect.
    frame.foreground = 15;
    frame.background = 1;
    return frame;
}

// The width counts the middle characters only, so the result is two longer: 11 gives the 13
// characters of a SmallBox row.
std::string Line(unsigned char first, unsigned char middle, unsigned char last, int width)
{
    return std::string(1, char(first)) + Repeat(width, middle) + std::string(1, char(last));
}

TEST(PopupBox, DrawsEachFrameStyle)
{
    struct Case {
        int style;
        unsigned char tl, th, tr, side, bl, bh, br;
    };
    // Styles 3 and 4 mix the lines: 3 has double sides with single horizontals, 4 single sides
    // with double horizontals. That is why the side and the horizontals have columns of their own.
    const Case cases[] = {
        {0, ' ', ' ', ' ', ' ', ' ', ' ', ' '},
        {1, 218, 196, 191, 179, 192, 196, 217},
        {2, 201, 205, 187, 186, 200, 205, 188},
        {3, 214, 196, 183, 186, 211, 196, 189},
        {4, 213, 205, 184, 179, 212, 205, 190},
        {7, ' ', ' ', ' ', ' ', ' ', ' ', ' '}, // any other style draws as 0
        {-1, ' ', ' ', ' ', ' ', ' ', ' ', ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        ConsoleRig rig;
        Fill(rig.con(), '.', Plain);
        PopupFrame frame = SmallBox(c.style);
        console::PopupBox(rig.con(), frame);

        EXPECT_EQ(rig.Text(4, 9, 13), Line(c.tl, c.th, c.tr, 11));
        for (int r = 5; r <= 7; ++r) {
            EXPECT_EQ(rig.Text(r, 9, 13), Line(c.side, ' ', c.side, 11)) << "row " << r;
        }
        EXPECT_EQ(rig.Text(8, 9, 13), Line(c.bl, c.bh, c.br, 11));
        // The frame cells carry the box colours in every style, even in style 0, where the frame
        // is only spaces.
        for (int r = 4; r <= 8; ++r) {
            for (int col = 9; col <= 21; ++col) {
                ASSERT_EQ(rig.Attr(r, col), 0x1F) << r << "," << col;
            }
            // Nothing beside the frame changes.
            EXPECT_EQ(rig.Text(r, 8, 1) + rig.Text(r, 22, 1), "..");
        }
        EXPECT_EQ(rig.Text(3, 1, 80), std::string(80, '.'));
        EXPECT_EQ(rig.Text(9, 1, 80), std::string(80, '.'));
    }
}

TEST(PopupBox, TitleIsPlacedOnlyWhenItFitsWithTwoHorizontalsToSpare)
{
    // Interior width 11: a title of up to 8 characters fits.
    struct Case {
        std::string title;
        bool placed;
    };
    const Case cases[] = {
        {"", false},
        {"ABCDEFGH", true},   // w - 3
        {"ABCDEFGHI", false}, // w - 2: the border stays plain
        {"ABCDEFGHIJKLMNO", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ConsoleRig rig;
        PopupFrame frame = SmallBox(1);
        frame.title = c.title;
        console::PopupBox(rig.con(), frame);
        // With its brackets an 8-character title takes 10 of the 11 cells, which leaves 11 - 8 - 2
        // = 1 horizontal before the corner. Nine characters would leave none, so the title is left
        // out whole, not cut short.
        const std::string expected = c.placed
                                         ? Ch(218) + "[" + c.title + "]" +
                                               Repeat(11 - int(c.title.size()) - 2, 196) + Ch(191)
                                         : Line(218, 196, 191, 11);
        EXPECT_EQ(rig.Text(4, 9, 13), expected);
    }
}

TEST(PopupBox, TitleColourRules)
{
    // Box colours bright white on blue (0x1F); the title "Abc" sits at columns 11..13.
    struct Case {
        int titleColour;
        std::uint8_t titleAttr;
    };
    // Worked for 30: it is 16 + 14, so yellow (0x0E) goes on the box background (0x10) and bit 7
    // (0x80) is added, giving 0x9E.
    const Case cases[] = {
        {-1, 0x1F},   // frame colours
        {14, 0x1E},   // yellow on the box background
        {30, 0x9E},   // 16..31 set bit 7
        {0x4E, 0x4E}, // 32 and above: the attribute byte itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titleColour);
        ConsoleRig rig;
        PopupFrame frame = SmallBox(1);
        frame.title = "Abc";
        frame.titleColour = c.titleColour;
        console::PopupBox(rig.con(), frame);
        EXPECT_EQ(rig.Text(4, 10, 5), "[Abc]");
        EXPECT_EQ(rig.Attr(4, 10), 0x1F); // the brackets keep the frame colours
        EXPECT_EQ(rig.Attr(4, 14), 0x1F);
        for (int col = 11; col <= 13; ++col) {
            EXPECT_EQ(rig.Attr(4, col), c.titleAttr) << col;
        }
    }
}

TEST(PopupBox, OnlineManualTitleStartsRightAfterTheCorner)
{
    ConsoleRig rig;
    PopupFrame frame;
    frame.top = 3;
    frame.left = 5;
    frame.bottom = 20;
    frame.right = 75;
    frame.style = 1;
    frame.foreground = 15;
    frame.background = 9;
    frame.titleColour = 14;
    frame.title = " ONLINE MANUAL ";
    console::PopupBox(rig.con(), frame);

    // The interior is 71 wide (columns 5 to 75) and the title with brackets takes 17, so 54
    // horizontals follow. The corner is at column 4, the brackets at 5 and 21, and the title
    // between them at 6 to 20.
    const std::string expected = Ch(218) + "[ ONLINE MANUAL ]" + Repeat(76 - 22, 196) + Ch(191);
    EXPECT_EQ(rig.Text(2, 4, 73), expected);
    EXPECT_EQ(rig.Attr(2, 5), 0x9F);
    EXPECT_EQ(rig.Attr(2, 6), 0x9E);
    EXPECT_EQ(rig.Attr(2, 20), 0x9E);
    EXPECT_EQ(rig.Attr(2, 21), 0x9F);
}

TEST(PopupBox, ResetsTheInOutArgumentsAndHidesOnlyTheCursor)
{
    ConsoleRig rig;
    auto& con = rig.con();
    console::SetCursor(con, 12, 34, true, 0, 7);
    PopupFrame frame = SmallBox(1);
    // Each of the three fields gets a value that differs from its reset state, or the checks below
    // would prove nothing. A caller that draws twice with one frame has to set them again.
    frame.title = "T";
    frame.openingDelay = 2;
    frame.shadow = -3;
    console::PopupBox(con, frame);
    EXPECT_EQ(frame.title, "");
    EXPECT_EQ(frame.openingDelay, 0);
    EXPECT_EQ(frame.shadow, 0);
    // Position and shape must survive the call; only the visible flag turns false.
    EXPECT_EQ(con.machine.video.cursor, (platform::CursorState{12, 34, false, 0, 7}));
}

// Interior rows 10..20, columns 10..70 on a screen of 'x' in 0x5A; every cell outside the
// frame must stay as it was unless it belongs to the shadow.
TEST(PopupBox, ShadowModes)
{
    struct Rect {
        int top, left, bottom, right;
        // All four bounds are inclusive, as in PopupFrame.
        bool Holds(int r, int c) const
        {
            return r >= top && r <= bottom && c >= left && c <= right;
        }
    };
    struct Case {
        int shadow;
        std::vector<Rect> cells;
        bool shade; // characters become 176
        std::uint8_t attr;
    };
    // The shadow is the frame (rows 9 to 21, columns 9 to 71) moved down one row and two columns
    // sideways. To the left that gives columns 7 to 69, to the right 11 to 73, with row 22 as the
    // bottom strip in both.
    const std::vector<Rect> lowerLeft = {{10, 7, 21, 8}, {22, 7, 22, 69}};
    const std::vector<Rect> lowerRight = {{10, 72, 22, 73}, {22, 11, 22, 72}};
    // A positive value is itself the attribute and also replaces the characters; negative values
    // only recolour the cells and keep the text under them. From -3 down the shadow falls to the
    // right.
    const Case cases[] = {
        {0, {}, false, 0},
        {0x4E, lowerLeft, true, 0x4E},
        {-1, lowerLeft, false, 0x00},
        {-2, lowerLeft, false, 0x08},
        {-3, lowerRight, false, 0x08},
        {-9, lowerRight, false, 0x08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shadow);
        ConsoleRig rig;
        Fill(rig.con(), 'x', 0x5A);
        // The values go in by position: the four bounds, style, foreground, background, opening
        // delay, shadow, title colour, title. A new or moved field in PopupFrame would shift them
        // here and in the tests below.
        PopupFrame frame{10, 10, 20, 70, 1, 15, 9, 0, c.shadow, -1, ""};
        console::PopupBox(rig.con(), frame);
        for (int r = 1; r <= 25; ++r) {
            for (int col = 1; col <= 80; ++col) {
                if (r >= 9 && r <= 21 && col >= 9 && col <= 71) {
                    continue; // the box itself
                }
                bool inShadow = false;
                for (const Rect& rect : c.cells) {
                    inShadow = inShadow || rect.Holds(r, col);
                }
                const std::string ch = inShadow && c.shade ? Ch(176) : "x";
                ASSERT_EQ(rig.Text(r, col, 1), ch) << r << "," << col;
                ASSERT_EQ(rig.Attr(r, col), inShadow ? c.attr : 0x5A) << r << "," << col;
            }
        }
    }
}

// Frame and shadow cells off the screen are dropped, never wrapped onto a neighbouring row.
TEST(PopupBox, CellsOffTheScreenAreDropped)
{
    {
        SCOPED_TRACE("frame on all four edges, shadow to the right");
        ConsoleRig rig;
        Fill(rig.con(), '.', Plain);
        // The frame would lie on rows 0 to 24 and columns 0 to 81, so its top and both sides are
        // off the screen and only the bottom border shows, on row 24 without corners.
        PopupFrame frame{1, 1, 23, 80, 1, 15, 1, 0, -3, -1, ""};
        console::PopupBox(rig.con(), frame);
        for (int r = 1; r <= 23; ++r) {
            ASSERT_EQ(rig.Text(r, 1, 80), std::string(80, ' ')) << r;
        }
        EXPECT_EQ(rig.Text(24, 1, 80), Repeat(80, 196));
        EXPECT_EQ(rig.Text(25, 1, 80), std::string(80, '.'));
        EXPECT_EQ(rig.Attr(25, 1), Plain);
        // The shadow starts two columns right of the frame's column 0, so column 1 keeps its
        // colour and column 2 is the first dark one.
        EXPECT_EQ(rig.Attr(25, 2), 0x08);
        EXPECT_EQ(rig.Attr(25, 80), 0x08);
    }
    {
        SCOPED_TRACE("shade shadow left of column 1");
        ConsoleRig rig;
        Fill(rig.con(), '.', Plain);
        // The frame just fits, at columns 1 to 80. Its shadow would start at column -1, so the
        // side strip vanishes and the bottom strip on row 24 covers columns 1 to 78.
        PopupFrame frame{2, 2, 22, 79, 1, 15, 1, 0, 0x4E, -1, ""};
        console::PopupBox(rig.con(), frame);
        // A wrapped shadow would have landed on columns 79..80 of the rows above.
        EXPECT_EQ(rig.Text(1, 79, 2), Ch(196) + Ch(191));
        for (int r = 2; r <= 22; ++r) {
            ASSERT_EQ(rig.Text(r, 79, 2), " " + Ch(179)) << r;
        }
        EXPECT_EQ(rig.Text(23, 79, 2), Ch(196) + Ch(217));
        EXPECT_EQ(rig.Text(24, 1, 78), Repeat(78, 176));
        EXPECT_EQ(rig.Text(24, 79, 2), "..");
        EXPECT_EQ(rig.Text(25, 1, 80), std::string(80, '.'));
    }
}

// A 78-wide box opens from the centre, 3 columns and 1 row further on each side per step,
// and waits the opening delay after every step.
TEST(PopupBox, OpeningAnimationGrowsFromTheCentre)
{
    ConsoleRig rig;
    consoletest::WatchingClock clock;
    consoletest::ConsoleOn on(rig, &clock, nullptr);
    struct Step {
        int frameTop, frameLeft, widthCells;
    };
    std::vector<Step> steps;
    // Called once after each step, whatever the delay, so every call records one stage of the
    // growing box. Each box covers the smaller one before it, so the first corner met in reading
    // order belongs to the latest.
    clock.onWait = [&](std::uint32_t) {
        // Find the top-left corner of the frame drawn last: the topmost, leftmost 218.
        for (int r = 1; r <= 25; ++r) {
            for (int c = 1; c <= 80; ++c) {
                if (console::CellAt(on.con, r, c).ch == 218) {
                    int width = 0;
                    while (console::CellAt(on.con, r, c + 1 + width).ch == 196) {
                        ++width;
                    }
                    steps.push_back({r, c, width});
                    return;
                }
            }
        }
        // Reached when no corner is on the screen: the zeros keep the step count right and make
        // the size checks below fail for that step.
        steps.push_back({0, 0, 0});
    };
    PopupFrame frame{3, 2, 22, 79, 1, 15, 9, 5, 0, -1, ""};
    console::PopupBox(on.con, frame);

    ASSERT_EQ(steps.size(), 13u);
    EXPECT_EQ(clock.retraces, 13u * 5);
    // Thirteen steps of 6 columns make the full width of 78. The interior has only 20 rows, so the
    // top reaches row 2 at step 10 and stays there while the sides go on to column 1 at step 13.
    for (int k = 1; k <= 13; ++k) {
        SCOPED_TRACE(testing::Message() << "step " << k);
        const Step& s = steps[std::size_t(k - 1)];
        EXPECT_EQ(s.widthCells, 6 * k);
        EXPECT_EQ(s.frameLeft, 40 - 3 * k);
        EXPECT_EQ(s.frameTop, 12 - std::min(k, 10));
    }
    EXPECT_EQ(consoletest::TextAt(on.con, 2, 1, 80), Line(218, 196, 191, 78));
    EXPECT_EQ(consoletest::TextAt(on.con, 23, 1, 80), Line(192, 196, 217, 78));
}

TEST(PopupBox, OpeningDelayDecidesTheWaits)
{
    struct Case {
        int delay;
        std::uint64_t retraces;
    };
    // The waits are 13 steps times the delay, so 400 gives 5200. Zero and negative delays do not
    // wait, and the finished box is the same in every case.
    const Case cases[] = {{0, 0}, {-1, 0}, {1, 13}, {400, 5200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        ConsoleRig rig;
        PopupFrame frame{3, 2, 22, 79, 1, 15, 9, c.delay, 0, -1, ""};
        console::PopupBox(rig.con(), frame);
        EXPECT_EQ(rig.clock.retraces, c.retraces);
        EXPECT_EQ(rig.Text(2, 1, 80), Line(218, 196, 191, 78));
        EXPECT_EQ(rig.Text(12, 1, 80), Line(179, ' ', 179, 78));
    }
}

// --- MessageBox ------------------------------------------------------------------------

constexpr std::string_view PressAnyKey = "               Press Any Key To Continue                ";

TEST(MessageBox, DrawsTheBoxCentresEachLineAndEmptiesTheTexts)
{
    ConsoleRig rig;
    Fill(rig.con(), '.', Plain);
    console::MessageText text;
    text.title = "Note";
    text.line[3] = "abc";
    text.line[5] = "abcd";
    console::MessageBox(rig.con(), text, 10, console::MessageMode::NoWait);

    // Frame rows 9..21, columns 9..71, bright white on light blue, yellow title.
    EXPECT_EQ(rig.Text(9, 9, 8), Ch(218) + "[Note]" + Ch(196));
    EXPECT_EQ(rig.Attr(9, 11), 0x9E);
    EXPECT_EQ(rig.Text(9, 71, 1), Ch(191));
    EXPECT_EQ(rig.Text(21, 9, 1) + rig.Text(21, 71, 1), Ch(192) + Ch(217));
    for (int r = 11; r <= 20; ++r) {
        std::string expected(61, ' ');
        if (r == 13) {
            // The string starts at column 10, so a screen column less 10 is the index in it.
            expected.replace(39 - 10, 3, "abc"); // column 40 - 3/2 = 39
        } else if (r == 15) {
            expected.replace(38 - 10, 4, "abcd"); // column 40 - 4/2 = 38
        }
        EXPECT_EQ(rig.Text(r, 10, 61), expected) << "row " << r;
        EXPECT_EQ(rig.Attr(r, 39), 0x9F);
    }
    // Shadow: columns 72..73 of rows 10..22 and columns 11..72 of row 22.
    EXPECT_EQ(rig.Attr(10, 72), 0x08);
    EXPECT_EQ(rig.Attr(22, 73), 0x08);
    EXPECT_EQ(rig.Attr(22, 11), 0x08);
    // These three cells border the shadow and must keep their colour: it begins two columns in and
    // one row down from the frame's corner and is two columns wide.
    EXPECT_EQ(rig.Attr(22, 10), Plain);
    EXPECT_EQ(rig.Attr(9, 72), Plain);
    EXPECT_EQ(rig.Attr(10, 74), Plain);

    EXPECT_EQ(text.title, "");
    for (const auto& line : text.line) {
        EXPECT_EQ(line, "");
    }
}

TEST(MessageBox, ModesChooseTheColourAndWhetherAKeyIsAwaited)
{
    struct Case {
        console::MessageMode mode;
        std::uint8_t textAttr;
        bool waits;
    };
    const Case cases[] = {
        {console::MessageMode::WaitForKey, 0x9F, true},
        {console::MessageMode::NoWait, 0x9F, false},
        {console::MessageMode::NoWaitLightCyan, 0xBF, false},
        {console::MessageMode::WaitForKeyLightCyan, 0xBF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        ConsoleRig rig;
        bool boxShownWhileWaiting = false;
        // Runs only when the box waits for a key, which is the one moment that the prompt can be
        // seen. In the modes without a wait it stays in the queue.
        rig.keys.Check([&] {
            boxShownWhileWaiting = rig.Text(15, 12, 56) == PressAnyKey &&
                                   rig.Text(7, 39, 2) == "hi" && rig.Attr(15, 12) == c.textAttr;
        });
        rig.keys.Type({testsupport::keys::F1, "y"});

        console::MessageText text;
        text.line[2] = "hi";
        console::MessageBox(rig.con(), text, 5, c.mode);

        EXPECT_EQ(rig.Attr(7, 40), c.textAttr);
        EXPECT_EQ(text.line[2], "");
        if (c.waits) {
            // The function key was taken by the box; the caller sees the next key.
            EXPECT_TRUE(boxShownWhileWaiting);
            EXPECT_EQ(console::WaitKey(rig.con()), "y");
        } else {
            EXPECT_EQ(rig.keys.Waits(), 0);
            // The check and the two keys are all still queued, so the box has read nothing.
            EXPECT_EQ(rig.keys.StepsLeft(), 3u);
            EXPECT_EQ(rig.Text(15, 12, 56), std::string(56, ' '));
        }
    }
}

TEST(MessageBox, CustomSortMakesATallPanelOnTheLeft)
{
    ConsoleRig rig;
    Fill(rig.con(), '.', Plain);
    // The switch belongs to the console and not to the text, so it must be set before the call; it
    // replaces the usual size of the box.
    rig.con().messagePanelAtLeft = true;
    console::MessageText text;
    console::MessageBox(rig.con(), text, 2, console::MessageMode::NoWaitLightCyan);

    // Interior columns 2..35, rows 2..23: frame rows 1..24, columns 1..36.
    EXPECT_EQ(rig.Text(1, 1, 36), Line(218, 196, 191, 34));
    for (int r = 2; r <= 23; ++r) {
        ASSERT_EQ(rig.Text(r, 1, 36), Line(179, ' ', 179, 34)) << r;
    }
    EXPECT_EQ(rig.Text(24, 1, 36), Line(192, 196, 217, 34));
    EXPECT_EQ(rig.Attr(12, 20), 0xBF);
    // The shadow covers columns 37 and 38 from row 2 and ends at row 25, one below the frame; row
    // 1 beside the panel is untouched.
    EXPECT_EQ(rig.Attr(2, 37), 0x08);
    EXPECT_EQ(rig.Attr(25, 38), 0x08);
    EXPECT_EQ(rig.Text(1, 37, 44), std::string(44, '.'));
}

} // namespace
