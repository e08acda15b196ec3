// Keyboard input outside fields. A key is a text: one byte for an ordinary key, NUL and the
// scan code for an extended key, empty when no key is waiting.
#pragma once

#include "console/console.h"

#include <string>
#include <string_view>

namespace console {

constexpr char KeyPrefix = '\0';

inline bool IsExtended(const std::string& key)
{
    return key.size() == 2 && key[0] == KeyPrefix;
}
inline unsigned char ScanOf(const std::string& key)
{
    return static_cast<unsigned char>(key[1]);
}
inline std::string Extended(unsigned char scan)
{
    return std::string{KeyPrefix, char(scan)};
}

// The next waiting key, or an empty text at once. Finding none means the program is waiting,
// so the screen is brought up to date.
std::string PollKey(Console& con);
// The next key; sleeps until one arrives. Returns an empty text only when the input is gone
// (hung up), which every caller takes as a cancel.
std::string WaitKey(Console& con);
// Discards every key that is waiting.
void FlushKeyboard(Console& con);
// Waits for a key whose character, upper-cased, is in `allowed` (any ordinary key when it is
// empty) and returns that character upper-cased. Returns '\x1b' when the input is gone.
char WaitKeyIn(Console& con, std::string_view allowed);
// Waits for any key, extended keys included, and discards it.
void WaitAnyKey(Console& con);

} // namespace console
