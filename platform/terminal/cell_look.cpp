/*
 * Turns attribute bytes and code page 437 bytes into what a terminal can draw. ChooseColourLevel
 * settles the level first, and LookOf then reads each attribute by it, passing colours through
 * TerminalColourOf. Separately, LocaleIsUtf8 answers from locale names whether Unicode can be
 * shown, the choice GlyphOf takes as its flag. The functions keep no state between calls.
 */
#include "platform/terminal/cell_look.h"

#include "platform/ascii.h"
#include "platform/cp437.h"

#include <string>
#include <string_view>

namespace platform::terminal {

int TerminalColourOf(int pcColour)
{
    int c = pcColour & 15;
    // Bits 1 and 3 stay and bits 0 and 2 trade places: 1 becomes 4, 6 becomes 3.
    return (c & 0b1010) | ((c & 1) << 2) | ((c >> 2) & 1);
}

ColourLevel ChooseColourLevel(bool hasColours, int colours, int pairs, bool forceMonochrome)
{
    if (forceMonochrome || !hasColours) {
        return ColourLevel::Monochrome;
    }
    // Pair 0 stands for light grey on black, so n x n combinations need n*n - 1 more pairs.
    if (colours >= 16 && pairs >= 16 * 16) {
        return ColourLevel::Sixteen;
    }
    if (colours >= 8 && pairs >= 8 * 8) {
        return ColourLevel::Eight;
    }
    return ColourLevel::Monochrome;
}

CellLook LookOf(std::uint8_t attribute, bool blinking, ColourLevel level)
{
    int fg = attribute & 15;
    int bg = (attribute >> 4) & 7;
    bool bit7 = (attribute & 0x80) != 0;
    // Without blinking, bit 7 raises the background to 8..15: 0x9f gives background 9, which is
    // terminal colour 12 at Sixteen and 4 at Eight.
    if (!blinking && bit7) {
        bg |= 8;
    }
    CellLook look;
    look.blink = blinking && bit7;
    switch (level) {
    case ColourLevel::Sixteen:
        look.foreground = TerminalColourOf(fg);
        look.background = TerminalColourOf(bg);
        break;
    case ColourLevel::Eight:
        look.foreground = TerminalColourOf(fg & 7);
        look.background = TerminalColourOf(bg & 7);
        look.bold = (fg & 8) != 0;
        break;
    case ColourLevel::Monochrome:
        // Compared with intensity included, so 0x08 (8 on 0) is not hidden but bold.
        look.hidden = fg == bg;
        look.reverse = bg != 0;
        look.bold = (fg & 8) != 0;
        look.underline = bg == 0 && (fg & 7) == 1;
        break;
    }
    return look;
}

char32_t GlyphOf(std::uint8_t byte, bool unicode)
{
    char32_t glyph = Cp437ToUnicode(byte);
    if (unicode || glyph < 0x7f) {
        return glyph;
    }
    if (byte == 0xb3 || byte == 0xba) {
        return U'|';
    }
    if (byte == 0xc4 || byte == 0xcd) {
        return U'-';
    }
    if ((byte >= 0xb0 && byte <= 0xb2) || (byte >= 0xdb && byte <= 0xdf) || byte == 0xfe) {
        return U'#';
    }
    // This range also spans 0xba, 0xc4 and 0xcd, so the straight lines must be picked out before
    // it.
    if (byte >= 0xb4 && byte <= 0xda) {
        return U'+';
    }
    return byte == 0xff ? U' ' : U'?';
}

std::ostream& operator<<(std::ostream& os, const CellLook& look)
{
    os << "{fg " << look.foreground << ", bg " << look.background;
    if (look.bold) {
        os << ", bold";
    }
    if (look.blink) {
        os << ", blink";
    }
    if (look.reverse) {
        os << ", reverse";
    }
    if (look.underline) {
        os << ", underline";
    }
    if (look.hidden) {
        os << ", hidden";
    }
    return os << "}";
}

bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang)
{
    const char* name = "C";
    for (const char* set : {lcAll, lcCtype, lang}) {
        if (set != nullptr && set[0] != '\0') {
            name = set;
            break;
        }
    }
    const std::string_view locale(name);
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    std::string charset;
    // For "de_DE.UTF-8@euro" this walks "UTF-8" and keeps "utf8". Without an '@' the count is huge
    // and substr stops at the end of the name.
    for (const char c : locale.substr(dot + 1, locale.find('@', dot) - dot - 1)) {
        if (IsAsciiLetterOrDigit(c)) {
            charset += LowerAscii(c);
        }
    }
    return charset == "utf8";
}

} // namespace platform::terminal
