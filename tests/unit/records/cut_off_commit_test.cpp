// A commit a failure cut off during the run (its journal decided it, the disk failed before
// every file took its name) is completed before the set is read again; while it cannot be,
// the set is shown but never written over, so a save cannot put a torn set back on the disk.
#include "platform/commit_journal.h"
#include "records/data_files.h"
#include "records_fixture.h"
#include "support/file_tree.h"

namespace recordstest {
namespace {

const auto Ann = Rec("ANN LEE");
const auto Bob = Rec("BOB RAY");

class CutOffCommitTest : public RecordsTest {
protected:
    // LIST as it was (one record, one code) and the new one waiting in temporaries its journal
    // names.
    void CutOff()
    {
        PutData("LIST.cif", Cif({Ann}));
        PutData("LIST.mgr", Field("Clients C"));
        PutData(".~tsy00000000a1.tmp", Cif({Ann, Bob}));
        PutData(".~tsy00000000a2.tmp", Field("Clients C") + Field("Friends F"));
        const std::string data = (dir().path() / "DATA").string();
        platform::JournalContent content;
        content.renames = {{data + "/.~tsy00000000a1.tmp", data + "/LIST.cif"},
                           {data + "/.~tsy00000000a2.tmp", data + "/LIST.mgr"}};
        PutData(".~tsy00000000aa.jnl", platform::EncodeJournal(data, content));
    }
};

TEST_F(CutOffCommitTest, TheSetIsReadOnceTheCommitIsCompleted)
{
    CutOff();
    EXPECT_EQ(records::LoadFileSet(s()), records::LoadResult::Loaded);
    EXPECT_EQ(m().recordCount, 2);
    EXPECT_EQ(m().codeCount, 2);
    EXPECT_EQ(Listing(), "LIST.cif\nLIST.lck\nLIST.mgr\n");
    EXPECT_TRUE(told().empty());
}

TEST_F(CutOffCommitTest, WhileTheCommitCannotBeCompletedTheSetIsNotWrittenOver)
{
    CutOff();
    io->faults = {{Call::Rename, EIO, true}};
    records::LoadFileSet(s());
    EXPECT_EQ(Texts(told()),
              Texts({FileError("C:\\DATA\\LIST.cif", St::DeviceError, Direction::Read)}));
    m().records[2] = Bob;
    m().recordCount = 2;
    m().unsavedChanges = true;
    EXPECT_EQ(records::SaveFileSet(s()), records::SaveResult::Failed);
    EXPECT_EQ(Data("LIST.cif"), Cif({Ann}));

    // Once the disk works again the set opens whole.
    io->Heal();
    records::LoadFileSet(s());
    EXPECT_EQ(m().recordCount, 2);
    EXPECT_EQ(m().codeCount, 2);
    EXPECT_EQ(Listing(), "LIST.cif\nLIST.lck\nLIST.mgr\n");
}

// A write of one record into a set whose commit was cut off after the set was opened: the
// commit is completed first, so that the next start cannot overtake the write with it.
TEST_F(CutOffCommitTest, AWriteCompletesTheCutOffCommitFirst)
{
    PutData("LIST.cif", Cif({Ann}));
    ASSERT_EQ(records::LoadFileSet(s()), records::LoadResult::Loaded);
    CutOff();
    m().records[1] = Rec("ANN LEE", "", "", "555");
    EXPECT_TRUE(records::UpdateRecordOnDisk(s(), 1, Ann));
    testsupport::StartAgain(dir().path(), "C:\\DATA");
    EXPECT_EQ(Data("LIST.cif"), Cif({Rec("ANN LEE", "", "", "555"), Bob}));
    EXPECT_EQ(testsupport::OwnFilesLeft(dir().path()), std::vector<std::string>{});
}

} // namespace
} // namespace recordstest
