// PC text attributes as terminal styles.
//
// The PC numbers its colours with blue in bit 0 and red in bit 2; ANSI terminals the other
// way round. Bit 3 is intensity in both, so colours 8..15 are the bright halves.
#pragma once

#include <cstdint>
#include <ostream>

namespace platform::terminal {

// The terminal colour index (0..15) of a PC colour (0..15): red and blue bits swapped.
int PcToTerminalColour(int pcColour);

// How many colours the terminal can show, as far as the screen is concerned.
enum class ColourDepth {
    None,    // no colour, or monochrome forced: normal, bold and reverse only
    Eight,   // eight colours: bright foregrounds as bold, bright backgrounds lose intensity
    Sixteen, // 16 or more: every PC colour as itself
};

// The depth for a terminal that reports `colours` colours.
ColourDepth DepthFor(bool hasColours, int colours, bool forceMonochrome);

// What a cell with a PC attribute byte looks like on the terminal. Colours are terminal
// colour indexes, -1 when the depth has none.
struct CellStyle {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool blank = false; // the character is not shown (foreground equals background)
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
    friend std::ostream& operator<<(std::ostream& os, const CellStyle& s);
};

// `blinking` is the display's blink mode: bit 7 of the attribute blinks when it is on and
// gives a bright background when it is off.
//
// With eight colours a bright foreground is shown bold in its base colour (most terminals
// draw bold as the bright colour) and a bright background as its base colour.
//
// Without colour the attribute is read the way a monochrome adapter reads it: a dark
// foreground on a non-black background is reverse video, a bright foreground is bold,
// a foreground equal to its background shows nothing, everything else is normal.
CellStyle StyleOf(std::uint8_t attribute, bool blinking, ColourDepth depth);

} // namespace platform::terminal
