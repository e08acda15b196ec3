/*
 * Builds the main screen by painting fixed areas over one another, so the order of calls decides
 * what stays visible. DrawHeader has to come first because it blanks rows 9 and 23 in full; the
 * position counter and the screen title go on afterwards. What is painted follows p.shell.screen
 * and the model as they are at the call, so that state must be set before drawing. ShowPosition
 * can later refresh the counter and the title alone.
 */
#include "views/main_frame.h"

#include "console/screen_writer.h"
#include "console/utilities.h"
#include "state/command_table.h"
#include "views/code_list.h"
#include "views/layout.h"
#include "views/record_detail.h"
#include "views/record_list.h"

#include <string>

namespace views {

using console::Colour;
using console::PrintAt;
using state::Screen;

namespace {

constexpr const char* KeyHelpLine =
    "                          (F1) For Online Users Manual                       ";
// The column of the F in KeyHelpLine, where DrawHeader prints "F1" again in red; it has to move
// whenever the text does.
constexpr int KeyHelpF1Column = 28;
constexpr const char* CodesHeader = " QUICK SORT CODES FOR                   ";
constexpr const char* SourceFilenameLabel = "Source Filename  ";
// Each heading is 11 characters long, which fills columns 1..11 up to DetailColumn. Entry 0
// belongs to row 1.
constexpr const char* FieldHeadings[8] = {"   Name    ", " Address 1 ", " Address 2 ",
                                          " C, S  Zip ", "Attn/Title ", "  Phone #  ",
                                          "Notes/Codes", "Notes/Codes"};

} // namespace

std::string PositionText(int index, int count)
{
    return console::NumberText(index) + " /" + console::NumberText(count);
}

console::PanelConditions CurrentPanelConditions(const state::Program& p)
{
    // Built anew for each panel, so a change of screen or name order shows only when the panel is
    // drawn again.
    console::PanelConditions c;
    c.editScreen = p.shell.screen == Screen::Edit;
    c.sortScreen = p.shell.screen == Screen::Sort;
    c.codeListFrom = p.shell.codeListFrom;
    c.lastNameOrder = p.model.nameOrder == records::NameOrder::Last;
    return c;
}

void ShowPanel(state::Program& p, console::Panel panel)
{
    console::MenuPanel::Show(p.con, state::PanelLines(panel), CurrentPanelConditions(p));
}

void ShowPlace(state::Program& p, console::Panel panel)
{
    ShowPanel(p, panel);
    // ShowPanel alone leaves helpTopic as it was, so a panel shown that way does not turn the
    // manual's page.
    p.shell.helpTopic = state::PageOf(panel);
}

void DrawCodesHeaderRow(state::Program& p)
{
    auto& con = p.con;
    const int black = con.C(Colour::Black);
    const int cyan = con.C(Colour::Cyan);
    // This wipes the position counter at column 30 too, so the counter has to be printed after
    // this call.
    PrintAt(con, std::string(80, ' '), HeaderRow, 1, cyan, cyan);
    PrintAt(con, p.model.currentFile, HeaderRow, FileNameColumn, black, cyan);
    PrintAt(con, CodesHeader, HeaderRow, CodesHeaderColumn, black, cyan);
    // Printed after the codes header, whose trailing blanks run over column 63 and would erase the
    // name.
    PrintAt(con, p.model.currentFile, HeaderRow, CodesFileNameColumn, black, cyan);
}

void DrawHeader(state::Program& p)
{
    auto& con = p.con;
    const int black = con.C(Colour::Black);
    const int cyan = con.C(Colour::Cyan);
    const int lightCyan = con.C(Colour::LightCyan);
    const int blue = con.C(Colour::Blue);
    const int red = con.C(Colour::Red);

    PrintAt(con, std::string(80, ' '), HeaderRow, 1, cyan, cyan);
    for (int row = ListFirstRow; row <= UnderListRow; ++row) {
        PrintAt(con, " ", row, ListSeparatorColumn, lightCyan, lightCyan);
        // Where the code list is shown, ShowCodeList paints over this edge further down: its 39
        // cells from column 42 reach column 80. On the Info screen the edge stays.
        PrintAt(con, " ", row, RightEdgeColumn, blue, blue);
    }
    for (int row = DetailFirstRow; row <= DetailLastRow; ++row) {
        PrintAt(con, " ", row, DetailSeparatorColumn, lightCyan, lightCyan);
        PrintAt(con, " ", row, RightEdgeColumn, lightCyan, lightCyan);
    }
    PrintAt(con, KeyHelpLine, KeyHelpRow, 1, black, lightCyan);
    PrintAt(con, "F1", KeyHelpRow, KeyHelpF1Column, red, lightCyan);
    PrintAt(con, std::string(80, ' '), StatusRow, 1, black, lightCyan);
    if (p.shell.screen == Screen::Sort || p.shell.screen == Screen::Print) {
        // The label takes 17 characters, so the name starts at column 67 and has 14 cells up to
        // column 80.
        PrintAt(con, SourceFilenameLabel + console::UpperCased(p.model.sourceFile), StatusRow,
                SourceNameColumn, black, cyan);
    }
    if (p.shell.screen != Screen::Info) {
        DrawCodesHeaderRow(p);
        ShowCodeList(p);
    } else {
        // While a page is edited there is no code list: the row keeps only the file name.
        PrintAt(con, std::string(40, ' '), HeaderRow, 1, cyan, cyan);
        PrintAt(con, p.model.currentFile, HeaderRow, FileNameColumn, black, cyan);
        PrintAt(con, std::string(40, ' '), HeaderRow, CodesHeaderColumn, cyan, cyan);
    }
}

void DrawFieldHeadings(state::Program& p)
{
    auto& con = p.con;
    for (int k = 0; k < 8; ++k) {
        PrintAt(con, FieldHeadings[k], DetailFirstRow + k, HeadingColumn, con.C(Colour::Black),
                con.C(Colour::LightCyan));
    }
}

void ShowScreenTitle(state::Program& p)
{
    // Column 50 holds the source filename on the Sort and Print screens, which leaves 14 cells
    // here: with " SCREEN" taking seven, a longer name than seven characters would run into it.
    PrintAt(p.con, std::string(state::ScreenName(p.shell.screen)) + " SCREEN", StatusRow,
            ScreenTitleColumn, p.con.C(Colour::Red), p.con.C(Colour::LightCyan));
}

void ShowPosition(state::Program& p)
{
    auto& con = p.con;
    const int black = con.C(Colour::Black);
    const int cyan = con.C(Colour::Cyan);
    // HighlightLabel reads list.currentIndex as a label number, which would mean nothing beside
    // recordCount, so the counter is blanked while such a list is up.
    if (p.shell.fieldListShown || p.shell.categoryListShown) {
        PrintAt(con, std::string(9, ' '), HeaderRow, PositionColumn, black, cyan);
    } else {
        PrintAt(con, std::string(10, ' '), HeaderRow, PositionColumn, black, cyan);
        PrintAt(con, PositionText(p.shell.list.currentIndex, p.model.recordCount), HeaderRow,
                PositionColumn, black, cyan);
    }
    ShowScreenTitle(p);
}

void DrawMainScreen(state::Program& p)
{
    auto& con = p.con;
    DrawHeader(p);
    DrawFieldHeadings(p);
    ClearDetailArea(p);
    ShowPanel(p, console::Panel::Main);
    PrintAt(con, PositionText(p.shell.list.currentIndex, p.model.recordCount), HeaderRow,
            PositionColumn, con.C(Colour::Black), con.C(Colour::Cyan));
    // The list comes before the bar, since it paints the current row as well and would cover it.
    // It also sets the window's topIndex and bottomIndex.
    DrawRecordList(p);
    DrawBar(p);
    ShowScreenTitle(p);
}

} // namespace views
