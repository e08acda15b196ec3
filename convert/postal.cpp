/*
 * Splits a one-line city address into locality, region and postcode, and recognises country names.
 * SplitCityLine cuts the line at its last comma and tests what follows, first as two capitals with
 * an optional ZIP or Canadian code, then as a postcode from elsewhere; if neither fits, the whole
 * line becomes the locality. The postcode tests rest largely on Shaped, a small pattern matcher,
 * while IsCountryName looks its text up in a fixed table. The functions share no changing state,
 * so they can be called in any order.
 */
#include "convert/postal.h"

#include "console/utilities.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace convert {

namespace {

// Compared by ASCII range, not through isupper, so the locale has no say and a negative char, such
// as a byte of an accented UTF-8 letter, is simply not a capital.
bool Upper(char ch)
{
    return ch >= 'A' && ch <= 'Z';
}

bool Digit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool UpperOrDigit(char ch)
{
    return Upper(ch) || Digit(ch);
}

// Whether the text has the shape: 'A' a capital, '9' a digit, '*' either, ' ' a blank that
// may be left out, '-' a hyphen.
bool Shaped(std::string_view text, std::string_view shape)
{
    std::size_t t = 0;
    for (const char s : shape) {
        // A blank in the shape moves t on only if the text has one at that place, so "M5V3L9" and
        // "M5V 3L9" both fit "A9A 9A9".
        if (s == ' ') {
            if (t < text.size() && text[t] == ' ') {
                ++t;
            }
            continue;
        }
        if (t >= text.size()) {
            return false;
        }
        const char ch = text[t++];
        // Any other character of the shape stands for itself, which covers the hyphen and also the
        // W of "A9W ****".
        const bool fits = s == 'A'   ? Upper(ch)
                          : s == '9' ? Digit(ch)
                          : s == '*' ? UpperOrDigit(ch)
                                     : ch == s;
        if (!fits) {
            return false;
        }
    }
    // Text left over is a mismatch: "62701-1234" has five characters to spare after "99999", which
    // is why IsZip needs its second shape.
    return t == text.size();
}

bool IsZip(std::string_view text)
{
    return Shaped(text, "99999") || Shaped(text, "99999-9999");
}

bool IsCanadian(std::string_view text)
{
    return Shaped(text, "A9A 9A9");
}

// Digits, with blanks or hyphens between them ("75002", "111 22", "00-950"), or a postcode of
// the UK ("NW1 6XE", "SW1A 2AA", "M1 1AE"), the Netherlands ("1012 AB"), Ireland ("D02 X285")
// or a country prefix ("D-80331", "CH-8001").
bool IsPostcode(std::string_view text)
{
    const auto digits = std::count_if(text.begin(), text.end(), Digit);
    // The count is tested first because three digits prove the text is not empty, as front() and
    // back() require.
    const bool numeric = digits >= 3 && Digit(text.front()) && Digit(text.back()) &&
                         std::all_of(text.begin(), text.end(),
                                     [](char ch) { return Digit(ch) || ch == ' ' || ch == '-'; });
    if (numeric) {
        return true;
    }
    // One fit is enough: "SW1A 2AA" fails "AA9 9AA" at its fourth character, then fits "AA9A 9AA".
    for (const std::string_view shape : {"A9 9AA", "A99 9AA", "A9A 9AA", "AA9 9AA", "AA99 9AA",
                                         "AA9A 9AA", "9999 AA", "A99 ****", "A9W ****"}) {
        if (Shaped(text, shape)) {
            return true;
        }
    }
    const auto hyphen = text.find('-');
    // The prefix is one to three capitals before the first hyphen, and the rest must be four to
    // six digits: "CH-8001" has its hyphen at 2 and four digits after it.
    if (hyphen >= 1 && hyphen <= 3 && hyphen != std::string_view::npos &&
        std::all_of(text.begin(), text.begin() + std::ptrdiff_t(hyphen), Upper)) {
        const std::string_view rest = text.substr(hyphen + 1);
        return rest.size() >= 4 && rest.size() <= 6 && std::all_of(rest.begin(), rest.end(), Digit);
    }
    return false;
}

// The size is written out, so a new name needs the number raised too; a number too large would
// leave empty entries at the end. Accented names are spelled as UTF-8 bytes, and some literals are
// cut in two because a hex escape takes in every hex digit that follows: without the cut, the "a"
// after \xB1 would become part of the escape.
constexpr std::array<std::string_view, 228> Countries = {
    "Afghanistan", "Albania", "Algeria", "Andorra", "Angola", "Argentina", "Armenia", "Australia",
    "Austria", "Azerbaijan", "Bahamas", "Bahrain", "Bangladesh", "Barbados", "Belarus", "Belgium",
    "Belize", "Benin", "Bhutan", "Bolivia", "Bosnia and Herzegovina", "Botswana", "Brazil",
    "Brunei", "Bulgaria", "Burkina Faso", "Burundi", "Cambodia", "Cameroon", "Canada", "Cape Verde",
    "Chad", "Chile", "China", "Colombia", "Comoros", "Congo", "Costa Rica", "Croatia", "Cuba",
    "Cyprus", "Czech Republic", "Czechia", "Denmark", "Djibouti", "Dominica", "Dominican Republic",
    "Ecuador", "Egypt", "El Salvador", "Eritrea", "Estonia", "Eswatini", "Ethiopia", "Fiji",
    "Finland", "France", "Gabon", "Gambia", "Georgia", "Germany", "Ghana", "Greece", "Grenada",
    "Guatemala", "Guinea", "Guyana", "Haiti", "Honduras", "Hong Kong", "Hungary", "Iceland",
    "India", "Indonesia", "Iran", "Iraq", "Ireland", "Israel", "Italy", "Ivory Coast", "Jamaica",
    "Japan", "Jordan", "Kazakhstan", "Kenya", "Kosovo", "Kuwait", "Kyrgyzstan", "Laos", "Latvia",
    "Lebanon", "Lesotho", "Liberia", "Libya", "Liechtenstein", "Lithuania", "Luxembourg",
    "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali", "Malta", "Mauritania", "Mauritius",
    "Mexico", "Moldova", "Monaco", "Mongolia", "Montenegro", "Morocco", "Mozambique", "Myanmar",
    "Namibia", "Nepal", "Netherlands", "New Zealand", "Nicaragua", "Niger", "Nigeria",
    "North Korea", "North Macedonia", "Norway", "Oman", "Pakistan", "Panama", "Papua New Guinea",
    "Paraguay", "Peru", "Philippines", "Poland", "Portugal", "Puerto Rico", "Qatar", "Romania",
    "Russia", "Russian Federation", "Rwanda", "San Marino", "Saudi Arabia", "Senegal", "Serbia",
    "Seychelles", "Sierra Leone", "Singapore", "Slovakia", "Slovenia", "Somalia", "South Africa",
    "South Korea", "Korea", "Spain", "Sri Lanka", "Sudan", "Suriname", "Sweden", "Switzerland",
    "Syria", "Taiwan", "Tajikistan", "Tanzania", "Thailand", "Togo", "Trinidad and Tobago",
    "Tunisia", "Turkey", "Turkmenistan", "Uganda", "Ukraine", "United Arab Emirates",
    "United Kingdom", "United States", "United States of America", "Uruguay", "Uzbekistan",
    "Vatican City", "Venezuela", "Vietnam", "Yemen", "Zambia", "Zimbabwe",
    // Short forms and names in the countries' own languages.
    "USA", "U.S.A.", "US", "U.S.", "UK", "U.K.", "Great Britain", "England", "Scotland", "Wales",
    "Northern Ireland", "Deutschland", "\xC3\x96sterreich", "Schweiz", "Suisse", "Svizzera",
    "Espa\xC3\xB1"
    "a",
    "Italia", "Nederland", "Belgi\xC3\xAB", "Belgique", "Sverige", "Norge", "Danmark", "Suomi",
    "Polska",
    "\xC4\x8C"
    "esko",
    "Magyarorsz\xC3\xA1g", "\xC3\x89ire", "Brasil", "M\xC3\xA9xico", "Per\xC3\xBA",
    "Rom\xC3\xA2nia", "Hrvatska", "Slovensko", "Slovenija", "Ellada", "T\xC3\xBCrkiye",
    "\xC3\x8Dsland", "Lietuva", "Latvija", "Eesti", "Luxemburg", "Czech", "Holland"};

} // namespace

CityLine SplitCityLine(std::string_view line)
{
    CityLine c;
    line = console::TrimmedView(line);
    // The last comma counts, so earlier ones stay in the locality: "Building 4, Springfield, IL
    // 62701" gives "Building 4, Springfield".
    const auto comma = line.rfind(',');
    if (comma == std::string_view::npos) {
        c.locality = std::string(line);
        return c;
    }
    const std::string_view before = console::TrimmedView(line.substr(0, comma));
    const std::string_view after = console::TrimmedView(line.substr(comma + 1));
    // The size is checked before the characters are indexed. The third character must be a blank
    // or absent, so "NW1 6XE" is not read as a region "NW" and goes on to IsPostcode.
    const bool state = after.size() >= 2 && Upper(after[0]) && Upper(after[1]) &&
                       (after.size() == 2 || after[2] == ' ');
    const std::string_view code =
        state ? console::TrimmedView(after.substr(2)) : std::string_view();
    // Two capitals alone are enough, so "Springfield, IL" gets a region and an empty postcode.
    if (state && (code.empty() || IsZip(code) || IsCanadian(code))) {
        c.locality = std::string(before);
        c.region = std::string(after.substr(0, 2));
        c.postcode = std::string(code);
    } else if (!after.empty() && IsPostcode(after)) {
        c.locality = std::string(before);
        c.postcode = std::string(after);
    } else {
        // The whole trimmed line is kept, comma included, so no text is lost: "Paris, France"
        // stays as it is.
        c.locality = std::string(line);
    }
    return c;
}

bool IsCountryName(std::string_view text)
{
    const std::string_view t = console::TrimmedView(text);
    // The entire text must equal a name, so a street that merely contains one is not a country.
    return !t.empty() &&
           std::any_of(Countries.begin(), Countries.end(),
                       [t](std::string_view name) { return console::EqualNoCase(name, t); });
}

} // namespace convert
