// The set named in the defaults file is opened at start, and a change made to it is saved on
// the way out.
#include "shell/command_loop.h"
#include "shell/screen_switches.h"
#include "shell/start_up.h"
#include "support/rig.h"

#include <gtest/gtest.h>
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
    ASSERT_TRUE(shell::SaveIfChanged(p));
    shell::ExitPath(p);
    EXPECT_EQ(rig.dir.Read("DATA/LIST.cif"), CifBytes({MakeRecord({"LEE, ANNE"})}));
    EXPECT_FALSE(p.model.unsavedChanges);
}

} // namespace
