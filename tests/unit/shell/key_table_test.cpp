// The loop's screens in the command table against the shell's bindings: every key a screen's
// panel shows does something there, and every key the loop serves is shown on its panel,
// unless it is one of the few keys that no panel lists on purpose.
#include "console/menu_panel.h"
#include "shell/key_table.h"
#include "state/command_table.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using state::Key;

struct ScreenPanel {
    const char* name;
    console::Panel panel;
    console::PanelConditions conditions;
    // Keys of the screen that its panel does not list, on purpose.
    std::set<Key> unlisted;
};

// The keys no panel lists: the list's own movement keys, the code panel's Right and TAB (its
// own panel names them), F1 (on the key help row) and the memory box.
const std::set<Key> Everywhere = {Key::Up,    Key::Down, Key::PgUp, Key::PgDn,
                                  Key::Right, Key::Tab,  Key::F1,   Key::AltF1};

std::vector<ScreenPanel> Screens()
{
    console::PanelConditions edit;
    edit.editScreen = true;
    console::PanelConditions sort;
    sort.sortScreen = true;
    return {
        // Enter edits the highlighted record; the main menu has no line for it.
        {"edit", console::Panel::Main, edit, {Key::Enter}},
        {"sort", console::Panel::SortMode, sort, {}},
        {"category list", console::Panel::Category, sort, {}},
        {"print", console::Panel::PrintMode, {}, {}},
        // C draws the list afresh; its panel lists only P, Enter and Q.
        {"report field list", console::Panel::Report, {}, {Key::C}},
        {"file", console::Panel::FileMode, {}, {}},
    };
}

std::set<std::string> PanelLabels(const ScreenPanel& s)
{
    std::set<std::string> labels;
    for (std::string_view label :
         console::MenuPanel::Labels(state::PanelLines(s.panel), s.conditions)) {
        labels.emplace(label);
    }
    return labels;
}

// The key a label stands for on a place's panel.
std::optional<Key> KeyLabelled(console::Panel panel, const std::string& label)
{
    for (const state::CommandRow& row : state::CommandTable()) {
        if (row.place == panel && row.key && state::KeyLabel(*row.key) == label) {
            return row.key;
        }
    }
    return std::nullopt;
}

TEST(KeyTable, EveryKeyAPanelShowsDoesSomethingOnItsScreen)
{
    for (const ScreenPanel& s : Screens()) {
        for (const std::string& label : PanelLabels(s)) {
            const std::optional<Key> key = KeyLabelled(s.panel, label);
            ASSERT_TRUE(key.has_value()) << label;
            EXPECT_NE(shell::FindAction(s.panel, *key), nullptr)
                << "the " << s.name << " panel shows " << label << ", which does nothing there";
        }
    }
}

TEST(KeyTable, EveryRowIsShownOnItsPanelOrUnlistedOnPurpose)
{
    for (const ScreenPanel& s : Screens()) {
        const std::set<std::string> labels = PanelLabels(s);
        for (const state::CommandRow& row : state::CommandTable()) {
            if (row.place != s.panel || !row.key || row.command == state::Command::None ||
                Everywhere.count(*row.key) != 0 || s.unlisted.count(*row.key) != 0) {
                continue;
            }
            EXPECT_EQ(labels.count(std::string(state::KeyLabel(*row.key))), 1u)
                << state::KeyLabel(*row.key) << " works on the " << s.name
                << " screen but its panel does not show it";
        }
    }
}

// Every command of the loop's screens has its function; the commands of the other places do
// not reach the loop.
TEST(KeyTable, EveryRowOfTheLoopDoesSomething)
{
    for (const ScreenPanel& s : Screens()) {
        for (const state::CommandRow& row : state::CommandTable()) {
            if (row.place == s.panel && row.command != state::Command::None) {
                EXPECT_NE(shell::ActionOf(row.command), nullptr)
                    << state::KeyLabel(*row.key) << " has no action on the " << s.name << " screen";
            }
        }
    }
    EXPECT_EQ(shell::ActionOf(state::Command::Own), nullptr);
    EXPECT_EQ(shell::ActionOf(state::Command::AddCode), nullptr);
}

TEST(KeyTable, KeyTextsDecode)
{
    struct Case {
        std::string text;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {"a", Key::A},
        {"A", Key::A},
        {"q", Key::Q},
        {"\r", Key::Enter},
        {"\t", Key::Tab},
        {"\x1b", Key::Esc},
        {std::string{'\0', char(72)}, Key::Up},
        {std::string{'\0', char(80)}, Key::Down},
        {std::string{'\0', char(77)}, Key::Right},
        {std::string{'\0', char(81)}, Key::PgDn},
        {std::string{'\0', char(73)}, Key::PgUp},
        {std::string{'\0', char(104)}, Key::AltF1},
        {std::string{'\0', char(59)}, Key::F1},
        {std::string{'\0', char(75)}, Key::Left},
        {std::string{'\0', char(71)}, std::nullopt}, // Home: no key of the table
        {" ", Key::Space},
        {"!", Key::Exclaim},
        {"1", Key::One},
        {"5", Key::Five},
        {"e", Key::E},
        {"B", std::nullopt},
        {"6", std::nullopt},
        {"", std::nullopt},
        {"AA", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(state::KeyOf(c.text), c.key) << "key text of " << c.text.size() << " bytes";
    }
}

} // namespace
