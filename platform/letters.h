// The letters of the program's character set, code page 437, beyond what ASCII rules say:
// which bytes are the capital and the small form of one letter. The one home of this rule:
// searching without regard to case and the capitals shown on the screen. Names of files and
// paths keep to ASCII case folding (platform/ascii.h).
#pragma once

#include <string_view>

namespace platform {

// a..z and the code page's letter pairs (ü/Ü, é/É, ä/Ä, ö/Ö, å/Å, æ/Æ, ñ/Ñ, ç/Ç) in the other
// case. Every other byte is kept, among them the letters that have no capital in the code
// page (á, è, ß): such a letter matches only itself.
char UpperLetter(char c);
char LowerLetter(char c);

} // namespace platform
