/*
 * Asks at which label of a partly used sheet a run is to start. A box is drawn over the saved
 * screen and one digit field is edited in a loop, until Enter brings a number from 1 to `labels`
 * or ESC gives up. Both ways out pass the restore at the end, so the message slot is free again
 * for the caller.
 */
#include "print_screen/first_label.h"

#include "console/boxes.h"
#include "console/line_editor.h"
#include "console/screen_writer.h"
#include "manual/help_viewer.h"
#include "platform/keyboard.h"
#include "print_screen/label_count.h"
#include "views/layout.h"

#include <string>

namespace print_screen {

namespace {

constexpr int FieldRow = views::BoxRow + 6;
constexpr int FieldColumn = 39;
constexpr int FieldWidth = 3;

} // namespace

std::optional<int> AskFirstLabel(state::Program& p, int labels)
{
    auto& con = p.con;
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageText box;
    box.title = " First Label ";
    box.line[2] = " The Label of the Sheet to Start At ";
    box.line[4] = " 1 To " + std::to_string(labels) + ", Across and Down From the Top Left ";
    box.line[8] = "(Enter) To Print             ";
    box.line[9] = "(ESC) Quit Without Printing  ";
    console::MessageBox(con, box, views::BoxRow, console::MessageMode::NoWait);

    const int white = con.C(console::Colour::BrightWhite);
    console::PrintAt(con, std::string(FieldWidth, ' '), FieldRow, FieldColumn, white, white);
    std::string text = "1";
    console::PrintAt(con, text, FieldRow, FieldColumn, con.C(console::Colour::Black), white);
    console::LineEditorOptions options;
    // Lets F1 end the edit and reach the loop as an exit code.
    options.extendedKeysEnd = true;
    std::optional<int> first;
    for (;;) {
        const int exit = console::LineEditor::Edit(con, text, FieldWidth, FieldRow, FieldColumn,
                                                   console::CharClass::Digits, options);
        if (exit == console::ExitCode::Escape) {
            break;
        }
        if (exit == console::ExitCode::ExtendedKey(platform::Scan::F1)) {
            manual::ShowManual(p);
            continue;
        }
        // An empty field counts as 0, so it fails the range test like a number that is too large.
        // With 30 labels, "", "0" and "31" go round again with the typed text kept, and "30" is
        // taken.
        const long number = LeadingNumber(text);
        if (exit == console::ExitCode::Enter && number >= 1 && number <= labels) {
            first = int(number);
            break;
        }
    }
    console::RestoreScreen(con, console::ScreenSlot::Message);
    return first;
}

} // namespace print_screen
