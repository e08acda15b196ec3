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
constexpr int Text = 39; // letters, digits, other, blank
// Text with the code page's letters and signs: records, information pages, search texts.
constexpr int RecordText = Text | High;
constexpr int FileName = 3;  // letters and digits
constexpr int Quantity = 35; // letters, digits, blank
// With the others: the double quote is refused with the bell, for a text that is stored
// between double quotes.
constexpr int NoDoubleQuote = 64;
} // namespace CharClass

// Exit codes besides minus a scan code.
namespace ExitCode {
constexpr int Full = 0;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Escape = 27;
// An extended key that ended the edit (extendedKeysEnd): minus its scan code.
constexpr int ExtendedKey(unsigned char scan)
{
    return -int(scan);
}
} // namespace ExitCode

// How one edit behaves; every caller says what it wants.
struct LineEditorOptions {
    char fill = ' ';              // shown in the empty cells of the field
    bool extendedKeysEnd = false; // Up, Down, F1 and the like end the edit (minus the scan code)
    bool beepOnRejected = false;
    bool beepWhenFull = false;
    bool writeWithoutRetrace = false;
    bool upperCase = false; // typed a..z become A..Z
    bool tabEnds = false;   // TAB ends the edit (exit code 9)
    int startPosition = 0;  // the cursor starts at this column of the field (1-based); 0 as 1
    bool exitWhenFull = false;
    bool keepLeadingBlanks = false; // the text comes back without trailing blanks only
};

struct LineEditor {
    // Edits `text` in a field of `width` cells whose first cell is (row, column), black on
    // bright white. Returns the exit code; `text` comes back without blanks at either end
    // (or only at its end, with keepLeadingBlanks), whatever key ended the edit. A typed
    // character the code page lacks is refused with the bell. When the input is gone (hung
    // up) the edit ends as Esc.
    static int Edit(Console& con, std::string& text, int width, int row, int column,
                    int allowedClasses, const LineEditorOptions& options = {});
};

} // namespace console
