/*
 * Turns typed text into a search and finds it in a record's fields, working only on its arguments.
 * A record's text is trimmed, stripped of its category's characters and compared in lower case.
 * Match positions therefore count in the stripped text, and a replacement must map them back with
 * the same trimmed field and the same removed characters before it cuts the field.
 */
#include "search/matching.h"

#include "console/utilities.h"
#include "search/search_records.h"

#include <algorithm>
#include <vector>

namespace search {

namespace {

constexpr std::string_view PhoneCharacters = "()-/\\";
constexpr std::string_view NotesCharacters = "()-/\\',:;.";
constexpr std::string_view CityCharacters = ",";
} // namespace

SearchText ReadSearchText(std::string_view typed, bool replaceMode)
{
    SearchText out;
    std::string text(typed);
    if (!replaceMode && !text.empty() && text.front() == '!') {
        out.kind = SearchKind::Exclusive;
        text = console::Trimmed(text.substr(1));
    } else if (!text.empty() && text.front() == '*') {
        out.kind = replaceMode ? SearchKind::Plain : SearchKind::All;
        text = replaceMode ? console::Trimmed(text.substr(1)) : std::string();
    }
    out.match = console::LowerLetters(text);
    // Text without a leading mark is not trimmed here, so a blank at either end also makes it a
    // phrase.
    out.phrase = !replaceMode && out.match.find(' ') != std::string::npos;
    return out;
}

std::string_view RemovedCharacters(int category)
{
    switch (category) {
    case records::CityStateZip:
        return CityCharacters;
    case records::Phone:
        return PhoneCharacters;
    case records::Notes1:
    case records::Notes2:
    case CodesCategory:
        return NotesCharacters;
    default:
        return {};
    }
}

std::string CategoryText(const records::ContactRecord& record, int category)
{
    if (category >= 1 && category <= records::FieldCount) {
        return console::Trimmed(record.FieldText(category).View());
    }
    if (category == CodesCategory) {
        return console::Trimmed(record.FieldText(records::Notes1).Text() + " " +
                                record.FieldText(records::Notes2).Text());
    }
    return {};
}

std::optional<TextMatch> MatchText(std::string_view text, const SearchText& search)
{
    // The added blank closes the last word, so the loop below finds it too. An empty text becomes
    // one empty word, which an empty match string matches.
    const std::string n = console::LowerLetters(text) + " ";
    if (search.phrase) {
        const std::size_t at = n.find(search.match);
        if (at == std::string::npos) {
            return std::nullopt;
        }
        // The match may end on the added blank, which is not part of the text. Searching "john
        // smith" for "smith " starts at 5, and the length is cut from 6 to 5.
        const std::size_t length = std::min(search.match.size(), text.size() - at);
        return TextMatch{at, length, n.substr(at, length)};
    }
    std::size_t at = 0;
    while (at < n.size()) {
        const std::size_t blank = n.find(' ', at);
        if (blank == std::string::npos) {
            break;
        }
        const std::string_view word = std::string_view(n).substr(at, blank - at);
        if (word == search.match) {
            return TextMatch{at, word.size(), std::string(word)};
        }
        at = blank + 1;
    }
    return std::nullopt;
}

std::optional<TextMatch> MatchRecord(const records::ContactRecord& record, int category,
                                     const SearchText& search)
{
    // The information category has no field text to compare; SearchRecords decides it from the
    // pages found.
    if (category < 1 || category > CodesCategory || category == InformationCategory) {
        return std::nullopt;
    }
    std::string text = CategoryText(record, category);
    // Removal joins what the characters separated: the phone "(555) 123-4567" is matched as the
    // words "555" and "1234567".
    console::RemoveChars(text, RemovedCharacters(category));
    return MatchText(text, search);
}

FieldSpan SpanInField(std::string_view field, std::string_view removed, const TextMatch& match)
{
    // kept[j]: the field position of the j-th character left after the removal.
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k < field.size(); ++k) {
        if (removed.find(field[k]) == std::string_view::npos) {
            kept.push_back(k);
        }
    }
    if (match.length == 0) {
        const std::size_t at = match.start < kept.size() ? kept[match.start] : field.size();
        return {at, at};
    }
    const std::size_t last = match.start + match.length - 1;
    // A match that reaches past the kept characters gives an empty span at the end, so a
    // replacement is appended and overwrites nothing.
    if (last >= kept.size()) {
        return {field.size(), field.size()};
    }
    // In "(555) 123-4567" the match "1234567" has start 4 and length 7. The kept characters 4 and
    // 10 sit at field positions 6 and 13, so the span is 6 to 14, hyphen included.
    return {kept[match.start], kept[last] + 1};
}

std::string ReplaceSpan(std::string_view field, FieldSpan span, std::string_view replacement)
{
    const std::size_t begin = std::min(span.begin, field.size());
    // An end before the begin is raised to it, which turns the replacement into an insertion.
    const std::size_t end = std::clamp(span.end, begin, field.size());
    std::string out(field.substr(0, begin));
    out += replacement;
    out += field.substr(end);
    if (out.size() > std::size_t(records::FieldWidth)) {
        out.resize(std::size_t(records::FieldWidth));
    }
    return out;
}

} // namespace search
