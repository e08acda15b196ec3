// The code panel's places in the command table against the panel's own bindings: every key
// the table gives the panel or its custom sort selection does something there.
#include "codes/code_panel.h"
#include "state/command_table.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePanelKeys, EveryCommandOfThePanelsPlacesIsServed)
{
    for (const state::CommandRow& row : state::CommandTable()) {
        if ((row.place == console::Panel::Codes || row.place == console::Panel::CustomSort) &&
            row.command != state::Command::None) {
            EXPECT_TRUE(codes::ServesCommand(row.command))
                << state::KeyLabel(*row.key) << " on panel " << int(row.place);
        }
    }
    EXPECT_FALSE(codes::ServesCommand(state::Command::Own));
    EXPECT_FALSE(codes::ServesCommand(state::Command::EditRecord));
}

} // namespace
