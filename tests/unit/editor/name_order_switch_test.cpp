// O switches the name order of the open file: the names change form, the file is saved in
// the new form, and every information page whose record's key changed with it follows its
// record in the same save, so each record finds its own page after O and after O again.
#include "editor/info_panel.h"
#include "editor/record_commands.h"
#include "editor_fixture.h"
#include "records/catalogue.h"
#include "support/faulty_io.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <map>

namespace {

using editortest::Page;
using editortest::Screen;

// Twelve lines that name their page, so a page that lost or mixed up a line shows it.
std::vector<std::string> LinesOf(const std::string& who)
{
    std::vector<std::string> lines;
    for (int k = 1; k <= 12; ++k) {
        lines.push_back(who + " line " + std::to_string(k));
    }
    return lines;
}

// The set TEST with two information entries: a one-word name with an attention, whose key
// changes with the order, and a two-word name, whose key does not; each with its page.
struct TwoPages : Screen {
    explicit TwoPages(testsupport::RigOptions options = {}) : Screen(std::move(options))
    {
        rig.dir.Write("mlstfn.mlt", testsupport::CatalogueBytes({{"TEST", "first"}}));
        records::LoadCatalogue(p.Store());
        Add({"Cher", "", "", "", "Acme Corp", "", "", "info"});
        Add({"Mary Smith", "", "", "", "", "", "", "info"});
        WritePages({{"Cher" + std::string(28, ' ') + "*corp", LinesOf("Cher")},
                    {"Mary Smith", LinesOf("Mary")}});
        EXPECT_EQ(records::SaveFileSet(p.Store()), records::SaveResult::Saved);
        ShowEditScreen();
    }

    // Whose lines each record shows on the information panel, by its name as shown.
    std::map<std::string, std::vector<std::string>> PagesShown()
    {
        std::map<std::string, std::vector<std::string>> shown;
        for (int slot = 1; slot <= m.recordCount; ++slot) {
            editor::RefreshInfoPanel(p, slot);
            std::vector<std::string>& lines = shown[Name(slot)];
            for (int row = 10; row <= 21; ++row) {
                lines.push_back(Trim(rig.Text(row, 1, 80)));
            }
        }
        return shown;
    }
    // The twelve lines of each page on disk, by its key.
    std::map<std::string, std::vector<std::string>> PagesOnDiskWhole() const
    {
        const std::string bytes = rig.dir.Read("TEST.inf");
        std::map<std::string, std::vector<std::string>> out;
        for (std::size_t at = 0; at + records::InfoRecordBytes <= bytes.size();
             at += records::InfoRecordBytes) {
            std::vector<std::string>& lines = out[Trim(bytes.substr(at, 37))];
            for (std::size_t k = 0; k < 12; ++k) {
                lines.push_back(Trim(bytes.substr(at + 37 + 80 * k, 80)));
            }
        }
        return out;
    }
};

TEST(NameOrderSwitch, EachRecordFindsItsPageAfterOAndAfterOAgain)
{
    TwoPages s;
    const std::string infBefore = s.rig.dir.Read("TEST.inf");
    struct Round {
        records::NameOrder order;
        const char* cher;
        const char* mary;
        std::string cherKey; // on disk
    };
    const Round rounds[] = {
        {records::NameOrder::Last, "Cher", "Smith, Mary", "Cher" + std::string(27, ' ') + "*corp"},
        {records::NameOrder::First, "Cher", "Mary Smith", "Cher" + std::string(28, ' ') + "*corp"},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(records::OrderWord(round.order));

        editor::SwitchNameOrder(s.p);

        ASSERT_EQ(s.m.nameOrder, round.order);
        ASSERT_EQ(s.m.recordCount, 2);
        EXPECT_EQ(s.PagesShown(),
                  (std::map<std::string, std::vector<std::string>>{{round.cher, LinesOf("Cher")},
                                                                   {round.mary, LinesOf("Mary")}}));
        EXPECT_EQ(s.PagesOnDiskWhole(),
                  (std::map<std::string, std::vector<std::string>>{
                      {round.cherKey, LinesOf("Cher")}, {"Mary Smith", LinesOf("Mary")}}));
        EXPECT_EQ(s.rig.dir.Read("mlstfn.mlt"),
                  testsupport::CatalogueBytes({{"TEST", records::OrderWord(round.order)}}));

        // The files alone say the same: loaded afresh, each record finds its page.
        s.p.shell.list.currentIndex = 1;
        ASSERT_EQ(records::LoadFileSet(s.p.Store()), records::LoadResult::Loaded);
        EXPECT_EQ(s.m.nameOrder, round.order);
        EXPECT_EQ(s.PagesShown(),
                  (std::map<std::string, std::vector<std::string>>{{round.cher, LinesOf("Cher")},
                                                                   {round.mary, LinesOf("Mary")}}));
    }
    EXPECT_EQ(s.rig.dir.Read("TEST.inf"), infBefore) << "O twice gives the file back as it was";
}

// A save of the new form that fails leaves the table, the order, the catalogue and the pages
// as they were, on disk and in the index.
TEST(NameOrderSwitch, ASaveThatFailsChangesNeitherTheRecordsNorThePages)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    testsupport::RigOptions options;
    options.io = io;
    TwoPages s(options);
    const std::string cif = s.rig.dir.Read("TEST.cif");
    const std::string inf = s.rig.dir.Read("TEST.inf");
    const std::string catalogue = s.rig.dir.Read("mlstfn.mlt");
    const auto records = s.m.records;
    const auto index = s.m.infoIndex;
    const auto shown = s.PagesShown();
    s.ShowEditScreen();
    io->faults = {{testsupport::Call::Read, EIO, true, "TEST.inf"}};

    editor::SwitchNameOrder(s.p);

    io->faults.clear();
    EXPECT_EQ(s.m.nameOrder, records::NameOrder::First);
    EXPECT_TRUE(s.m.records == records);
    EXPECT_TRUE(s.m.infoIndex == index);
    EXPECT_EQ(s.rig.dir.Read("TEST.cif"), cif);
    EXPECT_EQ(s.rig.dir.Read("TEST.inf"), inf);
    EXPECT_EQ(s.rig.dir.Read("mlstfn.mlt"), catalogue);
    EXPECT_EQ(s.PagesShown(), shown);
}

} // namespace

namespace {

TEST(NameOrderSwitch, PagesOfAListWithoutANameFollowTheirRecords)
{
    Screen s;
    s.m.currentFile.clear();
    s.Add({"Cher", "", "", "", "Acme Corp", "", "", "info"});
    s.Add({"Mary Smith", "", "", "", "", "", "", "info"});
    for (int slot = 1; slot <= 2; ++slot) {
        records::ClearInfoLines(s.m);
        s.m.infoPage.lines[0].Assign(s.Name(slot) + "'s page");
        ASSERT_TRUE(records::SaveInfoRecord(s.p.Store(), slot));
    }
    s.ShowEditScreen();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        editor::SwitchNameOrder(s.p);
        for (int slot = 1; slot <= 2; ++slot) {
            const std::string who =
                s.Name(slot).find("Cher") != std::string::npos ? "Cher" : "Mary";
            editor::RefreshInfoPanel(s.p, slot);
            EXPECT_EQ(s.rig.Text(10, 1, 4), who) << s.Name(slot);
        }
    }
    EXPECT_EQ(s.rig.dir.Listing().find(".inf"), std::string::npos) << "nothing written";
}

} // namespace
