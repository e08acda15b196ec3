/*
 * Turns the value of one settings line into fields of a PageSetting: ParseLabelSetting picks a
 * parser by key and writes to the page only once that parser has returned a value. Lengths go
 * through ParseLength, which strips blanks, lets LeadingDecimal find where the number ends and
 * looks up what follows in UnitPoints. ParseOffset first regroups the words of its value into two
 * lengths, then has ParseLength read each. A value that cannot be read travels back as an empty
 * optional.
 */
#include "platform/label_settings.h"

#include "platform/ascii.h"
#include "platform/label_sheet.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Space and tab only: a carriage return stays part of its word, so ParseSheetName, for one,
// refuses it as a control character.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Stripped(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The whole unit must match once lowered: "MM" gives 72 / 25.4, about 2.83 points, while "mms"
// gives nothing.
std::optional<double> UnitPoints(std::string_view unit)
{
    std::string lowered(unit);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerAscii);
    if (lowered == "pt") {
        return 1.0;
    }
    if (lowered == "in") {
        return 72.0;
    }
    if (lowered == "mm") {
        return MmPoints;
    }
    if (lowered == "cm") {
        return 10 * MmPoints;
    }
    if (lowered == "pc") {
        return 12.0;
    }
    return std::nullopt;
}

// The value's words, split at blanks.
std::vector<std::string_view> Words(std::string_view value)
{
    std::vector<std::string_view> words;
    std::size_t k = 0;
    while (k < value.size()) {
        while (k < value.size() && IsBlank(value[k])) {
            ++k;
        }
        const std::size_t start = k;
        while (k < value.size() && !IsBlank(value[k])) {
            ++k;
        }
        if (k > start) {
            words.push_back(value.substr(start, k - start));
        }
    }
    return words;
}

// "1.5mm -0.5mm", "1.5 mm -0.5 mm", "0 0": two lengths, each with its unit (a bare 0 needs
// none).
std::optional<std::pair<double, double>> ParseOffset(const std::string& value)
{
    const std::vector<std::string_view> words = Words(value);
    std::vector<std::string> lengths;
    for (std::string_view word : words) {
        const bool unitOnly = std::all_of(word.begin(), word.end(), IsAsciiLetter);
        // A word of letters alone is the unit of the number before it: "1.5 mm -0.5 mm" comes as
        // four words and leaves as "1.5mm" and "-0.5mm".
        if (unitOnly && !lengths.empty()) {
            lengths.back() += word;
        } else {
            lengths.emplace_back(word);
        }
    }
    if (lengths.size() != 2) {
        return std::nullopt;
    }
    const std::optional<double> x = ParseLength(lengths[0], 0);
    const std::optional<double> y = ParseLength(lengths[1], 0);
    // Exactly 72 points still passes, so "-1in 1in" is accepted and "1.01in 0" is not.
    if (!x || !y || std::fabs(*x) > MaxLabelOffsetPoints || std::fabs(*y) > MaxLabelOffsetPoints) {
        return std::nullopt;
    }
    return std::pair{*x, *y};
}

std::optional<int> ParseFirstLabel(const std::string& value)
{
    std::string lowered = value;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerAscii);
    if (lowered == "ask") {
        return AskFirstLabel;
    }
    int label = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, label);
    // from_chars stops at the first character that is no digit, so it must have reached the end:
    // "12x" is refused. A number too large for an int sets `ec`.
    if (value.empty() || value[0] == '+' || value[0] == '-' || ec != std::errc() || ptr != end ||
        label < 1 || label > MaxFirstLabel) {
        return std::nullopt;
    }
    return label;
}

// Brand and part, printable, each run of blanks made one.
std::optional<std::string> ParseSheetName(const std::string& value)
{
    std::string name;
    for (std::string_view word : Words(value)) {
        // Where char is signed, bytes from 0x80 on are negative; the cast keeps them from counting
        // as below a space.
        if (std::any_of(word.begin(), word.end(),
                        [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7F; })) {
            return std::nullopt;
        }
        if (!name.empty()) {
            name += ' ';
        }
        name += word;
    }
    // An empty value gives an empty name, not a refusal, so it clears the page's sheet name.
    return name;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number (a sign, digits with a point among or after them, an exponent) at the
// start of `text`, read in the C locale whatever the program's: its value and its length, or
// nothing. strtod reads it, rounded as the nearest double, once its extent is known, so that
// nothing strtod takes beyond that (blanks before it, hexadecimal, "inf") is taken.
std::optional<std::pair<double, std::size_t>> LeadingDecimal(std::string_view text)
{
    std::size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    std::size_t digits = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && IsDigit(text[at]); ++at) {
            ++digits;
        }
    }
    // Digits on either side of the point will do: "5." and ".5" are numbers, "-" and "." are not.
    if (digits == 0) {
        return std::nullopt;
    }
    // The exponent counts only with a digit after it: "1e2mm" is 100 mm, while in "1em" the number
    // ends at 1 and "em" is left as an unknown unit.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        if (exponent < text.size() && IsDigit(text[exponent])) {
            for (at = exponent; at < text.size() && IsDigit(text[at]); ++at) {
            }
        }
    }
    // Made once, at the first number read, and kept. Under a locale with a decimal comma, "1.5"
    // would end at the 1.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string number(text.substr(0, at));
    return std::pair{strtod_l(number.c_str(), nullptr, c), at};
}

} // namespace

std::optional<double> ParseLength(std::string_view text, double bareUnitPoints)
{
    text = Stripped(text);
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
    }
    const std::optional<std::pair<double, std::size_t>> read = LeadingDecimal(text);
    // An exponent too large, as in "1e999", reads as infinity and is refused here.
    if (!read || !std::isfinite(read->first)) {
        return std::nullopt;
    }
    const double number = read->first;
    const std::string_view unit = Stripped(text.substr(read->second));
    if (unit.empty()) {
        if (bareUnitPoints == 0) {
            return number == 0 ? std::optional<double>(0.0) : std::nullopt;
        }
        return number * bareUnitPoints;
    }
    const std::optional<double> perUnit = UnitPoints(unit);
    if (!perUnit) {
        return std::nullopt;
    }
    return number * *perUnit;
}

std::optional<bool> ParseLabelSetting(const std::string& key, const std::string& value,
                                      PageSetting& page)
{
    if (key == "label sheet") {
        const std::optional<std::string> name = ParseSheetName(value);
        if (name) {
            page.labelSheet = *name;
        }
        return name.has_value();
    }
    if (key == "first label") {
        const std::optional<int> label = ParseFirstLabel(value);
        if (label) {
            page.firstLabel = *label;
        }
        return label.has_value();
    }
    if (key == "label offset") {
        const auto offset = ParseOffset(value);
        if (offset) {
            page.offsetXPoints = offset->first;
            page.offsetYPoints = offset->second;
        }
        return offset.has_value();
    }
    return std::nullopt;
}

} // namespace platform
