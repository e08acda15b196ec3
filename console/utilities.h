// Small shared routines: the printer ready test and in-place text utilities. Texts are
// code page 437 byte strings.
#pragma once

#include "console/console.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// True when the printer on the port (1..3) is selected and reports no time-out, I/O error
// or lack of paper; false for any other port without asking.
bool PrinterReady(Console& con, int port);

namespace TrimSides {
constexpr int Trailing = 2;
constexpr int Leading = 1;
constexpr int Both = 3;
} // namespace TrimSides

// Removes blanks (codes 0..32) from the given sides in place; returns the new length.
std::size_t TrimText(std::string& text, int sides);
// The text trimmed of blanks (codes 0..32) at both ends.
std::string Trimmed(std::string_view text);
std::string_view TrimmedView(std::string_view text);
// Removes every character that occurs in `set`, in place; returns the new length.
std::size_t RemoveChars(std::string& text, std::string_view set);
// The 1-based position of the leftmost match of `pattern` lying wholly within bytes
// start..end (1-based) of the buffer, or 0. Without exact case a..z fold to A..Z.
int FindInBuffer(const std::uint8_t* buffer, std::size_t bufferLength, int start, int end,
                 std::string_view pattern, bool exactCase);
// Case folding of the letters a..z and A..Z only: names, words and keys are compared this
// way, whatever the bytes above 127 are.
constexpr char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}
constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
// The text with a..z turned into A..Z (no other byte changes), and the other way round.
std::string UpperCased(std::string_view text);
std::string LowerCased(std::string_view text);
// Equal texts when a..z and A..Z count as the same letters.
bool EqualNoCase(std::string_view a, std::string_view b);
// Copies count bytes one at a time in ascending address order.
void MemMove(const void* source, void* destination, std::size_t count);

} // namespace console
