/*
 * Carries out the command loop's screen changes and the commands that work on the list, the report
 * fields, the label counts and the name order. Most functions set the mode words and help topic in
 * p.shell, then redraw the menu panel, header and list. Leaving the edit screen saves changes
 * first, and the sort screen works with an empty currentFile while savedCurrentFile keeps the name
 * for BackToEdit. The label lists borrow the record list's position, so closing one puts that
 * position back to the top.
 */
#include "shell/screens.h"

#include "codes/code_list.h"
#include "codes/info_panel.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/menu_panel.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "listview/record_detail.h"
#include "listview/record_editor.h"
#include "listview/record_list.h"
#include "ordering/name_order.h"
#include "printing/label_count.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "shell/command_loop.h"
#include "shell/main_screen.h"

#include <cstdlib>
#include <string>

namespace shell {

using console::Colour;
namespace MenuPanel = console::MenuPanel;
using console::Panel;

namespace {

// The conditions are worked out from p at each call, so a mode word changed afterwards does not
// show until the panel is drawn again.
void ShowPanel(Program& p, Panel panel)
{
    MenuPanel::Show(p.con, panel, CurrentPanelConditions(p));
}

void SetAllReportFlags(Program& p, const char* word)
{
    for (auto& flag : p.shell.reportFieldFlags) {
        flag = word;
    }
}

// Label lists share p.shell.list with the record list, whose place is therefore lost. Label 1
// starts on row 10, and bottom is the number of the last label.
void SetLabelWindow(Program& p, int bottom)
{
    auto& list = p.shell.list;
    list.topIndex = 1;
    list.bottomIndex = std::int16_t(bottom);
    list.barRow = 10;
    list.currentIndex = 1;
}

} // namespace

void ResetListPosition(Program& p)
{
    // Twelve entries are in the window, with entry 1 under the bar on row 10.
    auto& list = p.shell.list;
    list.currentIndex = 1;
    list.barRow = 10;
    list.topIndex = 1;
    list.bottomIndex = 12;
}

void ResetCodeListPosition(Program& p)
{
    p.shell.codes = ListPosition{};
}

void RedrawList(Program& p)
{
    listview::DrawRecordList(p);
    listview::DrawBar(p);
}

bool EditToSort(Program& p)
{
    p.shell.pickedCode.clear();
    // The save comes before the name is moved away, while currentFile still tells which file the
    // table belongs to. If it fails, only the picked code has changed.
    if (!SaveIfChanged(p)) {
        return false;
    }
    p.shell.helpTopic = 26;
    auto& m = p.model;
    m.sourceFile = m.currentFile;
    p.shell.savedCurrentFile = m.currentFile;
    m.currentFile.clear();
    p.shell.screenMode = "sort";
    p.shell.categoryListShown = "off";
    ShowPanel(p, Panel::SortMode);
    listview::ClearPrintCounts(p);
    DrawHeader(p);
    return true;
}

void PrintToSort(Program& p)
{
    p.shell.helpTopic = 26;
    p.shell.categoryListShown = "off";
    auto& m = p.model;
    // With a blank name both sourceFile and savedCurrentFile keep what an earlier switch put
    // there, so BackToEdit can still find the file.
    if (!console::Trimmed(m.currentFile).empty()) {
        m.sourceFile = m.currentFile;
        p.shell.savedCurrentFile = m.currentFile;
    }
    m.currentFile.clear();
    p.shell.screenMode = "sort";
    ShowPanel(p, Panel::SortMode);
    DrawHeader(p);
    RedrawList(p);
    listview::ClearPrintCounts(p);
}

bool EditToPrint(Program& p)
{
    if (!SaveIfChanged(p)) {
        return false;
    }
    p.shell.helpTopic = 36;
    listview::ClearPrintCounts(p);
    p.shell.fieldListShown = "off";
    SetAllReportFlags(p, "off");
    p.shell.screenMode = "print";
    ShowPanel(p, Panel::PrintMode);
    RedrawList(p);
    return true;
}

void SortToPrint(Program& p)
{
    p.shell.screenMode = "print";
    p.shell.helpTopic = 35;
    DrawHeader(p);
    ShowPanel(p, Panel::PrintMode);
    listview::ClearPrintCounts(p);
    p.shell.fieldListShown = "off";
    SetAllReportFlags(p, "off");
    RedrawList(p);
}

void BackToEdit(Program& p)
{
    auto& m = p.model;
    // The name has to be back before ReloadOpenFile runs. A name that is still present wins over
    // the parked one.
    if (m.currentFile.empty()) {
        m.currentFile = p.shell.savedCurrentFile;
    }
    listview::ClearDetailArea(p);
    ReloadOpenFile(p);
    p.shell.helpTopic = 4;
    p.shell.screenMode = "edit";
    // Both lists go to the top after the reload, since the old indices belonged to the previous
    // table.
    ResetCodeListPosition(p);
    ResetListPosition(p);
    DrawHeader(p);
    RedrawList(p);
    ShowPanel(p, Panel::Main);
}

void OpenCategoryListForSearch(Program& p)
{
    listview::ClearPrintCounts(p);
    p.shell.helpTopic = 29;
    p.shell.replaceMode = "off";
    p.shell.categoryListShown = "on";
    // The search offers nine labels, the replace list only eight; the window and the drawn range
    // must agree.
    SetLabelWindow(p, 9);
    listview::DrawLabelList(p, 1, 9);
    listview::HighlightLabel(p);
    ShowPanel(p, Panel::Category);
    // savedCurrentFile is left alone, so a name parked earlier is still there for BackToEdit.
    p.model.currentFile.clear();
    DrawHeader(p);
}

void OpenCategoryListForReplace(Program& p)
{
    listview::ClearPrintCounts(p);
    p.shell.categoryListShown = "on";
    SetLabelWindow(p, 8);
    listview::DrawLabelList(p, 1, 8);
    listview::HighlightLabel(p);
    ShowPanel(p, Panel::Category);
    p.shell.replaceMode = "on";
}

void CloseCategoryList(Program& p)
{
    // Switched off before ShowPanel, which works out its conditions from the current state.
    p.shell.categoryListShown = "off";
    p.shell.helpTopic = 26;
    ShowPanel(p, Panel::SortMode);
    ResetCodeListPosition(p);
    DrawHeader(p);
    ResetListPosition(p);
    RedrawList(p);
}

void OpenReportFieldList(Program& p)
{
    auto& con = p.con;
    p.shell.fieldListShown = "on";
    p.shell.helpTopic = 35;
    ShowPanel(p, Panel::Report);
    listview::ClearAllPrintCounts(p);
    SetLabelWindow(p, 11);
    listview::DrawLabelList(p, 1, 11);
    listview::HighlightLabel(p);
    // Flag k is stored at k - 1 and printed on row k + 9: flag 1 on row 10, flag 11 on row 20,
    // each beside its label.
    for (int k = 1; k <= 11; ++k) {
        console::PrintAt(con, p.shell.reportFieldFlags[std::size_t(k - 1)].Text(), k + 9, 38,
                         con.C(Colour::BrightWhite), con.C(Colour::Blue));
    }
}

void CloseReportFieldList(Program& p)
{
    p.shell.fieldListShown = "off";
    p.shell.helpTopic = 35;
    ShowPanel(p, Panel::PrintMode);
    ResetCodeListPosition(p);
    DrawHeader(p);
    ResetListPosition(p);
    RedrawList(p);
}

void ToggleReportField(Program& p)
{
    auto& con = p.con;
    const int row = p.shell.list.barRow;
    const int white = con.C(Colour::BrightWhite);
    const int blue = con.C(Colour::Blue);
    // Three blanks wipe the longest word, "off"; otherwise "on" would be printed over it and leave
    // its last letter standing.
    console::PrintAt(con, "   ", row, 38, white, blue);
    // Keeps the array index within 0 to 10 whatever the list position holds.
    const int k = std::clamp<int>(p.shell.list.currentIndex, 1, 11);
    auto& flag = p.shell.reportFieldFlags[std::size_t(k - 1)];
    // Anything other than "off" becomes "off", so a flag that was never set goes off at the first
    // toggle and on at the second.
    flag = flag.Is("off") ? "on" : "off";
    console::PrintAt(con, flag.Text(), row, 38, white, blue);
    listview::LabelBarDown(p, 11);
    p.shell.helpTopic = 35;
}

void ReviewRecord(Program& p)
{
    auto& con = p.con;
    listview::ClearDetailArea(p);
    listview::ShowRecordDetail(p);
    const int index = p.shell.list.currentIndex;
    // The range test comes first and guards the array access after it.
    const bool info = index >= 1 && index <= records::MaxRecords &&
                      records::IsInfoEntry(p.model.records[std::size_t(index)]);
    if (!info) {
        DrawHeader(p);
    } else {
        codes::RefreshInfoPanel(p, index);
        // The key prompt takes the menu's place, so the menu and the lists are drawn again once a
        // key was pressed.
        MenuPanel::Clear(con);
        console::PrintAt(con, "(Press any key to continue)", 4, 53, con.C(Colour::Black),
                         con.C(Colour::LightCyan));
        console::WaitAnyKey(con);
        ShowPanel(p, Panel::SortMode);
        DrawHeader(p);
        listview::DrawRecordList(p);
        codes::ShowCodeList(p);
        listview::DrawBar(p);
    }
    p.shell.helpTopic = 26;
}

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
        // Stops the value from overflowing: at 100000 or more further digits are read but not
        // added, so the result is at most 999999. " 1 2x" gives 12, and "-5" gives 0 because the
        // sign ends the reading.
        if (value < 100000) {
            value = value * 10 + (ch - '0');
        }
    }
    return any ? value : 0;
}

void AskLabelCount(Program& p)
{
    auto& con = p.con;
    listview::ShowRecordDetail(p);
    printing::ShowLabelCountBox(p);
    // Accepting the box unchanged gives the current record one label.
    std::string answer = "1";
    const int exit =
        console::LineEditor::Edit(con, answer, 3, 14, 37, console::CharClass::Quantity);
    // The first box is removed before the answer is looked at, so that a fill box opens over the
    // restored screen.
    console::RestoreScreen(con, console::ScreenSlot::Message);
    // ESC leaves the counts as they were.
    if (exit != console::ExitCode::Escape) {
        std::string lowered = console::Trimmed(answer);
        for (char& ch : lowered) {
            if (ch >= 'A' && ch <= 'Z') {
                ch = char(ch - 'A' + 'a');
            }
        }
        // "f" or "F" alone asks for one count for all records. Other text is read as a number for
        // the current record, so text that does not start with digits sets 0.
        if (lowered != "f") {
            const int index = p.shell.list.currentIndex;
            if (index >= 1 && index <= records::MaxRecords) {
                p.model.printCounts[std::size_t(index)] = std::int16_t(LeadingNumber(answer));
            }
        } else {
            printing::ShowFillCountBox(p);
            // Starts empty, unlike the first question: confirming it without typing sets every
            // record's count to 0.
            std::string all;
            const int fillExit =
                console::LineEditor::Edit(con, all, 3, 14, 37, console::CharClass::Quantity);
            console::RestoreScreen(con, console::ScreenSlot::Message);
            if (fillExit != console::ExitCode::Escape) {
                const auto count = std::int16_t(LeadingNumber(all));
                // Bounds the loop to the table; records count from 1, so entry 0 is not touched.
                const int last = std::clamp<int>(p.model.recordCount, 0, records::MaxRecords);
                for (int i = 1; i <= last; ++i) {
                    p.model.printCounts[std::size_t(i)] = count;
                }
            }
        }
    }
    RedrawList(p);
    ShowPanel(p, Panel::PrintMode);
    p.shell.helpTopic = 35;
}

int FindCatalogueEntry(const Program& p, const std::string& name)
{
    // Both sides are compared in upper case, and blanks around the wanted name do not count.
    const std::string wanted = console::UpperCased(console::Trimmed(name));
    int found = 0;
    const int count = std::clamp<int>(p.model.fileCount, 0, records::MaxRecords);
    for (int i = 1; i <= count; ++i) {
        if (console::UpperCased(records::CatalogueName(p.model.catalogue[std::size_t(i)])) ==
            wanted) {
            // The loop runs on after a match, so with the same name at entries 2 and 5 the result
            // is 5.
            found = i;
        }
    }
    return found;
}

void SwitchNameOrder(Program& p)
{
    auto& m = p.model;
    // What the table was, so a save that fails leaves everything as it was.
    const auto before = m.records;
    const auto beforeOrder = m.nameOrder;
    const auto beforeUnsaved = m.unsavedChanges;

    // Worked out while nameOrder still holds the old word: "last" becomes "first", and any other
    // word, an empty one included, becomes "last".
    const console::ModeWord newOrder = m.nameOrder.Is("last") ? "first" : "last";
    if (m.nameOrder.Is("last")) {
        ordering::ToNaturalOrder(m);
    } else {
        ordering::ToLastNameFirst(m);
    }
    // Sorting follows the rewriting of the names, so the table is ordered by their new form.
    ordering::SortRecordsByName(p);
    m.nameOrder = newOrder;
    // A table without a file name skips the save below and keeps this mark.
    m.unsavedChanges = "on";

    // The file is saved in its new form first, and only then does its own catalogue entry
    // take the new order; a file without an entry keeps the order for this run only.
    if (!m.currentFile.empty()) {
        if (!records::SaveFileSet(p)) {
            // Records, order word and change mark go back together; names in one form under the
            // other order word would be converted wrongly at the next switch.
            m.records = before;
            m.nameOrder = beforeOrder;
            m.unsavedChanges = beforeUnsaved;
        } else if (const int entry = FindCatalogueEntry(p, m.currentFile); entry > 0) {
            m.catalogue[std::size_t(entry)].order.Assign(newOrder.Text());
            records::SaveCatalogue(p);
        }
    }
    // The sort has moved the records, so the old index may now point at a different one.
    ResetListPosition(p);
    RedrawList(p);
    ShowPanel(p, Panel::Main);
    p.shell.screenMode = "edit";
    p.shell.helpTopic = 4;
}

} // namespace shell
