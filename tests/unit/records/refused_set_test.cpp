// A set this copy may not write (another copy holds it, its lock file cannot be locked, it
// could not be read whole, it is on a disk that cannot be written) is written by no writer of
// the record layer, each of which says why; and no set is written before this copy holds its
// lock.
#include "platform/set_lock.h"
#include "records/data_files.h"
#include "records_fixture.h"
#include "support/mount_sandbox.h"
#include "support/temp_dir.h"

#include <functional>
#include <map>

namespace recordstest {
namespace {

using records::NameOrder;
using Kind = Notice::Kind;

const auto Ann = Rec("ANN LEE", "Acme Corp", "info");
const auto Bob = Rec("BOB RAY", "", "info");

std::string PageOf(const records::ContactRecord& r, const std::string& text)
{
    return Page(records::InfoKeyOfRecord(r, NameOrder::First), text);
}

// Another copy of the program: its own file service on the same directory and disk, its own
// tables and notices.
struct OtherCopy {
    OtherCopy(const fs::path& root, std::shared_ptr<platform::HostIo> io)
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

// Every file below a directory with its bytes, lock files left out.
std::map<std::string, std::string> Snapshot(const fs::path& directory)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(directory)) {
        if (e.is_regular_file() && e.path().extension() != ".lck") {
            out[e.path().lexically_relative(directory).string()] =
                testsupport::ReadHostFile(e.path());
        }
    }
    return out;
}

struct Writer {
    const char* name;
    const char* file; // the file named when it is refused
    std::function<bool(const records::Storage&)> write;
};

// Every writer of the record layer, on a table that holds Ann (typed into it) where the set
// LIST of the data directory holds Ann and Bob.
const Writer Writers[] = {
    {"save the set", "LIST.cif",
     [](const records::Storage& s) {
         return records::SaveFileSet(s) == records::SaveResult::Saved;
     }},
    {"replace the records", "LIST.cif",
     [](const records::Storage& s) {
         return records::SaveRecords(s, records::SetPath(s.model, "LIST", ".cif"),
                                     records::SaveMode::Replace);
     }},
    {"append records", "LIST.cif",
     [](const records::Storage& s) {
         return records::SaveRecords(s, records::SetPath(s.model, "LIST", ".cif"),
                                     records::SaveMode::Append);
     }},
    {"save the codes", "LIST.mgr",
     [](const records::Storage& s) {
         return records::SaveCodes(s, records::SetPath(s.model, "LIST", ".mgr"),
                                   records::SaveMode::Replace);
     }},
    {"update a record", "LIST.cif",
     [](const records::Storage& s) { return records::UpdateRecordOnDisk(s, 1, Bob); }},
    {"save a page", "LIST.inf",
     [](const records::Storage& s) {
         s.model.infoPage.key.Assign(records::InfoKeyOf(s.model, 1));
         s.model.infoPage.lines[0].Assign("typed");
         return records::SaveInfoRecord(s, 1);
     }},
    {"follow a changed key", "LIST.inf",
     [](const records::Storage& s) {
         return records::FollowInfoKey(s, records::InfoKeyOfRecord(Bob, NameOrder::First),
                                       records::InfoKeyOf(s.model, 1), false);
     }},
    {"copy pages into it", "LIST.inf",
     [](const records::Storage& s) { return records::CopyInfoRecords(s, "OTHER", "LIST"); }},
    {"rebuild its pages", "LIST.inf",
     [](const records::Storage& s) { return records::CompactInfoFile(s); }},
};

class RefusedSetTest : public RecordsTest {
protected:
    void LaySet(const std::string& cif)
    {
        PutData("LIST.cif", cif);
        PutData("LIST.mgr", Field("Clients C"));
        PutData("LIST.inf", PageOf(Bob, "bob") + Page("GHOST", "orphan") + PageOf(Bob, "copy"));
        PutData("OTHER.inf", PageOf(Ann, "ann"));
        m().catalogue[1].name.Assign("LIST");
        m().catalogue[1].order.Assign("first");
        m().fileCount = 1;
    }
    // What the user typed into the table after the load.
    void Type()
    {
        m().records[1] = Ann;
        m().recordCount = 1;
        m().nameOrder = NameOrder::First;
        m().unsavedChanges = true;
    }
    // Runs every writer: none writes anything, each tells `refusal` for its file.
    void ExpectEveryWriterRefused(const std::function<Notice(const std::string&)>& refusal)
    {
        const auto before = Snapshot(dir().path());
        for (const Writer& w : Writers) {
            SCOPED_TRACE(w.name);
            told().clear();
            EXPECT_FALSE(w.write(s()));
            EXPECT_EQ(Snapshot(dir().path()), before);
            EXPECT_EQ(Texts(told()), Texts({refusal(std::string("C:\\DATA\\") + w.file)}));
        }
        EXPECT_TRUE(busy().empty());
    }
};

TEST_F(RefusedSetTest, ASetThatWasNotLoadedIsWrittenByNoWriter)
{
    struct Case {
        const char* what;
        std::string cif;
        std::vector<Fault> faults;
        Notice (*refusal)(const std::string&);
    };
    std::vector<records::ContactRecord> many;
    for (int k = 0; k < 41; ++k) {
        many.push_back(Rec("PERSON " + std::to_string(k)));
    }
    const auto notSaved = [](const std::string& path) { return Told(Kind::NotSaved, path); };
    const Case cases[] = {
        {"more than 40 records", Cif(many), {}, notSaved},
        {"a record file that cannot be read",
         Cif({Ann, Bob}),
         {{Call::Read, EIO, true, "LIST.cif"}},
         notSaved},
        {"a code file that cannot be read",
         Cif({Ann, Bob}),
         {{Call::Read, EIO, true, "LIST.mgr"}},
         notSaved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        LaySet(c.cif);
        io->faults = c.faults;
        static_cast<void>(records::LoadFileSet(s()));
        io->faults.clear();
        EXPECT_EQ(m().openSetAccess, records::SetAccess::Unread);
        Type();
        ExpectEveryWriterRefused(c.refusal);
    }
}

TEST_F(RefusedSetTest, ASetAnotherCopyHoldsIsWrittenByNoWriterEvenOnceItIsLetGo)
{
    LaySet(Cif({Ann, Bob}));
    OtherCopy first(dir().path(), io);
    ASSERT_EQ(records::LoadFileSet(first.store()), records::LoadResult::Loaded);

    EXPECT_EQ(records::LoadFileSet(s()), records::LoadResult::Failed);
    EXPECT_EQ(Texts(told()),
              Texts({FileError("C:\\DATA\\LIST.cif", St::AccessDenied, Direction::Read)}));
    Type();
    const auto denied = [](const std::string& path) {
        return FileError(path, St::AccessDenied, Direction::Write);
    };
    ExpectEveryWriterRefused(denied);
    // The first copy saves a page meanwhile; then it opens another set. This copy's table still
    // does not hold the set: it stays refused, and the page is kept.
    first.model.infoPage.key.Assign(records::InfoKeyOf(first.model, 1));
    first.model.infoPage.lines[0].Assign("saved by the first copy");
    ASSERT_TRUE(records::SaveInfoRecord(first.store(), 1));
    first.model.currentFile = "OTHER";
    static_cast<void>(records::LoadFileSet(first.store()));
    ExpectEveryWriterRefused(denied);
    EXPECT_NE(Data("LIST.inf").find("saved by the first copy"), std::string::npos);
    EXPECT_TRUE(first.notices.told.empty());
}

// A lock file that is no regular file cannot be locked: the set is refused as one another copy
// holds, and nothing is written through the link.
TEST_F(RefusedSetTest, ALockFileThatCannotBeLockedRefusesTheSet)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& lock, const fs::path& outside)> make;
    };
    const Case cases[] = {
        {"a link to a file outside",
         [](const fs::path& lock, const fs::path& outside) {
             std::ofstream(outside) << "outside";
             fs::create_symlink(outside, lock);
         }},
        {"a link to nothing",
         [](const fs::path& lock, const fs::path& outside) { fs::create_symlink(outside, lock); }},
        {"a directory", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
        {"a FIFO",
         [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0666), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        LaySet(Cif({Ann, Bob}));
        const fs::path outside = dir().path() / "outside";
        c.make(dir().path() / "DATA" / "LIST.lck", outside);
        const std::string outsideBefore = fs::exists(outside) ? dir().Read("outside") : "";
        EXPECT_EQ(records::LoadFileSet(s()), records::LoadResult::Failed);
        EXPECT_EQ(Texts(told()),
                  Texts({FileError("C:\\DATA\\LIST.cif", St::AccessDenied, Direction::Read)}));
        EXPECT_EQ(m().recordCount, 0);
        Type();
        ExpectEveryWriterRefused([](const std::string& path) {
            return FileError(path, St::AccessDenied, Direction::Write);
        });
        EXPECT_EQ(fs::exists(outside) ? dir().Read("outside") : "", outsideBefore);
    }
}

// A writer on a set this copy never loaded takes the set's lock before it writes, so a second
// copy cannot open the set under it; and it writes nothing into a set another copy holds.
TEST_F(RefusedSetTest, NoSetIsWrittenBeforeThisCopyHoldsItsLock)
{
    LaySet(Cif({Ann, Bob}));
    Type();
    m().infoPage.key.Assign(records::InfoKeyOf(m(), 1));
    m().infoPage.lines[0].Assign("ann");
    ASSERT_TRUE(records::SaveInfoRecord(s(), 1));
    OtherCopy second(dir().path(), io);
    EXPECT_EQ(records::LoadFileSet(second.store()), records::LoadResult::Failed);
    EXPECT_EQ(Texts(second.notices.told),
              Texts({FileError("C:\\DATA\\LIST.cif", St::AccessDenied, Direction::Read)}));

    // The other way round: the second copy holds the set.
    m().setLock.Release();
    ASSERT_EQ(records::LoadFileSet(second.store()), records::LoadResult::Loaded);
    const auto before = Snapshot(dir().path());
    told().clear();
    EXPECT_FALSE(records::UpdateRecordOnDisk(s(), 1, Bob));
    EXPECT_FALSE(records::SaveInfoRecord(s(), 1));
    EXPECT_EQ(Snapshot(dir().path()), before);
    EXPECT_EQ(Texts(told()),
              Texts({FileError("C:\\DATA\\LIST.cif", St::AccessDenied, Direction::Write),
                     FileError("C:\\DATA\\LIST.inf", St::AccessDenied, Direction::Write)}));
}

// The child's findings, as its exit code.
enum ChildResult : int {
    Passed = 0,
    Failed = 1,
    CannotIsolate = testsupport::CannotIsolate,
};

using testsupport::WriteWhole;

// In a mount namespace of its own: a tmpfs on the rig's drive D: holding a set, made
// read-only, then the set loaded and every writer run on it.
int ReadOnlyMedia(testsupport::StorageRig& rig, const fs::path& mountPoint)
{
    const fs::path data = mountPoint / "DATA";
    std::error_code ec;
    fs::create_directories(data, ec);
    if (ec || !WriteWhole((data / "LIST.cif").string(), Cif({Ann, Bob})) ||
        !WriteWhole((data / "LIST.inf").string(), PageOf(Bob, "bob") + Page("GHOST", "orphan")) ||
        !WriteWhole((data / "OTHER.inf").string(), PageOf(Ann, "ann")) ||
        !WriteWhole((data / "GONE.inf").string(), PageOf(Ann, "ann"))) {
        return CannotIsolate;
    }
    if (!testsupport::RemountReadOnly(mountPoint)) {
        return CannotIsolate;
    }
    auto& m = rig.model;
    const records::Storage s = rig.store();
    m.dataPath = "D:\\DATA";
    m.currentFile = "LIST";
    m.catalogue[1].name.Assign("LIST");
    m.catalogue[1].order.Assign("first");
    m.fileCount = 1;
    const auto before = Snapshot(mountPoint);

    // The list is shown, as it is on the disk.
    EXPECT_EQ(records::LoadFileSet(s), records::LoadResult::Loaded);
    EXPECT_EQ(m.openSetAccess, records::SetAccess::ReadOnly);
    EXPECT_EQ(m.recordCount, 2);
    EXPECT_EQ(m.infoCount, 2);
    EXPECT_TRUE(rig.notices.told.empty()) << Text(rig.notices.told[0]);
    EXPECT_TRUE(rig.notices.busy.empty());
    m.records[1] = Ann;
    m.recordCount = 1;
    m.unsavedChanges = true;
    for (const Writer& w : Writers) {
        SCOPED_TRACE(w.name);
        rig.notices.told.clear();
        EXPECT_FALSE(w.write(s));
        EXPECT_EQ(Texts(rig.notices.told),
                  Texts({Told(Kind::ReadOnly, std::string("D:\\DATA\\") + w.file)}));
    }
    EXPECT_TRUE(m.unsavedChanges);
    // Another set there, never loaded: the same.
    rig.notices.told.clear();
    EXPECT_FALSE(records::CopyInfoRecords(s, "OTHER", "GONE"));
    EXPECT_EQ(Texts(rig.notices.told), Texts({Told(Kind::ReadOnly, "D:\\DATA\\GONE.inf")}));
    // A set missing there shows one blank record, and nothing is made.
    m.currentFile = "NEW";
    rig.notices.told.clear();
    EXPECT_EQ(records::LoadFileSet(s), records::LoadResult::Missing);
    EXPECT_EQ(m.recordCount, 1);
    EXPECT_TRUE(rig.notices.told.empty());
    EXPECT_EQ(Snapshot(mountPoint), before);
    return ::testing::Test::HasFailure() ? Failed : Passed;
}

TEST(ReadOnlyMedia, ASetOnADiskThatCannotBeWrittenIsShownAndEverySaveSaysSo)
{
    testsupport::RigOptions options;
    options.extraDrives = {{'D', "media"}};
    testsupport::StorageRig rig(options);
    const fs::path media = rig.dir.path() / "media";
    const int result =
        testsupport::InMountNamespace(media, "256k", [&] { return ReadOnlyMedia(rig, media); });
    if (result == CannotIsolate) {
        GTEST_SKIP() << "no mount namespace for a read-only file system here";
    }
    EXPECT_EQ(result, Passed) << "the failures are in the child's output above";
}

} // namespace
} // namespace recordstest
