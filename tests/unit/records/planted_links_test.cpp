// A link planted at a name the record layer writes never carries the write out of the link's
// directory: the write is refused (access denied, told where the layer tells its failures) and
// the file the link leads to keeps its bytes and its time; a link to nothing makes nothing
// where it leads. A link to a file beside it is followed as it always was. The lock files
// take no link at all.
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records/printer_settings.h"
#include "records/program_defaults.h"
#include "records_fixture.h"
#include "support/temp_dir.h"

#include <optional>

namespace recordstest {
namespace {

using records::NameOrder;

const auto Ann = Rec("ANN LEE", "Acme Corp", "info");
const auto Bob = Rec("BOB RAY", "", "info");

std::string PageOf(const records::ContactRecord& r, const std::string& text)
{
    return Page(records::InfoKeyOfRecord(r, NameOrder::First), text);
}

void Table(records::RecordModel& m, const std::vector<records::ContactRecord>& rs)
{
    for (std::size_t k = 0; k < rs.size(); ++k) {
        m.records[k + 1] = rs[k];
    }
    m.recordCount = std::int16_t(rs.size());
}

std::vector<records::ContactRecord> Many(int n)
{
    std::vector<records::ContactRecord> rs{Bob};
    for (int k = 2; k <= n; ++k) {
        rs.push_back(Rec("R" + std::to_string(k)));
    }
    return rs;
}

// A name the layer writes, what the file a planted link leads to holds, and the write.
struct Written {
    const char* what;
    const char* name; // below the temporary directory, which is the working directory
    std::string bytes;
    std::function<void(RecordsTest&)> setup;          // after the link is in place
    std::function<bool(const records::Storage&)> run; // true: written (or held, for a lock)
    bool tells;                                       // a refused write is told as a file error
    bool besideOk;                                    // a link to a file beside it is followed
};

const Written WrittenNames[] = {
    {"the records, saved with the set", "DATA/LIST.cif", Cif({Ann, Bob}),
     [](RecordsTest& t) {
         t.PutData("LIST.mgr", Field("Clients C"));
         static_cast<void>(records::LoadFileSet(t.s()));
         Table(t.m(), {Ann, Bob, Rec("CY DOE")});
         t.m().unsavedChanges = true;
     },
     [](const records::Storage& s) {
         return records::SaveFileSet(s) == records::SaveResult::Saved;
     },
     true, true},
    {"the codes, saved with the set", "DATA/LIST.mgr", Field("Clients C"),
     [](RecordsTest& t) {
         t.PutData("LIST.cif", Cif({Ann}));
         static_cast<void>(records::LoadFileSet(t.s()));
         t.m().codes[2].Assign("Friends F");
         t.m().codeCount = 2;
         t.m().unsavedChanges = true;
     },
     [](const records::Storage& s) {
         return records::SaveFileSet(s) == records::SaveResult::Saved;
     },
     true, true},
    {"records appended in place", "DATA/LIST.cif", Cif({Ann}),
     [](RecordsTest& t) { Table(t.m(), {Bob}); },
     [](const records::Storage& s) {
         return records::SaveRecords(s, "C:\\DATA\\LIST.cif", records::SaveMode::Append);
     },
     true, true},
    {"codes appended in place", "DATA/LIST.mgr", Field("Clients C"),
     [](RecordsTest& t) {
         t.m().codes[1].Assign("Friends F");
         t.m().codeCount = 1;
     },
     [](const records::Storage& s) {
         return records::SaveCodes(s, "C:\\DATA\\LIST.mgr", records::SaveMode::Append);
     },
     true, true},
    {"one record, the file written anew", "DATA/LIST.cif", Cif({Ann, Bob}),
     [](RecordsTest& t) { Table(t.m(), {Rec("BOB RAY", "", "info", "555")}); },
     [](const records::Storage& s) { return records::UpdateRecordOnDisk(s, 1, Bob); }, true, true},
    {"one record written in place into a long file", "DATA/LIST.cif", Cif(Many(41)),
     [](RecordsTest& t) { Table(t.m(), {Rec("BOB RAY", "", "info", "555")}); },
     [](const records::Storage& s) { return records::UpdateRecordOnDisk(s, 1, Bob); }, true, true},
    {"an information page", "DATA/LIST.inf", PageOf(Ann, "ann"),
     [](RecordsTest& t) {
         Table(t.m(), {Ann, Bob});
         static_cast<void>(records::LoadInfoIndex(t.s(), "C:\\DATA\\LIST.inf", false));
         t.m().infoPage.key.Assign(records::InfoKeyOf(t.m(), 2));
         t.m().infoPage.lines[0].Assign("bob");
     },
     [](const records::Storage& s) { return records::SaveInfoRecord(s, 2); }, true, true},
    {"the pages a tidy-up drops", "DATA/LIST.orp", Page("EARLIER", "dropped before"),
     [](RecordsTest& t) {
         t.PutData("LIST.inf", PageOf(Ann, "ann") + Page("GHOST", "o") + PageOf(Bob, "bob"));
         Table(t.m(), {Ann, Bob});
     },
     [](const records::Storage& s) { return records::CompactInfoFile(s); }, true, true},
    {"the catalogue", "mlstfn.mlt", Catalogue({{"LIST", "first"}}), [](RecordsTest&) {},
     [](const records::Storage& s) {
         return records::AddCatalogueFile(s, "NEW", NameOrder::Last) ==
                records::CatalogueChange::Saved;
     },
     true, true},
    {"the program defaults", "mlstfn.dnf", "\"LIST\",\"C:\\DATA\",1\r\n", [](RecordsTest&) {},
     [](const records::Storage& s) {
         return records::SaveProgramDefaults(s.files, {"LIST", "C:\\DATA", 2});
     },
     false, true},
    {"the envelope settings", "mlstfn.prn", "", [](RecordsTest&) {},
     [](const records::Storage& s) {
         return records::SaveEnvelopeSettings(s.files, records::EnvelopeSettings{}) == St::Ok;
     },
     false, true},
    {"the set's lock", "DATA/LIST.lck", "",
     [](RecordsTest& t) { t.PutData("LIST.cif", Cif({Ann})); },
     [](const records::Storage& s) {
         return records::LoadFileSet(s) != records::LoadResult::Failed;
     },
     false, false},
    {"the lock of the defaults", "mlstfn.dnf.lck", "", [](RecordsTest&) {},
     [](const records::Storage& s) {
         records::ProgramDefaults written;
         return records::ChangeProgramDefaults(
                    s.files, s.clock, {},
                    [](records::ProgramDefaults& d) { d.defaultFile = "NEW"; }, written) == St::Ok;
     },
     false, false},
    {"the lock of the catalogue", "mlstfn.mlt.lck", "", [](RecordsTest&) {},
     [](const records::Storage& s) {
         return records::AddCatalogueFile(s, "NEW", NameOrder::Last) ==
                records::CatalogueChange::Saved;
     },
     false, false},
};

// Where a planted link leads.
enum class Leads { Outside, OutsideRelative, Nowhere };

class PlantedLinksTest : public RecordsTest {
protected:
    fs::path Elsewhere() const { return dir().path() / "ELSEWHERE"; }

    // The bytes and the time of a file, or "missing".
    static std::string Stamp(const fs::path& path)
    {
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(path, ec))) {
            return "missing";
        }
        return testsupport::ReadHostFile(path) + "@" +
               std::to_string(fs::last_write_time(path).time_since_epoch().count());
    }

    // The file the link leads to, made with `bytes` and a time long past so that any write
    // would show.
    fs::path MakeTarget(const fs::path& path, const std::string& bytes) const
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
        return path;
    }

    // A file error writing, with the status given (any status for none).
    bool ToldWriteError(std::optional<platform::FileStatus> status) const
    {
        return std::any_of(
            rig->notices.told.begin(), rig->notices.told.end(), [status](const Notice& n) {
                return n.kind == Notice::Kind::FileError && n.direction == Direction::Write &&
                       (!status || n.status == *status);
            });
    }
};

TEST_F(PlantedLinksTest, ALinkOutOfItsDirectoryIsNeverWrittenThrough)
{
    for (const Written& w : WrittenNames) {
        for (const Leads leads : {Leads::Outside, Leads::OutsideRelative, Leads::Nowhere}) {
            SCOPED_TRACE(std::string(w.what) + (leads == Leads::Outside ? ", a link out"
                                                : leads == Leads::OutsideRelative
                                                    ? ", a link ../"
                                                    : ", to nothing"));
            Reset();
            const fs::path name = dir().path() / w.name;
            const fs::path target = Elsewhere() / "VICTIM";
            if (leads == Leads::Nowhere) {
                fs::create_directories(Elsewhere());
                fs::create_symlink(target, name);
            } else {
                MakeTarget(target, w.bytes);
                // From the working directory, the relative link leads down into a folder.
                const fs::path relative =
                    fs::path(w.name).has_parent_path() ? "../ELSEWHERE/VICTIM" : "ELSEWHERE/VICTIM";
                fs::create_symlink(leads == Leads::Outside ? target : relative, name);
            }
            const std::string before = Stamp(target);
            w.setup(*this);

            EXPECT_FALSE(w.run(s()));
            if (w.tells) {
                // A link to nothing is no file to write into in place: that is told as such.
                EXPECT_TRUE(ToldWriteError(
                    leads == Leads::Nowhere ? std::nullopt : std::optional(St::AccessDenied)))
                    << ::testing::PrintToString(Texts(told()));
            }
            EXPECT_EQ(Stamp(target), before);
            EXPECT_EQ(dir().Listing("ELSEWHERE"), leads == Leads::Nowhere ? "" : "VICTIM\n");
            EXPECT_TRUE(fs::is_symlink(name));
            EXPECT_EQ(Listing().find(".~tsy"), std::string::npos) << Listing();
        }
    }
}

TEST_F(PlantedLinksTest, ALinkToAFileBesideItIsFollowedAsBefore)
{
    for (const Written& w : WrittenNames) {
        SCOPED_TRACE(w.what);
        Reset();
        const fs::path name = dir().path() / w.name;
        const fs::path target = MakeTarget(name.parent_path() / "REAL.DAT", w.bytes);
        fs::create_symlink("REAL.DAT", name);
        const std::string before = Stamp(target);
        w.setup(*this);

        EXPECT_EQ(w.run(s()), w.besideOk) << ::testing::PrintToString(Texts(told()));
        EXPECT_EQ(Stamp(target) != before, w.besideOk);
        EXPECT_TRUE(fs::is_symlink(name));
        EXPECT_EQ(fs::read_symlink(name), "REAL.DAT");
        EXPECT_EQ(Listing().find(".~tsy"), std::string::npos) << Listing();
    }
}

} // namespace
} // namespace recordstest
