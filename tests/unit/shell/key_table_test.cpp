// The key table against the menu panels: every key a screen's panel shows does something
// there, and every key of the table is shown on its panel, unless it is one of the few keys
// that no panel lists on purpose.
#include "console/menu_panel.h"
#include "shell/key_table.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using shell::Key;
using shell::LoopScreen;

struct ScreenPanel {
    LoopScreen screen;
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
        {LoopScreen::Edit, "edit", console::Panel::Main, edit, {Key::Enter}},
        {LoopScreen::Sort, "sort", console::Panel::SortMode, sort, {}},
        {LoopScreen::CategoryList, "category list", console::Panel::Category, sort, {}},
        {LoopScreen::Print, "print", console::Panel::PrintMode, {}, {}},
        // C draws the list afresh; its panel lists only P, Enter and Q.
        {LoopScreen::ReportList, "report field list", console::Panel::Report, {}, {Key::C}},
        {LoopScreen::File, "file", console::Panel::FileMode, {}, {}},
    };
}

std::set<std::string> PanelLabels(const ScreenPanel& s)
{
    std::set<std::string> labels;
    for (std::string_view label : console::MenuPanel::Labels(s.panel, s.conditions)) {
        labels.emplace(label);
    }
    return labels;
}

TEST(KeyTable, EveryKeyAPanelShowsHasARowOnItsScreen)
{
    for (const ScreenPanel& s : Screens()) {
        for (const std::string& label : PanelLabels(s)) {
            const auto row = std::find_if(
                shell::KeyTable().begin(), shell::KeyTable().end(), [&](const shell::KeyRow& r) {
                    return r.screen == s.screen && shell::KeyLabel(r.key) == label;
                });
            EXPECT_NE(row, shell::KeyTable().end())
                << "the " << s.name << " panel shows " << label << ", which has no row there";
        }
    }
}

TEST(KeyTable, EveryRowIsShownOnItsPanelOrUnlistedOnPurpose)
{
    for (const ScreenPanel& s : Screens()) {
        const std::set<std::string> labels = PanelLabels(s);
        for (const shell::KeyRow& row : shell::KeyTable()) {
            if (row.screen != s.screen || Everywhere.count(row.key) != 0 ||
                s.unlisted.count(row.key) != 0) {
                continue;
            }
            EXPECT_EQ(labels.count(std::string(shell::KeyLabel(row.key))), 1u)
                << shell::KeyLabel(row.key) << " works on the " << s.name
                << " screen but its panel does not show it";
        }
    }
}

TEST(KeyTable, EveryRowDoesSomething)
{
    for (const shell::KeyRow& row : shell::KeyTable()) {
        EXPECT_NE(row.action, nullptr) << shell::KeyLabel(row.key) << " has no action";
    }
}

TEST(KeyTable, AKeyHasOneRowPerScreen)
{
    const auto rows = shell::KeyTable();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            EXPECT_FALSE(rows[i].screen == rows[j].screen && rows[i].key == rows[j].key)
                << "two rows for " << shell::KeyLabel(rows[i].key);
        }
    }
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
        {std::string{'\0', char(75)}, std::nullopt}, // Left: no key of the table
        {"B", std::nullopt},
        {"1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::KeyOf(c.text), c.key) << "key text of " << c.text.size() << " bytes";
    }
}

} // namespace
