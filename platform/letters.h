// The letters of the program's character set, code page 437, beyond what ASCII rules say:
// which bytes are the capital and the small form of one letter, the plain letters each letter
// stands for, and the nearest plain letters of the Latin letters the code page has no byte
// for. The one home of these rules: searching without regard to case and the capitals shown
// on the screen, the order of names as letters, and the letters typed or imported that the
// code page lacks. Names of files and paths keep to ASCII case folding (platform/ascii.h).
#pragma once

#include <string_view>

namespace platform {

// a..z and the code page's letter pairs (ü/Ü, é/É, ä/Ä, ö/Ö, å/Å, æ/Æ, ñ/Ñ, ç/Ç) in the other
// case. Every other byte is kept, among them the letters that have no capital in the code
// page (á, è, ß): such a letter matches only itself.
char UpperLetter(char c);
char LowerLetter(char c);

// The plain letters a letter of the code page stands for, in its case: "e" for é, "E" for É,
// "ae" for æ, "ss" for ß, the letter itself for a..z and A..Z; empty for a byte that is no
// letter (digits, punctuation, box drawing, the Greek signs).
std::string_view PlainLetters(char c);

// The code page bytes of a Latin letter the code page lacks (Latin-1 Supplement, Latin
// Extended-A and -B, and ẞ): its nearest plain letters, "o" for ø, "L" for Ł, "o" for ő, "OE"
// for Œ, "Æ" for Ǣ. Empty for any other code point, and for a letter that has none.
std::string_view NearestLetters(char32_t letter);

// How names are put in order: byte by byte (the bytes 128..255 first), or as letters, as a
// phone book orders them.
enum class TextOrder { Bytes, Letters };

} // namespace platform
