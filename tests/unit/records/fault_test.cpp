// Every write of the set under failing system calls: afterwards each file holds its old
// content or its new one, whole, no temporary file is left, and a failure is told. Also one
// save into a really full small file system.
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records/file_sets.h"
#include "records/search_result.h"
#include "records_fixture.h"
#include "support/mount_sandbox.h"
#include "support/temp_dir.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <unistd.h>

namespace recordstest {
namespace {

using records::NameOrder;

// Ann has an attention and Bob has none, so the operations below meet both forms of page key:
// Ann's ends in an asterisk and the last word of her attention, "*corp", while Bob's is the name
// alone.
const auto Ann = Rec("ANN LEE", "Acme Corp", "info");
const auto Bob = Rec("BOB RAY", "", "info");

// The key is built in first-name order whatever order the model is in, so a setup that works in
// last-name order must make sure the keys still match.
std::string PageOf(const records::ContactRecord& r, const std::string& text)
{
    return Page(records::InfoKeyOfRecord(r, NameOrder::First), text);
}

// Slots count from 1, so rs[0] goes to slot 1. Slots beyond the list keep what they held before,
// and just the count cuts them off; call this after a load, which would otherwise fill the table
// again.
void Table(records::RecordModel& m, const std::vector<records::ContactRecord>& rs)
{
    for (std::size_t k = 0; k < rs.size(); ++k) {
        m.records[k + 1] = rs[k];
    }
    m.recordCount = std::int16_t(rs.size());
}

// One kind of write, split in two so that faults can be armed in between: setup builds the files
// and the model on a healthy disk, and run makes the write alone. Both are called many times.
// Setup starts from a fresh Reset, but run must also work a second time straight after a failure.
struct Operation {
    const char* name;
    std::function<void(RecordsTest&)> setup;
    // The write; true when it says it succeeded.
    std::function<bool(const records::Storage&)> run;
};

// Each file of the set and the catalogue by name, cut to its whole records.
using FileState = std::map<std::string, std::string>;

// Gives names and sizes instead of bytes, because the contents are binary records that would swamp
// a failure message.
std::string Show(const FileState& state)
{
    std::string out;
    for (const auto& [name, bytes] : state) {
        out += name + " (" + std::to_string(bytes.size()) + " bytes)\n";
    }
    return out;
}

// Searching backwards from position 0 can match there and nowhere else, so this is a plain prefix
// test. Journals of a commit pass it as well; they are told apart later by their .jnl extension.
bool IsTemporary(const fs::path& file)
{
    return file.filename().string().rfind(".~tsy", 0) == 0;
}

// The tests work by comparing snapshots: CleanRun records the old and the new state of an
// operation once, and every run with a fault is then held against these two.
class FaultTest : public RecordsTest {
protected:
    // A file that does not exist has no entry, so missing and empty are different states. Cutting
    // to whole records means that a torn tail does not count as content.
    FileState State() const
    {
        FileState out;
        auto add = [&out](const fs::path& file) {
            const std::string ext = file.extension().string();
            // A length of 1 keeps every byte, which is what happens to a file of pages without a
            // record length here, such as list.ORP.
            std::size_t length = 1;
            if (ext == ".cif" || ext == ".CIF") {
                length = 296;
            } else if (ext == ".mgr") {
                length = 37;
            } else if (ext == ".inf" || ext == ".bak") {
                length = 997;
            } else if (ext == ".mlt") {
                length = 68;
            } else if (ext == ".lck" || IsTemporary(file)) {
                // Locks and temporaries are not content of the set. Leaving them out lets a run
                // that left a temporary still equal the old or new state; Temporaries looks for
                // those separately.
                return;
            }
            const std::string bytes = testsupport::ReadHostFile(file);
            // The integer division rounds down to whole records: an information file of 1999 bytes
            // gives 1999 / 997 * 997 = 1994 bytes, two pages without the five bytes after them.
            out[file.filename().string()] = bytes.substr(0, bytes.size() / length * length);
        };
        for (const auto& e : fs::directory_iterator(dir().path() / "DATA")) {
            add(e.path());
        }
        // The catalogue lies beside the DATA folder, not in it, and most setups write none.
        if (fs::exists(dir().path() / "mlstfn.mlt")) {
            add(dir().path() / "mlstfn.mlt");
        }
        return out;
    }
    // The temporary files in the data and the working directory.
    std::vector<std::string> Temporaries() const
    {
        // Full paths are returned, because the sweep looks them up in the list of refused removals
        // and changes their times.
        std::vector<std::string> out;
        for (const fs::path& folder : {dir().path() / "DATA", dir().path()}) {
            for (const auto& e : fs::directory_iterator(folder)) {
                if (IsTemporary(e.path())) {
                    out.push_back(e.path().string());
                }
            }
        }
        return out;
    }
    // The operation's files before and after it ran on a healthy disk.
    std::pair<FileState, FileState> CleanRun(const Operation& op)
    {
        // The same Reset and setup come before each run with a fault, which lets those runs demand
        // exactly this old state as their start.
        Reset();
        op.setup(*this);
        const FileState before = State();
        EXPECT_TRUE(op.run(s())) << op.name;
        const FileState after = State();
        // If old and new were equal, a lost write could not be told from a finished one and the
        // checks against the two states would prove nothing.
        EXPECT_NE(before, after) << op.name << " changed nothing";
        // The message reads told()[0] only when the expectation has failed, that is when there is
        // at least one notice, so the index stays in range.
        EXPECT_TRUE(told().empty()) << op.name << ": " << Text(told()[0]);
        return {before, after};
    }
};

// No value means that the file is missing. Two missing files compare equal, while a missing and an
// empty one differ, so a deletion can be checked like any other change.
std::optional<std::string> Content(const FileState& state, const std::string& name)
{
    const auto it = state.find(name);
    return it == state.end() ? std::optional<std::string>() : it->second;
}

// What the files mean to the next load: a rebuild of the information file that was cut off
// leaves the old file whole as LIST.bak (with or without a new LIST.inf), and the next load
// rebuilds from it. Such a .bak stands in for a missing LIST.inf, and is dropped otherwise.
FileState Meaning(FileState state, const FileState& oldState)
{
    const auto bak = Content(state, "LIST.bak");
    // The backup must have appeared during the operation and must equal the old information file
    // byte for byte. A torn or foreign LIST.bak stays in the state and then fails the comparisons,
    // as it is in neither the old nor the new one.
    if (bak && !Content(oldState, "LIST.bak") && bak == Content(oldState, "LIST.inf")) {
        if (!Content(state, "LIST.inf")) {
            // Example: old {LIST.inf = X} and now {LIST.bak = X} reads as {LIST.inf = X}, the old
            // state, since the next load would rebuild from that backup.
            state["LIST.inf"] = *bak;
        }
        state.erase("LIST.bak");
    }
    return state;
}

// Every file holds its old or its new content whole.
void ExpectEachFileOldOrNew(const FileState& after, const FileState& oldState,
                            const FileState& newState)
{
    // The names come from all three states, so a file that vanished and a file that should not
    // exist are both checked. Only the keys of the map matter.
    std::map<std::string, bool> names;
    for (const auto* state : {&after, &oldState, &newState}) {
        for (const auto& [name, bytes] : *state) {
            names[name] = true;
        }
    }
    for (const auto& [name, unused] : names) {
        const auto now = Content(after, name);
        // Each file is judged alone: a new record file beside an old code file passes here.
        // Whether the set as a whole is old or new is checked after the clean-up. Missing counts
        // as content too, so a deleted set may lack its files.
        if (now != Content(oldState, name) && now != Content(newState, name)) {
            ADD_FAILURE() << name << " holds neither its old nor its new content ("
                          << (now ? std::to_string(now->size()) + " bytes" : "missing") << ")";
        }
    }
}

// The lambdas capture nothing, so all they need comes from the fixture, the storage or their own
// locals. Together the entries cover single files, whole sets and commits that reach both the data
// folder and the catalogue.
const Operation Operations[] = {
    {"save the set",
     [](RecordsTest& t) {
         t.PutData("LIST.cif", Cif({Ann, Bob}));
         t.PutData("LIST.mgr", Field("Clients C"));
         static_cast<void>(records::LoadFileSet(t.s()));
         // Set after the load, which fills the table from disk. The third record and the second
         // code make both LIST.cif and LIST.mgr differ from their old content.
         Table(t.m(), {Ann, Bob, Rec("CY DOE")});
         t.m().codes[2].Assign("Friends F");
         t.m().codeCount = 2;
         t.m().unsavedChanges = true;
     },
     [](const records::Storage& s) {
         const bool saved = records::SaveFileSet(s) == records::SaveResult::Saved;
         // A save that failed stays due.
         EXPECT_EQ(s.model.unsavedChanges, !saved);
         return saved;
     }},
    {"merge a set",
     [](RecordsTest& t) {
         // Both sets have the code "Clients C", so the merge meets a repeated code as well as a
         // new one, and PART brings a page for one of its two records.
         t.PutData("LIST.cif", Cif({Bob}));
         t.PutData("LIST.mgr", Field("Clients C"));
         t.PutData("LIST.inf", PageOf(Bob, "bob"));
         t.PutData("PART.cif", Cif({Ann, Rec("CY DOE")}));
         t.PutData("PART.mgr", Field("Friends F") + Field("Clients C"));
         t.PutData("PART.inf", PageOf(Ann, "ann"));
         static_cast<void>(records::LoadFileSet(t.s()));
     },
     [](const records::Storage& s) {
         const bool merged = records::MergeFile(s, "PART");
         // Whatever happened, the table shows the open file as it is on disk.
         EXPECT_EQ(s.model.currentFile, "LIST");
         EXPECT_FALSE(s.model.unsavedChanges);
         return merged;
     }},
    {"append records",
     [](RecordsTest& t) {
         t.PutData("LIST.cif", Cif({Ann, Bob}));
         // The table holds just the records to add, not those already in the file.
         Table(t.m(), {Rec("CY DOE"), Rec("DI FOX")});
     },
     [](const records::Storage& s) {
         return records::SaveRecords(s, "C:\\DATA\\LIST.cif", records::SaveMode::Append);
     }},
    {"update a record",
     [](RecordsTest& t) {
         t.PutData("LIST.cif", Cif({Ann, Bob, Rec("CY DOE")}));
         // Bob is in slot 1 of the table but is the second record on disk. The slot says what to
         // write, and the old record given to the call says which one on disk it replaces.
         Table(t.m(), {Rec("BOB RAY", "", "info", "555")});
     },
     [](const records::Storage& s) { return records::UpdateRecordOnDisk(s, 1, Bob); }},
    {"save a new information page",
     [](RecordsTest& t) {
         t.PutData("LIST.inf", PageOf(Ann, "ann"));
         Table(t.m(), {Ann, Bob});
         static_cast<void>(records::LoadInfoIndex(t.s(), "C:\\DATA\\LIST.inf", false));
         // The buffer's key and the slot given to the save must belong together. Bob's key is not
         // in the index yet, so his page is added behind Ann's.
         t.m().infoPage.key.Assign(records::InfoKeyOf(t.m(), 2));
         t.m().infoPage.lines[0].Assign("bob");
     },
     [](const records::Storage& s) { return records::SaveInfoRecord(s, 2); }},
    {"save an information page over its old one",
     [](RecordsTest& t) {
         t.PutData("LIST.inf", PageOf(Ann, "ann") + PageOf(Bob, "bob"));
         Table(t.m(), {Ann, Bob});
         static_cast<void>(records::LoadInfoIndex(t.s(), "C:\\DATA\\LIST.inf", false));
         // Ann's key is already in the index, so here the page is written over the old one and the
         // file keeps its two pages.
         t.m().infoPage.key.Assign(records::InfoKeyOf(t.m(), 1));
         t.m().infoPage.lines[0].Assign("ann again");
     },
     [](const records::Storage& s) { return records::SaveInfoRecord(s, 1); }},
    {"save the set with its pages re-keyed",
     [](RecordsTest& t) {
         // A one-word name with an attention changes its key with the name order: "CHER" gets a
         // blank before it in last-name order. Bob's key differs at most in outer blanks, which do
         // not count, so a single change is enough below.
         const auto cher = Rec("CHER", "Acme Corp", "info");
         t.PutData("LIST.cif", Cif({cher, Bob}));
         t.PutData("LIST.mgr", Field("Clients C"));
         t.PutData("LIST.inf", Page(records::InfoKeyOfRecord(cher, NameOrder::First), "cher") +
                                   PageOf(Bob, "bob"));
         // The table and the name order already stand in the new order while the pages on disk
         // still carry their old keys; that is the state in which this save is called.
         Table(t.m(), {cher, Rec("RAY, BOB", "", "info")});
         t.m().nameOrder = NameOrder::Last;
         static_cast<void>(records::LoadInfoIndex(t.s(), "C:\\DATA\\LIST.inf", false));
     },
     [](const records::Storage& s) {
         const auto cher = Rec("CHER", "Acme Corp", "info");
         const std::vector<records::PageKeyChange> changes = {
             {records::InfoKeyOfRecord(cher, NameOrder::First),
              records::InfoKeyOfRecord(cher, NameOrder::Last)}};
         return records::SaveFileSetWithPageKeys(s, changes) == records::SaveResult::Saved;
     }},
    {"save the catalogue",
     [](RecordsTest& t) {
         t.dir().Write("mlstfn.mlt", Catalogue({{"LIST", "first"}}));
         records::LoadCatalogue(t.s());
         // Entry 1 came from the file. The new one goes behind it and exists only once fileCount
         // is raised to 2.
         t.m().catalogue[2].name.Assign("NEW");
         t.m().catalogue[2].order.Assign("last");
         t.m().fileCount = 2;
     },
     [](const records::Storage& s) { return records::SaveCatalogue(s); }},
    {"compact the information file",
     [](RecordsTest& t) {
         // No record of the table has the keys GHOST and NOBODY*x, so the rebuild drops those two
         // pages. It writes more than one file, and it is the case for which Meaning reads a left
         // LIST.bak.
         t.PutData("LIST.inf", PageOf(Ann, "ann") + Page("GHOST", "o") + PageOf(Bob, "bob") +
                                   Page("NOBODY*x", "o"));
         Table(t.m(), {Ann, Bob});
         t.m().nameOrder = NameOrder::First;
     },
     [](const records::Storage& s) { return records::CompactInfoFile(s); }},
    {"copy information pages",
     [](RecordsTest& t) {
         t.PutData("LIST.inf", PageOf(Ann, "ann") + Page("GHOST", "o") + PageOf(Bob, "bob"));
         // The target exists already with a page of its own, so a failure could damage old content
         // and not just leave a new file half made.
         t.PutData("PART.inf", Page("OLD", "old page"));
         Table(t.m(), {Bob});
         // The false asks for the index without a rebuild. Three pages for one record would
         // otherwise be compacted during the setup, and the old state would no longer hold GHOST.
         static_cast<void>(records::LoadInfoIndex(t.s(), "C:\\DATA\\LIST.inf", false));
     },
     [](const records::Storage& s) { return records::CopyInfoRecords(s, "LIST", "PART"); }},
    {"save the set and its entry's new order",
     [](RecordsTest& t) {
         // The catalogue and the set lie in different folders, so this commit has to keep both in
         // step. OTHER must come through unchanged.
         t.dir().Write("mlstfn.mlt", Catalogue({{"LIST", "first"}, {"OTHER", "last"}}));
         records::LoadCatalogue(t.s());
         t.PutData("LIST.cif", Cif({Ann, Bob}));
         static_cast<void>(records::LoadFileSet(t.s()));
         Table(t.m(), {Rec("LEE, ANN", "Acme Corp", "info"), Rec("RAY, BOB", "", "info")});
         t.m().nameOrder = NameOrder::Last;
     },
     [](const records::Storage& s) {
         // Starts as Failed, so a call that returns without setting it cannot pass for a saved
         // catalogue. It is read after the &&, when the call has finished.
         records::CatalogueChange catalogue = records::CatalogueChange::Failed;
         return records::SaveFileSetAndCatalogue(s, records::OrderingFile("LIST", NameOrder::Last),
                                                 catalogue) == records::SaveResult::Saved &&
                catalogue == records::CatalogueChange::Saved;
     }},
    {"delete a set and its entry",
     [](RecordsTest& t) {
         t.dir().Write("mlstfn.mlt", Catalogue({{"LIST", "first"}, {"OTHER", "last"}}));
         records::LoadCatalogue(t.s());
         t.PutData("LIST.cif", Cif({Ann, Bob}));
         t.PutData("LIST.mgr", Field("Clients C"));
         t.PutData("LIST.inf", PageOf(Ann, "ann"));
         // The name differs in case from LIST and still belongs to the set. OTHER.cif belongs to
         // another set and is in the new state too.
         t.PutData("list.ORP", PageOf(Bob, "an orphan"));
         t.PutData("OTHER.cif", Cif({Bob}));
     },
     [](const records::Storage& s) {
         // The lock lives until run returns, so it spans the whole deletion, and without it
         // DeleteSet is not called.
         platform::SetLock lock;
         return records::LockForDeletion(s, "C:\\DATA\\LIST", lock) &&
                records::DeleteSet(s, "LIST");
     }},
    {"update records with the pages that follow them",
     [](RecordsTest& t) {
         t.PutData("LIST.cif", Cif({Ann, Bob, Rec("CY DOE")}));
         t.PutData("LIST.inf", PageOf(Ann, "ann") + PageOf(Bob, "bob"));
         static_cast<void>(records::LoadFileSet(t.s()));
     },
     [](const records::Storage& s) {
         // Changed here and not in the setup, because a failed write puts the old records back
         // into the table; a second run would otherwise have nothing to write. Ann's new attention
         // changes her page key, while the other record keeps its key.
         s.model.records[1] = Rec("ANN LEE", "Acme Industries", "info");
         s.model.records[3] = Rec("CY DOE", "", "", "555");
         const bool written = records::UpdateRecordsOnDisk(s, {{1, Ann}, {3, Rec("CY DOE")}});
         // Written or not, the table shows what the file holds.
         EXPECT_EQ(s.model.records[3], written ? Rec("CY DOE", "", "", "555") : Rec("CY DOE"));
         return written;
     }},
    {"follow a changed key",
     [](RecordsTest& t) {
         t.PutData("LIST.inf", PageOf(Ann, "ann") + PageOf(Bob, "bob"));
         // The table already holds the changed record, so its new key can be computed from slot 1,
         // while the old one has to come from Ann as she was.
         Table(t.m(), {Rec("ANN LEE", "Acme Industries", "info"), Bob});
         static_cast<void>(records::LoadInfoIndex(t.s(), "C:\\DATA\\LIST.inf", false));
     },
     [](const records::Storage& s) {
         return records::FollowInfoKey(s, records::InfoKeyOfRecord(Ann, NameOrder::First),
                                       records::InfoKeyOf(s.model, 1),
                                       records::HoldsSearchResult(s.model));
     }},
};

// Sweeps over the failing call: the first run fails host call 1, the next call 2, and so on until
// a run needs fewer calls than that. An operation of 12 calls thus has 12 runs with a failure and
// a 13th that is healthy. The second pass also fails every later call, as on a disk that is gone.
TEST_F(FaultTest, WhicheverHostCallFailsEachFileIsOldOrNewAndTheFailureIsTold)
{
    for (const Operation& op : Operations) {
        const auto [oldState, newState] = CleanRun(op);
        for (const bool fromThenOn : {false, true}) {
            bool completed = false;
            // The limit of 1000 ends the sweep for an operation that keeps making more calls; the
            // check after the loop then reports it.
            for (int k = 1; !completed && k < 1000; ++k) {
                SCOPED_TRACE(std::string(op.name) + ", host call " + std::to_string(k) +
                             (fromThenOn ? " and every later one fail" : " fails"));
                Reset();
                op.setup(*this);
                ASSERT_EQ(State(), oldState);
                ASSERT_TRUE(told().empty());
                // Cleared after the setup and the first snapshot, so call 1 is the first call of
                // the operation itself.
                io->ClearCounts();
                io->failAt = k;
                io->failFromThenOn = fromThenOn;
                const bool ok = op.run(s());
                // Fewer calls than k means that the armed failure was never reached.
                completed = io->calls < k;
                // Copied now, so that it holds just the removals refused during the operation and
                // none from the clean-up further down.
                const std::vector<std::string> refused = io->refusedUnlinks;
                SCOPED_TRACE("the failed call: " + io->failedCall);
                // From here on the disk works again, as the snapshots, the clean-up and the next
                // load need it.
                io->Heal();

                const FileState left = State();
                const FileState after = Meaning(left, oldState);
                if (completed) {
                    // The operation made fewer calls: this is the healthy run.
                    EXPECT_TRUE(ok);
                    // Compares the raw state and not its meaning: a healthy run may not leave a
                    // LIST.bak behind either.
                    EXPECT_EQ(left, newState) << Show(left);
                    EXPECT_TRUE(told().empty());
                    // Ends the sweep, since the loop condition sees that completed is set.
                    continue;
                }
                ExpectEachFileOldOrNew(after, oldState, newState);
                // What may stay: a temporary whose removal the disk refused (it went away for
                // good), or a commit its journal decided but a failure cut off. The next start
                // (the roll-forward, then the clean-up) settles both.
                const std::vector<std::string> left_over = Temporaries();
                // A journal still on disk means that the commit was decided but not carried out in
                // full, so the files may be part old and part new until the roll-forward.
                const bool decided =
                    std::any_of(left_over.begin(), left_over.end(), [](const std::string& t) {
                        return fs::path(t).extension() == ".jnl";
                    });
                if (ok && !decided) {
                    EXPECT_EQ(after, newState) << "success was claimed\n" << Show(left);
                } else if (!ok) {
                    EXPECT_FALSE(told().empty()) << "a failure was not told";
                }
                // Checked from the side of the files as well: if they are all still old and no
                // journal will change them, success may not be claimed.
                if (after == oldState && !decided) {
                    EXPECT_FALSE(ok);
                    EXPECT_FALSE(told().empty()) << "nothing was written and nothing told";
                }
                for (const std::string& temporary : left_over) {
                    if (!decided) {
                        // After a single failing call the removal itself still works, so nothing
                        // may stay. When all later calls fail, a temporary may stay if its path is
                        // among the refused removals.
                        EXPECT_TRUE(fromThenOn) << "left: " << temporary;
                        EXPECT_NE(std::find(refused.begin(), refused.end(), temporary),
                                  refused.end())
                            << "left without trying to remove it: " << temporary;
                    }
                    // The clean-up runs at once, so each leftover is dated two minutes back to
                    // pass for one of an earlier start.
                    fs::last_write_time(temporary,
                                        fs::file_time_type::clock::now() - std::chrono::minutes(2));
                }
                // Both folders are cleaned, the working directory for the catalogue and the data
                // folder for the sets.
                rig->files->RemoveLeftoverTemporaries("");
                rig->files->RemoveLeftoverTemporaries("C:\\DATA\\");
                EXPECT_TRUE(Temporaries().empty());
                // Stricter than the check per file: after the clean-up the set as a whole must be
                // old or new, with no mixture.
                const FileState settled = Meaning(State(), oldState);
                EXPECT_TRUE(settled == oldState || settled == newState)
                    << "after the next start the files are neither wholly old nor wholly new\n"
                    << Show(settled);
                if (decided || ok) {
                    // A save decided before the disk failed counts as made (the failure told).
                    EXPECT_EQ(settled, newState) << "a commit its journal decided";
                }
                // The next load of a cut-off rebuild finishes it.
                if (Content(left, "LIST.bak") && !Content(newState, "LIST.bak")) {
                    // The true lets the load rebuild. Afterwards the plain state is compared, so
                    // the backup must be gone too.
                    EXPECT_EQ(records::LoadInfoIndex(s(), "C:\\DATA\\LIST.inf", true),
                              records::LoadResult::Loaded);
                    EXPECT_EQ(State(), newState) << "after the next load";
                }
            }
            EXPECT_TRUE(completed) << op.name << " never completed";
        }
    }
}

// Where the sweep counts calls, this test names them: each failure has a kind of call, an error
// and the status that the notice must carry. Each is tried once and persisting, and the operation
// is then repeated as a user would do it.
TEST_F(FaultTest, AFailedWriteLeavesTheOldContentAndTellsItsStatus)
{
    struct Failure {
        const char* what;
        Fault fault;
        platform::FileStatus status;
    };
    // In a fault the errno is followed by persist, which the loop sets, by a part of the file
    // name, and by the bytes let through first, 100 in the short write. Delayed write errors may
    // surface as late as fsync or close, so these must count like a failed write.
    const Failure failures[] = {
        {"open refused", {Call::Open, EACCES}, St::AccessDenied},
        {"disk full", {Call::Write, ENOSPC}, St::Short},
        {"device error on a write", {Call::Write, EIO}, St::DeviceError},
        {"short write, then the disk is full", {Call::Write, ENOSPC, false, "", 100}, St::Short},
        {"fsync fails", {Call::Fsync, EIO}, St::DeviceError},
        {"fsync finds the disk full", {Call::Fsync, ENOSPC}, St::Short},
        {"close fails", {Call::Close, EIO}, St::DeviceError},
        {"rename refused", {Call::Rename, EACCES}, St::AccessDenied},
        {"rename fails on the device", {Call::Rename, EIO}, St::DeviceError},
        {"read fails", {Call::Read, EIO}, St::DeviceError},
    };
    for (const Operation& op : Operations) {
        const auto [oldState, newState] = CleanRun(op);
        for (const Failure& f : failures) {
            for (const bool persist : {false, true}) {
                SCOPED_TRACE(std::string(op.name) + ", " + f.what +
                             (persist ? ", persisting" : ", once"));
                Reset();
                op.setup(*this);
                ASSERT_EQ(State(), oldState);
                Fault fault = f.fault;
                fault.persist = persist;
                io->faults = {fault};
                const bool ok = op.run(s());
                const int fired = io->fired;
                const FileState after = State();
                // None of these faults refuses a removal, so unlike in the sweep no temporary is
                // excused.
                EXPECT_TRUE(Temporaries().empty());
                ExpectEachFileOldOrNew(after, oldState, newState);
                if (after != oldState) {
                    continue; // the call that failed did not matter to the result
                }
                EXPECT_FALSE(ok);
                // Shows that the failure came from the fault and not from something else in the
                // run.
                EXPECT_GT(fired, 0);
                ASSERT_FALSE(told().empty());
                // The first notice must name the cause; others may follow it.
                const Notice& n = told()[0];
                EXPECT_EQ(n.kind, Notice::Kind::FileError) << n;
                EXPECT_EQ(n.status, f.status) << n;
                if (f.status == St::Short) {
                    EXPECT_EQ(n.direction, Direction::Write) << "a full disk on writing";
                }
                // Tried again: once the fault has passed the new content is there; while it
                // lasts the old content stays.
                const std::size_t toldBefore = told().size();
                // Run again without Reset or setup, so it starts from whatever model the failure
                // left. A failed write that lost the pending change would show here as a missing
                // new state.
                EXPECT_EQ(op.run(s()), !persist);
                EXPECT_TRUE(Temporaries().empty());
                EXPECT_EQ(State(), persist ? oldState : newState);
                EXPECT_EQ(told().size() > toldBefore, persist);
            }
        }
    }
}

TEST_F(FaultTest, AFailedSaveIsNotForgotten)
{
    PutData("LIST.cif", Cif({Ann}));
    ASSERT_EQ(records::LoadFileSet(s()), records::LoadResult::Loaded);
    Table(m(), {Ann, Bob});
    m().unsavedChanges = true;
    // The fault is not persistent and lets no byte through: the first save fails on its first
    // write, and the second finds a healthy disk.
    io->faults = {{Call::Write, ENOSPC, false, "", 0}};
    EXPECT_EQ(records::SaveFileSet(s()), records::SaveResult::Failed);
    EXPECT_TRUE(m().unsavedChanges);
    EXPECT_EQ(Data("LIST.cif"), Cif({Ann}));
    EXPECT_EQ(Texts(told()), Texts({FileError("C:\\DATA\\LIST.cif", St::Short, Direction::Write)}));
    EXPECT_EQ(records::SaveFileSet(s()), records::SaveResult::Saved);
    EXPECT_FALSE(m().unsavedChanges);
    EXPECT_EQ(Data("LIST.cif"), Cif({Ann, Bob}));
}

// The child's findings, as its exit code.
enum ChildResult : int {
    // Each check has its own number, because the exit code is all that the parent learns about
    // what happened in the child.
    Passed = 0,
    SaveSucceeded = 1,
    OldFileChanged = 2,
    TemporaryFileLeft = 3,
    NotTold = 4,
    Unchanged = 5,
    // Equal to the helper's own value, so the parent skips the test in the same way whether the
    // mount or the preparation of the folder failed.
    CannotIsolate = testsupport::CannotIsolate,
};

// In a mount namespace of its own: a 64 KiB tmpfs on the rig's drive D:, filled to the last
// byte, then a save of a set there.
int SaveIntoAFullFileSystem(testsupport::StorageRig& rig, const fs::path& mountPoint)
{
    const fs::path data = mountPoint / "DATA";
    std::error_code ec;
    fs::create_directories(data, ec);
    // The old file is written while there is still room; after the filling nothing new would fit.
    const std::string old = Cif({Ann, Bob});
    if (ec || !testsupport::WriteWhole((data / "LIST.cif").string(), old)) {
        return CannotIsolate;
    }
    // Fill the file system to the last block.
    {
        const int fd = ::open((mountPoint / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'f');
        // Whole blocks fill the space quickly, and the single bytes after them use up what a last
        // block write could not.
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, "f", 1) > 0) {
        }
        ::close(fd);
    }
    rig.model.dataPath = "D:\\DATA";
    rig.model.currentFile = "LIST";
    static_cast<void>(records::LoadFileSet(rig.store()));
    std::vector<records::ContactRecord> many;
    // Forty records of 296 bytes are 11840 bytes, almost three blocks of 4096, so the save cannot
    // do without space that the filler has taken.
    for (int k = 0; k < 40; ++k) {
        many.push_back(Rec("PERSON " + std::to_string(k), "Company", "notes"));
    }
    Table(rig.model, many);
    rig.model.unsavedChanges = true;
    const bool saved = records::SaveFileSet(rig.store()) == records::SaveResult::Saved;

    const std::string now = testsupport::ReadHostFile(data / "LIST.cif");
    if (saved) {
        return SaveSucceeded;
    }
    if (now != old) {
        return OldFileChanged;
    }
    for (const auto& e : fs::directory_iterator(data)) {
        if (IsTemporary(e.path())) {
            return TemporaryFileLeft;
        }
    }
    const auto& told = rig.notices.told;
    // The test for an empty list comes first and keeps the reads of told[0] in range.
    if (told.empty() || told[0].kind != Notice::Kind::FileError || told[0].status != St::Short ||
        told[0].direction != Direction::Write) {
        return NotTold;
    }
    if (!rig.model.unsavedChanges) {
        return Unchanged;
    }
    return Passed;
}

TEST(FullFileSystem, ASaveIntoAFullFileSystemKeepsTheOldFile)
{
    testsupport::RigOptions options;
    // Drive D: stands for the folder "small", and the tmpfs is mounted on that same folder, so the
    // rig reaches it by its usual drive path.
    options.extraDrives = {{'D', "small"}};
    testsupport::StorageRig rig(options);
    const fs::path small = rig.dir.path() / "small";
    const int result = testsupport::InMountNamespace(
        small, "64k", [&] { return SaveIntoAFullFileSystem(rig, small); });
    // Some systems do not let a test make a mount namespace. That says nothing about the save, so
    // it is a skip and not a failure.
    if (result == CannotIsolate) {
        GTEST_SKIP() << "no mount namespace for a small file system here";
    }
    EXPECT_EQ(result, Passed);
}

} // namespace
} // namespace recordstest
