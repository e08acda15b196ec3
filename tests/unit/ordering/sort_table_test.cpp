/*
 * Tests an in-place sort of fixed-size elements by a key given as 1-based first and last byte
 * positions. Each test packs strings into a Table, sorts it through ordering::SortTable and reads
 * the elements back. Where the outcome is unique the exact order is compared; where keys may tie,
 * the tests check that the keys are in signed byte order and that the same elements are still
 * there, which leaves the order among equal keys open.
 */
#include "ordering/name_order.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using ordering::NameWidth;

// A contact record, the longest key the sort compares whole.
constexpr std::size_t RecordBytes = ordering::MaxKeyBytes;
// An information page record, longer than any key.
constexpr std::size_t InfoPageBytes = 997;

// Elements packed end to end in one exactly sized buffer, so a sort that strays past the
// last element or past an element's end shows up under the address sanitizer.
struct Table {
    std::size_t size;
    std::vector<unsigned char> bytes;

    // The buffer starts as zeros, so an element shorter than the element size is padded with zero
    // bytes; a longer one is cut.
    Table(std::size_t elementSize, const std::vector<std::string>& elements)
        : size(elementSize), bytes(elementSize * elements.size())
    {
        for (std::size_t e = 0; e < elements.size(); ++e) {
            std::copy_n(elements[e].begin(), std::min(elements[e].size(), size),
                        bytes.begin() + std::ptrdiff_t(e * size));
        }
    }
    // Derived from the buffer length, so the element size must not be zero.
    int count() const { return int(bytes.size() / size); }
    std::string Element(int e) const
    {
        return std::string(bytes.begin() + std::ptrdiff_t(std::size_t(e) * size),
                           bytes.begin() + std::ptrdiff_t(std::size_t(e + 1) * size));
    }
    std::vector<std::string> Elements() const
    {
        std::vector<std::string> all;
        for (int e = 0; e < count(); ++e) {
            all.push_back(Element(e));
        }
        return all;
    }
    void Sort(int keyFirst, int keyLast)
    {
        // An empty table goes in as a null pointer with a count of 0, so the sort must not touch
        // the pointer when there is nothing to sort.
        ordering::SortTable(bytes.empty() ? nullptr : bytes.data(), size, keyFirst, keyLast,
                            count());
    }
};

// The order the sort must give: bytes compared as signed 8-bit values.
bool SignedLess(const std::string& a, const std::string& b)
{
    // The casts matter: std::string's own comparison treats bytes as unsigned, and whether plain
    // char is signed depends on the platform. As signed values 0x80 is -128 and comes before 0x01.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::int8_t(x) < std::int8_t(y);
    });
}

// Cuts the key out of each element. Positions are 1-based and inclusive: 2..4 of "1bbb11" is
// substr(1, 3), "bbb". The range is not clamped here, so callers pass one that lies inside the
// element.
std::vector<std::string> Keys(const std::vector<std::string>& elements, int first, int last)
{
    std::vector<std::string> keys;
    for (const std::string& e : elements) {
        keys.push_back(e.substr(std::size_t(first - 1), std::size_t(last - first + 1)));
    }
    return keys;
}

// Puts two lists into one common order so that they can be compared without regard to position,
// duplicates counted. Which order that is does not matter, as both sides go through it.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Elements of 6 bytes keyed on bytes 2..4; the first and last two bytes are payload.
TEST(SortTable, OrdersByTheKeyAndKeepsEveryElement)
{
    struct Case {
        const char* name;
        std::vector<std::string> elements;
    };
    // The payload bytes differ between elements with equal keys, such as "1kkk.1" and "2kkk.2", so
    // an element lost or doubled among ties still shows.
    const Case cases[] = {
        {"empty", {}},
        {"one", {"1zzz99"}},
        {"two out of order", {"1bbb11", "2aaa22"}},
        {"two in order", {"1aaa11", "2bbb22"}},
        {"sorted", {"1aaa.1", "2bbb.2", "3ccc.3", "4ddd.4", "5eee.5", "6fff.6", "7ggg.7"}},
        {"reverse", {"7ggg.7", "6fff.6", "5eee.5", "4ddd.4", "3ccc.3", "2bbb.2", "1aaa.1"}},
        {"all equal keys", {"1kkk.1", "2kkk.2", "3kkk.3", "4kkk.4", "5kkk.5", "6kkk.6"}},
        {"differing outside the key", {"9mmm99", "1mmm11", "5mmm55", "3mmm33", "7mmm77"}},
        {"duplicates among others", {"1bbb.1", "2aaa.2", "3bbb.3", "4aaa.4", "5ccc.5"}},
        {"key bytes beyond the first", {"1aab.1", "2aaa.2", "3aba.3", "4baa.4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table(6, c.elements);
        table.Sort(2, 4);
        const std::vector<std::string> after = table.Elements();
        EXPECT_EQ(Sorted(after), Sorted(c.elements)) << "elements lost or changed";
        const std::vector<std::string> keys = Keys(after, 2, 4);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), SignedLess));
        // With fewer than two elements there is only one possible order, so the result must match
        // exactly.
        if (c.elements.size() < 2) {
            EXPECT_EQ(after, c.elements);
        }
    }
}

TEST(SortTable, BytesFrom128OrderBeforeTheOthers)
{
    const std::vector<std::string> bytes = {"\x7f", "a", "\xff", "A",   " ",
                                            "\x80", "0", "\x01", "\xc9"};
    // The key is the whole one-byte element and no value repeats, so just one order is right: 0x80
    // (-128), 0xc9 (-55), 0xff (-1), then 0x01 up to 0x7f (127).
    Table table(1, bytes);
    table.Sort(1, 1);
    EXPECT_EQ(table.Elements(), (std::vector<std::string>{"\x80", "\xc9", "\xff", "\x01", " ", "0",
                                                          "A", "a", "\x7f"}));
}

TEST(SortTable, KeyRangeIsKeptInsideTheElement)
{
    struct Case {
        int keyFirst, keyLast;
        std::vector<std::string> expected;
    };
    // The two bytes give different orders: byte 1 sorts a, b, c, d, while byte 2 sorts w, x, y, z
    // and so puts "dw" first. A key taken from the wrong byte cannot pass by chance.
    const std::vector<std::string> elements = {"cx", "bz", "ay", "dw"};
    const Case cases[] = {
        {1, 100, {"ay", "bz", "cx", "dw"}}, // the whole element
        {-3, 1, {"ay", "bz", "cx", "dw"}},  // from byte 1
        {2, 9, {"dw", "cx", "ay", "bz"}},   // byte 2 only
        {2, 1, elements},                   // no key at all: nothing moves
        {3, 9, elements},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.keyFirst << ".." << c.keyLast);
        Table table(2, elements);
        table.Sort(c.keyFirst, c.keyLast);
        EXPECT_EQ(table.Elements(), c.expected);
    }
}

// Elements longer than a contact record: the key is cut to the record's length.
TEST(SortTable, LongKeysAreComparedOverTheirFirst296Bytes)
{
    const std::size_t size = InfoPageBytes;
    std::vector<std::string> elements;
    // The letter is written at both ends, and the last byte lies far outside the compared part.
    // Matching ends after the sort show that all 997 bytes moved together, not just the key.
    for (const char lead : {'d', 'b', 'c', 'a'}) {
        std::string e(size, '.');
        e[0] = lead;
        e[size - 1] = lead;
        elements.push_back(e);
    }
    Table table(size, elements);
    table.Sort(1, int(size));
    std::string leads;
    for (const std::string& e : table.Elements()) {
        leads += e.front();
        EXPECT_EQ(e.front(), e.back());
    }
    EXPECT_EQ(leads, "abcd");
}

TEST(SortTable, AgreesWithAReferenceSortOnRandomTables)
{
    struct Case {
        std::size_t elementSize;
        int keyFirst, keyLast, count;
        int alphabet; // distinct byte values per key byte: small gives many equal keys
    };
    const Case cases[] = {
        {RecordBytes, 1, int(NameWidth), 40, 256},
        {RecordBytes, 1, int(NameWidth), 40, 2},
        {RecordBytes, 38, 74, 40, 3},
        {20, 5, 7, 500, 4},
        {3, 1, 3, 300, 256},
    };
    // The fixed seed gives the same tables on each run of a build. One generator serves all cases
    // and rounds, so a later round's data depend on the draws before it.
    std::mt19937 random(20240501);
    for (const Case& c : cases) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message()
                         << "size " << c.elementSize << " key " << c.keyFirst << ".." << c.keyLast
                         << " alphabet " << c.alphabet << " round " << round);
            std::uniform_int_distribution<int> pick(0, c.alphabet - 1);
            std::vector<std::string> elements;
            for (int e = 0; e < c.count; ++e) {
                std::string bytes(c.elementSize, '\0');
                // An alphabet of 2 gives 64 and 192, and 192 is -64 as a signed byte; an alphabet
                // of 4 gives 64, 128, 192 and, wrapped by the mask, 0. Even a small alphabet thus
                // has negative and non-negative values.
                for (char& b : bytes) {
                    // Spread the alphabet over both halves of the byte range.
                    b = char((pick(random) * 256 / c.alphabet + 64) & 0xff);
                }
                elements.push_back(bytes);
            }
            Table table(c.elementSize, elements);
            table.Sort(c.keyFirst, c.keyLast);
            const std::vector<std::string> after = table.Elements();

            // Equal keys are identical strings, so the sorted key list is unique even though
            // std::sort is not stable. Whether the payload stayed with its key is covered by
            // comparing whole elements below.
            std::vector<std::string> expectedKeys = Keys(elements, c.keyFirst, c.keyLast);
            std::sort(expectedKeys.begin(), expectedKeys.end(), SignedLess);
            ASSERT_EQ(Keys(after, c.keyFirst, c.keyLast), expectedKeys);
            ASSERT_EQ(Sorted(after), Sorted(elements));
        }
    }
}

} // namespace
