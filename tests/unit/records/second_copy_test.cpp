// Two copies of the program on one data set: the second can neither open nor save the set
// the first holds, and gets it once the first has opened another.
#include "records/data_files.h"
#include "records_fixture.h"

namespace recordstest {
namespace {

// Another copy of the program: its own file service on the same directory and disk, its own
// tables and notices.
struct SecondCopy {
    SecondCopy(const fs::path& root, std::shared_ptr<platform::HostIo> io)
        : files(Drives(root), root.string(), std::move(io))
    {
        model.dataPath = "C:\\DATA";
        model.currentFile = "LIST";
    }
    static platform::DriveMap Drives(const fs::path& root)
    {
        platform::DriveMap drives;
        drives.roots['C'] = root.string();
        return drives;
    }
    records::Storage store() { return {model, files, notices, clock}; }

    platform::FileService files;
    platform::VirtualClock clock;
    records::RecordModel model;
    testsupport::RecordingNotices notices;
};

TEST_F(RecordsTest, ASecondCopyCannotOpenOrSaveTheSetTheFirstHolds)
{
    PutData("LIST.cif", Cif({Rec("Ann")}));
    PutData("OTHER.cif", Cif({Rec("Other")}));
    records::LoadFileSet(s());
    ASSERT_EQ(m().recordCount, 1);

    SecondCopy second(dir().path(), io);
    records::LoadFileSet(second.store());
    EXPECT_EQ(Texts(second.notices.told),
              Texts({FileError("C:\\DATA\\LIST.cif", St::AccessDenied, Direction::Read)}));
    EXPECT_EQ(second.model.recordCount, 0);
    second.model.unsavedChanges = true;
    EXPECT_EQ(records::SaveFileSet(second.store()), records::SaveResult::Failed);
    EXPECT_EQ(Data("LIST.cif"), Cif({Rec("Ann")}));

    // The first copy saves as usual, also twice over the same lock.
    m().records[1] = Rec("Ann Changed");
    m().unsavedChanges = true;
    EXPECT_EQ(records::SaveFileSet(s()), records::SaveResult::Saved);
    records::LoadFileSet(s());
    EXPECT_EQ(Texts(told()), std::vector<std::string>{});

    // Opening another set lets the first one go.
    m().currentFile = "OTHER";
    records::LoadFileSet(s());
    records::LoadFileSet(second.store());
    EXPECT_EQ(second.model.recordCount, 1);
    EXPECT_EQ(Trim(second.model.records[1].PrimaryNameText().Text()), "Ann Changed");
    second.model.currentFile = "OTHER";
    records::LoadFileSet(second.store());
    EXPECT_EQ(second.model.recordCount, 0);
    // The load, the refused save, the other set's load.
    EXPECT_EQ(Texts(second.notices.told),
              Texts({FileError("C:\\DATA\\LIST.cif", St::AccessDenied, Direction::Read),
                     FileError("C:\\DATA\\LIST.cif", St::AccessDenied, Direction::Write),
                     FileError("C:\\DATA\\OTHER.cif", St::AccessDenied, Direction::Read)}));
}

} // namespace
} // namespace recordstest
