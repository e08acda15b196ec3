/*
 * Asks how many labels the highlighted record gets, or one number for the whole list, and writes
 * the answer into the table's print counts, which the label run reads later. Each question saves
 * the screen, draws its box, edits a three-character field and restores before the next step. The
 * typed text becomes a number through a tolerant parser that other dialogs of the print screen use
 * too.
 */
#include "print_screen/label_count.h"

#include "console/boxes.h"
#include "console/line_editor.h"
#include "console/menu_panel.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "editor/record_editor.h"
#include "views/layout.h"
#include "views/main_frame.h"
#include "views/record_list.h"

#include <algorithm>

namespace print_screen {

namespace {

constexpr int QuantityRow = 14;
constexpr int QuantityColumn = 37;
constexpr int QuantityWidth = 3;

void ShowCountBox(console::Console& con, const char* l2, const char* l3, const char* l5,
                  const char* l6)
{
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageText text;
    text.title = " Print Labels ";
    text.line[2] = l2;
    text.line[3] = l3;
    text.line[5] = l5;
    text.line[6] = l6;
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::NoWait);
    const int white = con.C(console::Colour::BrightWhite);
    console::PrintAt(con, "    ", QuantityRow, QuantityColumn, white, white);
}

// The quantity typed in the box's field; nothing after Esc.
int EditQuantity(console::Console& con, std::string& answer)
{
    return console::LineEditor::Edit(con, answer, QuantityWidth, QuantityRow, QuantityColumn,
                                     console::CharClass::Quantity);
}

} // namespace

void ShowLabelCountBox(console::Console& con)
{
    ShowCountBox(con, " Enter the Number of labels to Print for this Entry, or ",
                 " Enter F to fill the list with a number.                ",
                 " For sheet labels enter the number of rows to print for ",
                 " for each entry                                         ");
}

void ShowFillCountBox(console::Console& con)
{
    ShowCountBox(con, " Enter the Number of labels to Print for each Address on   ",
                 " the List.                                                 ",
                 " For sheet labels enter the number of rows to print for    ",
                 " for each Address on the List.                             ");
}

// Blanks are skipped between digits as well, so "1 2" gives 12; "12a" gives 12, and "f" or an
// empty text gives 0.
long LeadingNumber(const std::string& text)
{
    long value = 0;
    bool any = false;
    for (char ch : text) {
        if (ch == ' ') {
            continue;
        }
        if (ch < '0' || ch > '9') {
            break;
        }
        any = true;
        // Stops the value from growing past six digits, so a long text cannot overflow: "12345678"
        // gives 123456. The later digits are still read, but dropped.
        if (value < 100000) {
            value = value * 10 + (ch - '0');
        }
    }
    return any ? value : 0;
}

void AskLabelCount(state::Program& p)
{
    auto& con = p.con;
    editor::ShowRecordDetail(p);
    ShowLabelCountBox(con);
    std::string answer = "1";
    const int exit = EditQuantity(con, answer);
    // The restore comes before the answer is looked at, because the second box saves into the same
    // slot and must find the screen without the first box.
    console::RestoreScreen(con, console::ScreenSlot::Message);
    // ESC leaves the counts as they were.
    if (exit != console::ExitCode::Escape) {
        if (console::LowerCased(console::Trimmed(answer)) != "f") {
            const int index = p.shell.list.currentIndex;
            // The counts are indexed from 1 like the records, so an index outside the table, such
            // as 0, stores nothing.
            if (index >= 1 && index <= records::MaxRecords) {
                // A field of three characters gives at most 999, which fits the 16-bit count. An
                // emptied field stores 0, and the label run skips such a record.
                p.model.printCounts[std::size_t(index)] = std::int16_t(LeadingNumber(answer));
            }
        } else {
            ShowFillCountBox(con);
            std::string all;
            const int fillExit = EditQuantity(con, all);
            console::RestoreScreen(con, console::ScreenSlot::Message);
            if (fillExit != console::ExitCode::Escape) {
                const auto count = std::int16_t(LeadingNumber(all));
                // The clamp keeps the loop inside the count table whatever the record count says;
                // with no records nothing is written.
                const int last = std::clamp<int>(p.model.recordCount, 0, records::MaxRecords);
                for (int i = 1; i <= last; ++i) {
                    p.model.printCounts[std::size_t(i)] = count;
                }
            }
        }
    }
    // Runs after ESC too, since the record detail was drawn over the screen before the question.
    views::DrawRecordList(p);
    views::DrawBar(p);
    views::ShowPlace(p, console::Panel::PrintMode);
}

} // namespace print_screen
