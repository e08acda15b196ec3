// Find and replace writes the matches confirmed in one commit at its end, with the pages that
// follow their records' keys. Whichever host call fails (once, or it and every later one),
// after the next start the file holds all the replacements or none, nothing else changed,
// nothing of the program's is left, and the table holds what the file holds, so that no later
// write can add a record twice.
#include "records/record_table.h"
#include "search/search_records.h"
#include "search_fixture.h"
#include "support/faulty_io.h"
#include "support/file_tree.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using records::NameOrder;
using searchtest::Enter;
using searchtest::Page;
using searchtest::SortScreen;
using testsupport::FileTree;
using testsupport::MakeRecord;

std::vector<records::ContactRecord> People()
{
    return {
        MakeRecord({"Mary Jones", "", "", "", "", "", "", "info"}),
        MakeRecord({"Jones Jones"}),
        MakeRecord({"Ann Lee", "", "", "", "", "", "", "info"}),
        MakeRecord({"Mary Elizabeth Jones Smithers"}),
        MakeRecord({"Bo Jones", "", "", "", "Attn Jones", "", "", "info"}),
    };
}

std::vector<Page> Pages()
{
    std::vector<Page> pages;
    for (const auto& r : People()) {
        if (records::IsInfoEntry(r)) {
            pages.push_back({records::InfoKeyOfRecord(r, NameOrder::First), {"a page"}});
        }
    }
    return pages;
}

// Every name replaced without asking, each once.
void Replace(SortScreen& s)
{
    s.rig.keys.TypeText("jones");
    s.rig.keys.Type({Enter, "r"});
    s.rig.keys.TypeText("Brown");
    s.rig.keys.Type({Enter, "n"});
    s.p.shell.replaceMode = true;
    search::SearchRecords(s.p, 1);
}

std::vector<std::string> TableNames(const SortScreen& s)
{
    return s.Names();
}

std::vector<std::string> NamesOnDisk(const SortScreen& s)
{
    std::vector<std::string> out;
    for (const auto& r : s.OnDisk()) {
        out.push_back(searchtest::Trim(r.PrimaryNameText().Text()));
    }
    return out;
}

TEST(ReplaceCommit, WhicheverHostCallFailsTheFileHoldsAllTheReplacementsOrNone)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    testsupport::RigOptions options;
    options.io = io;
    FileTree oldTree;
    FileTree newTree;
    {
        SortScreen clean(People(), Pages(), NameOrder::First, options);
        oldTree = testsupport::ReadTree(clean.rig.dir.path());
        Replace(clean);
        newTree = testsupport::ReadTree(clean.rig.dir.path());
        EXPECT_EQ(NamesOnDisk(clean),
                  (std::vector<std::string>{"Mary Brown", "Brown Jones", "Ann Lee",
                                            "Mary Elizabeth Brown Smithers", "Bo Brown"}));
        EXPECT_NE(newTree.at("TEST.inf"), oldTree.at("TEST.inf")) << "the pages follow";
    }
    int decidedBeforeAFailure = 0;
    for (const bool fromThenOn : {false, true}) {
        bool completed = false;
        for (int k = 1; !completed && k < 2000; ++k) {
            SCOPED_TRACE("host call " + std::to_string(k) +
                         (fromThenOn ? " and every later one fail" : " fails"));
            io->failAt = 0;
            SortScreen s(People(), Pages(), NameOrder::First, options);
            io->calls = 0;
            io->failAt = k;
            io->failFromThenOn = fromThenOn;
            Replace(s);
            completed = io->calls < k;
            io->failAt = 0;
            const std::filesystem::path root = s.rig.dir.path();
            decidedBeforeAFailure += testsupport::JournalLeft(root) ? 1 : 0;

            testsupport::AgeOwnFiles(root);
            testsupport::StartAgain(root, "C:");
            const FileTree after = testsupport::ReadTree(root);
            EXPECT_TRUE(after == oldTree || after == newTree) << "some of the replacements only:\n"
                                                              << testsupport::ShowTree(after);
            EXPECT_EQ(testsupport::OwnFilesLeft(root), std::vector<std::string>{});
            EXPECT_EQ(TableNames(s), NamesOnDisk(s)) << "the table holds what the file holds";
            if (completed) {
                EXPECT_EQ(after, newTree);
            }
        }
        EXPECT_TRUE(completed);
    }
    EXPECT_GT(decidedBeforeAFailure, 0) << "no failure came after the commit was decided";
}

} // namespace
