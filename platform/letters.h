// The letters of the program's character set, code page 437, beyond what ASCII rules say:
// which bytes are the capital and the small form of one letter, and the nearest plain letters
// of the Latin letters the code page has no byte for. The one home of these rules: searching
// without regard to case and the capitals shown on the screen, and the letters typed or
// imported that the code page lacks. Names of files and paths keep to ASCII case folding
// (platform/ascii.h).
#pragma once

#include <string_view>

namespace platform {

// a..z and the code page's letter pairs (ü/Ü, é/É, ä/Ä, ö/Ö, å/Å, æ/Æ, ñ/Ñ, ç/Ç) in the other
// case. Every other byte is kept, among them the letters that have no capital in the code
// page (á, è, ß): such a letter matches only itself.
char UpperLetter(char c);
char LowerLetter(char c);

// The code page bytes of a Latin letter the code page lacks (Latin-1 Supplement, Latin
// Extended-A and -B, and ẞ): its nearest plain letters, "o" for ø, "L" for Ł, "o" for ő, "OE"
// for Œ, "Æ" for Ǣ. Empty for any other code point, and for a letter that has none.
std::string_view NearestLetters(char32_t letter);

} // namespace platform
