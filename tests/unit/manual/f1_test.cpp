// F1 wherever the program takes keys opens the manual at the page of that place, and the
// place goes on as it was when the manual is left.
#include "codes/code_panel.h"
#include "editor/record_editor.h"
#include "manual/help_file.h"
#include "platform/keyboard.h"
#include "print_screen/labels.h"
#include "print_screen/printer_defaults.h"
#include "shell/key_table.h"
#include "support/keys.h"
#include "support/rig.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace testsupport::keys;

// Padded to the full line width, because the test compares it with 70 screen cells read back
// including their blanks.
std::string TitleOf(int page)
{
    std::string title = "Page title " + std::to_string(page);
    title.resize(manual::LineChars, ' ');
    return title;
}

// Writes pages that hold a title and otherwise blanks, since the title alone tells which page was
// opened. The temporary stream closes at the end of its statement, so the file is complete on
// return.
void WriteHelpFile(const std::filesystem::path& path, int pages)
{
    std::string bytes;
    for (int k = 1; k <= pages; ++k) {
        bytes += TitleOf(k) + std::string(manual::PageBytes - manual::LineChars, ' ');
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the action directly, without a key loop. The assertion returns from this helper when the
// table has no F1 entry, so a null action is not called.
void KeyTableF1(state::Program& p, console::Panel screen)
{
    const shell::Action action = shell::FindAction(screen, state::Key::F1);
    ASSERT_NE(action, nullptr);
    action(p);
}

TEST(F1, OpensTheManualAtThePageOfEachPlace)
{
    using state::HelpTopic;
    struct Case {
        const char* place;
        // This need not be the page expected: the information page editor starts from RecordEditor
        // and must open page 17, so the place itself has to set its topic.
        HelpTopic topic;             // set before the place runs
        std::vector<std::string> to; // the keys that reach the field or list where F1 is typed
        // The keys that end the place after the manual is closed. An empty list also marks the
        // cases that run a key table action.
        std::vector<std::string> leave;
        int page;
        std::function<void(state::Program&)> run;
    };
    const Case cases[] = {
        {"the edit screen right after start",
         HelpTopic::Start,
         {},
         {},
         1,
         [](state::Program& p) { KeyTableF1(p, console::Panel::Main); }},
        {"the edit screen",
         HelpTopic::EditScreen,
         {},
         {},
         4,
         [](state::Program& p) { KeyTableF1(p, console::Panel::Main); }},
        {"the file screen",
         HelpTopic::FileScreen,
         {},
         {},
         31,
         [](state::Program& p) { KeyTableF1(p, console::Panel::FileMode); }},
        {"the category list",
         HelpTopic::ListSearch,
         {},
         {},
         29,
         [](state::Program& p) { KeyTableF1(p, console::Panel::Category); }},
        {"the report field list",
         HelpTopic::PrintScreen,
         {},
         {},
         35,
         [](state::Program& p) { KeyTableF1(p, console::Panel::Report); }},
        {"the record editor",
         HelpTopic::RecordEditor,
         {},
         {Esc},
         16,
         [](state::Program& p) { editor::RunRecordEditor(p, editor::Variant::Record, 1); }},
        {"the information page editor",
         HelpTopic::RecordEditor,
         {},
         {Esc},
         17,
         [](state::Program& p) { editor::EditInfoPage(p); }},
        {"the code panel", HelpTopic::EditScreen, {}, {Left}, 20, codes::RunCodePanel},
        {"the envelope dialog's return address",
         HelpTopic::PrintScreen,
         {},
         {Esc},
         37,
         [](state::Program& p) { print_screen::AskEnvelopeSettings(p); }},
        {"the envelope dialog's spacing",
         HelpTopic::PrintScreen,
         {Enter, Enter, Enter, Enter, Enter, Enter},
         {Esc},
         37,
         [](state::Program& p) { print_screen::AskEnvelopeSettings(p); }},
        {"the label columns",
         HelpTopic::PrintScreen,
         {},
         {Esc},
         35,
         print_screen::EditLabelColumns},
        {"the label menu", HelpTopic::PrintScreen, {}, {"Q"}, 38, print_screen::PrintLabels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        // A new machine per case, so no screen, topic or unused key carries over to the next
        // place.
        testsupport::Rig r;
        // 40 pages cover the highest page expected below, 38.
        WriteHelpFile(r.workingDirectory / "ktbx.hlp", 40);
        r.program->shell.helpTopic = c.topic;
        platform::CellArray before{};
        std::string shownTitle;
        std::string boxRow;
        bool sameAfter = false;
        // A key table action is what F1 does on its screen: it opens the manual at once. The
        // other places draw themselves and wait for keys first.
        const bool keyTable = c.leave.empty();
        if (keyTable) {
            before = r.machine->video.cells;
        } else {
            r.keys.Type(c.to);
            // Taken after the keys in `to` and just before F1, so it holds the place's own screen
            // with the cursor where the manual is called.
            r.keys.Check([&] { before = r.machine->video.cells; });
            r.keys.Type({F1});
        }
        // Runs while the manual is open; its screen is gone once the Esc below is taken.
        r.keys.Check([&] {
            shownTitle = r.Text(2, 6, 70);
            boxRow = r.Row(1);
        });
        r.keys.Type({Esc});
        if (!keyTable) {
            // Compared before the `leave` keys, because leaving the place changes the screen
            // again.
            r.keys.Check([&] { sameAfter = r.machine->video.cells == before; });
            r.keys.Type(c.leave);
        }
        // The keys and checks queued above are played during this call, so the locals they capture
        // must live until it returns.
        c.run(*r.program);
        if (keyTable) {
            // The action returns once the manual is closed, so the screen can be compared right
            // here.
            sameAfter = r.machine->video.cells == before;
        }
        EXPECT_NE(boxRow.find("ONLINE MANUAL"), std::string::npos) << boxRow;
        EXPECT_EQ(shownTitle, TitleOf(c.page));
        EXPECT_TRUE(sameAfter) << "the screen is not as it was after the manual";
        // A step left over would mean that the place ended early and that some keys or checks did
        // not run.
        EXPECT_EQ(r.keys.StepsLeft(), 0u);
    }
}

} // namespace
