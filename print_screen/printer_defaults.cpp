/*
 * Holds the two dialogs that set up a label run: the columns of the label formats, kept in the
 * shell state, and the envelope settings, read from and saved to a file. Both edit text copies of
 * the numbers in a loop over numbered fields, where the exit code of the line editor decides
 * whether to move, show the manual, finish or give up. Numbers are taken over only when the last
 * field is left with Enter. The envelope dialog runs in three steps, return address, trailer and
 * spacing, and shares one settings object between them.
 */
#include "print_screen/printer_defaults.h"

#include "console/boxes.h"
#include "console/line_editor.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "editor/record_editor.h"
#include "manual/help_viewer.h"
#include "platform/keyboard.h"
#include "print_screen/label_count.h"
#include "state/scoped_change.h"
#include "views/layout.h"
#include "views/record_detail.h"

#include <algorithm>
#include <string>

namespace print_screen {

namespace {

using console::Colour;

// Where a number field of a dialog is, and what it takes.
struct NumberField {
    int row;
    int column;
    int width;
    int classes;
};

// The line editor reports an extended key as its negated scan code, so these can be compared
// directly with its exit codes.
constexpr int Up = -int(platform::Scan::Up);
constexpr int Down = -int(platform::Scan::Down);
constexpr int F1 = -int(platform::Scan::F1);

constexpr NumberField TabField{12, 35, 3, console::CharClass::Digits};
constexpr NumberField OffsetField{13, 35, 3, console::CharClass::Digits};

// The order is the order in which Enter and Down move: down the left column, then down the right
// one. EditSpacing matches its texts to these entries by position, so the table, the texts and the
// lines that read them back must change together.
constexpr NumberField SettingFields[] = {
    {12, 35, 3, console::CharClass::Digits},  // return address offset
    {13, 35, 3, console::CharClass::Digits},  // mailing address offset
    {14, 35, 3, console::CharClass::Digits},  // lines to the mailing address
    {12, 67, 3, console::CharClass::Digits},  // lines between envelopes
    {13, 67, 3, console::CharClass::Digits},  // lines to the trailer
    {14, 67, 1, console::CharClass::Letters}, // pause
};
constexpr int SettingCount = 6;

constexpr int TrailerRow = 13;
constexpr int TrailerColumn = 12;
// The lines sit in edit buffers 1 to 5, but in returnAddress at 0 to 4.
constexpr int ReturnLines = 5;

// The field's blanks, then its value, as a dialog first shows it.
void ShowField(console::Console& con, const NumberField& f, const std::string& value)
{
    const int white = con.C(Colour::BrightWhite);
    console::PrintAt(con, std::string(std::size_t(f.width), ' '), f.row, f.column, white, white);
    console::PrintAt(con, value, f.row, f.column, con.C(Colour::Black), white);
}

int EditField(console::Console& con, const NumberField& f, std::string& text)
{
    // With this option arrows and F1 end the edit, so the dialogs can act on them; what was typed
    // stays in `text`.
    console::LineEditorOptions options;
    options.extendedKeysEnd = true;
    return console::LineEditor::Edit(con, text, f.width, f.row, f.column, f.classes, options);
}

int NumberOf(const std::string& text)
{
    // An empty field becomes 0, and a number above the limit is cut to it rather than refused.
    return int(std::min<long>(LeadingNumber(text), records::MaxSettingNumber));
}

// Step 1 of the envelope dialog: the return address in the record editor, from the file's
// lines. False when the user gave up.
bool EditReturnAddress(state::Program& p, records::EnvelopeSettings& s)
{
    auto& con = p.con;
    for (int k = 1; k <= ReturnLines; ++k) {
        p.editBuffers[std::size_t(k)] = s.returnAddress[std::size_t(k - 1)];
        console::PrintAt(con, " " + p.editBuffers[std::size_t(k)], k, views::DetailColumn,
                         con.C(Colour::Black), con.C(Colour::BrightWhite));
    }
    // Foreground and background are the same colour, so whatever stands in the detail rows below
    // the five address lines cannot be seen.
    const std::uint8_t unused =
        console::MakeAttribute(con.C(Colour::LightCyan), con.C(Colour::LightCyan));
    console::PaintAttribute(con, ReturnLines + 1, views::DetailColumn, views::DetailLastRow,
                            views::DetailColumn + views::DetailWidth - 1, unused);
    editor::EditorResult result;
    {
        // The first line is an address line, not a name to put in order.
        const state::ScopedChange<records::NameOrder> order(p.model.nameOrder,
                                                            records::NameOrder::First);
        // The dialog has no panel of its own: the record editor edits its lines.
        p.shell.helpTopic = state::HelpTopic::Envelopes;
        // The help topic set above is not put back here: F1 in the later spacing step still relies
        // on it.
        result = editor::RunRecordEditor(p, editor::Variant::Address, 1);
    }
    // Copied back even after the user gave up; the caller then drops the whole settings object.
    for (int k = 1; k <= ReturnLines; ++k) {
        s.returnAddress[std::size_t(k - 1)] = p.editBuffers[std::size_t(k)];
    }
    return result == editor::EditorResult::Saved;
}

void EditTrailer(state::Program& p, records::EnvelopeSettings& s)
{
    auto& con = p.con;
    console::MessageText text;
    text.title = " Envelopes ";
    text.line[2] = "Enter a Trailing Sentence or Phrase.";
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::NoWait);
    // A blank trailer is widened to the full field, so that printing it below clears every cell.
    // PrintEnvelope trims it again, and blanks alone print nothing.
    if (console::Trimmed(s.trailer).empty()) {
        s.trailer = std::string(records::TrailerWidth, ' ');
    }
    const int white = con.C(Colour::BrightWhite);
    console::PrintAt(con, s.trailer, TrailerRow, TrailerColumn, white, white);
    console::LineEditorOptions options;
    options.extendedKeysEnd = true;
    // The key that ends the trailer is not examined: ESC here does not cancel.
    static_cast<void>(console::LineEditor::Edit(
        con, s.trailer, int(records::TrailerWidth), TrailerRow, TrailerColumn,
        console::CharClass::Text | console::CharClass::NoDoubleQuote, options));
}

// The offsets, spacing and pause. False when the user gave up.
bool EditSpacing(state::Program& p, records::EnvelopeSettings& s)
{
    auto& con = p.con;
    console::MessageText box;
    box.title = " Printer Defaults ";
    box.line[2] = " Return Address Offset        Spacing Between Envelopes    ";
    box.line[3] = " Mailing Address Offset       Spaces to Trailer            ";
    box.line[4] = " Spaces to Mailing Add.       Pause Between Envelopes      ";
    box.line[9] = "(ESC) Quit Without Printing";
    console::MessageBox(con, box, views::BoxRow, console::MessageMode::NoWait);

    // Work is done on texts, so ESC leaves the numbers in `s` as they were.
    std::string texts[SettingCount] = {
        std::to_string(s.returnOffset),   std::to_string(s.mailingOffset),
        std::to_string(s.linesToMailing), std::to_string(s.linesBetween),
        std::to_string(s.linesToTrailer), s.pause,
    };
    for (int k = 0; k < SettingCount; ++k) {
        ShowField(con, SettingFields[k], texts[k]);
    }
    // Counted from 1, hence the `field - 1` in the lookups.
    int field = 1;
    for (;;) {
        const int exit = EditField(con, SettingFields[field - 1], texts[field - 1]);
        if (exit == console::ExitCode::Escape) {
            return false;
        }
        // Enter finishes only in the last field; in the others it moves on like Down. Up in the
        // first field and Down in the last stay where they are.
        if (exit == console::ExitCode::Enter && field == SettingCount) {
            break;
        }
        if (exit == Up) {
            field = std::max(field - 1, 1);
        } else if (exit == Down || exit == console::ExitCode::Enter) {
            field = std::min(field + 1, SettingCount);
        } else if (exit == F1) {
            // The manual at the envelope topic; the same field is edited again.
            manual::ShowManual(p);
        }
    }
    s.returnOffset = NumberOf(texts[0]);
    s.mailingOffset = NumberOf(texts[1]);
    s.linesToMailing = NumberOf(texts[2]);
    s.linesBetween = NumberOf(texts[3]);
    s.linesToTrailer = NumberOf(texts[4]);
    // Anything but y or Y, an empty field included, becomes "N". A small y is kept as typed,
    // because PrintEnvelope ignores case.
    s.pause = (texts[5] == "y" || texts[5] == "Y") ? texts[5] : "N";
    return true;
}

} // namespace

void EditLabelColumns(state::Program& p)
{
    auto& con = p.con;
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageText box;
    box.title = " Printer Defaults ";
    box.line[2] = " Current Default Tab                                    ";
    box.line[3] = " Current Offset                                         ";
    box.line[8] = "(Enter) To Save Changes    ";
    box.line[9] = "(ESC) Quit Without Changing";
    console::MessageBox(con, box, views::BoxRow, console::MessageMode::NoWait);

    std::string tab = std::to_string(p.shell.secondColumnTab);
    std::string offset = std::to_string(p.shell.labelOffset);
    ShowField(con, TabField, tab);
    ShowField(con, OffsetField, offset);
    // Field 1 is the tab and field 2 the offset. Enter saves only from the offset, so from the tab
    // it takes two.
    int field = 1;
    bool save = false;
    for (;;) {
        const int exit =
            EditField(con, field == 1 ? TabField : OffsetField, field == 1 ? tab : offset);
        if (exit == console::ExitCode::Escape) {
            break;
        }
        if (exit == console::ExitCode::Enter && field == 2) {
            save = true;
            break;
        }
        if (exit == Up) {
            field = 1;
        } else if (exit == Down || exit == console::ExitCode::Enter) {
            field = 2;
        } else if (exit == F1) {
            manual::ShowManual(p);
        }
    }
    // Done before saving and on both ways out, since the label menu is shown again afterwards.
    console::RestoreScreen(con, console::ScreenSlot::Message);
    if (save) {
        p.shell.labelOffset = NumberOf(offset);
        p.shell.secondColumnTab = NumberOf(tab);
        // The third column is not asked for but derived: a tab of 40 puts it at 80.
        p.shell.thirdColumnTab = 2 * p.shell.secondColumnTab;
    }
}

std::optional<records::EnvelopeSettings> AskEnvelopeSettings(state::Program& p)
{
    auto& con = p.con;
    console::SaveScreen(con, console::ScreenSlot::Message);
    views::ClearDetailArea(p);
    // The return address is typed into the same buffers that hold a record's fields, so they are
    // emptied first.
    state::ClearEditBuffers(p);
    console::MessageText box;
    box.title = " Envelopes ";
    box.line[2] = "Enter The Return Address You Want Printed On the Envelopes.";
    console::MessageBox(con, box, views::BoxRow, console::MessageMode::NoWait);

    bool found = false;
    records::EnvelopeSettings s = records::ReadEnvelopeSettings(p.machine.files, found);
    bool completed = EditReturnAddress(p, s);
    // ESC in the address or the spacing step gives up the whole dialog, and nothing is written to
    // the file.
    if (completed) {
        EditTrailer(p, s);
        completed = EditSpacing(p, s);
    }
    if (!completed) {
        console::RestoreScreen(con, console::ScreenSlot::Message);
        return std::nullopt;
    }
    const platform::FileStatus written = records::SaveEnvelopeSettings(p.machine.files, s);
    console::RestoreScreen(con, console::ScreenSlot::Message);
    // A failed write is reported after the screen is back, but the settings are still returned, so
    // this run prints with them.
    if (written != platform::Status::Ok) {
        p.notices->FileError(records::PrinterSettingsFileName, written, records::Direction::Write);
    }
    return s;
}

} // namespace print_screen
