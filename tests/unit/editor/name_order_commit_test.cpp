// O on a set in a data directory of its own: the set's records, its pages and its catalogue
// entry in the working directory change in one commit. Whichever host call fails (once, or it
// and every later one), after the next start the set and its entry are wholly old or wholly
// new, nothing else changed, nothing of the program's is left, and the table shows what the
// disk holds.
#include "editor/record_commands.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "support/faulty_io.h"
#include "support/file_tree.h"
#include "support/rig.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using records::NameOrder;
using testsupport::FileTree;
using testsupport::MakeRecord;

std::string PageBytes(const std::string& key, const std::string& line)
{
    records::InfoRecord page;
    page.key.Assign(key);
    page.lines[0].Assign(line);
    return std::string(reinterpret_cast<const char*>(&page), sizeof page);
}

// TEST in C:\DATA, its entry and another set's in the catalogue of the working directory C:\.
// Cher's page key changes with the name order, Mary Smith's does not.
struct OpenSet {
    explicit OpenSet(std::shared_ptr<testsupport::FaultyIo> faulty) : rig(Options(faulty))
    {
        const auto cher = MakeRecord({"Cher", "", "", "", "Acme Corp", "", "", "info"});
        const auto mary = MakeRecord({"Mary Smith", "", "", "", "", "", "", "info"});
        rig.dir.Write("mlstfn.dnf", "\"TEST\",\"C:\\DATA\",3\r\n");
        rig.dir.Write("mlstfn.mlt",
                      testsupport::CatalogueBytes({{"OTHER", "last"}, {"TEST", "first"}}));
        rig.dir.Write("DATA/TEST.cif", testsupport::CifBytes({cher, MakeRecord({"Bo Ek"}), mary}));
        rig.dir.Write("DATA/TEST.mgr", "Friends                          FRIEN");
        rig.dir.Write("DATA/TEST.inf",
                      PageBytes(records::InfoKeyOfRecord(cher, NameOrder::First), "Cher's") +
                          PageBytes(records::InfoKeyOfRecord(mary, NameOrder::First), "Mary's"));
        rig.dir.Write("DATA/OTHER.cif", testsupport::CifBytes({MakeRecord({"Lee, Ann"})}));
        auto& m = rig.program->model;
        m.currentFile = "TEST";
        m.dataPath = "C:\\DATA";
        records::LoadCatalogue(rig.program->Store());
        EXPECT_EQ(records::LoadFileSet(rig.program->Store()), records::LoadResult::Loaded);
        rig.program->shell.screen = state::Screen::Edit;
    }
    static testsupport::RigOptions Options(std::shared_ptr<testsupport::FaultyIo> faulty)
    {
        testsupport::RigOptions options;
        options.io = std::move(faulty);
        return options;
    }
    // The names in the table, and the order the table and its catalogue entry give.
    std::vector<std::string> Names() const
    {
        const auto& m = rig.program->model;
        std::vector<std::string> out;
        for (int k = 1; k <= m.recordCount; ++k) {
            out.push_back(m.records[std::size_t(k)].PrimaryNameText().Text());
        }
        return out;
    }

    testsupport::Rig rig;
};

TEST(NameOrderCommit, WhicheverHostCallFailsTheSetAndItsEntryAgreeAfterTheNextStart)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    FileTree oldTree;
    FileTree newTree;
    std::vector<std::string> oldNames;
    std::vector<std::string> newNames;
    {
        OpenSet clean(io);
        oldTree = testsupport::ReadTree(clean.rig.dir.path());
        oldNames = clean.Names();
        editor::SwitchNameOrder(*clean.rig.program);
        newTree = testsupport::ReadTree(clean.rig.dir.path());
        newNames = clean.Names();
        EXPECT_EQ(clean.rig.program->model.nameOrder, NameOrder::Last);
        EXPECT_EQ(newTree.at("mlstfn.mlt"),
                  testsupport::CatalogueBytes({{"OTHER", "last"}, {"TEST", "last"}}));
        EXPECT_NE(newTree.at("DATA/TEST.inf"), oldTree.at("DATA/TEST.inf")) << "a page follows";
        EXPECT_EQ(testsupport::OwnFilesLeft(clean.rig.dir.path()), std::vector<std::string>{});
    }
    int decidedBeforeAFailure = 0;
    for (const bool fromThenOn : {false, true}) {
        bool completed = false;
        for (int k = 1; !completed && k < 2000; ++k) {
            SCOPED_TRACE("host call " + std::to_string(k) +
                         (fromThenOn ? " and every later one fail" : " fails"));
            io->failAt = 0;
            OpenSet s(io);
            io->calls = 0;
            io->failAt = k;
            io->failFromThenOn = fromThenOn;
            editor::SwitchNameOrder(*s.rig.program);
            completed = io->calls < k;
            io->failAt = 0;
            const std::filesystem::path root = s.rig.dir.path();
            decidedBeforeAFailure += testsupport::JournalLeft(root) ? 1 : 0;

            testsupport::AgeOwnFiles(root);
            testsupport::StartAgain(root, "C:\\DATA");
            const FileTree after = testsupport::ReadTree(root);
            EXPECT_TRUE(after == oldTree || after == newTree)
                << "the set and the catalogue are neither wholly old nor wholly new:\n"
                << testsupport::ShowTree(after);
            EXPECT_EQ(testsupport::OwnFilesLeft(root), std::vector<std::string>{});
            // The table, its order and its entry show what the disk holds.
            const auto& m = s.rig.program->model;
            const bool isNew = after == newTree;
            EXPECT_EQ(s.Names(), isNew ? newNames : oldNames);
            EXPECT_EQ(m.nameOrder, isNew ? NameOrder::Last : NameOrder::First);
            EXPECT_EQ(records::EntryOrder(m, "TEST"), m.nameOrder);
            if (completed) {
                EXPECT_TRUE(isNew);
            }
        }
        EXPECT_TRUE(completed);
    }
    EXPECT_GT(decidedBeforeAFailure, 0) << "no failure came after the commit was decided";
}

// Where nothing can be made in the working directory, O on a file the catalogue lists is
// refused whole and told: the entry could not take the new order.
TEST(NameOrderCommit, AWorkingDirectoryThatCannotBeWrittenRefusesOWhole)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    OpenSet s(io);
    const std::filesystem::path root = s.rig.dir.path();
    const FileTree before = testsupport::ReadTree(root);
    const std::vector<std::string> names = s.Names();
    std::string box;
    s.rig.keys.Check([&] { box = testsupport::DumpScreen(s.rig.machine->video.cells, false); });
    io->noCreateDirectory = root.string();

    editor::SwitchNameOrder(*s.rig.program);

    EXPECT_NE(box.find("File Error -  MLSTFN.MLT"), std::string::npos) << box;
    EXPECT_EQ(testsupport::ReadTree(root), before);
    EXPECT_EQ(s.Names(), names);
    EXPECT_EQ(s.rig.program->model.nameOrder, NameOrder::First);
    EXPECT_EQ(testsupport::OwnFilesLeft(root), std::vector<std::string>{});
}

} // namespace
