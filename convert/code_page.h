// Text between the outside world (UTF-8, or a named character set) and the code page 437 bytes
// of the data files. A letter code page 437 lacks is transliterated to its nearest plain
// letters (Ł to L, ő to o); what has no such form is left out. Both are told to the caller.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace convert {

struct CodePageText {
    std::string bytes;    // code page 437
    bool changed = false; // some character was transliterated
    std::string lost;     // the characters (UTF-8) that could not be converted at all
};

// UTF-8 to code page 437: composed first (e and a combining accent become é), line breaks
// and tabs become blanks, other control characters are dropped. Invalid UTF-8 bytes count
// as lost.
CodePageText ToCodePage437(std::string_view utf8);
// Code page 437 to UTF-8; NUL and the other control bytes become blanks.
std::string FromCodePage437(std::string_view bytes);

bool IsValidUtf8(std::string_view text);
// The bytes of a text in `charset` (an IANA or ICU name: UTF-8, ISO-8859-1, windows-1252)
// as UTF-8; nothing when the character set is unknown.
std::optional<std::string> ToUtf8(std::string_view bytes, std::string_view charset);

} // namespace convert
