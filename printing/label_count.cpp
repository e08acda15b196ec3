/*
 * Shows the two prompts for a label quantity, one for a single entry and one for the whole list.
 * Both go through ShowCountBox and differ only in their text; the screen beneath stays in the
 * message slot until the caller restores it.
 */
#include "printing/label_count.h"

#include "console/boxes.h"
#include "console/screen_writer.h"

namespace printing {

namespace {

void ShowCountBox(shell::Program& p, const char* l2, const char* l3, const char* l5, const char* l6)
{
    auto& con = p.con;
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageText text;
    text.title = " Print Labels ";
    text.line[2] = l2;
    text.line[3] = l3;
    text.line[5] = l5;
    text.line[6] = l6;
    console::MessageBox(con, text, 10, console::MessageMode::NoWait);
    const int white = con.C(console::Colour::BrightWhite);
    // White on white paints a solid field over columns 37 to 40. It is drawn after the box, which
    // would otherwise cover it.
    console::PrintAt(con, "    ", 14, 37, white, white);
}

} // namespace

void ShowLabelCountBox(shell::Program& p)
{
    ShowCountBox(p, " Enter the Number of labels to Print for this Entry, or ",
                 " Enter F to fill the list with a number.                ",
                 " For sheet labels enter the number of rows to print for ",
                 " for each entry                                         ");
}

void ShowFillCountBox(shell::Program& p)
{
    ShowCountBox(p, " Enter the Number of labels to Print for each Address on   ",
                 " the List.                                                 ",
                 " For sheet labels enter the number of rows to print for    ",
                 " for each Address on the List.                             ");
}

} // namespace printing
