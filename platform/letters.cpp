#include "platform/letters.h"

#include "platform/ascii.h"

#include <array>

namespace platform {

namespace {

// The pairs of capital and small letters of code page 437 beyond ASCII.
struct CasePair {
    unsigned char upper;
    unsigned char lower;
};
constexpr std::array<CasePair, 8> CasePairs = {{
    {0x9A, 0x81}, // Ü ü
    {0x90, 0x82}, // É é
    {0x8E, 0x84}, // Ä ä
    {0x99, 0x94}, // Ö ö
    {0x8F, 0x86}, // Å å
    {0x92, 0x91}, // Æ æ
    {0xA5, 0xA4}, // Ñ ñ
    {0x80, 0x87}, // Ç ç
}};

} // namespace

char UpperLetter(char c)
{
    if (const char ascii = UpperAscii(c); ascii != c) {
        return ascii;
    }
    for (const CasePair& pair : CasePairs) {
        if (static_cast<unsigned char>(c) == pair.lower) {
            return char(pair.upper);
        }
    }
    return c;
}

char LowerLetter(char c)
{
    if (const char ascii = LowerAscii(c); ascii != c) {
        return ascii;
    }
    for (const CasePair& pair : CasePairs) {
        if (static_cast<unsigned char>(c) == pair.upper) {
            return char(pair.lower);
        }
    }
    return c;
}

} // namespace platform
