/*
 * Maps single letters through fixed tables: a byte of code page 437 to its other case or its plain
 * letters, and a Unicode code point to the bytes nearest to it. UpperLetter and LowerLetter try
 * ASCII first, then read one shared pair table in opposite directions. PlainLetters and
 * NearestLetters return views of constants, which stay valid for the whole run. Nothing is stored
 * between calls, so they may come in any order. Only the nearest-letter table depends on being
 * sorted, as it alone is searched by halves.
 */
#include "platform/letters.h"

#include "platform/ascii.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace platform {

namespace {

// The pairs of capital and small letters of code page 437 beyond ASCII.
struct CasePair {
    unsigned char upper;
    unsigned char lower;
};
// Each pair serves both directions, so a byte may stand in one pair only: the scans stop at the
// first match, and a second pair with the same byte would never be reached from that side.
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

// The plain letters of the code page's letters from 0x80 on; the rest have none.
struct Plain {
    unsigned char byte;
    const char* letters;
};
// The size must equal the number of rows. A spare element would hold byte 0 and a null `letters`,
// and PlainLetters('\0') would match it and build a view from the null pointer.
constexpr std::array<Plain, 34> PlainOf = {{
    {0x80, "C"}, {0x81, "u"}, {0x82, "e"}, {0x83, "a"},  {0x84, "a"},  {0x85, "a"},  {0x86, "a"},
    {0x87, "c"}, {0x88, "e"}, {0x89, "e"}, {0x8A, "e"},  {0x8B, "i"},  {0x8C, "i"},  {0x8D, "i"},
    {0x8E, "A"}, {0x8F, "A"}, {0x90, "E"}, {0x91, "ae"}, {0x92, "AE"}, {0x93, "o"},  {0x94, "o"},
    {0x95, "o"}, {0x96, "u"}, {0x97, "u"}, {0x98, "y"},  {0x99, "O"},  {0x9A, "U"},  {0xA0, "a"},
    {0xA1, "i"}, {0xA2, "o"}, {0xA3, "u"}, {0xA4, "n"},  {0xA5, "N"},  {0xE1, "ss"},
}};

// The Latin letters without a byte of their own, each with the code page bytes of its nearest
// plain letters: the letter without its accents, or for a letter with none (a stroke, a
// ligature) the letters it is written with in plain text. Sorted by code point.
struct Nearest {
    char16_t letter;
    // Room for two bytes and the terminating zero, which NearestLetters needs to find the length.
    // A longer replacement does not compile until the array grows.
    char bytes[3];
};
// Replacements are bytes of code page 437, not Unicode: "\x92" is Æ, "\x91" is æ and "\xFA" the
// raised dot after the L of Ŀ. A hexadecimal escape takes in every hexadecimal digit that follows,
// so a letter from A to F straight after one would be read as part of it. Letters with a byte of
// their own, such as É (0x00C9), are absent, and looking them up here gives nothing.
constexpr Nearest NearestOf[] = {
    {0x00C0, "A"},    {0x00C1, "A"},     {0x00C2, "A"},     {0x00C3, "A"},    {0x00C8, "E"},
    {0x00CA, "E"},    {0x00CB, "E"},     {0x00CC, "I"},     {0x00CD, "I"},    {0x00CE, "I"},
    {0x00CF, "I"},    {0x00D0, "D"},     {0x00D2, "O"},     {0x00D3, "O"},    {0x00D4, "O"},
    {0x00D5, "O"},    {0x00D8, "O"},     {0x00D9, "U"},     {0x00DA, "U"},    {0x00DB, "U"},
    {0x00DD, "Y"},    {0x00DE, "TH"},    {0x00E3, "a"},     {0x00F0, "d"},    {0x00F5, "o"},
    {0x00F8, "o"},    {0x00FD, "y"},     {0x00FE, "th"},    {0x0100, "A"},    {0x0101, "a"},
    {0x0102, "A"},    {0x0103, "a"},     {0x0104, "A"},     {0x0105, "a"},    {0x0106, "C"},
    {0x0107, "c"},    {0x0108, "C"},     {0x0109, "c"},     {0x010A, "C"},    {0x010B, "c"},
    {0x010C, "C"},    {0x010D, "c"},     {0x010E, "D"},     {0x010F, "d"},    {0x0110, "D"},
    {0x0111, "d"},    {0x0112, "E"},     {0x0113, "e"},     {0x0114, "E"},    {0x0115, "e"},
    {0x0116, "E"},    {0x0117, "e"},     {0x0118, "E"},     {0x0119, "e"},    {0x011A, "E"},
    {0x011B, "e"},    {0x011C, "G"},     {0x011D, "g"},     {0x011E, "G"},    {0x011F, "g"},
    {0x0120, "G"},    {0x0121, "g"},     {0x0122, "G"},     {0x0123, "g"},    {0x0124, "H"},
    {0x0125, "h"},    {0x0126, "H"},     {0x0127, "h"},     {0x0128, "I"},    {0x0129, "i"},
    {0x012A, "I"},    {0x012B, "i"},     {0x012C, "I"},     {0x012D, "i"},    {0x012E, "I"},
    {0x012F, "i"},    {0x0130, "I"},     {0x0131, "i"},     {0x0132, "IJ"},   {0x0133, "ij"},
    {0x0134, "J"},    {0x0135, "j"},     {0x0136, "K"},     {0x0137, "k"},    {0x0138, "q"},
    {0x0139, "L"},    {0x013A, "l"},     {0x013B, "L"},     {0x013C, "l"},    {0x013D, "L"},
    {0x013E, "l"},    {0x013F, "L\xFA"}, {0x0140, "l\xFA"}, {0x0141, "L"},    {0x0142, "l"},
    {0x0143, "N"},    {0x0144, "n"},     {0x0145, "N"},     {0x0146, "n"},    {0x0147, "N"},
    {0x0148, "n"},    {0x0149, "'n"},    {0x014A, "N"},     {0x014B, "n"},    {0x014C, "O"},
    {0x014D, "o"},    {0x014E, "O"},     {0x014F, "o"},     {0x0150, "O"},    {0x0151, "o"},
    {0x0152, "OE"},   {0x0153, "oe"},    {0x0154, "R"},     {0x0155, "r"},    {0x0156, "R"},
    {0x0157, "r"},    {0x0158, "R"},     {0x0159, "r"},     {0x015A, "S"},    {0x015B, "s"},
    {0x015C, "S"},    {0x015D, "s"},     {0x015E, "S"},     {0x015F, "s"},    {0x0160, "S"},
    {0x0161, "s"},    {0x0162, "T"},     {0x0163, "t"},     {0x0164, "T"},    {0x0165, "t"},
    {0x0166, "T"},    {0x0167, "t"},     {0x0168, "U"},     {0x0169, "u"},    {0x016A, "U"},
    {0x016B, "u"},    {0x016C, "U"},     {0x016D, "u"},     {0x016E, "U"},    {0x016F, "u"},
    {0x0170, "U"},    {0x0171, "u"},     {0x0172, "U"},     {0x0173, "u"},    {0x0174, "W"},
    {0x0175, "w"},    {0x0176, "Y"},     {0x0177, "y"},     {0x0178, "Y"},    {0x0179, "Z"},
    {0x017A, "z"},    {0x017B, "Z"},     {0x017C, "z"},     {0x017D, "Z"},    {0x017E, "z"},
    {0x017F, "s"},    {0x0180, "b"},     {0x0181, "B"},     {0x0182, "B"},    {0x0183, "b"},
    {0x0187, "C"},    {0x0188, "c"},     {0x0189, "D"},     {0x018A, "D"},    {0x018B, "D"},
    {0x018C, "d"},    {0x0190, "E"},     {0x0191, "F"},     {0x0193, "G"},    {0x0195, "hv"},
    {0x0196, "I"},    {0x0197, "I"},     {0x0198, "K"},     {0x0199, "k"},    {0x019A, "l"},
    {0x019D, "N"},    {0x019E, "n"},     {0x01A0, "O"},     {0x01A1, "o"},    {0x01A2, "OI"},
    {0x01A3, "oi"},   {0x01A4, "P"},     {0x01A5, "p"},     {0x01AB, "t"},    {0x01AC, "T"},
    {0x01AD, "t"},    {0x01AE, "T"},     {0x01AF, "U"},     {0x01B0, "u"},    {0x01B2, "V"},
    {0x01B3, "Y"},    {0x01B4, "y"},     {0x01B5, "Z"},     {0x01B6, "z"},    {0x01C4, "DZ"},
    {0x01C5, "Dz"},   {0x01C6, "dz"},    {0x01C7, "LJ"},    {0x01C8, "Lj"},   {0x01C9, "lj"},
    {0x01CA, "NJ"},   {0x01CB, "Nj"},    {0x01CC, "nj"},    {0x01CD, "A"},    {0x01CE, "a"},
    {0x01CF, "I"},    {0x01D0, "i"},     {0x01D1, "O"},     {0x01D2, "o"},    {0x01D3, "U"},
    {0x01D4, "u"},    {0x01D5, "U"},     {0x01D6, "u"},     {0x01D7, "U"},    {0x01D8, "u"},
    {0x01D9, "U"},    {0x01DA, "u"},     {0x01DB, "U"},     {0x01DC, "u"},    {0x01DE, "A"},
    {0x01DF, "a"},    {0x01E0, "A"},     {0x01E1, "a"},     {0x01E2, "\x92"}, {0x01E3, "\x91"},
    {0x01E4, "G"},    {0x01E5, "g"},     {0x01E6, "G"},     {0x01E7, "g"},    {0x01E8, "K"},
    {0x01E9, "k"},    {0x01EA, "O"},     {0x01EB, "o"},     {0x01EC, "O"},    {0x01ED, "o"},
    {0x01F0, "j"},    {0x01F1, "DZ"},    {0x01F2, "Dz"},    {0x01F3, "dz"},   {0x01F4, "G"},
    {0x01F5, "g"},    {0x01F8, "N"},     {0x01F9, "n"},     {0x01FA, "A"},    {0x01FB, "a"},
    {0x01FC, "\x92"}, {0x01FD, "\x91"},  {0x01FE, "O"},     {0x01FF, "o"},    {0x0200, "A"},
    {0x0201, "a"},    {0x0202, "A"},     {0x0203, "a"},     {0x0204, "E"},    {0x0205, "e"},
    {0x0206, "E"},    {0x0207, "e"},     {0x0208, "I"},     {0x0209, "i"},    {0x020A, "I"},
    {0x020B, "i"},    {0x020C, "O"},     {0x020D, "o"},     {0x020E, "O"},    {0x020F, "o"},
    {0x0210, "R"},    {0x0211, "r"},     {0x0212, "R"},     {0x0213, "r"},    {0x0214, "U"},
    {0x0215, "u"},    {0x0216, "U"},     {0x0217, "u"},     {0x0218, "S"},    {0x0219, "s"},
    {0x021A, "T"},    {0x021B, "t"},     {0x021E, "H"},     {0x021F, "h"},    {0x0221, "d"},
    {0x0224, "Z"},    {0x0225, "z"},     {0x0226, "A"},     {0x0227, "a"},    {0x0228, "E"},
    {0x0229, "e"},    {0x022A, "O"},     {0x022B, "o"},     {0x022C, "O"},    {0x022D, "o"},
    {0x022E, "O"},    {0x022F, "o"},     {0x0230, "O"},     {0x0231, "o"},    {0x0232, "Y"},
    {0x0233, "y"},    {0x0234, "l"},     {0x0235, "n"},     {0x0236, "t"},    {0x0237, "j"},
    {0x0238, "db"},   {0x0239, "qp"},    {0x023A, "A"},     {0x023B, "C"},    {0x023C, "c"},
    {0x023D, "L"},    {0x023E, "T"},     {0x023F, "s"},     {0x0240, "z"},    {0x0243, "B"},
    {0x0244, "U"},    {0x0246, "E"},     {0x0247, "e"},     {0x0248, "J"},    {0x0249, "j"},
    {0x024C, "R"},    {0x024D, "r"},     {0x024E, "Y"},     {0x024F, "y"},    {0x1E9E, "SS"},
};
// The binary search in NearestLetters would miss entries placed out of order, so a wrong order
// stops the build. Two entries for one letter still pass this check, and the search then finds the
// first.
static_assert(std::is_sorted(std::begin(NearestOf), std::end(NearestOf),
                             [](const Nearest& a, const Nearest& b) {
                                 return a.letter < b.letter;
                             }));

// PlainLetters cuts its one-letter views out of these two strings, since a view of its own
// parameter would dangle once it returned.
constexpr std::string_view Capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view Smalls = "abcdefghijklmnopqrstuvwxyz";

} // namespace

// ASCII goes first; a byte UpperAscii leaves alone is looked up among the small letters of the
// pairs. é (0x82) comes back as É (0x90), while à (0x85) is in no pair and comes back as it was.
char UpperLetter(char c)
{
    if (const char ascii = UpperAscii(c); ascii != c) {
        return ascii;
    }
    for (const CasePair& pair : CasePairs) {
        // The table holds unsigned bytes. Where char is signed, 0x82 would be -126 without the
        // cast and would match no entry.
        if (static_cast<unsigned char>(c) == pair.lower) {
            return char(pair.upper);
        }
    }
    return c;
}

// The mirror of UpperLetter: the capitals are searched and the small letters returned, so É (0x90)
// becomes é (0x82). A pair added to the table works in both functions at once.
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

std::string_view PlainLetters(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (c >= 'A' && c <= 'Z') {
        // The distance from 'A' is the position in the string: 'C' is 2 further on and gives the
        // third letter, "C". The range check before it keeps the position within the 26 letters.
        return Capitals.substr(std::size_t(c - 'A'), 1);
    }
    if (c >= 'a' && c <= 'z') {
        return Smalls.substr(std::size_t(c - 'a'), 1);
    }
    // Only bytes from 0x80 on are in this table, so a digit or a punctuation mark runs through it
    // without a match and ends at the empty view.
    for (const Plain& plain : PlainOf) {
        if (plain.byte == byte) {
            return plain.letters;
        }
    }
    return {};
}

std::string_view NearestLetters(char32_t letter)
{
    const auto* end = std::end(NearestOf);
    // Finds the first entry not below the wanted letter. The comparison is made in 32 bits: cut to
    // 16, a code point such as 0x100C0 would pass for 0x00C0 and come out as "A".
    const auto* found = std::lower_bound(
        std::begin(NearestOf), end, letter,
        [](const Nearest& entry, char32_t wanted) { return char32_t(entry.letter) < wanted; });
    // The search stops at the next higher entry when the letter is missing: 0x00C9 lands on
    // 0x00CA, so equality has to be tested too. Past the last entry, 0x1E9E, there is nothing to
    // read, which is why the end is tested first.
    if (found == end || char32_t(found->letter) != letter) {
        return {};
    }
    return found->bytes;
}

} // namespace platform
