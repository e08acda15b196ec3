// The lock that keeps a second copy of the program off a data set the first one holds.
#include "platform/set_lock.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace platformtest {
namespace {

namespace fs = std::filesystem;

TEST(SetLock, IsHeldPerOpenFileAndNeverFollowsALink)
{
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "A.lck").string();
    platform::SetLock first;
    platform::SetLock second;
    EXPECT_EQ(first.Acquire(path), platform::Status::Ok);
    EXPECT_EQ(first.Acquire(path), platform::Status::Ok); // the one already held
    EXPECT_EQ(second.Acquire(path), platform::Status::AccessDenied);
    EXPECT_EQ(second.HeldPath(), "");
    {
        platform::SetLock copyOfFirst = first;
        first.Release();
        EXPECT_EQ(second.Acquire(path), platform::Status::AccessDenied);
    }
    EXPECT_EQ(second.Acquire(path), platform::Status::Ok);
    EXPECT_EQ(second.HeldPath(), path);

    // A lock file that is a link to a place outside is not followed: no lock, nothing made.
    const std::string outside = (dir.path() / "outside").string();
    fs::create_symlink(outside, dir.path() / "B.lck");
    EXPECT_EQ(first.Acquire((dir.path() / "B.lck").string()), platform::Status::Ok);
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(first.HeldPath(), "");
}

// A copy that opens another set holds that set's lock in place of the first one, so the set
// it left is free for the other copy; where no lock file can be made nothing is held.
TEST(SetLock, TakingAnotherSetsLockLetsTheFirstGo)
{
    testsupport::TempDir dir;
    const std::string list = (dir.path() / "LIST.lck").string();
    const std::string other = (dir.path() / "OTHER.lck").string();
    platform::SetLock first;
    platform::SetLock second;
    ASSERT_EQ(first.Acquire(list), platform::Status::Ok);
    EXPECT_EQ(second.Acquire(list), platform::Status::AccessDenied);

    EXPECT_EQ(first.Acquire(other), platform::Status::Ok);
    EXPECT_EQ(first.HeldPath(), other);
    EXPECT_EQ(second.Acquire(list), platform::Status::Ok);
    // A refused set costs the second copy the one it held.
    EXPECT_EQ(second.Acquire(other), platform::Status::AccessDenied);
    EXPECT_EQ(second.HeldPath(), "");
    EXPECT_EQ(first.Acquire(list), platform::Status::Ok);

    const std::string nowhere = (dir.path() / "NODIR" / "LIST.lck").string();
    EXPECT_EQ(second.Acquire(nowhere), platform::Status::Ok);
    EXPECT_EQ(second.HeldPath(), "");
    EXPECT_FALSE(fs::exists(dir.path() / "NODIR"));
}

} // namespace
} // namespace platformtest
