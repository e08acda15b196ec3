// A code list entry as stored: a description of up to 31 characters filled with "-", a
// blank, and a code word of up to five right-aligned; both the making of one and the reading
// of its code word.
#pragma once

#include "records/record_model.h"

#include <string>
#include <string_view>

namespace records {

constexpr int DescriptionWidth = 31;
constexpr int CodeWidth = 5;

// The 37-character entry: the description trimmed and filled with "-" to 31 characters, a
// blank, and the code right-aligned in five. Longer parts are cut.
std::string FormatCodeEntry(std::string_view description, std::string_view code);

// The code word of a code entry: its last blank-separated word after trimming, case as
// stored; a single blank for an empty entry.
std::string_view CodeWord(const CodeEntry& entry);

// An entry of blanks only: what a list without codes shows in its code list. It is no code:
// a code file never holds one, and it gives way to the first code added.
bool IsNoCode(const CodeEntry& entry);

} // namespace records
