// Two copies of the program on one data set, and the set opened and saved by the shell.
#include "platform/set_lock.h"
#include "records/data_files.h"
#include "records_fixture.h"
#include "shell/command_loop.h"
#include "shell/start_up.h"

namespace recordstest {
namespace {

TEST_F(RecordsTest, ASecondCopyCannotOpenOrSaveTheSetTheFirstHolds)
{
    PutData("LIST.cif", Cif({Rec("Ann")}));
    PutData("OTHER.cif", Cif({Rec("Other")}));
    records::LoadFileSet(p());
    ASSERT_EQ(m().recordCount, 1);

    Copy second(dir.path(), io);
    records::LoadFileSet(*second.program);
    ASSERT_EQ(second.boxes.size(), 1u);
    EXPECT_EQ(second.boxes[0].line3, "Access Denied for FileC:\\DATA\\LIST.CIF");
    EXPECT_EQ(second.boxes[0].line4, "Cannot use this File while it is in use");
    EXPECT_EQ(second.program->model.recordCount, 0);
    second.program->model.unsavedChanges = "on";
    EXPECT_FALSE(records::SaveFileSet(*second.program));
    EXPECT_EQ(Data("LIST.cif"), Cif({Rec("Ann")}));

    // The first copy saves as usual, also twice over the same lock.
    m().records[1] = Rec("Ann Changed");
    m().unsavedChanges = "on";
    EXPECT_TRUE(records::SaveFileSet(p()));
    records::LoadFileSet(p());
    EXPECT_TRUE(boxes().empty());

    // Opening another set lets the first one go.
    m().currentFile = "OTHER";
    records::LoadFileSet(p());
    records::LoadFileSet(*second.program);
    EXPECT_EQ(second.program->model.recordCount, 1);
    EXPECT_EQ(Trim(second.program->model.records[1].primaryName().Text()), "Ann Changed");
    second.program->model.currentFile = "OTHER";
    records::LoadFileSet(*second.program);
    EXPECT_EQ(second.program->model.recordCount, 0);
    ASSERT_EQ(second.boxes.size(), 3u); // the load, the refused save, the other set's load
    EXPECT_EQ(second.boxes[1].line3, second.boxes[0].line3);
    EXPECT_EQ(second.boxes[2].line3, "Access Denied for FileC:\\DATA\\OTHER.CIF");
}

TEST(SetLock, IsHeldPerOpenFileAndNeverFollowsALink)
{
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "A.lck").string();
    platform::SetLock first;
    platform::SetLock second;
    EXPECT_EQ(first.Acquire(path), 0);
    EXPECT_EQ(first.Acquire(path), 0); // the one already held
    EXPECT_EQ(second.Acquire(path), platform::Status::AccessDenied);
    EXPECT_EQ(second.HeldPath(), "");
    {
        platform::SetLock copyOfFirst = first;
        first.Release();
        EXPECT_EQ(second.Acquire(path), platform::Status::AccessDenied);
    }
    EXPECT_EQ(second.Acquire(path), 0);
    EXPECT_EQ(second.HeldPath(), path);

    // A lock file that is a link to a place outside is not followed: no lock, nothing made.
    const std::string outside = (dir.path() / "outside").string();
    fs::create_symlink(outside, dir.path() / "B.lck");
    EXPECT_EQ(first.Acquire((dir.path() / "B.lck").string()), 0);
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(first.HeldPath(), "");
}

TEST_F(RecordsTest, StartUpOpensTheDefaultFileAndTheExitSavesIt)
{
    dir.Write("mlstfn.dnf", "\"LIST\",\"C:\\DATA\",4\r\n");
    dir.Write("mlstfn.mlt", Catalogue({{"LIST", "last"}}));
    PutData("LIST.cif", Cif({Rec("LEE, ANN")}));
    PutData("LIST.mgr", Field("Clients C"));
    shell::StartUp(p());
    EXPECT_EQ(m().fileCount, 1);
    EXPECT_EQ(m().nameOrder, "last");
    EXPECT_EQ(m().recordCount, 1);
    EXPECT_EQ(m().codeCount, 1);

    m().records[1] = Rec("LEE, ANNE");
    m().unsavedChanges = "on";
    ASSERT_TRUE(shell::SaveIfChanged(p()));
    shell::ExitPath(p());
    EXPECT_EQ(Data("LIST.cif"), Cif({Rec("LEE, ANNE")}));
    EXPECT_EQ(m().unsavedChanges, "off");
}

} // namespace
} // namespace recordstest
