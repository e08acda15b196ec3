// The save question of a list that has no name yet, as the commands that leave the edit
// screen and the exit ask it: Y names and saves the list, N gives the changes up and the
// command goes on, ESC cancels the command and keeps the list with its changes.
#include "shell/run_program.h"
#include "support/keys.h"
#include "support/rig.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using namespace testsupport::keys;

// A program started without a file, with one record typed on the edit screen: a list that
// has no name yet. The keys of each test follow at the next wait.
std::unique_ptr<testsupport::Rig> UnnamedList()
{
    auto rig = std::make_unique<testsupport::Rig>();
    rig->dir.Write("mlstfn.dnf", "\"\",\"C:\",3\r\n");
    rig->keys.Type({"x", "a"});
    rig->keys.TypeText("Hana Hill");
    for (int k = 0; k < 8; ++k) {
        rig->keys.Type({Enter});
    }
    return rig;
}

std::string Screen(const testsupport::Rig& rig)
{
    return testsupport::DumpScreen(rig.machine->video.cells, true);
}

// The .cif and .mgr files of the working directory (the data directory).
std::vector<std::string> DataFiles(const testsupport::Rig& rig)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(rig.dir.path())) {
        const std::string ext = e.path().extension().string();
        if (ext == ".cif" || ext == ".mgr") {
            out.push_back(e.path().filename().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string FirstName(const testsupport::Rig& rig, const std::string& file)
{
    const std::string bytes = rig.dir.Read(file);
    return bytes.size() == records::RecordBytes ? bytes.substr(0, 9) : "(" + bytes + ")";
}

// ESC at the question (or in the name field after Y): the command does not happen, the edit
// screen is as it was and the list keeps its change. The program then leaves with N to the
// question, and nothing is written.
TEST(SaveQuestion, EscCancelsTheCommandThatAsked)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys; // up to the question
    };
    const Case cases[] = {
        {"the file screen", {"f"}},
        {"the sort screen", {"s"}},
        {"the print screen", {"p"}},
        {"the exit", {Esc, "n"}},
        {"the exit, Esc in the name field", {Esc, "n", "y", "k"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = UnnamedList();
        std::string before, question, after;
        bool kept = false;
        rig->keys.Check([&] { before = Screen(*rig); });
        for (const auto& key : c.keys) {
            rig->keys.Type({key});
        }
        rig->keys.Check([&] { question = rig->Text(12, 10, 61) + rig->Text(14, 10, 61); });
        rig->keys.Type({Esc});
        rig->keys.Check([&] {
            after = Screen(*rig);
            const auto& p = *rig->program;
            kept = p.model.recordCount == 1 && p.model.unsavedChanges &&
                   p.shell.screen == state::Screen::Edit && !p.shell.quit;
        });
        rig->keys.Type({Esc, "n", "n"});

        EXPECT_EQ(shell::RunProgram(*rig->program), 0);

        EXPECT_NE(question.find(" File has not been saved. Do you wish to Save this "),
                  std::string::npos)
            << question;
        EXPECT_EQ(after, before) << "the edit screen as it was";
        EXPECT_TRUE(kept);
        EXPECT_EQ(rig->keys.StepsLeft(), 0u);
        EXPECT_FALSE(rig->keys.HungUp()) << "N to the question ended the program";
        EXPECT_EQ(DataFiles(*rig), std::vector<std::string>{});
    }
}

// At the exit, Y and a name save the list under it and the program ends; N ends it without
// saving.
TEST(SaveQuestion, AtTheExitYSavesAndNLeavesWithoutSaving)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Y" : "N");
        auto rig = UnnamedList();
        rig->keys.Type({Esc, "n"});
        if (yes) {
            rig->keys.Type({"y"});
            rig->keys.TypeText("kept");
            rig->keys.Type({Enter});
        } else {
            rig->keys.Type({"n"});
        }

        EXPECT_EQ(shell::RunProgram(*rig->program), 0);

        EXPECT_FALSE(rig->keys.HungUp());
        if (yes) {
            EXPECT_EQ(DataFiles(*rig), (std::vector<std::string>{"KEPT.cif", "KEPT.mgr"}));
            EXPECT_EQ(FirstName(*rig, "KEPT.cif"), "Hana Hill");
            EXPECT_EQ(rig->dir.Read("mlstfn.mlt"),
                      testsupport::CatalogueBytes({{"KEPT", "first"}}));
        } else {
            EXPECT_EQ(DataFiles(*rig), std::vector<std::string>{});
        }
    }
}

// The terminal goes away while the question (or the name field) is up: the list is saved
// without a question, as a rescue set.
TEST(SaveQuestion, AHangUpWhileItIsUpSavesTheListAsARescueSet)
{
    const std::vector<std::string> asked[] = {{"f"}, {"s"}, {Esc, "n"}, {Esc, "n", "y", "k"}};
    for (const auto& keys : asked) {
        SCOPED_TRACE(keys.front());
        auto rig = UnnamedList();
        rig->keys.Type(keys);

        EXPECT_EQ(shell::RunProgram(*rig->program), 0);

        EXPECT_TRUE(rig->keys.HungUp());
        EXPECT_EQ(DataFiles(*rig), (std::vector<std::string>{"RESCUE01.cif", "RESCUE01.mgr"}));
        EXPECT_EQ(FirstName(*rig, "RESCUE01.cif"), "Hana Hill");
    }
}

} // namespace
