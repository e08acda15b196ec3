// How one screen cell shows on a terminal: its PC attribute as colours and styles, its code
// page 437 byte as a glyph.
//
// The PC numbers its colours with blue in bit 0 and red in bit 2; ANSI terminals number them
// the other way round. Bit 3 (intensity) means the same on both, so colours 8..15 are the
// bright halves of 0..7 everywhere.
//
// How an attribute byte is shown depends on what the terminal offers:
//   16 or more colours  every PC colour is itself, bright backgrounds included;
//   8 colours           a bright foreground is its base colour in bold (most terminals draw
//                       bold text in the bright colour), a bright background is its base
//                       colour: the eight extra backgrounds are lost;
//   no colour           the attribute is read the way a monochrome adapter reads it: any
//                       background other than black is reverse video, a bright foreground is
//                       bold, a dark blue foreground on black is underlined, and a foreground
//                       equal to its background shows nothing.
#pragma once

#include <cstdint>
#include <ostream>

namespace platform::terminal {

// The terminal colour index (0..15) of a PC colour (0..15).
int TerminalColourOf(int pcColour);

enum class ColourLevel {
    Monochrome, // no colour at all, or monochrome asked for
    Eight,
    Sixteen,
};

// The level for a terminal that has colours (or not), reports `colours` of them and `pairs`
// colour pairs (pair 0 included, which is fixed to the terminal's own default colours).
ColourLevel ChooseColourLevel(bool hasColours, int colours, int pairs, bool forceMonochrome);

// How one cell looks. Colours are terminal colour indexes, -1 at the monochrome level.
struct CellLook {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool hidden = false; // show a blank in place of the character
    friend bool operator==(const CellLook&, const CellLook&) = default;
    friend std::ostream& operator<<(std::ostream& os, const CellLook& look);
};

// `blinking` is the display's mode for attribute bit 7: blink when true, a bright background
// when false.
CellLook LookOf(std::uint8_t attribute, bool blinking, ColourLevel level);

// The glyph shown for a code page 437 byte. Where the terminal cannot show Unicode (a locale
// that is not UTF-8) box drawing becomes - | +, shades and blocks #, other non-ASCII ?.
char32_t GlyphOf(std::uint8_t byte, bool unicode);

// Whether the locale the environment names for the character set (LC_ALL, else LC_CTYPE, else
// LANG, the first that is set and not empty, as setlocale takes them; null for one not set)
// is in UTF-8: its name's character set, after the dot, is UTF-8 in any spelling. Read from
// the name alone, the locale's tables are never loaded, and a UTF-8 terminal shows UTF-8 also
// where the tables of its locale are not installed. Every glyph GlyphOf gives is one cell wide.
bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

} // namespace platform::terminal
