// A recovery journal on a disk that has become read-only since (the file system remounted so
// after an error, a card's lock switch): the box tells it, Y puts the changes back into the list
// (which can then be saved elsewhere), N opens the file as last saved, and nothing on the disk
// changes, the journal least of all. The read-only disk is a tmpfs in a mount namespace of a
// child process.
#include "recovery_fixture.h"
#include "support/file_tree.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace recoverytest;
namespace fs = std::filesystem;

enum Outcome { Passed = 0, Failed = 1, CannotIsolate = 77 };

bool WriteMap(const char* file, const std::string& text)
{
    FILE* f = std::fopen((std::string("/proc/self/") + file).c_str(), "w");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fputs(text.c_str(), f) >= 0;
    return std::fclose(f) == 0 && ok;
}

int OnAReadOnlyDisk(Rig& rig, const fs::path& media)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (uid == 0 ? ::unshare(CLONE_NEWNS) != 0 : ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return CannotIsolate;
    }
    if (uid != 0 && (!WriteMap("setgroups", "deny") ||
                     !WriteMap("uid_map", "0 " + std::to_string(uid) + " 1") ||
                     !WriteMap("gid_map", "0 " + std::to_string(gid) + " 1"))) {
        return CannotIsolate;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", media.c_str(), "tmpfs", 0, "size=256k") != 0) {
        return CannotIsolate;
    }
    fs::create_directories(media / "DATA");
    rig.dir.Write("media/DATA/FRIENDS.cif", testsupport::CifBytes({MakeRecord({"Ann Lee"})}));
    rig.dir.Write("mlstfn.mlt", testsupport::CatalogueBytes({{"FRIENDS", "first"}}));
    rig.dir.Write("mlstfn.dnf", "\"FRIENDS\",\"D:\\DATA\",1\r\n");
    ListState saved;
    const ListState atKill = RunAndKill(
        rig, [](Rig& r) { r.keys.Type({"a"}), TypeRecord(r, "Bob Ray"); }, saved);
    if (::mount(nullptr, media.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        return CannotIsolate;
    }
    const testsupport::FileTree before = testsupport::ReadTree(media);
    EXPECT_TRUE(before.count("DATA/FRIENDS.jnl") == 1);

    std::string box;
    bool unsaved = false;
    EXPECT_EQ(StartAgain(rig, "y", box, unsaved), atKill);
    const std::string words = BoxWords(box);
    EXPECT_NE(words.find("1 change from 2027-01-03 18:40: 1 record added. Its disk can not be "
                         "written: save the List elsewhere. (Y) Put them back (N) Open it as "
                         "last saved"),
              std::string::npos)
        << box;
    EXPECT_TRUE(unsaved);
    EXPECT_EQ(StartAgain(rig, "n", box, unsaved), saved);
    EXPECT_FALSE(unsaved);
    EXPECT_EQ(testsupport::ReadTree(media), before);
    return ::testing::Test::HasFailure() ? Failed : Passed;
}

TEST(RecoveryReadOnly, AJournalOnADiskThatCannotBeWrittenIsToldAndStays)
{
    testsupport::RigOptions options;
    options.extraDrives = {{'D', "media"}};
    Rig rig(options);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(OnAReadOnlyDisk(rig, rig.dir.path() / "media"));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with status " << status;
    if (WEXITSTATUS(status) == CannotIsolate) {
        GTEST_SKIP() << "no mount namespace for a read-only file system here";
    }
    EXPECT_EQ(WEXITSTATUS(status), Passed) << "the failures are in the child's output above";
}

} // namespace
