// The key table of the command loop: for every screen the keys it serves, what each does
// and the manual page that describes it. Dispatch reads this table and nothing else, so a
// key's handler is found here, in one place.
#pragma once

#include "state/program.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shell {

// The screens the loop serves: the four screens, and the two field lists that take the record
// list's place on the sort and print screens.
enum class LoopScreen { Edit, Sort, CategoryList, Print, ReportList, File };

// The screen the loop serves now; none while an information page is edited.
std::optional<LoopScreen> CurrentLoopScreen(const state::Program& p);

// The keys of the table. Letters match in either case.
enum class Key {
    Up,
    Down,
    Right,
    Tab,
    PgDn,
    PgUp,
    AltF1,
    F1,
    Enter,
    Esc,
    A,
    C,
    D,
    F,
    M,
    O,
    P,
    Q,
    R,
    S
};

// The table key a key text stands for, if any.
std::optional<Key> KeyOf(const std::string& keyText);
// The key as a menu panel labels it ("A", "Enter", "ESC", "TAB").
std::string_view KeyLabel(Key key);

using Action = void (*)(state::Program&);

struct KeyRow {
    LoopScreen screen;
    Key key;
    Action action; // what the key does there
    state::HelpTopic topic;
};

// Every key of every screen, one row each; a key without a row on a screen does nothing there.
std::span<const KeyRow> KeyTable();

// The row for a key on a screen; null when the key does nothing there.
const KeyRow* FindKeyRow(LoopScreen screen, Key key);

} // namespace shell
