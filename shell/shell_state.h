// The shell's process-wide state: mode words of the screen state machine, the list window
// positions, the program defaults and the printing settings.
#pragma once

#include "console/mode_word.h"

#include <array>
#include <cstdint>
#include <string>

namespace shell {

using console::ModeWord;

struct ListPosition {
    std::int16_t currentIndex = 1;
    std::int16_t topIndex = 1;
    std::int16_t bottomIndex = 12;
    std::int16_t barRow = 10;
};

struct ShellState {
    ModeWord screenMode = "edit";
    ModeWord loopState = "ok";
    ModeWord categoryListShown;
    ModeWord fieldListShown;
    ModeWord replaceMode;
    ModeWord codeListFromList = "off";
    ModeWord codeListOpen = "off";
    std::string pickedCode;
    ModeWord copyInProgress = "off";
    std::string savedCurrentFile;
    int helpTopic = 1;
    std::array<ModeWord, 11> reportFieldFlags{}; // entries for field labels 1..11
    ModeWord colourScheme;                       // "mono" or empty
    char keyPrefix = '\0';
    std::int32_t startCount = 0;

    ListPosition list;  // the record list window
    ListPosition codes; // the code list window

    // Printing settings until the printer defaults change them.
    int labelOffset = 0;
    int secondColumnTab = 46;
    int thirdColumnTab = 91;
};

} // namespace shell
