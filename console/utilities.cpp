/*
 * Holds the text helpers that trim, filter, search and change case, plus a byte copy and the
 * number format. Case comes in two kinds that must not be mixed up: one changes ASCII letters
 * only, the other also the code page's paired letters. The search uses the second kind.
 */
#include "console/utilities.h"

#include <algorithm>

namespace console {

namespace {

std::uint8_t FoldUpper(std::uint8_t byte)
{
    return std::uint8_t(platform::UpperLetter(char(byte)));
}

} // namespace

std::string Trimmed(std::string_view text)
{
    return std::string(TrimmedView(text));
}

std::string TrimmedRight(std::string_view text)
{
    std::string out(text);
    out.resize(TrimText(out, TrimSides::Trailing));
    return out;
}

std::string_view WithoutEndOfFile(std::string_view text)
{
    // Only a run at the very end goes; a Ctrl-Z followed by any other byte stays.
    while (!text.empty() && text.back() == '\x1a') {
        text.remove_suffix(1);
    }
    return text;
}

std::size_t RemoveChars(std::string& text, std::string_view set)
{
    if (set.empty()) {
        return text.size();
    }
    // Compacts in place: kept never passes the character being read, so no unread character is
    // overwritten. "a-b-c" without "-" ends with kept = 3 and "abc".
    std::size_t kept = 0;
    for (char ch : text) {
        if (set.find(ch) == std::string_view::npos) {
            text[kept++] = ch;
        }
    }
    text.resize(kept);
    return kept;
}

int FindInBuffer(const std::uint8_t* buffer, std::size_t bufferLength, int start, int end,
                 std::string_view pattern, bool exactCase)
{
    if (buffer == nullptr || start <= 0 || end <= 0 || pattern.empty() || start > end) {
        return 0;
    }
    // Start 3 and end 6 become the half-open range 2..6, where a pattern of three bytes is tried
    // at 2 and 3. An end beyond the buffer is cut to its length.
    const std::size_t first = std::size_t(start) - 1;                  // 0-based, inclusive
    const std::size_t last = std::min(std::size_t(end), bufferLength); // 0-based, exclusive
    if (first >= last || pattern.size() > last - first) {
        return 0;
    }
    auto same = [exactCase](std::uint8_t a, char b) {
        const auto pb = static_cast<std::uint8_t>(b);
        return exactCase ? a == pb : FoldUpper(a) == FoldUpper(pb);
    };
    for (std::size_t at = first; at + pattern.size() <= last; ++at) {
        if (!same(buffer[at], pattern[0])) {
            continue;
        }
        std::size_t k = 1;
        while (k < pattern.size() && same(buffer[at + k], pattern[k])) {
            ++k;
        }
        if (k == pattern.size()) {
            return int(at) + 1;
        }
    }
    return 0;
}

void MemMove(const void* source, void* destination, std::size_t count)
{
    const auto* from = static_cast<const unsigned char*>(source);
    auto* to = static_cast<unsigned char*>(destination);
    // The order shows when the ranges overlap: with the destination one byte above the source, the
    // first byte is repeated through the whole range.
    for (std::size_t k = 0; k < count; ++k) {
        to[k] = from[k];
    }
}

std::string UpperCased(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), UpperAscii);
    return out;
}

std::string LowerCased(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

std::string UpperLetters(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), platform::UpperLetter);
    return out;
}

std::string LowerLetters(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), platform::LowerLetter);
    return out;
}

std::string NumberText(long long n)
{
    // The minus sign comes from to_string: 5 gives " 5" and -5 gives "-5".
    return (n >= 0 ? " " : "") + std::to_string(n);
}

} // namespace console
