// The recovery journal's other ways: journals that cannot be used or were cut off, a file that
// changed on disk since its journal began, ESC at the question, a save removing the journal (and
// a failed one keeping it), a list without a name given up, a second copy of the program, and
// when the journal is written: once per completed change, never while keys are typed.
#include "recovery_fixture.h"
#include "shell/start_up.h"
#include "support/faulty_io.h"
#include "support/file_tree.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace recoverytest;
namespace fs = std::filesystem;

void AddRecord(Rig& r, const std::string& name)
{
    r.keys.Type({"a"});
    TypeRecord(r, name);
}

std::string JournalOf(const std::string& set, std::uint16_t version = 1)
{
    records::RecoveryHeader header;
    header.setName = set;
    header.began = {2027, 1, 3, 18, 40};
    std::string bytes = records::EncodeRecoveryHeader(header);
    if (version != records::RecoveryFormatVersion) {
        bytes[8] = char(version & 0xFF);
        bytes[9] = char(version >> 8);
        records::Fnv64 hash;
        hash.Add(bytes.data(), bytes.size() - 8);
        for (int k = 0; k < 8; ++k) {
            bytes[bytes.size() - 8 + std::size_t(k)] = char(hash.Value() >> (8 * k));
        }
    }
    return bytes +
           records::EncodeUnsavedChange(records::UnsavedChange::Added(MakeRecord({"Zoe Ames"})), 1);
}

// What a start shows: the box's words, and the list after the answer (or after the box, when
// the answer is a key the box waits for).
struct Shown {
    std::string box;
    ListState list;
    state::Screen screen = state::Screen::Edit;
    std::string currentFile;
    std::string title; // the screen title on row 23
};

Shown StartWith(Rig& rig, const std::vector<std::string>& answers)
{
    state::Program next(*rig.machine);
    Shown shown;
    rig.keys.Type({"x"});
    rig.keys.Check(
        [&] { shown.box = BoxWords(testsupport::DumpScreen(rig.machine->video.cells, false)); });
    rig.keys.Type(answers);
    rig.keys.Check([&] {
        shown.list = StateOf(next.model);
        shown.screen = next.shell.screen;
        shown.currentFile = next.model.currentFile;
        shown.title = rig.Text(23, 36, 11);
        throw Killed{};
    });
    EXPECT_THROW(shell::RunProgram(next), Killed);
    return shown;
}

// A journal that cannot be used is told, kept aside as it is, and the file opened as saved.
TEST(RecoveryCases, AJournalThatCannotBeUsedIsToldAndKeptAside)
{
    struct Case {
        const char* what;
        std::string journal;
        const char* told;
    };
    const Case cases[] = {
        {"a journal of another set", JournalOf("WORK"),
         "FRIENDS.JNL is the journal of changes to WORK, not to this File."},
        {"a journal of a list without a name", JournalOf(""),
         "FRIENDS.JNL is the journal of changes to a List without a name, not to this File."},
        {"a journal of a newer version", JournalOf("FRIENDS", 2),
         "FRIENDS.JNL, the journal of changes never saved, was written by a newer version of "
         "the program, which can put them back."},
        {"a damaged journal", std::string("TSYRECOV") + std::string(40, '\x7f'),
         "FRIENDS.JNL, the journal of changes never saved, is damaged: nothing of it can be "
         "put back."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        WriteFiles(rig, true);
        const ListState saved = StartWith(rig, {}).list;
        rig.dir.Write("FRIENDS.jnl", c.journal);
        rig.dir.Write("FRIENDS.jnl.old", "kept before");
        const Shown shown = StartWith(rig, {Enter});
        EXPECT_NE(shown.box.find(c.told), std::string::npos) << shown.box;
        EXPECT_NE(shown.box.find("It is kept aside as FRIENDS.JNL.OLD2, and the File is opened as "
                                 "last saved."),
                  std::string::npos)
            << shown.box;
        EXPECT_EQ(shown.list, saved);
        EXPECT_FALSE(fs::exists(rig.dir.path() / "FRIENDS.jnl"));
        EXPECT_EQ(rig.dir.Read("FRIENDS.jnl.old2"), c.journal);
        EXPECT_EQ(rig.dir.Read("FRIENDS.jnl.old"), "kept before") << "an older one is never lost";
    }
}

// A last change cut off as it was written is left out and told; the changes before it come
// back.
TEST(RecoveryCases, ALastChangeCutOffIsToldAndTheOthersPutBack)
{
    Rig rig;
    WriteFiles(rig, true);
    ListState saved;
    std::optional<ListState> afterOne;
    const ListState atKill = RunAndKill(
        rig,
        [&afterOne](Rig& r) {
            AddRecord(r, "Cher Moe");
            r.keys.Check([&afterOne, &r] { afterOne = StateOf(r.program->model); });
            AddRecord(r, "Dee Day");
        },
        saved);
    const std::string whole = rig.dir.Read("FRIENDS.jnl");
    rig.dir.Write("FRIENDS.jnl", whole.substr(0, whole.size() - 5));

    const Shown shown = StartWith(rig, {"y"});
    EXPECT_NE(shown.box.find("1 change from 2027-01-03 18:40: 1 record added. The last change "
                             "was cut off and is left out."),
              std::string::npos)
        << shown.box;
    ASSERT_TRUE(afterOne.has_value());
    EXPECT_EQ(shown.list, *afterOne);
    EXPECT_NE(shown.list, atKill);
}

// Another copy saved the file after the kill: Y puts back only the changes whose records the
// file still holds as they were, and lists the others; the journal as it was is kept aside.
TEST(RecoveryCases, AFileChangedOnDiskGetsOnlyTheChangesToRecordsItStillHolds)
{
    Rig rig;
    WriteFiles(rig, true);
    ListState saved;
    RunAndKill(
        rig,
        [](Rig& r) {
            AddRecord(r, "Cher Moe");
            r.keys.Type({Down, Down, Down, "d", "y", Up, Up, Enter, ClearField});
            TypeRecord(r, "Zed Zulu");
        },
        saved);
    const std::string journal = rig.dir.Read("FRIENDS.jnl");
    // Eve was changed by the other copy; Ann and Bob are as they were.
    const auto ann = MakeRecord({"Ann Lee", "1 High St", "", "Leeds", "", "", "APL", "info"});
    rig.dir.Write("FRIENDS.cif",
                  testsupport::CifBytes({ann, MakeRecord({"Bob Ray"}),
                                         MakeRecord({"Eve Fox-Smith", "", "", "", "Acme Corp"})}));
    std::string box;
    std::string list;
    std::optional<ListState> after;
    {
        state::Program next(*rig.machine);
        rig.keys.Type({"x"});
        rig.keys.Check(
            [&] { box = BoxWords(testsupport::DumpScreen(rig.machine->video.cells, false)); });
        rig.keys.Type({"y"});
        rig.keys.Check(
            [&] { list = BoxWords(testsupport::DumpScreen(rig.machine->video.cells, false)); });
        rig.keys.Type({Enter});
        rig.keys.Check([&] {
            after = StateOf(next.model);
            throw Killed{};
        });
        EXPECT_THROW(shell::RunProgram(next), Killed);
    }

    EXPECT_NE(box.find("3 changes from 2027-01-03 18:40: 1 record added, 1 edited, 1 deleted."),
              std::string::npos)
        << box;
    EXPECT_NE(box.find("The File was changed since then: Y puts back only the changes to "
                       "Records it still holds as they were."),
              std::string::npos)
        << box;
    EXPECT_NE(list.find("These changes were left out; the journal as it was is kept aside as "
                        "FRIENDS.JNL.OLD. Deleted EVE FOX (changed)"),
              std::string::npos)
        << list;
    ASSERT_TRUE(after.has_value());
    std::vector<std::string> names;
    for (const auto& r : after->records) {
        names.push_back(r.substr(0, 13));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ann Lee      ", "Cher Moe     ", "Eve Fox-Smith",
                                               "Zed Zulu     "}));
    EXPECT_EQ(rig.dir.Read("FRIENDS.jnl.old"), journal);
    // The journal written anew holds what was put back: killed again, Y gives the same list.
    EXPECT_EQ(StartWith(rig, {"y"}).list, *after);
}

// ESC opens nothing and writes nothing: at start the file screen shows the files to choose
// from; from the file screen, the file screen stays as it was, the file open before still named.
TEST(RecoveryCases, EscapeOpensNothingAndWritesNothing)
{
    Rig rig;
    WriteFiles(rig, true);
    rig.dir.Write("WORK.cif", testsupport::CifBytes({MakeRecord({"Wim Wu"})}));
    rig.dir.Write("mlstfn.mlt",
                  testsupport::CatalogueBytes({{"FRIENDS", "first"}, {"WORK", "first"}}));
    ListState saved;
    RunAndKill(
        rig, [](Rig& r) { AddRecord(r, "Cher Moe"); }, saved);
    // What the files are (the defaults file counts the starts: it is not the data file's).
    auto files = [&rig] {
        testsupport::FileTree tree = testsupport::ReadTree(rig.dir.path());
        tree.erase("mlstfn.dnf");
        return tree;
    };
    const testsupport::FileTree before = files();

    const Shown atStart = StartWith(rig, {Esc});
    EXPECT_EQ(atStart.screen, state::Screen::File);
    EXPECT_EQ(atStart.title, "FILE SCREEN");
    EXPECT_EQ(atStart.currentFile, "");
    EXPECT_EQ(files(), before);

    rig.dir.Write("mlstfn.dnf", "\"WORK\",\"C:\",3\r\n");
    const Shown fromFiles = StartWith(rig, {"f", Enter, Esc});
    EXPECT_EQ(fromFiles.screen, state::Screen::File);
    EXPECT_EQ(fromFiles.currentFile, "WORK");
    EXPECT_EQ(fromFiles.list.records.size(), 2u) << "the catalogue's names";
    const Shown back = StartWith(rig, {"f", Enter, Esc, "q"});
    EXPECT_EQ(back.screen, state::Screen::Edit);
    EXPECT_EQ(back.currentFile, "WORK");
    EXPECT_EQ(back.list.records.size(), 1u);
    EXPECT_EQ(files(), before);
}

// The save removes the journal with the set; a failed save keeps it, and its changes come back.
TEST(RecoveryCases, ASaveRemovesTheJournalAndAFailedOneKeepsIt)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    testsupport::RigOptions options;
    options.io = io;
    {
        Rig rig(options);
        WriteFiles(rig, true);
        rig.keys.Type({"x"});
        AddRecord(rig, "Cher Moe");
        rig.keys.Check([&] { EXPECT_TRUE(fs::exists(rig.dir.path() / "FRIENDS.jnl")); });
        rig.keys.Type({"f", "q", Esc, "n"});
        shell::RunProgram(*rig.program);
        EXPECT_FALSE(fs::exists(rig.dir.path() / "FRIENDS.jnl"));
        EXPECT_EQ(rig.dir.Read("FRIENDS.cif").size(), 4u * 296u);
    }
    Rig rig(options);
    WriteFiles(rig, true);
    ListState saved;
    const ListState atKill = RunAndKill(
        rig,
        [&io](Rig& r) {
            AddRecord(r, "Cher Moe");
            r.keys.Check(
                [&io] { io->faults.emplace_back(testsupport::Call::Fsync, EIO, true, ".~tsy"); });
            r.keys.Type({"f", Enter});
        },
        saved);
    io->faults.clear();
    EXPECT_EQ(rig.dir.Read("FRIENDS.cif").size(), 3u * 296u) << "not saved";
    const Shown shown = StartWith(rig, {"y"});
    EXPECT_EQ(shown.list, atKill);
}

// N to the question whether to save a list without a name gives the list up, and its journal
// with it.
TEST(RecoveryCases, AListWithoutANameGivenUpTakesItsJournalWithIt)
{
    Rig rig;
    WriteFiles(rig, false);
    rig.keys.Type({"x"});
    AddRecord(rig, "Ann Lee");
    rig.keys.Check([&] { EXPECT_TRUE(fs::exists(rig.dir.path() / "UNNAMED~.jnl")); });
    rig.keys.Type({"f", "n"});
    rig.keys.Check([&] {
        EXPECT_FALSE(fs::exists(rig.dir.path() / "UNNAMED~.jnl"));
        throw Killed{};
    });
    EXPECT_THROW(shell::RunProgram(*rig.program), Killed);
}

// A second copy of the program, refused the set another copy holds, keeps no journal of it.
TEST(RecoveryCases, ACopyRefusedTheSetWritesNoJournal)
{
    Rig rig;
    WriteFiles(rig, true);
    rig.keys.Type({"x"});
    shell::StartUp(*rig.program);
    ASSERT_EQ(rig.program->model.openSetAccess, records::SetAccess::Writable);
    state::Program second(*rig.machine);
    bool refused = false;
    rig.keys.Type({"x"});
    rig.keys.Check([&] { refused = second.model.openSetAccess == records::SetAccess::Denied; });
    rig.keys.Type({Enter}); // the file error box of the refusal
    AddRecord(rig, "Cher Moe");
    rig.keys.Check([&] {
        EXPECT_EQ(second.model.recordCount, 1) << "the record is in the second copy's list";
        throw Killed{};
    });
    EXPECT_THROW(shell::RunProgram(second), Killed);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(fs::exists(rig.dir.path() / "FRIENDS.jnl"));
}

// While a record is typed nothing is written at all; the Enter that completes it writes one
// entry and syncs it once.
TEST(RecoveryCases, TheJournalIsWrittenOncePerCompletedChangeAndNeverWhileTyping)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    testsupport::RigOptions options;
    options.io = io;
    Rig rig(options);
    WriteFiles(rig, true);
    const fs::path journal = rig.dir.path() / "FRIENDS.jnl";
    rig.keys.Type({"x"});
    AddRecord(rig, "Cher Moe");
    std::vector<int> callsWhileTyping;
    std::uintmax_t sizeBefore = 0;
    int syncsBefore = 0;
    rig.keys.Type({"a"});
    rig.keys.Check([&] {
        sizeBefore = fs::file_size(journal);
        syncsBefore = io->fsyncCalls;
        io->calls = 0;
    });
    for (char ch : std::string("Dee Day")) {
        rig.keys.Type({std::string(1, ch)});
        rig.keys.Check([&] { callsWhileTyping.push_back(io->calls); });
    }
    Enters(rig, 7);
    rig.keys.Check([&] { callsWhileTyping.push_back(io->calls); });
    rig.keys.Type({Enter});
    std::uintmax_t sizeAfter = 0;
    int syncs = 0;
    rig.keys.Check([&] {
        sizeAfter = fs::file_size(journal);
        syncs = io->fsyncCalls - syncsBefore;
        throw Killed{};
    });
    EXPECT_THROW(shell::RunProgram(*rig.program), Killed);
    EXPECT_EQ(callsWhileTyping, std::vector<int>(callsWhileTyping.size(), 0));
    EXPECT_EQ(sizeAfter - sizeBefore,
              records::EncodeUnsavedChange(records::UnsavedChange::Added({}), 2).size());
    EXPECT_EQ(syncs, 1);
}

} // namespace
