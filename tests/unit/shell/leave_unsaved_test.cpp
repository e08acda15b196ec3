// Leaving when the list cannot be saved: the exit never traps the user. When the save at the
// exit fails, a box offers to try again, to save the list as a new set in another directory,
// or to leave without saving; N goes back to the edit screen.
#include "shell/run_program.h"
#include "support/faulty_io.h"
#include "support/keys.h"
#include "support/rig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::CifBytes;
using testsupport::MakeRecord;

using namespace testsupport::keys;

std::string PageBytes(const std::string& key, const std::string& line)
{
    records::InfoRecord page;
    page.key.Assign(key);
    page.lines[0].Assign(line);
    return std::string(reinterpret_cast<const char*>(&page), sizeof page);
}

// MAIL open from the working directory C:\, a directory OTHER beside it. At the first wait
// of the edit screen a record is added, then MAIL.cif is made a directory, so that no save of
// MAIL can succeed, and the exit is asked for: the error box comes, then the choice.
class LeaveTest : public ::testing::Test {
protected:
    LeaveTest() : rig(Options())
    {
        testsupport::WriteStartSet(rig, "MAIL", {MakeRecord({"Ann Lee"})});
        rig.dir.Write("MAIL.inf", PageBytes("Ann Lee", "her page"));
        fs::create_directory(rig.dir.path() / "OTHER");
        rig.keys.Type({"x"});
        rig.keys.Check([this] {
            auto& m = rig.program->model;
            m.records[2] = MakeRecord({"Bob Ray"});
            m.recordCount = 2;
            m.unsavedChanges = true;
            BreakMail();
        });
        rig.keys.Type({Esc, "n"});
        ExpectChoiceAfterError();
    }

    testsupport::RigOptions Options()
    {
        testsupport::RigOptions options;
        options.io = io;
        return options;
    }
    void BreakMail() const
    {
        fs::remove(rig.dir.path() / "MAIL.cif");
        fs::create_directory(rig.dir.path() / "MAIL.cif");
    }
    void MendMail() const { fs::remove(rig.dir.path() / "MAIL.cif"); }

    // The error box of the failed save (dismissed), then the choice box is kept in `choice`.
    void ExpectChoiceAfterError()
    {
        Shot();
        rig.keys.Type({" "});
        rig.keys.Check([this] { choice = Screen(); });
    }
    void Shot()
    {
        rig.keys.Check([this] { shots.push_back(Screen()); });
    }
    std::string Screen() const { return testsupport::DumpScreen(rig.machine->video.cells, false); }
    bool Shown(const std::string& text) const
    {
        for (const auto& shot : shots) {
            if (shot.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    void Run()
    {
        EXPECT_EQ(shell::RunProgram(*rig.program), 0);
        EXPECT_EQ(rig.keys.StepsLeft(), 0u);
    }
    std::vector<std::string> NamesIn(const std::string& relative) const
    {
        const std::string bytes = rig.dir.Read(relative);
        std::vector<std::string> out;
        for (std::size_t at = 0; at + records::RecordBytes <= bytes.size();
             at += records::RecordBytes) {
            const std::string name = bytes.substr(at, records::FieldWidth);
            out.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
        }
        return out;
    }

    std::shared_ptr<testsupport::FaultyIo> io = std::make_shared<testsupport::FaultyIo>();
    testsupport::Rig rig;
    std::string choice;
    std::vector<std::string> shots;
};

TEST_F(LeaveTest, TheChoiceBoxSaysWhatCanBeDoneAndYLeavesWithoutSaving)
{
    rig.keys.Type({"y"});
    Run();

    ASSERT_FALSE(shots.empty());
    EXPECT_NE(shots[0].find("File Error -  C:\\MAIL.CIF"), std::string::npos) << shots[0];
    for (const char* line :
         {"[ List Not Saved ]", " The List could not be saved. ",
          " Leave the Program without Saving it ? ", "( Y / N )", " (T) Try to Save it Again. ",
          " (S) Save it as a New File in another Drive:\\Path."}) {
        EXPECT_NE(choice.find(line), std::string::npos) << line << "\n" << choice;
    }
    EXPECT_FALSE(rig.keys.HungUp()) << "Y ended the program, not the end of the script";
    EXPECT_TRUE(fs::is_directory(rig.dir.path() / "MAIL.cif"));
    EXPECT_FALSE(rig.dir.Exists("RESCUE01.cif")) << "leaving without saving saves nothing";
    EXPECT_TRUE(rig.program->model.unsavedChanges);
}

TEST_F(LeaveTest, TryAgainSavesOnceTheCauseIsGone)
{
    // The first try fails again: its box, and the choice once more.
    rig.keys.Type({"t"});
    ExpectChoiceAfterError();
    rig.keys.Check([this] { MendMail(); });
    rig.keys.Type({"t"});
    Run();

    EXPECT_EQ(shots.size(), 2u) << "the error box of each failed save";
    EXPECT_FALSE(rig.keys.HungUp());
    EXPECT_EQ(NamesIn("MAIL.cif"), (std::vector<std::string>{"Ann Lee", "Bob Ray"}));
    EXPECT_FALSE(rig.program->model.unsavedChanges);
}

TEST_F(LeaveTest, NGoesBackToTheEditScreenWithTheRecords)
{
    std::string title;
    int records = 0;
    rig.keys.Type({"n"});
    rig.keys.Check([this, &title, &records] {
        title = rig.Text(23, 36, 11);
        records = rig.program->model.recordCount;
    });
    // Leaving again asks again.
    rig.keys.Type({Esc, "n"});
    ExpectChoiceAfterError();
    rig.keys.Type({"y"});
    Run();

    EXPECT_EQ(title, "EDIT SCREEN");
    EXPECT_EQ(records, 2);
    EXPECT_FALSE(rig.keys.HungUp());
}

TEST_F(LeaveTest, SaveAsWritesTheListAndItsPagesInAnotherDirectory)
{
    std::string pathPrompt;
    rig.keys.Type({"s"});
    rig.keys.Check([this, &pathPrompt] { pathPrompt = Screen(); });
    rig.keys.TypeText("c:\\other");
    rig.keys.Type({Enter});
    rig.keys.TypeText("kept");
    rig.keys.Type({Enter});
    Run();

    EXPECT_NE(pathPrompt.find("[ Save in Another Directory ]"), std::string::npos) << pathPrompt;
    EXPECT_NE(pathPrompt.find("Enter new data drive:\\path"), std::string::npos);
    EXPECT_FALSE(rig.keys.HungUp());
    EXPECT_EQ(NamesIn("OTHER/KEPT.cif"), (std::vector<std::string>{"Ann Lee", "Bob Ray"}));
    EXPECT_TRUE(rig.dir.Exists("OTHER/KEPT.mgr"));
    EXPECT_EQ(rig.dir.Read("OTHER/KEPT.inf"), PageBytes("Ann Lee", "her page"));
    EXPECT_EQ(rig.dir.Read("MAIL.inf"), PageBytes("Ann Lee", "her page"));
    EXPECT_EQ(rig.dir.Read("mlstfn.mlt"),
              testsupport::CatalogueBytes({{"KEPT", "first"}, {"MAIL", "first"}}));
    EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), "\"MAIL\",\"C:\",2\r\n") << "the defaults stay";
}

// A save as that does not come about (Esc, a directory that cannot serve, files of that name
// kept, a save that fails there too) says why and comes back to the choice; the list is still
// MAIL's in the data directory.
TEST(LeaveUnsaved, ASaveAsThatFailsComesBackToTheChoice)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys; // after S; each key after a wait
        const char* shown;             // in a box on the way
    };
    const Case cases[] = {
        {"Esc at the directory", {Esc}, nullptr},
        {"a directory that does not exist",
         {"c", ":", "\\", "n", "o", "n", "e", Enter, " "},
         "Can not find that Drive or Path !"},
        {"a directory where nothing can be written",
         {"c", ":", "\\", "r", "o", Enter, " "},
         "Can not write in that Drive or Path !"},
        {"Esc at the name", {"c", ":", "\\", "o", "t", "h", "e", "r", Enter, Esc}, nullptr},
        {"files of that name there, kept",
         {"c", ":", "\\", "o", "t", "h", "e", "r", Enter, "o", "l", "d", Enter, "n"},
         "This File already Exists. Do you wish to Overwrite"},
        {"the save there fails",
         {"c", ":", "\\", "o", "t", "h", "e", "r", Enter, "b", "a", "d", Enter, " "},
         "File Error -  C:\\OTHER\\BAD.CIF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto io = std::make_shared<testsupport::FaultyIo>();
        testsupport::RigOptions options;
        options.io = io;
        testsupport::Rig rig(options);
        testsupport::WriteStartSet(rig, "MAIL", {MakeRecord({"Ann Lee"})});
        fs::create_directory(rig.dir.path() / "RO");
        rig.dir.Write("OTHER/OLD.cif", CifBytes({MakeRecord({"Old One"})}));
        fs::create_directory(rig.dir.path() / "OTHER" / "BAD.cif");
        io->noCreateDirectory = (rig.dir.path() / "RO").string();
        std::vector<std::string> shots;
        auto shot = [&] {
            rig.keys.Check(
                [&] { shots.push_back(testsupport::DumpScreen(rig.machine->video.cells, false)); });
        };
        rig.keys.Type({"x"});
        rig.keys.Check([&] {
            rig.program->model.unsavedChanges = true;
            fs::remove(rig.dir.path() / "MAIL.cif");
            fs::create_directory(rig.dir.path() / "MAIL.cif");
        });
        rig.keys.Type({Esc, "n", " ", "s"});
        for (const auto& key : c.keys) {
            shot();
            rig.keys.Type({key});
        }
        std::string choice;
        rig.keys.Check([&] { choice = testsupport::DumpScreen(rig.machine->video.cells, false); });
        rig.keys.Type({"y"});

        EXPECT_EQ(shell::RunProgram(*rig.program), 0);

        EXPECT_EQ(rig.keys.StepsLeft(), 0u);
        EXPECT_FALSE(rig.keys.HungUp());
        EXPECT_NE(choice.find(" The List could not be saved. "), std::string::npos) << choice;
        if (c.shown != nullptr) {
            bool seen = false;
            for (const auto& s : shots) {
                seen = seen || s.find(c.shown) != std::string::npos;
            }
            EXPECT_TRUE(seen) << c.shown;
        }
        EXPECT_EQ(rig.program->model.currentFile, "MAIL");
        EXPECT_EQ(rig.program->model.dataPath, "C:");
        EXPECT_EQ(rig.dir.Read("OTHER/OLD.cif"), CifBytes({MakeRecord({"Old One"})}));
        EXPECT_EQ(rig.dir.Read("mlstfn.mlt"), testsupport::CatalogueBytes({{"MAIL", "first"}}));
    }
}

// The terminal goes away while the choice is shown: the program ends, saving what can be
// saved (here a rescue copy, as the set itself still cannot be written).
TEST_F(LeaveTest, AHangUpAtTheChoiceEndsTheProgram)
{
    EXPECT_EQ(shell::RunProgram(*rig.program), 0);
    EXPECT_TRUE(rig.keys.HungUp());
    EXPECT_FALSE(choice.empty());
    EXPECT_EQ(NamesIn("RESCUE01.cif"), (std::vector<std::string>{"Ann Lee", "Bob Ray"}));
}

// A set that was never loaded (more than 40 records) is never copied into a rescue set when
// the terminal goes away: the table holds nothing of it.
TEST(HangUp, NoRescueCopyOfASetThatWasNotLoaded)
{
    testsupport::Rig rig;
    std::vector<records::ContactRecord> many;
    for (int k = 1; k <= 41; ++k) {
        many.push_back(MakeRecord({"Person " + std::to_string(k)}));
    }
    testsupport::WriteStartSet(rig, "BIG", many);
    rig.keys.Type({" ", "x"}); // the box that BIG was not opened, the title
    rig.keys.Check([&] {
        rig.program->model.records[1] = MakeRecord({"Typed Later"});
        rig.program->model.recordCount = 1;
        rig.program->model.unsavedChanges = true;
    });

    EXPECT_EQ(shell::RunProgram(*rig.program), 0);

    EXPECT_TRUE(rig.keys.HungUp());
    EXPECT_FALSE(rig.dir.Exists("RESCUE01.cif"));
    EXPECT_EQ(rig.dir.Read("BIG.cif"), CifBytes(many));
    EXPECT_EQ(rig.dir.Read("mlstfn.mlt"), testsupport::CatalogueBytes({{"BIG", "first"}}));
}

// The rescue set's catalogue entry is sorted in among the others, as every new entry is.
TEST(HangUp, TheRescueSetIsSortedIntoTheCatalogue)
{
    testsupport::Rig rig;
    rig.dir.Write("mlstfn.dnf", "\"\",\"C:\",3\r\n");
    rig.dir.Write("mlstfn.mlt", testsupport::CatalogueBytes({{"ANN", "first"}, {"ZED", "last"}}));
    rig.keys.Type({"x"});
    rig.keys.Check([&] {
        rig.program->model.records[1] = MakeRecord({"Typed Later"});
        rig.program->model.recordCount = 1;
        rig.program->model.unsavedChanges = true;
    });

    EXPECT_EQ(shell::RunProgram(*rig.program), 0);

    EXPECT_TRUE(rig.keys.HungUp());
    EXPECT_EQ(rig.dir.Read("RESCUE01.cif"), CifBytes({MakeRecord({"Typed Later"})}));
    EXPECT_EQ(
        rig.dir.Read("mlstfn.mlt"),
        testsupport::CatalogueBytes({{"ANN", "first"}, {"RESCUE01", "first"}, {"ZED", "last"}}));
}

} // namespace
