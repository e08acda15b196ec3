// The start after a crash finishes a commit that was decided before anything is read: an O
// whose catalogue entry had taken the new order while the set's files had not yet is found
// whole at the next start, the names in the order the entry gives.
#include "editor/record_commands.h"
#include "shell/start_up.h"
#include "support/faulty_io.h"
#include "support/file_tree.h"
#include "support/rig.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using testsupport::CifBytes;
using testsupport::MakeRecord;

TEST(StartAfterCrash, TheStartFinishesAnOThatWasCutOffAndReadsTheSetWhole)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    testsupport::RigOptions options;
    options.io = io;
    testsupport::Rig rig(options);
    rig.dir.Write("mlstfn.dnf", "\"LIST\",\"C:\\DATA\",4\r\n");
    rig.dir.Write("mlstfn.mlt", testsupport::CatalogueBytes({{"LIST", "first"}}));
    rig.dir.Write("DATA/LIST.cif", CifBytes({MakeRecord({"Ann Lee"}), MakeRecord({"Bo Ek"})}));
    rig.keys.Type({"x"});
    shell::StartUp(*rig.program);
    ASSERT_EQ(rig.program->model.recordCount, 2);

    // The files of the data directory cannot take their names: the catalogue in the working
    // directory has, and the journal there says what is still to do.
    io->faults.emplace_back(testsupport::Call::Rename, EIO, true, "/DATA/.~tsy");
    editor::SwitchNameOrder(*rig.program);
    io->faults.clear();
    ASSERT_TRUE(testsupport::JournalLeft(rig.dir.path()));
    EXPECT_EQ(rig.dir.Read("mlstfn.mlt"), testsupport::CatalogueBytes({{"LIST", "last"}}));
    EXPECT_EQ(rig.dir.Read("DATA/LIST.cif"),
              CifBytes({MakeRecord({"Ann Lee"}), MakeRecord({"Bo Ek"})}));

    // The program is gone (and its lock of the set with it); the next one starts on the same
    // directories.
    rig.program.reset();
    state::Program next(*rig.machine);
    rig.keys.Type({"x"});
    shell::StartUp(next);
    EXPECT_EQ(next.model.nameOrder, records::NameOrder::Last);
    EXPECT_EQ(next.model.records[1].PrimaryNameText().Text().substr(0, 6), "Ek, Bo");
    EXPECT_EQ(next.model.records[2].PrimaryNameText().Text().substr(0, 8), "Lee, Ann");
    EXPECT_EQ(rig.dir.Read("DATA/LIST.cif"),
              CifBytes({MakeRecord({"Ek, Bo"}), MakeRecord({"Lee, Ann"})}));
    EXPECT_FALSE(testsupport::JournalLeft(rig.dir.path()));
}

} // namespace
