// A recovery journal on a disk that has become read-only since (the file system remounted so
// after an error, a card's lock switch): the box tells it, Y puts the changes back into the list
// (which can then be saved elsewhere), N opens the file as last saved, and nothing on the disk
// changes, the journal least of all. The read-only disk is a tmpfs in a mount namespace of a
// child process.
#include "recovery_fixture.h"
#include "support/file_tree.h"
#include "support/mount_sandbox.h"

#include <gtest/gtest.h>

namespace {

using namespace recoverytest;
namespace fs = std::filesystem;

enum Outcome { Passed = 0, Failed = 1, CannotIsolate = testsupport::CannotIsolate };

int OnAReadOnlyDisk(Rig& rig, const fs::path& media)
{
    fs::create_directories(media / "DATA");
    rig.dir.Write("media/DATA/FRIENDS.cif", testsupport::CifBytes({MakeRecord({"Ann Lee"})}));
    rig.dir.Write("mlstfn.mlt", testsupport::CatalogueBytes({{"FRIENDS", "first"}}));
    rig.dir.Write("mlstfn.dnf", "\"FRIENDS\",\"D:\\DATA\",1\r\n");
    ListState saved;
    const ListState atKill = RunAndKill(
        rig, [](Rig& r) { r.keys.Type({"a"}), TypeRecord(r, "Bob Ray"); }, saved);
    if (!testsupport::RemountReadOnly(media)) {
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
    const fs::path media = rig.dir.path() / "media";
    const int result =
        testsupport::InMountNamespace(media, "256k", [&] { return OnAReadOnlyDisk(rig, media); });
    if (result == CannotIsolate) {
        GTEST_SKIP() << "no mount namespace for a read-only file system here";
    }
    EXPECT_EQ(result, Passed) << "the failures are in the child's output above";
}

} // namespace
