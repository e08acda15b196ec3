// The command table's own rules: one command for a key at a place, a second line of a key only
// beside the row that serves it, and a manual page for F1 wherever a loop opens the manual.
#include "state/command_table.h"

#include <gtest/gtest.h>

namespace {

using state::Command;
using state::CommandRow;

TEST(CommandTable, AKeyHasOneRowPerScreen)
{
    const auto rows = state::CommandTable();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            EXPECT_FALSE(rows[i].place == rows[j].place && rows[i].key &&
                         rows[i].key == rows[j].key && rows[i].command != Command::None &&
                         rows[j].command != Command::None)
                << "two rows for " << state::KeyLabel(*rows[i].key) << " on panel "
                << int(rows[i].place);
        }
    }
}

// A key's second line (the other word order, the other use of Enter) is on the same row of the
// panel as the line of the row that serves the key.
TEST(CommandTable, ASecondLineOfAKeySharesTheRowOfItsCommand)
{
    for (const CommandRow& row : state::CommandTable()) {
        if (!row.key || row.command != Command::None) {
            continue;
        }
        const CommandRow* served = state::FindCommand(row.place, *row.key);
        ASSERT_NE(served, nullptr) << state::KeyLabel(*row.key) << " is shown but does nothing";
        EXPECT_EQ(served->line.row, row.line.row) << state::KeyLabel(*row.key);
    }
}

TEST(CommandTable, EveryPlaceThatOpensTheManualHasItsPage)
{
    using console::Panel;
    for (const Panel place :
         {Panel::Main, Panel::SortMode, Panel::Category, Panel::PrintMode, Panel::Report,
          Panel::FileMode, Panel::Codes, Panel::CustomSort, Panel::Editor, Panel::LabelType}) {
        const CommandRow* f1 = state::FindCommand(place, state::Key::F1);
        ASSERT_NE(f1, nullptr) << "panel " << int(place);
        EXPECT_TRUE(f1->page.has_value()) << "panel " << int(place);
    }
}

} // namespace
