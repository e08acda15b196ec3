#pragma once
// The first bytes of a text read a block at a time, held until a UTF-8 byte order mark can be
// told from them: the readers of cards, of rows and of LDIF entries each begin so.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace convert {

class TextStart {
public:
    static constexpr std::string_view Mark = "\xEF\xBB\xBF";

    // Moves into the start what of `block` it still needs; true once it is known (as many bytes
    // held as the mark has). At the text's end the start is what was held.
    bool Take(std::string_view& block)
    {
        const std::size_t take = std::min(block.size(), Mark.size() - held_.size());
        held_.append(block.substr(0, take));
        block.remove_prefix(take);
        return held_.size() == Mark.size();
    }
    // Whether the bytes held are the mark.
    bool IsMark() const { return held_ == Mark; }
    // The text's first bytes, the mark left out.
    std::string_view Text() const
    {
        return IsMark() ? std::string_view() : std::string_view(held_);
    }

private:
    std::string held_;
};

} // namespace convert
