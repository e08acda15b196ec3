// A mode word: a short lower-case word held as text and compared exactly ("edit", "on",
// "off", "first", ...). It may also be empty, which several screens tell apart from "off".
// An on/off word counts as set only when it holds "on".
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace console {

class ModeWord {
public:
    ModeWord() = default;
    ModeWord(const char* text) : text_(text) {}            // NOLINT: words are written as literals
    ModeWord(std::string text) : text_(std::move(text)) {} // NOLINT

    bool Is(std::string_view word) const { return text_ == word; }
    bool IsOn() const { return text_ == "on"; }
    bool IsEmpty() const { return text_.empty(); }
    const std::string& Text() const { return text_; }

    friend bool operator==(const ModeWord& a, const ModeWord& b) = default;
    friend bool operator==(const ModeWord& a, const char* b) { return a.text_ == b; }
    friend std::ostream& operator<<(std::ostream& os, const ModeWord& w)
    {
        return os << '"' << w.text_ << '"';
    }

private:
    std::string text_;
};

} // namespace console
