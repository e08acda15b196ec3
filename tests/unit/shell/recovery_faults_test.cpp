// A failure at every host call of the recovery journal's write (once, or it and every later one,
// as when the disk goes away), and of the putting back at the next start: nothing saved is lost.
// After a kill and the next start, Y gives the list as it was at the kill, less at most the
// change whose entry did not reach the disk, and that one only after the failure was told; an
// append that fails once is written again whole at once, and a failure that happened once heals
// with the next change.
#include "recovery_fixture.h"
#include "support/faulty_io.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace recoverytest;

constexpr const char* NotWritten = "The changes could not be written to this journal";

bool Showing(Rig& rig, const char* text)
{
    return BoxWords(testsupport::DumpScreen(rig.machine->video.cells, false)).find(text) !=
           std::string::npos;
}

struct FailedRun {
    ListState before; // the list before the change
    ListState atKill; // and at the kill
    bool completed = false;
    bool told = false; // the journal's failure was told
};

// FRIENDS opened, `first` changes made, then the last Enter of one more record added with the
// k-th host call from then failing; with `healing`, one more record added after it. Killed at
// the next key wait.
FailedRun ChangeWithFailure(std::shared_ptr<testsupport::FaultyIo> io, int k, bool fromThenOn,
                            int first, bool healing, Rig& rig)
{
    FailedRun run;
    WriteFiles(rig, true);
    rig.keys.Type({"x"});
    for (int n = 0; n < first; ++n) {
        rig.keys.Type({"a"});
        TypeRecord(rig, "Cher Moe " + std::to_string(n));
    }
    rig.keys.Type({"a"});
    rig.keys.TypeText("Dee Day");
    Enters(rig, 7);
    rig.keys.Check([&] {
        run.before = StateOf(rig.program->model);
        io->calls = 0;
        io->failAt = k;
        io->failFromThenOn = fromThenOn;
    });
    rig.keys.Type({Enter});
    rig.keys.Check([&] {
        run.completed = io->calls < k;
        io->failAt = 0;
        run.told = Showing(rig, NotWritten);
    });
    // A key for the box when there is one; on the edit screen z does nothing.
    rig.keys.Type({"z"});
    if (healing) {
        rig.keys.Type({"a"});
        TypeRecord(rig, "Eve Two");
    }
    rig.keys.Check([&] {
        run.atKill = StateOf(rig.program->model);
        throw Killed{};
    });
    EXPECT_THROW(shell::RunProgram(*rig.program), Killed);
    rig.program.reset();
    return run;
}

TEST(RecoveryFaults, WhicheverCallOfTheJournalsWriteFailsNoChangeShownDoneIsLostUntold)
{
    struct Case {
        const char* what;
        int first;
        bool healing;
    };
    const Case cases[] = {
        {"the change that begins the journal", 0, false},
        {"a change appended", 1, false},
        {"a change appended, then one more", 1, true},
    };
    for (const Case& c : cases) {
        for (const bool fromThenOn : {false, true}) {
            bool completed = false;
            int told = 0;
            for (int k = 1; !completed && k < 200; ++k) {
                SCOPED_TRACE(std::string(c.what) + ", host call " + std::to_string(k) +
                             (fromThenOn ? " and every later one fail" : " fails"));
                auto io = std::make_shared<testsupport::FaultyIo>();
                testsupport::RigOptions options;
                options.io = io;
                Rig rig(options);
                const FailedRun run = ChangeWithFailure(io, k, fromThenOn, c.first, c.healing, rig);
                completed = run.completed;
                told += run.told ? 1 : 0;
                std::string box;
                bool unsaved = false;
                const ListState after = StartAgain(rig, "y", box, unsaved);
                if (after != run.atKill) {
                    // Only the change that failed is missing (and, with the disk gone, the one
                    // after it), and only after the failure was told.
                    EXPECT_TRUE(run.told) << "a change was lost untold";
                    EXPECT_TRUE(fromThenOn || !c.healing) << "a single failure did not heal";
                    EXPECT_EQ(after, run.before) << "more than the failed change is missing";
                }
                // An append that fails once is written again whole at once.
                if (completed || (!fromThenOn && c.first > 0)) {
                    EXPECT_EQ(after, run.atKill);
                }
            }
            EXPECT_TRUE(completed);
            if (fromThenOn) {
                EXPECT_GT(told, 0) << "no failure was told";
            }
        }
    }
}

// The putting back at the next start fails at each host call in turn: whatever the start then
// shows, the journal is not lost, and a start on a sound disk puts the list back whole.
TEST(RecoveryFaults, WhicheverCallOfThePuttingBackFailsTheJournalIsKept)
{
    for (const bool fromThenOn : {false, true}) {
        bool completed = false;
        for (int k = 1; !completed && k < 300; ++k) {
            SCOPED_TRACE("host call " + std::to_string(k) +
                         (fromThenOn ? " and every later one fail" : " fails"));
            auto io = std::make_shared<testsupport::FaultyIo>();
            testsupport::RigOptions options;
            options.io = io;
            Rig rig(options);
            WriteFiles(rig, true);
            ListState saved;
            const ListState atKill = RunAndKill(
                rig,
                [](Rig& r) {
                    r.keys.Type({"a"});
                    TypeRecord(r, "Cher Moe");
                    r.keys.Type({Down, "d", "y"});
                },
                saved);
            {
                state::Program next(*rig.machine);
                rig.keys.Check([&] {
                    io->calls = 0;
                    io->failAt = k;
                    io->failFromThenOn = fromThenOn;
                });
                rig.keys.Type({"x", "y"});
                // Boxes that tell a failure wait for keys; then the kill.
                rig.keys.Type({"z", "z", "z"});
                rig.keys.Check([&] {
                    completed = io->calls < k;
                    io->failAt = 0;
                    throw Killed{};
                });
                EXPECT_THROW(shell::RunProgram(next), Killed);
            }
            std::string box;
            bool unsaved = false;
            EXPECT_EQ(StartAgain(rig, "y", box, unsaved), atKill) << box;
        }
        EXPECT_TRUE(completed);
    }
}

} // namespace
