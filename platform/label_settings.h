// The lines of "tessaly.ini" about sheets of labels, and the lengths they and the label
// templates are written in.
//
//   label sheet = Avery 5160      brand and part of a label template (case does not matter)
//   first label = 5 | ask         where on the first sheet a run of labels starts
//   label offset = 1.5mm -0.5mm   moves everything on the sheet right and down
#pragma once

#include "platform/host_settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr int MaxFirstLabel = 999;
constexpr double MaxLabelOffsetPoints = 72; // an inch either way

// A length: a number (sign, decimals and an exponent allowed) and a unit, pt, in, mm, cm or pc,
// blanks between them allowed. Without a unit the number is taken as `bareUnitPoints` points each,
// or refused when that is 0. The length in points, or nothing.
std::optional<double> ParseLength(std::string_view text, double bareUnitPoints);

// One line of the settings file, its key lowered and both sides stripped. Nothing when the
// key is not one of these; otherwise whether the value was understood (`page` is changed only
// then).
std::optional<bool> ParseLabelSetting(const std::string& key, const std::string& value,
                                      PageSetting& page);

} // namespace platform
