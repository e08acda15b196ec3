// The program's one in-place sort: a quicksort over fixed-size elements of a table, keyed on
// a byte range of each element. It works on whole elements by swapping their bytes, so a
// table of 296-byte records needs no index table, and it allocates nothing: the pivot key
// and an element being swapped live in fixed buffers and the range stack is a fixed array.
#include "ordering/name_order.h"
#include "platform/ascii.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ordering {

namespace {

// Each pushed range holds at most about half of the range below it, so the depth stays near
// log2(count) + 1; 64 entries cover any int count with room to spare.
constexpr std::size_t StackEntries = 64;

struct Range {
    std::ptrdiff_t first; // element index
    std::ptrdiff_t count;
};

// Eight bytes as one number that orders as the bytes do when each is taken as signed: in
// reading order, each with its sign bit flipped.
std::uint64_t SignedOrder(const unsigned char* bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, 8);
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
    }
    return word ^ 0x8080808080808080ull;
}

// Compares two keys byte by byte with each byte taken as signed, so 128..255 come first; eight
// bytes at a time while there are eight.
int CompareBytes(const unsigned char* a, const unsigned char* b, std::size_t length)
{
    std::size_t k = 0;
    for (; k + 8 <= length; k += 8) {
        const std::uint64_t x = SignedOrder(a + k);
        const std::uint64_t y = SignedOrder(b + k);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    for (; k < length; ++k) {
        const auto x = static_cast<std::int8_t>(a[k]);
        const auto y = static_cast<std::int8_t>(b[k]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

// The weights of a key in the letters' order, one after the other: a letter as its plain
// capitals (one or two), any other byte as itself; the blanks at the key's end are left out.
class LetterWeights {
public:
    LetterWeights(const unsigned char* key, std::size_t length) : key_(key), end_(length)
    {
        while (end_ > 0 && key_[end_ - 1] == ' ') {
            --end_;
        }
    }

    // The next weight, or -1 after the last.
    int Next()
    {
        if (pending_.empty()) {
            if (at_ == end_) {
                return -1;
            }
            const unsigned char byte = key_[at_++];
            pending_ = platform::PlainLetters(char(byte));
            if (pending_.empty()) {
                return byte;
            }
        }
        const char letter = pending_.front();
        pending_.remove_prefix(1);
        return static_cast<unsigned char>(platform::UpperAscii(letter));
    }

private:
    const unsigned char* key_;
    std::size_t end_;
    std::size_t at_ = 0;
    std::string_view pending_;
};

class Sorter {
public:
    Sorter(unsigned char* base, std::size_t elementSize, std::size_t keyOffset,
           std::size_t keyLength, platform::TextOrder order)
        : base_(base), size_(elementSize), keyOffset_(keyOffset), keyLength_(keyLength),
          order_(order)
    {
    }

    void Run(std::ptrdiff_t count)
    {
        std::array<Range, StackEntries> stack;
        std::size_t depth = 0;
        stack[depth++] = {0, count};
        while (depth > 0) {
            Range& top = stack[depth - 1];
            if (top.count < 2) {
                --depth;
                continue;
            }
            const std::ptrdiff_t lo = top.first;
            const std::ptrdiff_t hi = lo + top.count - 1;
            const std::ptrdiff_t mid = lo + top.count / 2;

            if (Compare(mid, hi) > 0) {
                Swap(mid, hi);
            }
            if (Compare(lo, hi) > 0) {
                Swap(lo, hi);
            }
            if (Compare(lo, mid) > 0) {
                Swap(lo, mid);
            }
            std::copy_n(Key(mid), keyLength_, pivot_.begin());

            std::ptrdiff_t i = lo;
            std::ptrdiff_t j = hi;
            do {
                while (CompareWithPivot(i) < 0) {
                    ++i;
                }
                while (CompareWithPivot(j) > 0) {
                    --j;
                }
                if (i > j) {
                    break;
                }
                if (i < j) {
                    Swap(i, j);
                }
                ++i;
                --j;
            } while (i < j);

            const Range left{lo, j < lo ? 0 : j - lo + 1};
            const Range right{i, i > hi ? 0 : hi - i + 1};
            // The larger range stays below, the smaller goes on top and is sorted next.
            if (left.count <= right.count) {
                top = right;
                stack[depth++] = left;
            } else {
                top = left;
                stack[depth++] = right;
            }
        }
    }

private:
    unsigned char* Element(std::ptrdiff_t index) const
    {
        return base_ + static_cast<std::size_t>(index) * size_;
    }
    const unsigned char* Key(std::ptrdiff_t index) const { return Element(index) + keyOffset_; }
    int Compare(std::ptrdiff_t a, std::ptrdiff_t b) const
    {
        return CompareKeys(Key(a), Key(b), keyLength_, order_);
    }
    int CompareWithPivot(std::ptrdiff_t a) const
    {
        return CompareKeys(Key(a), pivot_.data(), keyLength_, order_);
    }
    void Swap(std::ptrdiff_t a, std::ptrdiff_t b)
    {
        unsigned char* x = Element(a);
        unsigned char* y = Element(b);
        for (std::size_t done = 0; done < size_; done += swap_.size()) {
            const std::size_t n = std::min(swap_.size(), size_ - done);
            std::memcpy(swap_.data(), x + done, n);
            std::memcpy(x + done, y + done, n);
            std::memcpy(y + done, swap_.data(), n);
        }
    }

    unsigned char* base_;
    std::size_t size_;
    std::size_t keyOffset_;
    std::size_t keyLength_;
    platform::TextOrder order_;
    std::array<unsigned char, MaxKeyBytes> pivot_{};
    std::array<unsigned char, 512> swap_{}; // an element on its way in a swap
};

} // namespace

int CompareKeys(const unsigned char* a, const unsigned char* b, std::size_t length,
                platform::TextOrder order)
{
    if (order == platform::TextOrder::Letters) {
        LetterWeights x(a, length);
        LetterWeights y(b, length);
        for (;;) {
            const int wx = x.Next();
            const int wy = y.Next();
            if (wx != wy) {
                return wx < wy ? -1 : 1;
            }
            if (wx < 0) {
                break;
            }
        }
    }
    return CompareBytes(a, b, length);
}

void SortTable(void* firstElement, std::size_t elementSize, int keyFirst, int keyLast, int count,
               platform::TextOrder order)
{
    if (firstElement == nullptr || elementSize == 0 || count < 2) {
        return;
    }
    // The key must lie inside the element and fit the pivot buffer.
    const long first = std::max(keyFirst, 1);
    const long last = std::min<long>(keyLast, static_cast<long>(elementSize));
    if (first > last) {
        return; // no key bytes: every element is equal to every other
    }
    const auto keyLength = std::min(static_cast<std::size_t>(last - first + 1), MaxKeyBytes);
    Sorter sorter(static_cast<unsigned char*>(firstElement), elementSize,
                  static_cast<std::size_t>(first - 1), keyLength, order);
    sorter.Run(count);
}

} // namespace ordering
