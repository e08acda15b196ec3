// The command table: every key of every place that shows a menu panel, one row each, naming
// the place, the key, the command it runs there, the panel line that shows it and the manual
// page that describes it. The menu panels are drawn from these rows, the shell's loop and the
// code panel find their keys' commands here, and the manual's page of each place is its F1
// row's. The layers above bind each command to the function that serves it.
#pragma once

#include "console/menu_panel.h"
#include "state/shell_state.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace state {

// The keys of the table. Letters match in either case.
enum class Key {
    Up,
    Down,
    Left,
    Right,
    Tab,
    PgDn,
    PgUp,
    AltF1,
    F1,
    Enter,
    Esc,
    Space,
    Exclaim,
    One,
    Two,
    Three,
    Four,
    Five,
    A,
    C,
    D,
    E,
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
constexpr std::string_view KeyLabel(Key key)
{
    switch (key) {
    case Key::Up:
        return "Up";
    case Key::Down:
        return "Down";
    case Key::Left:
        return "Left";
    case Key::Right:
        return "Right";
    case Key::Tab:
        return "TAB";
    case Key::PgDn:
        return "PgDn";
    case Key::PgUp:
        return "PgUp";
    case Key::AltF1:
        return "Alt+F1";
    case Key::F1:
        return "F1";
    case Key::Enter:
        return "Enter";
    case Key::Esc:
        return "ESC";
    case Key::Space:
        return "SPACE";
    case Key::Exclaim:
        return "!";
    case Key::One:
        return "1";
    case Key::Two:
        return "2";
    case Key::Three:
        return "3";
    case Key::Four:
        return "4";
    case Key::Five:
        return "5";
    case Key::A:
        return "A";
    case Key::C:
        return "C";
    case Key::D:
        return "D";
    case Key::E:
        return "E";
    case Key::F:
        return "F";
    case Key::M:
        return "M";
    case Key::O:
        return "O";
    case Key::P:
        return "P";
    case Key::Q:
        return "Q";
    case Key::R:
        return "R";
    case Key::S:
        return "S";
    }
    return "";
}

// What a key does. The shell binds the commands of its screens, the code panel those of its
// two panels; Own marks a key that the place's own loop reads (the line editor, the label
// menu, a question), and None a row that only shows a line.
enum class Command {
    None,
    Own,
    // Every screen of the loop.
    Manual,
    MemoryBox,
    BarUp,
    BarDown,
    PageDown,
    PageUp,
    LabelBarUp,
    CodePanel,
    // The edit screen.
    EditRecord,
    AddRecord,
    CopyRecord,
    DeleteRecord,
    FileScreen,
    NameOrder,
    EditToPrint,
    EditToSort,
    ExitPrompt,
    // The sort screen and its category list.
    ReviewRecord,
    FindAndReplace,
    SortToPrint,
    ListSearch,
    SaveResult,
    BackToEdit,
    CategoryBarDown,
    ChooseCategory,
    CloseCategoryList,
    // The print screen and its report field list.
    LabelCount,
    ReportFieldList,
    PrintLabels,
    PrintToSort,
    ReportBarDown,
    ToggleReportField,
    PrintReport,
    CloseReportFieldList,
    // The file screen.
    OpenFile,
    CreateFile,
    DeleteSet,
    FileDefaults,
    MergeFile,
    LeaveFileScreen,
    // The code panel and its custom sort selection.
    CodeUp,
    CodeDown,
    CodePageDown,
    CodePageUp,
    LeaveCodePanel,
    CodeManual, // the manual at the page of the panel
    AddCode,
    EditCode,
    DeleteCode,
    BeginCustomSort,
    SelectCode,
    SelectExclusive,
    ResetSelection,
    CancelSelection,
    UseCode, // Enter: a quick sort, the custom sort or the code to insert
};

// The places whose keys the table holds: each is the screen, list or loop that one menu panel
// belongs to, and is named by that panel.
using Place = console::Panel;

// The place the shell's loop serves now: the screen's panel, or the field list's in place of
// the record list; none while an information page is edited.
std::optional<Place> CurrentLoopPlace(const ShellState& shell);

// The place the code panel serves now: the custom sort selection's, or the panel's own.
Place CodePanelPlace(bool selecting);

// A line of a menu panel: its row (1..8), its 27 characters, and when it is shown (null:
// always). Row 0: the key has no line.
struct PanelLine {
    int row = 0;
    std::string_view text;
    console::LineCondition when = nullptr;
};

struct CommandRow {
    Place place;
    std::optional<Key> key; // none: a line of text only
    Command command;
    PanelLine line;                // the line's key label is the key's
    std::optional<HelpTopic> page; // the manual's page for the key, where one describes it
};

// Every row, place by place.
std::span<const CommandRow> CommandTable();

// The row of the command a key runs at a place; null when the key does nothing there.
const CommandRow* FindCommand(Place place, Key key);

// The manual's page of a place: its F1 row's.
HelpTopic PageOf(Place place);
// The manual's page for a key at a place (the print screen reached by P from the edit screen
// has a page of its own).
HelpTopic PageOf(Place place, Key key);

// The lines of a place's panel, top to bottom, each with its key's label.
std::vector<console::MenuLine> PanelLines(Place place);

} // namespace state
