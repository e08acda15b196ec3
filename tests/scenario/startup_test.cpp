// The whole program on the headless machine: title screen, main screen, the exit question.
#include "shell/run_program.h"
#include "support/rig.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DumpScreen;
using testsupport::ExpectGolden;
using testsupport::Rig;
using testsupport::RigOptions;

// Scripts keys and screen captures on the rig's keyboard before the program starts, then lets
// RunProgram work through them and compares the results. Each Check lambda stores what the screen
// shows at its place among the keys, so the script must be complete before RunProgram and the
// strings are read only after it. Screen dumps with attributes, so a wrong colour fails a
// comparison as much as a wrong character.
std::string Screen(const Rig& rig)
{
    return DumpScreen(rig.machine->video.cells, true);
}

TEST(StartUpScenario, TitleMainScreenAndExitWithN)
{
    Rig rig;
    // The last field is the number the final check looks at: 3 here, 4 after one run.
    rig.dir.Write("mlstfn.dnf", "\"\",\"C:\",3\r\n");
    std::string title, main, mainAfterTurn, question, backupPrompt, afterEsc;
    rig.keys.Check([&] { title = Screen(rig); });
    rig.keys.Type({"x"});
    rig.keys.Check([&] { main = Screen(rig); });
    rig.keys.Type({"q"}); // a key of no screen here: the turn rewrites the counter only
    rig.keys.Check([&] { mainAfterTurn = Screen(rig); });
    rig.keys.Type({"\x1b"});
    rig.keys.Check([&] { question = Screen(rig); });
    rig.keys.Type({"x"}); // not an answer: ignored
    rig.keys.Type({"y"});
    // The expected prompt is exactly 39 characters long, so no cells beyond it are read.
    rig.keys.Check([&] { backupPrompt = rig.Text(17, 20, 39); });
    rig.keys.Type({"\x1b"}); // ESC at the destination prompt goes back to the edit screen
    rig.keys.Check([&] { afterEsc = Screen(rig); });
    rig.keys.Type({"\x1b", "n"});

    EXPECT_EQ(shell::RunProgram(*rig.program), 0);

    ExpectGolden("screens/title.txt", title);
    ExpectGolden("screens/main_empty.txt", main);
    ExpectGolden("screens/exit_question.txt", question);
    EXPECT_EQ(backupPrompt, "Enter Drive:\\Path to Copy Data Files to");
    // Compared with mainAfterTurn, not main, because the "q" turn has already rewritten the
    // counter.
    EXPECT_EQ(afterEsc, mainAfterTurn) << "ESC at the question gives back the screen as it was";
    EXPECT_TRUE(rig.program->shell.quit);
    EXPECT_FALSE(rig.keys.HungUp()) << "N ended the program, not the end of the script";
    // The exit path: cleared screen, blinking back on, cursor shown.
    const auto& video = rig.machine->video;
    EXPECT_EQ(video.cells[0], (platform::Cell{' ', 0x07}));
    EXPECT_TRUE(video.blinking);
    EXPECT_TRUE(video.cursor.visible);
    EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), "\"\",\"C:\",4\r\n");
}

TEST(StartUpScenario, MonochromeDisplayUsesTheMonoScheme)
{
    RigOptions options;
    options.monochrome = true;
    Rig rig(options);
    std::string main;
    rig.keys.Type({"x"});
    rig.keys.Check([&] { main = Screen(rig); });
    shell::RunProgram(*rig.program);
    EXPECT_TRUE(rig.program->shell.monochrome);
    ExpectGolden("screens/main_mono.txt", main);
}

// No exit key is scripted: the run ends because the keys are used up, which HungUp confirms.
TEST(StartUpScenario, EndOfInputLeavesWithoutPrompt)
{
    Rig rig;
    rig.keys.Type({"x"});
    EXPECT_EQ(shell::RunProgram(*rig.program), 0);
    EXPECT_TRUE(rig.keys.HungUp());
    EXPECT_TRUE(rig.machine->video.cursor.visible);
}

TEST(StartUpScenario, KeysOfOtherScreensChangeNothingButTheCounter)
{
    Rig rig;
    std::string before, after;
    // The first "q" comes before the capture, so both screens are taken after the counter was
    // rewritten.
    rig.keys.Type({"x", "q"});
    rig.keys.Check([&] { before = Screen(rig); });
    // The braces build two-byte keys that keep their leading NUL; a plain literal would end there.
    rig.keys.Type({"q", "r", std::string{'\0', char(75)}, std::string{'\0', char(71)}});
    rig.keys.Check([&] { after = Screen(rig); });
    shell::RunProgram(*rig.program);
    EXPECT_EQ(before, after);
}

} // namespace
