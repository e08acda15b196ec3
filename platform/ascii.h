// Case folding of the letters a..z and A..Z only, the one rule by which the program compares
// names of files, keys and paths without regard to case, whatever the bytes above 127 are.
// Words searched and the capitals shown fold the code page's letters too (platform/letters.h).
#pragma once

#include <algorithm>
#include <string_view>

namespace platform {

constexpr char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

constexpr bool IsAsciiLetter(char c)
{
    return UpperAscii(c) >= 'A' && UpperAscii(c) <= 'Z';
}

// The value of a hexadecimal digit (0-9, A-F, a-f), or -1.
constexpr int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

constexpr bool IsAsciiLetterOrDigit(char c)
{
    return IsAsciiLetter(c) || (c >= '0' && c <= '9');
}

// Equal texts when a..z and A..Z count as the same letters.
constexpr bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k] != b[k] && LowerAscii(a[k]) != LowerAscii(b[k])) {
            return false;
        }
    }
    return true;
}

} // namespace platform
