// The lock that keeps a second copy of the program off a data set the first one holds.
#include "platform/set_lock.h"
#include "support/mount_sandbox.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace platformtest {
namespace {

namespace fs = std::filesystem;

TEST(SetLock, IsHeldPerOpenFile)
{
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "A.lck").string();
    platform::SetLock first;
    platform::SetLock second;
    EXPECT_EQ(first.Take(path), platform::LockOutcome::Held);
    EXPECT_EQ(first.Take(path), platform::LockOutcome::Held); // the one already held
    EXPECT_EQ(second.Take(path), platform::LockOutcome::Busy);
    EXPECT_EQ(second.HeldPath(), "");
    {
        platform::SetLock copyOfFirst = first;
        first.Release();
        EXPECT_EQ(second.Take(path), platform::LockOutcome::Busy);
    }
    EXPECT_EQ(second.Take(path), platform::LockOutcome::Held);
    EXPECT_EQ(second.HeldPath(), path);
}

// A lock file that is there but no regular file is never opened, and counts as held by
// another copy: the lock fails closed. Nothing is made or changed through a link.
TEST(SetLock, ALockFileThatIsNoRegularFileIsDenied)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& lock, const fs::path& outside)> make;
    };
    const Case cases[] = {
        {"a link to nothing",
         [](const fs::path& lock, const fs::path& outside) { fs::create_symlink(outside, lock); }},
        {"a link to a regular file",
         [](const fs::path& lock, const fs::path& outside) {
             std::ofstream(outside) << "kept";
             fs::create_symlink(outside, lock);
         }},
        {"a directory", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
        {"a FIFO",
         [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0666), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const fs::path lock = dir.path() / "A.lck";
        const fs::path outside = dir.path() / "outside";
        c.make(lock, outside);
        const bool outsideThere = fs::exists(outside);
        platform::SetLock first;
        ASSERT_EQ(first.Take((dir.path() / "B.lck").string()), platform::LockOutcome::Held);
        EXPECT_EQ(first.Take(lock.string()), platform::LockOutcome::Denied);
        EXPECT_EQ(first.Take(lock.string()), platform::LockOutcome::Denied); // asked again
        // The lock held before stays.
        EXPECT_EQ(first.HeldPath(), (dir.path() / "B.lck").string());
        EXPECT_EQ(fs::exists(outside), outsideThere);
        if (outsideThere) {
            EXPECT_EQ(dir.Read("outside"), "kept");
        }
    }
}

// A copy that opens another set holds that set's lock in place of the first one, so the set
// it left is free for the other copy; a lock refused leaves the one held; where there is no
// directory nothing is held.
TEST(SetLock, TakingAnotherSetsLockLetsTheFirstGo)
{
    testsupport::TempDir dir;
    const std::string list = (dir.path() / "LIST.lck").string();
    const std::string other = (dir.path() / "OTHER.lck").string();
    platform::SetLock first;
    platform::SetLock second;
    ASSERT_EQ(first.Take(list), platform::LockOutcome::Held);
    EXPECT_EQ(second.Take(list), platform::LockOutcome::Busy);

    EXPECT_EQ(first.Take(other), platform::LockOutcome::Held);
    EXPECT_EQ(first.HeldPath(), other);
    EXPECT_EQ(second.Take(list), platform::LockOutcome::Held);
    // A refused set leaves the second copy the one it held.
    EXPECT_EQ(second.Take(other), platform::LockOutcome::Busy);
    EXPECT_EQ(second.HeldPath(), list);
    EXPECT_EQ(first.Take(list), platform::LockOutcome::Busy);
    second.Release();
    EXPECT_EQ(first.Take(list), platform::LockOutcome::Held);

    // Where there is no directory nothing is held, and nothing is made.
    const std::string nowhere = (dir.path() / "NODIR" / "LIST.lck").string();
    EXPECT_EQ(second.Take(nowhere), platform::LockOutcome::NoDirectory);
    EXPECT_EQ(second.Take(nowhere), platform::LockOutcome::NoDirectory); // asked again
    EXPECT_EQ(second.HeldPath(), "");
    EXPECT_FALSE(fs::exists(dir.path() / "NODIR"));
}

// The child's findings, as its exit code.
enum ChildResult : int {
    Passed = 0,
    NotReadOnly = 1,
    Held = 2,
    CannotIsolate = testsupport::CannotIsolate,
};

// In a mount namespace of its own: a read-only tmpfs, with a lock file left on it and without.
int LockOnReadOnlyMedia(const fs::path& mountPoint)
{
    if (!testsupport::WriteWhole((mountPoint / "OLD.lck").string(), "") ||
        !testsupport::RemountReadOnly(mountPoint)) {
        return CannotIsolate;
    }
    platform::SetLock lock;
    for (const char* name : {"NEW.lck", "OLD.lck"}) {
        const platform::LockOutcome outcome = lock.Take((mountPoint / name).string());
        if (outcome == platform::LockOutcome::Held) {
            return Held;
        }
        if (outcome != platform::LockOutcome::ReadOnly) {
            return NotReadOnly;
        }
    }
    return fs::exists(mountPoint / "NEW.lck") ? NotReadOnly : Passed;
}

// Where no lock file can be made at all, the outcome says so: nothing can be written there.
TEST(SetLock, NoLockOnADiskThatCannotBeWritten)
{
    testsupport::TempDir dir;
    const fs::path media = dir.path() / "media";
    fs::create_directory(media);
    const int result =
        testsupport::InMountNamespace(media, "64k", [&] { return LockOnReadOnlyMedia(media); });
    if (result == CannotIsolate) {
        GTEST_SKIP() << "no mount namespace for a read-only file system here";
    }
    EXPECT_EQ(result, Passed);
}

} // namespace
} // namespace platformtest
