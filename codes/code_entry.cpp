/*
 * Edits a description and a code word in the caller's strings, inside a box the caller has already
 * drawn. Both fields are painted first; then a loop runs the line editor on one field at a time,
 * and the exit code of each edit chooses the next field or ends the form. The description is
 * checked only once the form has been accepted.
 */
#include "codes/code_entry.h"

#include "console/line_editor.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "platform/keyboard.h"

#include <algorithm>

namespace codes {

using console::Colour;
using records::CodeWidth;
using records::DescriptionWidth;

namespace {

// These cells must match the box drawn by the callers, whose labels for the two fields are also
// two rows apart.
constexpr int DescriptionRow = 12;
constexpr int CodeRow = 14;
constexpr int FormColumn = 32;

enum class FormField { Description, Code };

} // namespace

int EditCodeEntry(state::Program& p, std::string& description, std::string& code)
{
    auto& con = p.con;
    const int white = con.C(Colour::BrightWhite);
    const int black = con.C(Colour::Black);
    // Each field is blanked to its full width before its text is printed, so a short text still
    // has a whole field behind it.
    console::PrintAt(con, std::string(DescriptionWidth, ' '), DescriptionRow, FormColumn, white,
                     white);
    console::PrintAt(con, std::string(CodeWidth, ' '), CodeRow, FormColumn, white, white);
    console::PrintAt(con, description, DescriptionRow, FormColumn, black, white);
    console::PrintAt(con, code, CodeRow, FormColumn, black, white);

    console::LineEditorOptions descriptionOptions;
    descriptionOptions.fill = '-'; // shown in the empty cells only
    // Up and Down end the edit with this set, and reach the loop below as negative scan codes.
    descriptionOptions.extendedKeysEnd = true;
    console::LineEditorOptions codeOptions;
    codeOptions.extendedKeysEnd = true;
    codeOptions.upperCase = true;

    FormField field = FormField::Description;
    for (;;) {
        const bool onDescription = field == FormField::Description;
        // The editor works directly on the caller's strings, so after ESC they may hold half-made
        // changes; callers pass copies and drop them.
        const int exitCode =
            onDescription ? console::LineEditor::Edit(con, description, DescriptionWidth,
                                                      DescriptionRow, FormColumn,
                                                      console::CharClass::Text, descriptionOptions)
                          : console::LineEditor::Edit(con, code, CodeWidth, CodeRow, FormColumn,
                                                      console::CharClass::Text, codeOptions);
        if (exitCode == console::ExitCode::Escape) {
            return console::ExitCode::Escape;
        }
        if (exitCode == console::ExitCode::Enter && !onDescription) {
            break;
        }
        // An exit code not named here leaves the field as it was, and the same field is edited
        // again.
        if (exitCode == -int(platform::Scan::Up)) {
            field = FormField::Description;
        } else if (exitCode == -int(platform::Scan::Down) || exitCode == console::ExitCode::Enter) {
            field = FormField::Code;
        }
    }
    // A description of blanks alone counts as empty and cancels the form, even when a code was
    // typed. An empty code is accepted.
    if (console::TrimmedView(description).empty()) {
        return console::ExitCode::Escape;
    }
    return console::ExitCode::Enter;
}

} // namespace codes
