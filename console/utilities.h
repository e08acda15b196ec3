// Small shared routines: in-place text utilities. Texts are
// code page 437 byte strings.
#pragma once

#include "console/console.h"
#include "platform/ascii.h"
#include "platform/letters.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

enum class TrimSides { Leading = 1, Trailing = 2, Both = 3 };

// Codes 0..32 are blanks.
constexpr bool IsBlank(char ch)
{
    return static_cast<unsigned char>(ch) <= 32;
}
// Removes blanks from the given sides in place; returns the new length.
inline std::size_t TrimText(std::string& text, TrimSides sides)
{
    if (text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back()))) {
        return text.size(); // the common case: nothing to trim
    }
    if (sides == TrimSides::Trailing || sides == TrimSides::Both) {
        std::size_t end = text.size();
        while (end > 0 && IsBlank(text[end - 1])) {
            --end;
        }
        text.resize(end);
    }
    if (sides == TrimSides::Leading || sides == TrimSides::Both) {
        std::size_t first = 0;
        while (first < text.size() && IsBlank(text[first])) {
            ++first;
        }
        if (first > 0) {
            text.erase(0, first);
        }
    }
    return text.size();
}
// The text trimmed of blanks at both ends.
std::string Trimmed(std::string_view text);
inline std::string_view TrimmedView(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}
// The text trimmed of blanks at its end.
std::string TrimmedRight(std::string_view text);
// The text without the DOS end-of-file bytes (Ctrl-Z, 0x1A) an editor may have left at its end.
std::string_view WithoutEndOfFile(std::string_view text);
// Removes every character that occurs in `set`, in place; returns the new length.
std::size_t RemoveChars(std::string& text, std::string_view set);
// The 1-based position of the leftmost match of `pattern` lying wholly within bytes
// start..end (1-based) of the buffer, or 0. Without exact case the letters fold to their
// capitals as UpperLetters folds them.
int FindInBuffer(const std::uint8_t* buffer, std::size_t bufferLength, int start, int end,
                 std::string_view pattern, bool exactCase);
using platform::EqualNoCase;
using platform::LowerAscii;
using platform::UpperAscii;
// The text with a..z turned into A..Z (no other byte changes), and the other way round: the
// case of names of files, paths and settings.
std::string UpperCased(std::string_view text);
std::string LowerCased(std::string_view text);
// The text with every letter that has a pair in the code page in the other case: a..z and
// ü/Ü, é/É, ä/Ä, ö/Ö, å/Å, æ/Æ, ñ/Ñ, ç/Ç (platform/letters.h). The case of what the user
// reads and searches: words, names and keys.
std::string UpperLetters(std::string_view text);
std::string LowerLetters(std::string_view text);
// A number as the screens and the printer write numbers: the sign position (a blank when not
// negative), then the digits.
std::string NumberText(long long n);
// Copies count bytes one at a time in ascending address order.
void MemMove(const void* source, void* destination, std::size_t count);

} // namespace console
