// Pop-up boxes and message boxes. Neither saves or restores what lies under the box: the
// caller saves the screen into ScreenSlot::Message before and restores it afterwards.
#pragma once

#include "console/console.h"

#include <array>
#include <string>

namespace console {

struct PopupFrame {
    int top = 0;    // first interior row
    int left = 0;   // first interior column
    int bottom = 0; // last interior row
    int right = 0;  // last interior column
    int style = 0;  // frame style 0..4; any other value draws as 0
    int foreground = 0;
    int background = 0;
    int openingDelay = 0; // 0 at once; n > 0 growing steps n retrace periods apart; < 0 no wait
    int shadow = 0;       // 0 none; > 0 shade characters in that attribute; -1, -2, -3 or less
    int titleColour = -1; // -1 frame colours; 0..31 foreground on the box background; 32+ attribute
    std::string title;
};

// Draws the box. On return the title is empty and the opening delay and shadow are 0.
void PopupBox(Console& con, PopupFrame& frame);

// The title and the nine lines of a message box (line[1]..line[9]; line[0] is unused).
struct MessageText {
    std::string title;
    std::array<std::string, 10> line;
};

enum class MessageMode {
    WaitForKey = 0, // notice on light blue that waits for a key
    NoWait = 1,     // box only on light blue; the caller reads the answer
    NoWaitLightCyan = 2,
    WaitForKeyLightCyan = 3,
};

// Draws the message box with its first interior row at `row` and, for the waiting modes,
// waits for a key. On return the title and all nine lines are empty.
void MessageBox(Console& con, MessageText& text, int row, MessageMode mode);

} // namespace console
