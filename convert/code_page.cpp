#include "convert/code_page.h"

#include "platform/cp437.h"
#include "platform/letters.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace convert {

namespace {

// Any script to Latin letters, then Latin letters to plain ASCII: the nearest letters for what
// the code page lacks. Made once, it is costly to build.
icu::Transliterator* Plainer()
{
    static std::unique_ptr<icu::Transliterator> plainer;
    static std::once_flag once;
    std::call_once(once, [] {
        UErrorCode error = U_ZERO_ERROR;
        plainer.reset(
            icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, error));
        if (U_FAILURE(error)) {
            plainer.reset();
        }
    });
    return plainer.get();
}

// Appends the code page byte of a code point that has one; false otherwise.
bool AppendDirect(std::string& out, UChar32 c)
{
    if (c == '\n' || c == '\r' || c == '\t') {
        out += ' ';
        return true;
    }
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
        return true; // control characters carry nothing to keep
    }
    const int byte = platform::Cp437FromUnicode(char32_t(c));
    if (byte < 0) {
        return false;
    }
    out += char(byte);
    return true;
}

// A letter with accents the code page lacks and the letters' table does not hold (the Latin
// Extended Additional ones, say), as its base letter: the compatibility decomposition without
// its combining marks, when the code page has all that is left. Such letters go this way
// without the cost of building the transliterator.
bool AppendWithoutMarks(std::string& out, UChar32 c)
{
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(error);
    icu::UnicodeString parts;
    if (U_FAILURE(error) || !nfkd->getDecomposition(c, parts)) {
        return false;
    }
    std::string kept;
    for (std::int32_t k = 0; k < parts.length();) {
        const UChar32 p = parts.char32At(k);
        k += U16_LENGTH(p);
        if (u_charType(p) == U_NON_SPACING_MARK) {
            continue;
        }
        if (!AppendDirect(kept, p)) {
            return false;
        }
    }
    if (kept.empty()) {
        return false;
    }
    out += kept;
    return true;
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    if (std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; })) {
        return true;
    }
    std::int32_t i = 0;
    const auto length = std::int32_t(text.size());
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

CodePageText ToCodePage437(std::string_view utf8)
{
    CodePageText result;
    bool ascii = true;
    for (const char ch : utf8) {
        ascii = ascii && (unsigned char)ch >= 0x20 && (unsigned char)ch < 0x7F;
    }
    if (ascii) {
        result.bytes = std::string(utf8);
        return result;
    }
    // Most texts hold only characters the code page has: they need neither the normalisation
    // (no such character changes under it or combines with another) nor ICU's strings.
    {
        std::int32_t i = 0;
        const auto length = std::int32_t(utf8.size());
        const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
        bool direct = true;
        while (direct && i < length) {
            UChar32 c = 0;
            U8_NEXT(s, i, length, c);
            direct = c >= 0 && AppendDirect(result.bytes, c);
        }
        if (direct) {
            return result;
        }
        result.bytes.clear();
    }
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), std::int32_t(utf8.size())));
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(error);
    if (U_SUCCESS(error)) {
        text = nfc->normalize(text, error);
    }
    for (std::int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        if (c == 0xFFFD) {
            result.lost += "\xEF\xBF\xBD";
            continue;
        }
        if (AppendDirect(result.bytes, c)) {
            continue;
        }
        // The Latin letters through the table the keyboard uses too, so that a name comes
        // out the same typed and imported.
        if (const std::string_view nearest = platform::NearestLetters(char32_t(c));
            !nearest.empty()) {
            result.bytes += nearest;
            result.changed = true;
            continue;
        }
        std::string kept;
        if (AppendWithoutMarks(kept, c)) {
            result.bytes += kept;
            result.changed = true;
            continue;
        }
        icu::UnicodeString one(c);
        icu::UnicodeString plain = one;
        if (icu::Transliterator* t = Plainer()) {
            t->transliterate(plain);
        }
        bool whole = plain != one && plain.length() > 0;
        for (std::int32_t k = 0; whole && k < plain.length();) {
            const UChar32 p = plain.char32At(k);
            k += U16_LENGTH(p);
            whole = AppendDirect(kept, p);
        }
        if (whole) {
            result.bytes += kept;
            result.changed = true;
        } else {
            std::string lost;
            one.toUTF8String(lost);
            result.lost += lost;
        }
    }
    return result;
}

std::string FromCodePage437(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t k = 0; k < bytes.size();) {
        // Printable ASCII is the same in both: a run of it goes over at once.
        std::size_t run = k;
        while (run < bytes.size() && std::uint8_t(bytes[run]) >= 0x20 &&
               std::uint8_t(bytes[run]) < 0x7F) {
            ++run;
        }
        out.append(bytes.substr(k, run - k));
        if (run == bytes.size()) {
            break;
        }
        const auto b = std::uint8_t(bytes[run]);
        if (b < 0x20 || b == 0x7F) {
            out += ' ';
        } else {
            platform::AppendUtf8(out, platform::Cp437ToUnicode(b));
        }
        k = run + 1;
    }
    return out;
}

std::optional<std::string> ToUtf8(std::string_view bytes, std::string_view charset)
{
    const std::string name(charset);
    UErrorCode error = U_ZERO_ERROR;
    UConverter* from = ucnv_open(name.c_str(), &error);
    if (U_FAILURE(error) || from == nullptr) {
        return std::nullopt;
    }
    icu::UnicodeString text(bytes.data(), std::int32_t(bytes.size()), from, error);
    ucnv_close(from);
    if (U_FAILURE(error)) {
        return std::nullopt;
    }
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace convert
