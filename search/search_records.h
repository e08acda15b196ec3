// The one search engine: looks through the records in the table for a word or phrase in one
// category (a field, the information pages, or the two notes lines together) and narrows the
// table to the records that match (or, with "!", to those that do not), or, in replace mode,
// replaces the matched word in each matching record and writes the record back to its file.
#pragma once

#include "state/program.h"

#include <string_view>

namespace search {

// The categories: the eight fields in stored order, then these two.
constexpr int InformationCategory = 9;
constexpr int CodesCategory = 10;

// Searches category 1..10 of records 1..RecordCount. In search mode the typed text is kept
// in PickedCode (a quick sort fills the prompt with it; a custom sort run asks nothing and
// uses it as it is); in replace mode (ReplaceMode on, categories 1..8) the matches are
// replaced, verified or edited one by one. ReplaceMode is off afterwards.
void SearchRecords(state::Program& p, int category);

// Enter in the category list: SearchRecords with the highlighted category, then the sort
// screen with the result.
void ChooseCategory(state::Program& p);

// The running count in the menu area: the search text as typed, "Number of matches found"
// and the number.
void ShowMatchCount(state::Program& p, std::string_view typed, int count);

// Replace mode's question for one match: the record's fields with the word marked in field
// row `category`, then "Replace   (Y/N) ? ". Returns 'Y' or 'N'.
char VerifyReplacement(state::Program& p, int slot, int category, std::string_view fieldText,
                       std::string_view word);

} // namespace search
