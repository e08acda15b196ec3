/*
 * Paints the fixed parts of an 80-column text screen, with rows and columns counted from 1.
 * DrawHeader lays bars and separators first and prints text over them, so its order matters. It
 * also blanks the places of the counter and the title, so ShowPosition has to run after it to
 * bring them back. What appears depends on the screen mode, the list flags and the file names in
 * the model.
 */
#include "shell/main_screen.h"

#include "codes/code_list.h"
#include "console/screen_writer.h"
#include "console/utilities.h"

#include <string>

namespace shell {

using console::Colour;
using console::PrintAt;

namespace {

constexpr const char* KeyHelpLine =
    "                          (F1) For Online Users Manual                       ";
constexpr const char* CodesHeader = " QUICK SORT CODES FOR                   ";
constexpr const char* SourceFilenameLabel = "Source Filename  ";
constexpr const char* FieldHeadings[8] = {"   Name    ", " Address 1 ", " Address 2 ",
                                          " C, S  Zip ", "Attn/Title ", "  Phone #  ",
                                          "Notes/Codes", "Notes/Codes"};

// BASIC-style number text: a leading blank when not negative.
std::string NumberText(int n)
{
    // 5 gives " 5" and -3 gives "-3", so the sign takes the place of the blank.
    return (n >= 0 ? " " : "") + std::to_string(n);
}

} // namespace

std::string PositionText(int index, int count)
{
    // The blank after the slash comes from NumberText: " 5", " /" and " 12" join to " 5 / 12".
    return NumberText(index) + " /" + NumberText(count);
}

console::PanelConditions CurrentPanelConditions(const Program& p)
{
    // The values are matched by position, so their order must follow the fields of
    // PanelConditions.
    return console::PanelConditions{p.shell.screenMode, p.shell.codeListFromList,
                                    p.model.nameOrder};
}

void DrawHeader(Program& p)
{
    auto& con = p.con;
    const int black = con.C(Colour::Black);
    const int cyan = con.C(Colour::Cyan);
    const int lightCyan = con.C(Colour::LightCyan);
    const int blue = con.C(Colour::Blue);
    const int red = con.C(Colour::Red);

    PrintAt(con, std::string(80, ' '), 9, 1, cyan, cyan);
    for (int row = 10; row <= 22; ++row) {
        PrintAt(con, " ", row, 41, lightCyan, lightCyan);
        PrintAt(con, " ", row, 80, blue, blue);
    }
    for (int row = 1; row <= 8; ++row) {
        PrintAt(con, " ", row, 52, lightCyan, lightCyan);
        PrintAt(con, " ", row, 80, lightCyan, lightCyan);
    }
    PrintAt(con, KeyHelpLine, 25, 1, black, lightCyan);
    // Prints F1 again in red inside the brackets; column 28 depends on the leading blanks of
    // KeyHelpLine.
    PrintAt(con, "F1", 25, 28, red, lightCyan);
    // Clears the whole status row, including any title left by a previous screen.
    PrintAt(con, std::string(80, ' '), 23, 1, black, lightCyan);
    if (p.shell.screenMode.Is("sort") || p.shell.screenMode.Is("print")) {
        PrintAt(con, SourceFilenameLabel + console::UpperCased(p.model.sourceFile), 23, 50, black,
                cyan);
    }
    PrintAt(con, std::string(40, ' '), 9, 1, cyan, cyan);
    PrintAt(con, p.model.currentFile, 9, 16, black, cyan);
    if (!p.shell.screenMode.Is("info")) {
        // The visible words and the blank after them fill 22 columns from 41, so the file name
        // starts at 63, over the header's padding.
        PrintAt(con, CodesHeader, 9, 41, black, cyan);
        PrintAt(con, p.model.currentFile, 9, 63, black, cyan);
        codes::ShowCodeList(p);
    } else {
        // The info screen shows no codes, so the right half of the row is left as a plain bar.
        PrintAt(con, std::string(40, ' '), 9, 41, cyan, cyan);
    }
}

void DrawFieldHeadings(Program& p)
{
    auto& con = p.con;
    for (int k = 0; k < 8; ++k) {
        // Index 0 goes to row 1 and index 7 to row 8.
        PrintAt(con, FieldHeadings[k], k + 1, 1, con.C(Colour::Black), con.C(Colour::LightCyan));
    }
}

void ShowScreenTitle(Program& p)
{
    PrintAt(p.con, console::UpperCased(p.shell.screenMode.Text()) + " SCREEN", 23, 36,
            p.con.C(Colour::Red), p.con.C(Colour::LightCyan));
}

void ShowPosition(Program& p)
{
    auto& con = p.con;
    const int black = con.C(Colour::Black);
    const int cyan = con.C(Colour::Cyan);
    if (p.shell.fieldListShown.IsOn() || p.shell.categoryListShown.IsOn()) {
        PrintAt(con, std::string(9, ' '), 9, 30, black, cyan);
    } else {
        // The old counter is wiped first, since a shorter one such as " 9 / 12" would leave the
        // last digit of " 10 / 12" behind.
        PrintAt(con, std::string(10, ' '), 9, 30, black, cyan);
        PrintAt(con, PositionText(p.shell.list.currentIndex, p.model.recordCount), 9, 30, black,
                cyan);
    }
    ShowScreenTitle(p);
}

} // namespace shell
