// The two name forms. "first" order stores names as typed; "last" order moves the last word
// to the front ("Smith, Mary Ann") so that the plain byte-wise sort orders the list by last
// names. Blanks found inside a name are the character 32; trimming at the ends follows the
// toolkit and removes codes 0..32.
#include "ordering/name_order.h"

#include "console/utilities.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace ordering {

LastWordSplit SplitAtLastBlank(std::string& text)
{
    text = console::Trimmed(text);
    LastWordSplit split;
    if (text.empty()) {
        split.lastWord.assign(1, ' ');
        return split;
    }
    const std::size_t p = text.rfind(' ');
    if (p == std::string::npos) {
        split.lastWord = text;
    } else {
        split.lastWord = text.substr(p + 1);
        split.rest = text.substr(0, p);
    }
    return split;
}

NameParts SplitLastNameFirst(std::string_view field)
{
    // The stored field is blank-filled to its width; a shorter text is read as if it were.
    std::string stored(field);
    if (stored.size() < NameWidth) {
        stored.resize(NameWidth, ' ');
    }
    const std::size_t blank = stored.find(' ');
    const std::size_t a = blank == std::string::npos ? 0 : blank + 1; // 1-based, 0: none
    NameParts parts;
    if (a < 3) {
        return parts;
    }
    const std::string t = console::Trimmed(stored);
    const std::size_t n = t.size();
    const std::size_t take = std::min(n, n + 1 > a ? n + 1 - a : 0);
    parts.firstPart = console::Trimmed(std::string_view(t).substr(n - take));
    // The character before the first blank is normally the comma; a one-word name has none.
    const std::size_t lastLength = parts.firstPart.empty() ? a - 1 : a - 2;
    parts.lastPart = console::Trimmed(std::string_view(stored).substr(0, lastLength));
    return parts;
}

std::string NaturalFormOf(std::string_view storedField)
{
    const NameParts parts = SplitLastNameFirst(storedField);
    if (parts.lastPart.empty() && parts.firstPart.empty()) {
        // The split cannot take this name apart (a one-character name, 37 characters without
        // a blank); keeping it as it is beats storing an empty name.
        return console::Trimmed(storedField);
    }
    if (parts.firstPart.empty()) {
        return parts.lastPart;
    }
    return parts.firstPart + " " + parts.lastPart;
}

std::string LastNameFirstFormOf(std::string_view natural)
{
    std::string text(natural);
    const LastWordSplit split = SplitAtLastBlank(text);
    if (text.empty()) {
        return std::string();
    }
    if (console::Trimmed(split.rest).empty()) {
        return split.lastWord;
    }
    return split.lastWord + ", " + split.rest;
}

} // namespace ordering
