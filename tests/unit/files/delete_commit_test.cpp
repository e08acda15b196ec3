// D on a set in a data directory of its own: its files there and its entry in the catalogue of
// the working directory go in one commit. Whichever host call fails (once, or it and every
// later one), after the next start the set and its entry are both there or both gone (a delete
// the commit decided is finished, one it did not decide leaves everything), nothing else
// changed, nothing of the program's is left, and the file screen lists what the catalogue
// holds.
#include "file_screen_fixture.h"
#include "support/file_tree.h"

namespace {

using filescreentest::CodeBytes;
using filescreentest::Desk;
using filescreentest::PageBytes;
using testsupport::FileTree;

// ANN, BOB and CAL in C:\DATA; BOB with every file a set can have, one of them in two
// spellings.
void Lay(Desk& d)
{
    d.Lay({{"ANN", {"Amy Adams"}}, {"BOB", {"Bob Brown"}}, {"CAL", {"Cal Cole"}, "last"}}, "ANN",
          "DATA");
    d.Data("DATA", "BOB.mgr", CodeBytes({"Friends FR"}));
    d.Data("DATA", "BOB.inf", PageBytes("Bob Brown", "Bob's page"));
    d.Data("DATA", "BOB.orp", PageBytes("Gone", "a page of nobody"));
    d.Data("DATA", "BOB.bak", PageBytes("Bob Brown", "an old page"));
    d.Data("DATA", "bob.CIF", "an old spelling");
    d.Data("DATA", "BOB.jnl", "the changes of BOB never saved");
    d.Data("DATA", "BOB.jnl.old", "a journal of BOB kept aside");
    d.Data("DATA", "BOB.jnl.old3", "another");
    d.Data("DATA", "ANN.mgr", CodeBytes({"Friends FR"}));
}

// Deletes BOB, the second entry, answering Y; the keys after it (for a failure's box) run out.
bool DeleteBob(Desk& d)
{
    d.ShowFileScreen(2);
    d.keys.Type({"y"});
    files::DeleteFileSet(d.p());
    return d.m().fileCount == 2;
}

TEST(DeleteCommit, WhicheverHostCallFailsTheSetAndItsEntryGoTogether)
{
    FileTree oldTree;
    FileTree newTree;
    {
        Desk clean;
        Lay(clean);
        clean.Start();
        oldTree = testsupport::ReadTree(clean.dir.path());
        EXPECT_TRUE(DeleteBob(clean));
        newTree = testsupport::ReadTree(clean.dir.path());
        for (const char* gone : {"BOB.cif", "BOB.mgr", "BOB.inf", "BOB.orp", "BOB.bak", "bob.CIF",
                                 "BOB.jnl", "BOB.jnl.old", "BOB.jnl.old3"}) {
            EXPECT_EQ(newTree.count(std::string("DATA/") + gone), 0u) << gone;
        }
        EXPECT_EQ(clean.CatalogueOnDisk(), (std::vector<std::string>{"ANN first", "CAL last"}));
        EXPECT_EQ(testsupport::OwnFilesLeft(clean.dir.path()), std::vector<std::string>{});
    }
    int decidedBeforeAFailure = 0;
    for (const bool fromThenOn : {false, true}) {
        bool completed = false;
        for (int k = 1; !completed && k < 2000; ++k) {
            SCOPED_TRACE("host call " + std::to_string(k) +
                         (fromThenOn ? " and every later one fail" : " fails"));
            Desk d;
            Lay(d);
            d.Start();
            d.ShowFileScreen(2);
            d.keys.Type({"y"});
            d.io->calls = 0;
            d.io->failAt = k;
            d.io->failFromThenOn = fromThenOn;
            files::DeleteFileSet(d.p());
            completed = d.io->calls < k;
            d.io->failAt = 0;
            const std::filesystem::path root = d.dir.path();
            decidedBeforeAFailure += testsupport::JournalLeft(root) ? 1 : 0;

            testsupport::AgeOwnFiles(root);
            testsupport::StartAgain(root, "C:\\DATA");
            const FileTree after = testsupport::ReadTree(root);
            EXPECT_TRUE(after == oldTree || after == newTree)
                << "the set and its entry do not agree:\n"
                << testsupport::ShowTree(after);
            EXPECT_EQ(testsupport::OwnFilesLeft(root), std::vector<std::string>{});
            // The file screen lists what the catalogue holds.
            const bool gone = after == newTree;
            EXPECT_EQ(d.TableNames(), gone ? (std::vector<std::string>{"ANN", "CAL"})
                                           : (std::vector<std::string>{"ANN", "BOB", "CAL"}));
            if (completed) {
                EXPECT_TRUE(gone);
            }
        }
        EXPECT_TRUE(completed);
    }
    EXPECT_GT(decidedBeforeAFailure, 0) << "no failure came after the commit was decided";
}

// A crash after the deletion was decided, then another copy of the program made a new BOB
// before this one started again: the start finishes the deletion but leaves the new files.
TEST(DeleteCommit, TheNextStartFinishesADeletionButKeepsANewSetOfTheName)
{
    Desk d;
    Lay(d);
    d.Start();
    // The set's files cannot be removed once the commit is decided.
    d.io->faults.emplace_back(testsupport::Call::Unlink, EIO, true, "/DATA/BOB.");
    d.io->faults.emplace_back(testsupport::Call::Unlink, EIO, true, "/DATA/bob.");
    d.ShowFileScreen(2);
    d.keys.Type({"y"});
    files::DeleteFileSet(d.p());
    d.io->faults.clear();
    ASSERT_TRUE(testsupport::JournalLeft(d.dir.path()));
    EXPECT_TRUE(d.Has("DATA/BOB.cif"));

    d.Data("DATA", "BOB.new", "a new set's records");
    std::filesystem::rename(d.dir.path() / "DATA/BOB.new", d.dir.path() / "DATA/BOB.cif");
    testsupport::StartAgain(d.dir.path(), "C:\\DATA");
    EXPECT_EQ(d.dir.Read("DATA/BOB.cif"), "a new set's records");
    for (const char* gone : {"BOB.mgr", "BOB.inf", "BOB.orp", "BOB.bak", "bob.CIF"}) {
        EXPECT_FALSE(d.Has(std::string("DATA/") + gone)) << gone;
    }
    EXPECT_EQ(d.CatalogueOnDisk(), (std::vector<std::string>{"ANN first", "CAL last"}));
    EXPECT_EQ(testsupport::OwnFilesLeft(d.dir.path()), std::vector<std::string>{});
}

// Where nothing can be made in the working directory, the catalogue cannot lose the entry:
// the set is not deleted either, and that is told.
TEST(DeleteCommit, AWorkingDirectoryThatCannotBeWrittenKeepsTheSet)
{
    Desk d;
    Lay(d);
    d.Start();
    const FileTree before = testsupport::ReadTree(d.dir.path());
    d.io->noCreateDirectory = d.dir.path().string();
    d.ShowFileScreen(2);
    d.Answer({"y"});
    d.Answer({" "});
    files::DeleteFileSet(d.p());
    EXPECT_TRUE(d.Shown("File Error -  MLSTFN.MLT"));
    EXPECT_EQ(testsupport::ReadTree(d.dir.path()), before);
    EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"ANN", "BOB", "CAL"}));
    EXPECT_EQ(testsupport::OwnFilesLeft(d.dir.path()), std::vector<std::string>{});
}

} // namespace
