// The two name forms (first name first, last name first), the conversion between them and
// the one in-place sort routine. Pure: texts and bytes in, texts and bytes out.
#pragma once

#include "platform/letters.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ordering {

// The width of a stored name field.
constexpr std::size_t NameWidth = 37;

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

// The quicksort of the program: explicit stack, median of three, smaller part first. keyFirst
// and keyLast are 1-based and inclusive within an element. A key reaching outside the element
// is cut to it, and to its first MaxKeyBytes bytes; counts below 2 and keys of no bytes leave
// the table as it is. Keys are compared in `order`:
// - Bytes: byte by byte as signed 8-bit values, so the bytes 128..255 come first;
// - Letters: as a phone book orders them. The letters are compared first, without their
//   accents and small as capitals (é is E, æ is AE, ß is SS); any other byte is itself,
//   blank, punctuation and digits before the letters, the bytes 128..255 after them; blanks
//   at the end count for nothing. Keys equal that way are put in the byte order.
constexpr std::size_t MaxKeyBytes = 296; // a whole contact record
void SortTable(void* firstElement, std::size_t elementSize, int keyFirst, int keyLast, int count,
               platform::TextOrder order = platform::TextOrder::Bytes);
// The comparison SortTable makes: below 0, 0 or above 0 as key a orders before, with or after
// key b, both of `length` bytes.
int CompareKeys(const unsigned char* a, const unsigned char* b, std::size_t length,
                platform::TextOrder order);

} // namespace ordering
