// Text between the outside world (UTF-8, or a named character set) and the code page 437 bytes
// of the data files. A letter code page 437 lacks is transliterated to its nearest plain
// letters (Ł to L, ő to o); what has no such form is left out. Both are told to the caller.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

struct UConverter; // ICU's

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

// Whether every byte is printable ASCII (0x20 to 0x7E): such a text is its own code page 437.
inline bool IsPrintableAscii(std::string_view text)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t Highs = 0x8080808080808080ull;
    std::size_t k = 0;
    // Eight bytes at a time: none with its high bit, none below 0x20, none 0x7F.
    for (; k + 8 <= text.size(); k += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + k, 8);
        if (((word | ((word - 0x20 * Ones) & ~word) | (word + Ones)) & Highs) != 0) {
            return false;
        }
    }
    for (; k < text.size(); ++k) {
        if (unsigned(static_cast<unsigned char>(text[k]) - 0x20) >= 0x5F) {
            return false;
        }
    }
    return true;
}

// IsValidUtf8 of a text given a block at a time, each block wherever it ends.
class Utf8Check {
public:
    // False once the text so far cannot be UTF-8.
    bool Feed(std::string_view block);
    // Whether the whole text is UTF-8.
    bool Finish() { return valid_ && held_.empty(); }

private:
    bool valid_ = true;
    std::string held_; // the start of a character that the last block cut
};
// ToUtf8 of a text given a block at a time, each block wherever it ends.
class Utf8Stream {
public:
    Utf8Stream() = default;
    ~Utf8Stream();
    Utf8Stream(const Utf8Stream&) = delete;
    Utf8Stream& operator=(const Utf8Stream&) = delete;
    // False when the character set is unknown.
    bool Open(std::string_view charset);
    // The UTF-8 of the block after what came before, in place of `out`; `last` for the end of
    // the text. False when the conversion failed.
    bool Convert(std::string_view block, bool last, std::string& out);

private:
    ::UConverter* converter_ = nullptr;
    std::u16string text_;
};

// The bytes of a text in `charset` (an IANA or ICU name: UTF-8, ISO-8859-1, windows-1252)
// as UTF-8; nothing when the character set is unknown.
std::optional<std::string> ToUtf8(std::string_view bytes, std::string_view charset);

} // namespace convert
