#include "shell/start_up.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/menu_panel.h"
#include "console/screen_writer.h"
#include "listview/record_detail.h"
#include "listview/record_list.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "shell/main_screen.h"
#include "shell/program_defaults.h"

namespace shell {

using console::Colour;

namespace {

constexpr const char* Labels[13] = {"",
                                    "Primary Name",
                                    "Address Line 1",
                                    "Address Line 2",
                                    "City, State Zip",
                                    "Attention Name or Title",
                                    "Phone Number",
                                    "Notes / Codes (Line 1)",
                                    "Notes / Codes (Line 2)",
                                    "Additional information",
                                    "Blank Line Between Entries",
                                    "Page Breaks",
                                    "Left Margin"};

void ResetTables(Program& p)
{
    p.model = records::RecordModel{};
    p.model.unsavedChanges = "off";
}

// The files opened at start: the file catalogue, then the default data file (none when the
// defaults name no file).
void LoadStartFiles(Program& p)
{
    records::LoadCatalogue(p);
    records::LoadFileSet(p);
}

} // namespace

void FillFieldLabels(Program& p)
{
    for (int k = 1; k <= 12; ++k) {
        std::string label = Labels[k];
        label.resize(37, ' ');
        p.fieldLabels[std::size_t(k)] = label;
    }
}

void SetMonochromeColours(console::Console& con)
{
    con.colourTable[0] = 0;
    con.colourTable[1] = 0;
    con.colourTable[3] = 7;
    con.colourTable[4] = 9;
    con.colourTable[11] = 7;
    con.colourTable[15] = 7;
}

void ShowTitleScreen(Program& p)
{
    auto& con = p.con;
    console::ClearScreen(con);
    const bool mono = p.shell.colourScheme.Is("mono");

    console::PopupFrame outer;
    outer.top = 2;
    outer.left = 2;
    outer.bottom = 23;
    outer.right = 79;
    outer.style = 0;
    outer.foreground = mono ? 7 : con.C(Colour::Red);
    outer.background = mono ? 7 : con.C(Colour::LightCyan);
    outer.openingDelay = 400;
    console::PopupBox(con, outer);

    console::PopupFrame inner;
    inner.top = 4;
    inner.left = 16;
    inner.bottom = 12;
    inner.right = 64;
    inner.style = 1;
    inner.foreground = mono ? 7 : con.C(Colour::Red);
    inner.background = mono ? 15 : con.C(Colour::BrightWhite);
    inner.shadow = -3;
    console::PopupBox(con, inner);

    console::PrintAt(con, "Tessaly !", 4, 36, con.C(Colour::Red), con.C(Colour::BrightWhite));
    console::PrintAt(con, "Ver. 2.0", 6, 36, con.C(Colour::Black), con.C(Colour::BrightWhite));
    console::PrintAt(con, " Press any key to Continue. ", 23, 6, con.C(Colour::Red),
                     con.C(Colour::LightCyan));
}

void DrawMainScreen(Program& p)
{
    auto& con = p.con;
    DrawHeader(p);
    DrawFieldHeadings(p);
    listview::ClearDetailArea(p);
    console::MenuPanel::Show(con, console::Panel::Main, CurrentPanelConditions(p));
    console::PrintAt(con, PositionText(p.shell.list.currentIndex, p.model.recordCount), 9, 30,
                     con.C(Colour::Black), con.C(Colour::Cyan));
    listview::DrawRecordList(p);
    listview::DrawBar(p);
    ShowScreenTitle(p);
}

void StartUp(Program& p)
{
    auto& con = p.con;
    // 1-2: the colour table and bright backgrounds.
    for (int k = 0; k < 16; ++k) {
        con.colourTable[std::size_t(k)] = std::uint8_t(k);
    }
    console::SetBlinking(con, false);
    // 3-4: tables, colour scheme.
    ResetTables(p);
    if (!console::IsColourDisplay(con)) {
        p.shell.colourScheme = "mono";
        SetMonochromeColours(con);
    } else {
        p.shell.colourScheme = "";
    }
    // 5-6
    p.shell.list.currentIndex = 1;
    FillFieldLabels(p);
    // Temporary files a crash left behind: the working directory's first, then the data
    // directory's once the defaults have named it.
    p.machine.files.RemoveLeftoverTemporaries("");
    LoadProgramDefaults(p);
    p.machine.files.RemoveLeftoverTemporaries(p.model.dataPath + "\\");
    // 7-10
    ShowTitleScreen(p);
    LoadStartFiles(p);
    console::WaitAnyKey(con);
    // 11
    console::WipeClear(con, console::MakeAttribute(con.C(Colour::Black), con.C(Colour::LightCyan)));
    // 12
    p.shell.list = ListPosition{};
    p.shell.helpTopic = 1;
    p.shell.codes = ListPosition{};
    // 13
    console::LineEditor::SetOptions(con, " ", true, false, false, false);
    // 14
    p.shell.labelOffset = 0;
    p.shell.secondColumnTab = 46;
    p.shell.thirdColumnTab = 91;
    p.shell.codeListFromList = "off";
    p.shell.pickedCode.clear();
    p.model.unsavedChanges = "off";
    p.shell.copyInProgress = "off";
    p.shell.screenMode = "edit";
    p.shell.loopState = "ok";
    p.shell.codeListOpen = "off";
    // 15-16
    console::SetCursor(con, 1, 1, false);
    p.shell.keyPrefix = '\0';
    // 17
    DrawMainScreen(p);
}

} // namespace shell
