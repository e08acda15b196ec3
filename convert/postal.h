// The parts of a postal address that a record keeps on one line ("City, ST Zip") or on an
// address line (the country), told apart again for the formats that hold them apart. A part
// that cannot be told apart with confidence stays in the locality, never in a wrong field.
#pragma once

#include <string>
#include <string_view>

namespace convert {

struct CityLine {
    std::string locality;
    std::string region;
    std::string postcode;
    friend bool operator==(const CityLine&, const CityLine&) = default;
};

// "Springfield, IL 62701" and "Toronto, ON M5V 3L9" have a region and a postcode (two capital
// letters, then a ZIP or a Canadian postcode); "Paris, 75002", "London, NW1 6XE",
// "Amsterdam, 1012 AB" and "Dublin, D02 X285" a postcode; anything else after the last
// comma stays in the locality.
CityLine SplitCityLine(std::string_view line);

// Whether the text (UTF-8) names a country, in English or in its own language, without
// regard to case: "Sweden", "United States", "USA", "Deutschland".
bool IsCountryName(std::string_view text);

} // namespace convert
