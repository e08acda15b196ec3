// An import into a data directory of its own: the files of all its sets and their catalogue
// entries in the working directory take their places in one commit. Whichever host call fails
// (once, or it and every later one), after the next command of the converter (which completes
// a commit a crash cut off before it reads anything) the import is there whole and catalogued,
// or not at all; nothing else changed and nothing of the program's is left.
#include "convert/command_line.h"
#include "support/faulty_io.h"
#include "support/file_tree.h"
#include "support/storage_rig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testsupport::FileTree;

std::string Cards(int count)
{
    std::string cards;
    for (int k = 0; k < count; ++k) {
        cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person " + std::to_string(100 + k) +
                 "\r\nCATEGORIES:Friends\r\nNOTE:a\\nb\r\nEND:VCARD\r\n";
    }
    return cards;
}

struct Converter {
    explicit Converter(std::shared_ptr<testsupport::FaultyIo> io) : rig(Options(std::move(io)))
    {
        rig.dir.Write("mlstfn.dnf", "\"OLD\",\"C:\\DATA\",3\r\n");
        rig.dir.Write("mlstfn.mlt", testsupport::CatalogueBytes({{"OLD", "last"}}));
        rig.dir.Write("DATA/OLD.cif",
                      testsupport::CifBytes({testsupport::MakeRecord({"Lee, Ann"})}));
        rig.dir.Write("in/all.vcf", Cards(81));
    }
    static testsupport::RigOptions Options(std::shared_ptr<testsupport::FaultyIo> io)
    {
        testsupport::RigOptions options;
        options.io = std::move(io);
        return options;
    }
    int Run(const std::vector<std::string>& args)
    {
        out.str("");
        err.str("");
        convert::Environment env{*rig.files, rig.notices, out, err, rig.clock};
        env.workingDirectory = rig.dir.path().string();
        const std::string root = rig.dir.path().string();
        env.servicePath = [root](const std::string& host) {
            return "C:\\" + fs::relative(host, root).string();
        };
        return convert::RunCommandLine(args, env);
    }
    // The files but the input and what a command wrote there.
    FileTree Tree() const
    {
        FileTree tree = testsupport::ReadTree(rig.dir.path());
        std::erase_if(tree, [](const auto& f) { return f.first.rfind("in/", 0) == 0; });
        return tree;
    }
    std::string Input() const { return (rig.dir.path() / "in/all.vcf").string(); }

    testsupport::StorageRig rig;
    std::ostringstream out;
    std::ostringstream err;
};

TEST(ImportCommit, WhicheverHostCallFailsTheImportIsThereWholeAndCataloguedOrNotAtAll)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    FileTree oldTree;
    FileTree newTree;
    {
        Converter clean(io);
        oldTree = clean.Tree();
        ASSERT_EQ(clean.Run({"import", "--split", "--order", "last", clean.Input(), "ALL"}), 0)
            << clean.err.str();
        newTree = clean.Tree();
        EXPECT_EQ(newTree.at("mlstfn.mlt"),
                  testsupport::CatalogueBytes(
                      {{"ALL", "last"}, {"ALL2", "last"}, {"ALL3", "last"}, {"OLD", "last"}}));
        for (const char* file : {"DATA/ALL.cif", "DATA/ALL2.mgr", "DATA/ALL3.inf"}) {
            EXPECT_EQ(newTree.count(file), 1u) << file;
        }
    }
    int decidedBeforeAFailure = 0;
    for (const bool fromThenOn : {false, true}) {
        bool completed = false;
        for (int k = 1; !completed && k < 3000; ++k) {
            SCOPED_TRACE("host call " + std::to_string(k) +
                         (fromThenOn ? " and every later one fail" : " fails"));
            io->failAt = 0;
            Converter c(io);
            io->calls = 0;
            io->failAt = k;
            io->failFromThenOn = fromThenOn;
            const int code = c.Run({"import", "--split", "--order", "last", c.Input(), "ALL"});
            const std::string told = c.err.str();
            completed = io->calls < k;
            io->failAt = 0;
            const fs::path root = c.rig.dir.path();
            decidedBeforeAFailure += testsupport::JournalLeft(root) ? 1 : 0;
            if (completed || code == 0) {
                EXPECT_EQ(code, 0) << told;
            }

            // The next command, on a disk that works again.
            testsupport::AgeOwnFiles(root);
            const std::string exported = (root / "in/old.vcf").string();
            EXPECT_EQ(c.Run({"export", "OLD", exported}), 0) << c.err.str();
            const FileTree after = c.Tree();
            EXPECT_TRUE(after == oldTree || after == newTree)
                << "neither wholly old nor wholly new:\n"
                << testsupport::ShowTree(after);
            EXPECT_EQ(testsupport::OwnFilesLeft(root), std::vector<std::string>{});
            if (code != 0) {
                // A commit decided before the disk failed is told as such; any other failure
                // wrote nothing.
                EXPECT_EQ(told.find("hold the imported records") != std::string::npos,
                          after == newTree)
                    << told;
            }
        }
        EXPECT_TRUE(completed);
    }
    EXPECT_GT(decidedBeforeAFailure, 0) << "no failure came after the commit was decided";
}

} // namespace
