// The set named in the defaults file is opened at start, and a change made to it is saved on
// the way out.
#include "shell/command_loop.h"
#include "shell/screen_switches.h"
#include "shell/start_up.h"
#include "support/faulty_io.h"
#include "support/rig.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using testsupport::CifBytes;
using testsupport::MakeRecord;

TEST(StartUpAndExit, StartUpOpensTheDefaultFileAndTheExitSavesIt)
{
    testsupport::Rig rig;
    rig.dir.Write("mlstfn.dnf", "\"LIST\",\"C:\\DATA\",4\r\n");
    rig.dir.Write("mlstfn.mlt", testsupport::CatalogueBytes({{"LIST", "last"}}));
    rig.dir.Write("DATA/LIST.cif", CifBytes({MakeRecord({"LEE, ANN"})}));
    std::string code = "Clients C";
    code.resize(37, ' ');
    rig.dir.Write("DATA/LIST.mgr", code);
    state::Program& p = *rig.program;

    shell::StartUp(p);
    EXPECT_EQ(p.model.fileCount, 1);
    EXPECT_EQ(p.model.nameOrder, records::NameOrder::Last);
    EXPECT_EQ(p.model.recordCount, 1);
    EXPECT_EQ(p.model.codeCount, 1);

    p.model.records[1] = MakeRecord({"LEE, ANNE"});
    p.model.unsavedChanges = true;
    ASSERT_EQ(shell::SaveIfChanged(p), files::SaveOutcome::Saved);
    shell::ExitPath(p);
    EXPECT_EQ(rig.dir.Read("DATA/LIST.cif"), CifBytes({MakeRecord({"LEE, ANNE"})}));
    EXPECT_FALSE(p.model.unsavedChanges);
}

// A stored data directory that cannot serve (gone, or not a path a user could type) is told
// at start; nothing is opened or made in the working directory in its place, and the file
// keeps the stored path for the next start.
TEST(StartUpAndExit, AStoredDataPathThatCannotServeIsToldAndNothingIsMade)
{
    struct Case {
        const char* what;
        std::string stored;
        std::string shown;
    };
    const Case cases[] = {
        {"a directory that is gone", "C:\\GONE", "Cannot find the Path C:\\GONE"},
        {"a detour through ..", "C:\\DATA\\..\\DATA", "Cannot find the Path C:\\DATA\\..\\DATA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::Rig rig;
        rig.dir.Write("mlstfn.dnf", "\"LIST\",\"" + c.stored + "\",4\r\n");
        rig.dir.Write("mlstfn.mlt", testsupport::CatalogueBytes({{"LIST", "first"}}));
        rig.dir.Write("DATA/LIST.cif", CifBytes({MakeRecord({"LEE, ANN"})}));
        std::string box;
        rig.keys.Check([&] { box = testsupport::DumpScreen(rig.machine->video.cells, false); });
        rig.keys.Type({" ", "x"});
        state::Program& p = *rig.program;

        shell::StartUp(p);

        EXPECT_NE(box.find(c.shown), std::string::npos) << box;
        EXPECT_EQ(p.model.dataPath, "C:") << "the working directory for the moment";
        EXPECT_EQ(p.model.currentFile, "");
        EXPECT_EQ(p.model.recordCount, 0);
        EXPECT_FALSE(rig.dir.Exists("LIST.cif"));
        EXPECT_EQ(rig.dir.Read("DATA/LIST.cif"), CifBytes({MakeRecord({"LEE, ANN"})}));
        EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), "\"LIST\",\"" + c.stored + "\",5\r\n");
        EXPECT_EQ(rig.keys.StepsLeft(), 0u);
    }
}

// A defaults file that cannot be read at start is told, opens nothing and is left as it was:
// the data directory and the default file the user set are still there for the next start.
TEST(StartUpAndExit, ADefaultsFileThatCannotBeReadIsToldAndKept)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    testsupport::RigOptions options;
    options.io = io;
    testsupport::Rig rig(options);
    const std::string stored = "\"LIST\",\"C:\\DATA\",4\r\n";
    rig.dir.Write("mlstfn.dnf", stored);
    rig.dir.Write("mlstfn.mlt", testsupport::CatalogueBytes({{"LIST", "first"}}));
    rig.dir.Write("DATA/LIST.cif", CifBytes({MakeRecord({"LEE, ANN"})}));
    io->faults.push_back({testsupport::Call::Read, EIO, true, "mlstfn.dnf"});
    std::string box;
    rig.keys.Check([&] { box = testsupport::DumpScreen(rig.machine->video.cells, false); });
    rig.keys.Type({" ", "x"});
    state::Program& p = *rig.program;

    shell::StartUp(p);

    EXPECT_NE(box.find("MLSTFN.DNF"), std::string::npos) << box;
    EXPECT_NE(box.find("could not be read at start"), std::string::npos) << box;
    EXPECT_EQ(p.model.currentFile, "");
    EXPECT_EQ(p.model.recordCount, 0);
    EXPECT_FALSE(rig.dir.Exists("LIST.cif"));
    io->faults.clear();
    EXPECT_EQ(rig.dir.Read("mlstfn.dnf"), stored);
    EXPECT_EQ(rig.keys.StepsLeft(), 0u);
}

} // namespace
