/*
 * Turns PC attribute bytes into terminal styles at a depth chosen from the colour count alone,
 * without regard to colour pairs. The attribute is split into foreground, background and bit 7,
 * and the depth then decides which style fields are filled. Blink is set at every depth.
 */
#include "platform/terminal/colour_map.h"

namespace platform::terminal {

int PcToTerminalColour(int pcColour)
{
    int c = pcColour & 15;
    // PC 6 (0110) keeps 2 and moves 4 down to 1, giving 3.
    return (c & 0b1010) | ((c & 1) << 2) | ((c & 4) >> 2);
}

ColourDepth DepthFor(bool hasColours, int colours, bool forceMonochrome)
{
    if (forceMonochrome || !hasColours || colours < 8) {
        return ColourDepth::None;
    }
    return colours >= 16 ? ColourDepth::Sixteen : ColourDepth::Eight;
}

CellStyle StyleOf(std::uint8_t attribute, bool blinking, ColourDepth depth)
{
    int fg = attribute & 0x0F;
    bool bit7 = (attribute & 0x80) != 0;
    int bg = (attribute >> 4) & 0x07;
    if (bit7 && !blinking) {
        bg |= 8;
    }

    CellStyle style;
    style.blink = bit7 && blinking;
    switch (depth) {
    case ColourDepth::Sixteen:
        style.foreground = PcToTerminalColour(fg);
        style.background = PcToTerminalColour(bg);
        break;
    case ColourDepth::Eight:
        style.foreground = PcToTerminalColour(fg & 7);
        style.background = PcToTerminalColour(bg & 7);
        style.bold = (fg & 8) != 0;
        break;
    case ColourDepth::None:
        // The order matters: 0x00 is blank before reverse is considered. 0x78 is reverse and not
        // bold, since its low three foreground bits are 0, while 0x71 falls through to normal.
        if (fg == bg) {
            style.blank = true;
        } else if ((fg & 7) == 0 && bg != 0) {
            style.reverse = true;
        } else {
            style.bold = (fg & 8) != 0;
        }
        break;
    }
    return style;
}

std::ostream& operator<<(std::ostream& os, const CellStyle& s)
{
    os << "{fg " << s.foreground << ", bg " << s.background;
    if (s.bold) {
        os << ", bold";
    }
    if (s.blink) {
        os << ", blink";
    }
    if (s.reverse) {
        os << ", reverse";
    }
    if (s.blank) {
        os << ", blank";
    }
    return os << '}';
}

} // namespace platform::terminal
