#include "console/screen_writer.h"
#include "ordering/name_order.h"
#include "support/rig.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using records::FieldWidth;

// Elements packed end to end in one exactly sized buffer, so a sort that strays past the
// last element or past an element's end shows up under the address sanitizer.
struct Table {
    std::size_t size;
    std::vector<unsigned char> bytes;

    Table(std::size_t elementSize, const std::vector<std::string>& elements)
        : size(elementSize), bytes(elementSize * elements.size())
    {
        for (std::size_t e = 0; e < elements.size(); ++e) {
            std::copy_n(elements[e].begin(), std::min(elements[e].size(), size),
                        bytes.begin() + std::ptrdiff_t(e * size));
        }
    }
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
        ordering::SortTable(bytes.empty() ? nullptr : bytes.data(), size, keyFirst, keyLast,
                            count());
    }
};

// The order the sort must give: bytes compared as signed 8-bit values.
bool SignedLess(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::int8_t(x) < std::int8_t(y);
    });
}

std::vector<std::string> Keys(const std::vector<std::string>& elements, int first, int last)
{
    std::vector<std::string> keys;
    for (const std::string& e : elements) {
        keys.push_back(e.substr(std::size_t(first - 1), std::size_t(last - first + 1)));
    }
    return keys;
}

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
        if (c.elements.size() < 2) {
            EXPECT_EQ(after, c.elements);
        }
    }
}

TEST(SortTable, BytesFrom128OrderBeforeTheOthers)
{
    const std::vector<std::string> bytes = {"\x7f", "a", "\xff", "A",   " ",
                                            "\x80", "0", "\x01", "\xc9"};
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
    const std::size_t size = records::InfoRecordBytes;
    std::vector<std::string> elements;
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
        {records::RecordBytes, 1, FieldWidth, 40, 256},
        {records::RecordBytes, 1, FieldWidth, 40, 2},
        {records::RecordBytes, 38, 74, 40, 3},
        {20, 5, 7, 500, 4},
        {3, 1, 3, 300, 256},
    };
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
                for (char& b : bytes) {
                    // Spread the alphabet over both halves of the byte range.
                    b = char((pick(random) * 256 / c.alphabet + 64) & 0xff);
                }
                elements.push_back(bytes);
            }
            Table table(c.elementSize, elements);
            table.Sort(c.keyFirst, c.keyLast);
            const std::vector<std::string> after = table.Elements();

            std::vector<std::string> expectedKeys = Keys(elements, c.keyFirst, c.keyLast);
            std::sort(expectedKeys.begin(), expectedKeys.end(), SignedLess);
            ASSERT_EQ(Keys(after, c.keyFirst, c.keyLast), expectedKeys);
            ASSERT_EQ(Sorted(after), Sorted(elements));
        }
    }
}

std::string Field(const std::string& text)
{
    return records::FixedText<FieldWidth>(text).Text();
}

TEST(SortRecordsByName, OrdersByTheStoredNameBytes)
{
    struct Case {
        std::vector<std::string> names, expected;
    };
    const Case cases[] = {
        {{"adams", "Baker", "Zeller"}, {"Baker", "Zeller", "adams"}},
        {{"Zeller", "adams", "\x90mile Roux", "Baker"},
         {"\x90mile Roux", "Baker", "Zeller", "adams"}},
        {{"SMITHSON", "SMITH", "SMITHERS"}, {"SMITH", "SMITHERS", "SMITHSON"}},
        {{"Smithers, Al", "Smith, John"}, {"Smith, John", "Smithers, Al"}},
        {{"Mary Ann Smith", "Mary Smith", "Mary  Smith"},
         {"Mary  Smith", "Mary Ann Smith", "Mary Smith"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front());
        testsupport::Rig rig;
        records::RecordModel& model = rig.program->model;
        for (std::size_t r = 0; r < c.names.size(); ++r) {
            model.records[r + 1].primaryName().Assign(c.names[r]);
            model.records[r + 1].field(records::Phone).Assign("tag " + c.names[r]);
        }
        model.records[c.names.size() + 1].primaryName().Assign("AAA beyond the count");
        model.recordCount = std::int16_t(c.names.size());

        ordering::SortRecordsByName(*rig.program);

        for (std::size_t r = 0; r < c.expected.size(); ++r) {
            const records::ContactRecord& record = model.records[r + 1];
            EXPECT_EQ(record.primaryName().Text(), Field(c.expected[r])) << "slot " << r + 1;
            EXPECT_EQ(record.field(records::Phone).Text(), Field("tag " + c.expected[r]))
                << "the record moves whole";
        }
        EXPECT_EQ(model.records[c.names.size() + 1].primaryName().Text(),
                  Field("AAA beyond the count"));
    }
}

TEST(SortRecordsByName, ShowsTheSortingNoticeInTheClearedMenuArea)
{
    testsupport::Rig rig;
    console::Console& con = rig.con();
    console::PrintAt(con, "(A)dd A New Record         ", 1, 53, 0, 7);
    console::PrintAt(con, "x", 8, 80, 0, 7);
    // A recoloured table: the notice must take its colours from it.
    con.colourTable[0] = 1;
    con.colourTable[11] = 7;

    ordering::SortRecordsByName(*rig.program);

    EXPECT_EQ(rig.Text(5, 53, 27), "        Sorting            ");
    const std::uint8_t noticeColour = console::MakeAttribute(1, 7);
    for (int column = 53; column <= 79; ++column) {
        EXPECT_EQ(rig.Attr(5, column), noticeColour) << "column " << column;
    }
    for (const int row : {1, 2, 3, 4, 6, 7, 8}) {
        EXPECT_EQ(rig.Text(row, 53, 28), std::string(28, ' ')) << "row " << row;
    }
    EXPECT_EQ(rig.Text(5, 80, 1), " ");
}

TEST(SortCodesAndCatalogue, SortTheirKeysWithinTheCount)
{
    records::RecordModel model;
    const std::vector<std::string> codes = {"Vendors         VEND", "Clients         CLI",
                                            "Clients         CLA", "board           BRD"};
    for (std::size_t k = 0; k < codes.size(); ++k) {
        model.codes[k + 1].Assign(codes[k]);
    }
    model.codes[5].Assign("AAA beyond the count");
    model.codeCount = std::int16_t(codes.size());
    ordering::SortCodes(model);
    const std::vector<std::string> expected = {"Clients         CLA", "Clients         CLI",
                                               "Vendors         VEND", "board           BRD"};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(model.codes[k + 1].Text(), Field(expected[k])) << "code " << k + 1;
    }
    EXPECT_EQ(model.codes[5].Text(), Field("AAA beyond the count"));

    // The catalogue is keyed on the eight name bytes only; the rest travels with its name.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"PEOPLE", "last"}, {"CLIENTS", "first"}, {"ACME", "last"}};
    for (std::size_t k = 0; k < entries.size(); ++k) {
        model.catalogue[k + 1].name.Assign(entries[k].first);
        model.catalogue[k + 1].order.Assign(entries[k].second);
    }
    model.fileCount = std::int16_t(entries.size());
    ordering::SortCatalogue(model);
    const std::vector<std::pair<std::string, std::string>> sorted = {
        {"ACME", "last"}, {"CLIENTS", "first"}, {"PEOPLE", "last"}};
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        SCOPED_TRACE(sorted[k].first);
        EXPECT_EQ(model.catalogue[k + 1].name, records::FixedText<8>(sorted[k].first));
        EXPECT_EQ(model.catalogue[k + 1].order, records::FixedText<60>(sorted[k].second));
    }
}

// A damaged counter sorts at most the 40 slots and never the tables beside them.
TEST(SortCodesAndCatalogue, ABadCountStaysInsideTheTable)
{
    for (const int count : {-1, 41, 32767}) {
        SCOPED_TRACE(count);
        records::RecordModel model;
        for (int k = 0; k <= records::MaxRecords; ++k) {
            model.codes[std::size_t(k)].Assign(std::string(1, char('z' - k)));
            model.codeMarks[std::size_t(k)] = std::int16_t(k);
            model.catalogue[std::size_t(k)].name.Assign(std::string(1, char('z' - k)));
        }
        model.codeCount = std::int16_t(count);
        model.fileCount = std::int16_t(count);
        ordering::SortCodes(model);
        ordering::SortCatalogue(model);

        const bool sorts = count > 0;
        EXPECT_EQ(model.codes[1].Text(), Field(std::string(1, char(sorts ? 'z' - 40 : 'z' - 1))));
        EXPECT_EQ(model.codes[40].Text(), Field(std::string(1, char(sorts ? 'z' - 1 : 'z' - 40))));
        EXPECT_EQ(model.catalogue[1].name,
                  records::FixedText<8>(std::string(1, char(sorts ? 'z' - 40 : 'z' - 1))));
        EXPECT_EQ(model.codes[0].Text(), Field("z")) << "slot 0 is never sorted";
        EXPECT_EQ(model.catalogue[0].name, records::FixedText<8>("z"));
        for (int k = 0; k <= records::MaxRecords; ++k) {
            ASSERT_EQ(model.codeMarks[std::size_t(k)], k);
        }
    }
}

} // namespace
