/*
 * Builds the fixed-width text of a code entry and gets the code word back out of it, taking the
 * last blank as the divider.
 */
#include "records/code_entry.h"

#include "console/utilities.h"

#include <algorithm>

namespace records {

std::string FormatCodeEntry(std::string_view description, std::string_view code)
{
    std::string text = console::Trimmed(description);
    text.resize(std::min(text.size(), std::size_t(DescriptionWidth)));
    // The cut above leaves at most 31 characters, so this unsigned subtraction cannot wrap:
    // "Friend" gets 25 dashes.
    text.append(std::size_t(DescriptionWidth) - text.size(), '-');
    text += ' ';
    std::string word = console::Trimmed(code);
    word.resize(std::min(word.size(), std::size_t(CodeWidth)));
    text.append(std::size_t(CodeWidth) - word.size(), ' ');
    text += word;
    return text;
}

std::string_view CodeWord(const CodeEntry& entry)
{
    std::string_view t = console::TrimmedView(entry.View());
    if (t.empty()) {
        return " ";
    }
    // A code with a blank inside, such as "A B", reads back as "B".
    const std::size_t blank = t.rfind(' ');
    return blank == std::string_view::npos ? t : t.substr(blank + 1);
}

bool IsNoCode(const CodeEntry& entry)
{
    return console::TrimmedView(entry.View()).empty();
}

} // namespace records
