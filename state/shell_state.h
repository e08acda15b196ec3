// The shell's process-wide state: the screen the command loop serves and its sub-lists, the
// code panel's flags, the list window positions, the manual topic, the report field flags,
// the start count and the printing settings.
#pragma once

#include "console/menu_panel.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace state {

// The screen the command loop serves; Info while an information page is edited.
enum class Screen { Edit, Sort, Print, File, Info };

// The screen's name as the status row shows it before " SCREEN".
constexpr std::string_view ScreenName(Screen screen)
{
    switch (screen) {
    case Screen::Edit:
        return "EDIT";
    case Screen::Sort:
        return "SORT";
    case Screen::Print:
        return "PRINT";
    case Screen::File:
        return "FILE";
    case Screen::Info:
        return "INFO";
    }
    return "";
}

// The manual pages that F1 opens.
enum class HelpTopic : int {
    Start = 1, // from start until the first return to the edit screen
    EditScreen = 4,
    RecordEditor = 16,
    InfoPageEditor = 17,
    CodePanel = 20,
    CustomSort = 22, // the code panel while a custom sort selection is made
    SortScreen = 26,
    SortView = 27,   // set on entering the sort view, until the screen's caller sets its own
    ListSearch = 29, // the category list opened for the list search
    FileScreen = 31,
    PrintScreen = 35,         // entered from the sort screen, and after print commands
    PrintFromEditScreen = 36, // entered from the edit screen
    Envelopes = 37,           // the envelope dialog
    Labels = 38,              // the label menu: the formats and the printer defaults
};

// A custom report field: never set since start, on or off. The report field list shows the
// word, and toggling a field that was never set turns it off.
enum class ReportFlag { Unset, On, Off };

constexpr std::string_view ReportFlagText(ReportFlag flag)
{
    switch (flag) {
    case ReportFlag::On:
        return "on";
    case ReportFlag::Off:
        return "off";
    case ReportFlag::Unset:
        break;
    }
    return "";
}

struct ListPosition {
    std::int16_t currentIndex = 1;
    std::int16_t topIndex = 1;
    std::int16_t bottomIndex = 12;
    std::int16_t barRow = 10;
};

struct ShellState {
    Screen screen = Screen::Edit;
    bool quit = false; // the command loop ends
    bool categoryListShown = false;
    bool fieldListShown = false;
    bool replaceMode = false; // the category list serves find and replace (8 categories)
    console::CodeListEntry codeListFrom = console::CodeListEntry::FromEditor;
    bool codeListOpen = false; // the code panel has the keyboard
    // A custom sort selection is being made (codes::SetSelecting keeps the message boxes
    // beside it).
    bool customSortActive = false;
    std::string pickedCode; // picked in the code panel; also the search text
    bool copyInProgress = false;
    HelpTopic helpTopic = HelpTopic::Start;
    std::array<ReportFlag, 11> reportFieldFlags{}; // for field labels 1..11
    bool monochrome = false;                       // the monochrome colour scheme
    // The user's home directory on the host, which "~" at the start of a typed path stands
    // for; empty when there is none, and "~" is then a name like any other.
    std::string homeDirectory;
    std::int32_t startCount = 0;

    ListPosition list;  // the record list window
    ListPosition codes; // the code list window

    // Printing settings until the printer defaults change them.
    int labelOffset = 0;
    int secondColumnTab = 46;
    int thirdColumnTab = 91;
    // The printer's line width: the column after which a printed line is broken onto the
    // next. The condensed label formats set it; it lasts for the rest of the run.
    int printerLineWidth = 80;
};

} // namespace state
