// Code page 437: the PC's character set, as Unicode glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

char32_t Cp437ToUnicode(std::uint8_t byte);
// The byte whose glyph is the code point, or -1 when code page 437 has none.
int Cp437FromUnicode(char32_t codepoint);
void AppendUtf8(std::string& out, char32_t codepoint);
std::string Cp437ToUtf8(std::string_view bytes);

} // namespace platform
