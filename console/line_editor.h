// The one-line field editor through which all typed text goes.
#pragma once

#include "console/console.h"

#include <string>
#include <string_view>

namespace console {

// Character classes a field accepts (bits of the allowed-classes number).
namespace CharClass {
constexpr int Letters = 1;
constexpr int Digits = 2;
constexpr int Other = 4; // 33..126 that are neither letters nor digits
constexpr int High = 16; // 128..255
constexpr int Blank = 32;
constexpr int Text = 39;     // letters, digits, other, blank
constexpr int FileName = 3;  // letters and digits
constexpr int Quantity = 35; // letters, digits, blank
} // namespace CharClass

// Exit codes besides minus a scan code.
namespace ExitCode {
constexpr int Full = 0;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Escape = 27;
} // namespace ExitCode

struct LineEditor {
    // Edits `text` in a field of `width` cells whose first cell is (row, column), black on
    // bright white. Returns the exit code; `text` comes back without blanks at either end,
    // whatever key ended the edit. When the input is gone (hung up) the edit ends as Esc.
    static int Edit(Console& con, std::string& text, int width, int row, int column,
                    int allowedClasses);

    // The first character of `fill` becomes the fill character (empty keeps it); each flag is
    // on when true.
    static void SetOptions(Console& con, std::string_view fill, bool extendedKeysEnd,
                           bool beepOnRejected, bool beepWhenFull, bool writeWithoutRetrace);
    static void SetCaseAndTab(Console& con, bool upperCase, bool tabEnds);
    static void SetStart(Console& con, int startPosition, bool exitWhenFull);
};

} // namespace console
