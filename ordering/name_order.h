// The two name forms (first name first, last name first), the conversion between them and
// the one in-place sort routine with its three uses.
#pragma once

#include "shell/program.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ordering {

struct LastWordSplit {
    std::string lastWord; // a single blank when the text is empty
    std::string rest;     // the text before the last blank (may end with blanks)
};
// Trims the text in place and splits it at its last blank.
LastWordSplit SplitAtLastBlank(std::string& text);

struct NameParts {
    std::string lastPart;
    std::string firstPart;
};
// Splits a stored last-name-first field (37 characters with its trailing blanks).
NameParts SplitLastNameFirst(std::string_view field);

// "Smith, Mary Ann" -> "Mary Ann Smith". A name the split would turn into two empty parts
// (a one-character name, 37 characters without a blank) is kept unchanged, trimmed.
std::string NaturalFormOf(std::string_view storedField);
// "Mary Ann Smith" -> "Smith, Mary Ann" (cut at 37 by the caller's field).
std::string LastNameFirstFormOf(std::string_view natural);

// Convert primaryName of records 1..RecordCount between the forms.
void ToLastNameFirst(records::RecordModel& model);
void ToNaturalOrder(records::RecordModel& model);

// The quicksort of the program: explicit stack, median of three, smaller part first, keys
// compared byte by byte as signed 8-bit values. keyFirst and keyLast are 1-based and
// inclusive within an element. A key reaching outside the element is cut to it, and to its
// first 296 bytes; counts below 2 and keys of no bytes leave the table as it is.
void SortTable(void* firstElement, std::size_t elementSize, int keyFirst, int keyLast, int count);
// Shows the "Sorting" notice in the menu area and sorts the records by primaryName.
void SortRecordsByName(shell::Program& p);
// Sorts CodeList 1..CodeCount by all 37 characters.
void SortCodes(records::RecordModel& model);
// Sorts FileCatalogue 1..FileCount by the name bytes 1..8.
void SortCatalogue(records::RecordModel& model);

} // namespace ordering
