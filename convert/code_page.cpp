#include "convert/code_page.h"

#include "platform/cp437.h"
#include "platform/letters.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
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
    // ASCII, eight bytes at a time, is the common case.
    std::size_t k = 0;
    for (; k + 8 <= text.size(); k += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + k, 8);
        if ((word & 0x8080808080808080ull) != 0) {
            break;
        }
    }
    if (k + 8 > text.size() && k < text.size() && text.size() >= 8) {
        // The words were ASCII: the last eight bytes at once (overlapping those checked).
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + text.size() - 8, 8);
        if ((word & 0x8080808080808080ull) == 0) {
            return true;
        }
    }
    while (k < text.size() && static_cast<unsigned char>(text[k]) < 0x80) {
        ++k;
    }
    if (k == text.size()) {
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

namespace {

// The bytes of the character a lead byte begins (1 for anything that begins none).
std::size_t SequenceLength(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

} // namespace

bool Utf8Check::Feed(std::string_view block)
{
    if (!valid_) {
        return false;
    }
    if (!held_.empty()) {
        // The character the last block cut, completed from this one.
        const std::size_t need =
            SequenceLength(static_cast<unsigned char>(held_[0])) - held_.size();
        const std::size_t take = std::min(need, block.size());
        held_.append(block.substr(0, take));
        block.remove_prefix(take);
        if (take < need) {
            return true;
        }
        valid_ = IsValidUtf8(held_);
        held_.clear();
        if (!valid_) {
            return false;
        }
    }
    // A character cut at the end waits for the next block.
    std::size_t keep = 0;
    for (std::size_t k = 1; k <= std::min<std::size_t>(3, block.size()); ++k) {
        const auto b = static_cast<unsigned char>(block[block.size() - k]);
        if (b < 0x80 || b >= 0xC0) {
            keep = SequenceLength(b) > k ? k : 0;
            break;
        }
    }
    held_.assign(block.substr(block.size() - keep));
    valid_ = IsValidUtf8(block.substr(0, block.size() - keep));
    return valid_;
}

namespace {

// What a character the code page lacks becomes: its plain letters, or nothing (lost).
struct Plain {
    bool lost = false;
    std::string bytes;
};

Plain PlainOf(UChar32 c);

// One character of a text composed as NFC: its code page byte, else its plain letters, else
// it is told as lost.
void AppendConverted(CodePageText& result, UChar32 c)
{
    if (c == 0xFFFD) {
        result.lost += "\xEF\xBF\xBD";
        return;
    }
    if (AppendDirect(result.bytes, c)) {
        return;
    }
    // The same few letters come again and again (a family's name, a town's): each is worked
    // out once.
    static std::map<UChar32, Plain> known;
    auto it = known.find(c);
    if (it == known.end()) {
        it = known.emplace(c, PlainOf(c)).first;
    }
    if (it->second.lost) {
        icu::UnicodeString(c).toUTF8String(result.lost);
    } else {
        result.bytes += it->second.bytes;
        result.changed = true;
    }
}

Plain PlainOf(UChar32 c)
{
    Plain plain;
    std::string& kept = plain.bytes;
    // The Latin letters through the table the keyboard uses too, so that a name comes out the
    // same typed and imported.
    if (const std::string_view nearest = platform::NearestLetters(char32_t(c)); !nearest.empty()) {
        kept.assign(nearest);
        return plain;
    }
    if (AppendWithoutMarks(kept, c)) {
        return plain;
    }
    icu::UnicodeString one(c);
    icu::UnicodeString latin = one;
    if (icu::Transliterator* t = Plainer()) {
        t->transliterate(latin);
    }
    bool whole = latin != one && latin.length() > 0;
    for (std::int32_t k = 0; whole && k < latin.length();) {
        const UChar32 p = latin.char32At(k);
        k += U16_LENGTH(p);
        whole = AppendDirect(kept, p);
    }
    plain.lost = !whole;
    return plain;
}

} // namespace

CodePageText ToCodePage437(std::string_view utf8)
{
    CodePageText result;
    const auto printable = [](unsigned char ch) { return unsigned(ch - 0x20) < 0x5F; };
    if (IsPrintableAscii(utf8)) {
        result.bytes.assign(utf8);
        return result;
    }
    // Most texts hold only characters the code page has: they need neither the normalisation
    // (no such character changes under it or combines with another) nor ICU's strings.
    result.bytes.reserve(utf8.size());
    const auto length = std::int32_t(utf8.size());
    const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
    std::int32_t i = 0;
    UChar32 c = 0;
    bool direct = true;
    while (direct && i < length) {
        if (printable(s[i])) {
            result.bytes += char(s[i++]);
            continue;
        }
        U8_NEXT(s, i, length, c);
        direct = c >= 0 && AppendDirect(result.bytes, c);
    }
    if (direct) {
        return result;
    }
    // A text that is already composed goes on a character at a time from where it stopped.
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(error);
    if (c >= 0 && U_SUCCESS(error) && IsValidUtf8(utf8.substr(std::size_t(i))) &&
        nfc->isNormalizedUTF8(icu::StringPiece(utf8.data(), length), error) && U_SUCCESS(error)) {
        AppendConverted(result, c);
        while (i < length) {
            U8_NEXT(s, i, length, c);
            AppendConverted(result, c);
        }
        return result;
    }
    result.bytes.clear();
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), length));
    error = U_ZERO_ERROR;
    nfc = icu::Normalizer2::getNFCInstance(error);
    if (U_SUCCESS(error)) {
        text = nfc->normalize(text, error);
    }
    for (std::int32_t k = 0; k < text.length();) {
        const UChar32 ch = text.char32At(k);
        k += U16_LENGTH(ch);
        AppendConverted(result, ch);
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

namespace convert {

Utf8Stream::~Utf8Stream()
{
    if (converter_ != nullptr) {
        ucnv_close(converter_);
    }
}

bool Utf8Stream::Open(std::string_view charset)
{
    const std::string name(charset);
    UErrorCode error = U_ZERO_ERROR;
    converter_ = ucnv_open(name.c_str(), &error);
    if (U_FAILURE(error)) {
        if (converter_ != nullptr) {
            ucnv_close(converter_);
        }
        converter_ = nullptr;
    }
    return converter_ != nullptr;
}

bool Utf8Stream::Convert(std::string_view block, bool last, std::string& out)
{
    out.clear();
    const char* source = block.data();
    const char* const sourceEnd = block.data() + block.size();
    UChar buffer[4096];
    while (true) {
        UChar* target = buffer;
        UErrorCode error = U_ZERO_ERROR;
        ucnv_toUnicode(converter_, &target, buffer + std::size(buffer), &source, sourceEnd, nullptr,
                       last, &error);
        text_.append(buffer, std::size_t(target - buffer));
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            continue;
        }
        if (U_FAILURE(error)) {
            return false;
        }
        break;
    }
    // A lead surrogate at the end waits for its trail in the next block.
    std::size_t ready = text_.size();
    if (!last && ready > 0 && U16_IS_LEAD(text_[ready - 1])) {
        --ready;
    }
    if (ready > 0) {
        out.resize(ready * 3);
        std::int32_t length = 0;
        UErrorCode error = U_ZERO_ERROR;
        u_strToUTF8WithSub(out.data(), std::int32_t(out.size()), &length, text_.data(),
                           std::int32_t(ready), 0xFFFD, nullptr, &error);
        if (U_FAILURE(error)) {
            return false;
        }
        out.resize(std::size_t(length));
    }
    text_.erase(0, ready);
    return true;
}

} // namespace convert
