// The matching rules of the search engine, without the screen: what a typed search text asks
// for, the text of a record searched in each category, where a word or phrase matches, and
// where that match lies in the stored field when characters were removed before matching.
#pragma once

#include "records/record_model.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace search {

// What a search keeps: the matches, the records that do not match ("!"), or every record ("*").
enum class SearchKind { Plain, Exclusive, All };

struct SearchText {
    SearchKind kind = SearchKind::Plain;
    std::string match;   // lower-cased; words are compared with it
    bool phrase = false; // search mode only: the match holds a blank and is found anywhere
};

// Reads the typed text. In search mode a leading "!" makes the search exclusive and a leading
// "*" keeps all, the rest trimmed being the search string ("*" keeps none); in replace mode
// only "*" is dropped (the rest trimmed), and "!" is part of the word.
SearchText ReadSearchText(std::string_view typed, bool replaceMode);

// The characters taken out of a category's text before matching (none for 1, 2, 3 and 5).
std::string_view RemovedCharacters(int category);

// The text searched in category 1..8 (the field) or 10 (the two notes lines, the first as
// stored with its trailing blanks, a blank between them), trimmed, before any removal.
std::string CategoryText(const records::ContactRecord& record, int category);

// A match in a text: `length` characters from `start` (0-based), and the word itself (lower
// case). For a phrase the span is where the phrase begins.
struct TextMatch {
    std::size_t start = 0;
    std::size_t length = 0;
    std::string word;
};

// Matches a text whose characters were removed already: the pieces between single blanks
// are the words (two blanks in a row make an empty word), and the first word equal to the
// match string matches; with a phrase, the first place the match string occurs, a blank
// appended to the text.
std::optional<TextMatch> MatchText(std::string_view text, const SearchText& search);

// A record matched in category 1..8 or 10, the category's characters removed first.
std::optional<TextMatch> MatchRecord(const records::ContactRecord& record, int category,
                                     const SearchText& search);

// Where a match in the text with `removed` taken out lies in `field` (the text before the
// removal): from the field character that became the match's first to the one that became
// its last, removed characters between them included. An empty match lies just before the
// character that followed it (at the end when none did).
struct FieldSpan {
    std::size_t begin = 0;
    std::size_t end = 0; // one past the last character
};
FieldSpan SpanInField(std::string_view field, std::string_view removed, const TextMatch& match);

// The field with the span replaced by `replacement`, cut at the field width.
std::string ReplaceSpan(std::string_view field, FieldSpan span, std::string_view replacement);

} // namespace search
