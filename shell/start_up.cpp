#include "shell/start_up.h"

#include "codes/code_panel.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "console/screen_writer.h"
#include "editor/open_file.h"
#include "editor/recovery_box.h"
#include "files/file_screen.h"
#include "records/catalogue.h"
#include "records/program_defaults.h"
#include "views/main_frame.h"
#include "views/notice_boxes.h"

#include <memory>

namespace shell {

using console::Colour;

namespace {

// Entry 0 is a filler so that the index is the field number, 1 to 12.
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

// The files opened at start: the file catalogue, then the default data file (none when the
// defaults name no file).
void LoadStartFiles(state::Program& p)
{
    records::LoadCatalogue(p.Store());
    editor::LoadOpenFile(p);
}

// Empty tables, the order of the names kept (a host setting, made before). A function of its
// own, so that the empty model it copies from (20 KB) is off the stack before the files are
// read further down it.
[[gnu::noinline]] void ClearModel(records::RecordModel& model)
{
    const platform::TextOrder listOrder = model.listOrder;
    model = records::RecordModel{};
    model.listOrder = listOrder;
}

} // namespace

void InstallServices(state::Program& p)
{
    // Store() dereferences the notices, so they must be in place before the first load.
    p.notices = std::make_unique<views::BoxNotices>(p.con);
    p.hooks.runCodePanel = codes::RunCodePanel;
}

void FillFieldLabels(state::Program& p)
{
    for (int k = 1; k <= 12; ++k) {
        std::string label = Labels[k];
        // Pads each label with blanks to 37 characters, and would cut a longer one. "Primary Name"
        // has 12 characters and gets 25 blanks.
        label.resize(37, ' ');
        p.fieldLabels[std::size_t(k)] = label;
    }
}

void SetMonochromeColours(console::Console& con)
{
    // Changes six entries and leaves the other ten as they are, so the table must already be
    // filled.
    con.colourTable[0] = 0;
    con.colourTable[1] = 0;
    con.colourTable[3] = 7;
    con.colourTable[4] = 9;
    con.colourTable[11] = 7;
    con.colourTable[15] = 7;
}

void ShowTitleScreen(state::Program& p)
{
    auto& con = p.con;
    console::ClearScreen(con);
    const bool mono = p.shell.monochrome;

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

void StartUp(state::Program& p)
{
    auto& con = p.con;
    if (!p.notices) {
        InstallServices(p);
    }
    // 1-2: the colour table and bright backgrounds.
    for (int k = 0; k < 16; ++k) {
        con.colourTable[std::size_t(k)] = std::uint8_t(k);
    }
    console::SetBlinking(con, false);
    // 3-4: tables, colour scheme.
    ClearModel(p.model);
    p.shell.monochrome = !console::IsColourDisplay(con);
    if (p.shell.monochrome) {
        SetMonochromeColours(con);
    }
    // 5-6
    p.shell.list.currentIndex = 1;
    FillFieldLabels(p);
    // Temporary files a crash left behind: the working directory's first, then the data
    // directory's once the defaults have named it.
    p.machine.files.RemoveLeftoverTemporaries("");
    std::string refusedPath;
    bool defaultsUnread = false;
    const records::ProgramDefaults defaults = records::LoadProgramDefaults(
        p.machine.files, p.machine.clock, refusedPath, &defaultsUnread);
    p.model.currentFile = defaults.defaultFile;
    p.model.dataPath = defaults.dataPath;
    p.shell.startCount = defaults.startCount;
    p.machine.files.RemoveLeftoverTemporaries(p.model.dataPath + "\\");
    // 7-10
    ShowTitleScreen(p);
    if (!refusedPath.empty()) {
        // The stored data directory cannot serve: said, and nothing is opened in its place.
        p.notices->FileError(refusedPath, platform::Status::PathNotFound, records::Direction::Read);
    }
    if (defaultsUnread) {
        views::ShowDefaultsNotRead(con);
    }
    LoadStartFiles(p);
    console::WaitAnyKey(con);
    // 11
    console::WipeClear(con, console::MakeAttribute(con.C(Colour::Black), con.C(Colour::LightCyan)));
    // 12
    p.shell.list = state::ListPosition{};
    // The manual's first page until a command turns it to a place's: no key has led anywhere.
    p.shell.helpTopic = state::HelpTopic::Start;
    p.shell.codes = state::ListPosition{};
    // 13: every field's line editor options are given where it is edited.
    // 14
    p.shell.labelOffset = 0;
    p.shell.secondColumnTab = 46;
    p.shell.thirdColumnTab = 91;
    p.shell.codeListFrom = console::CodeListEntry::FromEditor;
    p.shell.pickedCode.clear();
    p.model.unsavedChanges = false;
    p.shell.copyInProgress = false;
    p.shell.screen = state::Screen::Edit;
    p.shell.quit = false;
    p.shell.codeListOpen = false;
    // 15
    console::SetCursor(con, 1, 1, false);
    // 17
    views::DrawMainScreen(p);
    // Changes of the file opened that were never saved: put back, kept aside, or the file not
    // opened at all (the file screen then shows the files to choose from).
    switch (editor::OfferRecovery(p)) {
    case editor::RecoveryAnswer::Nothing:
        break;
    case editor::RecoveryAnswer::PutBack:
    case editor::RecoveryAnswer::KeptAside:
        views::DrawMainScreen(p);
        break;
    case editor::RecoveryAnswer::Closed:
        editor::CloseOpenFile(p);
        views::DrawMainScreen(p);
        static_cast<void>(files::ShowFileList(p));
        views::ShowPosition(p);
        break;
    }
}

} // namespace shell
