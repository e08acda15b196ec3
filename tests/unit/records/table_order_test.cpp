// The name forms and the sort applied to the tables of the open file: every record's name
// converted, the records sorted by name (with the busy notice), the codes and the catalogue.
#include "records/record_model.h"
#include "records/table_order.h"
#include "support/recording_notices.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using records::FieldWidth;
using records::NameOrder;
using records::RecordModel;

// A 37-character stored field.
std::string Field(const std::string& text)
{
    // Gives an expected name the width of a stored field, so the cases can be written without
    // their padding and still be compared with the whole field.
    return records::FixedText<FieldWidth>(text).Text();
}

// Fills the field exactly: 20 + 1 + 16 = 37 characters, which leaves no room for the comma that
// the last-name-first form adds.
const std::string Long37 = std::string(20, 'A') + " " + std::string(16, 'B');
// As wide as the field and without a blank anywhere, not even padding, so a search for one runs to
// the end of the field and finds nothing.
const std::string NoBlank37(37, 'Q');

// Both table conversions, on the fields as they are stored.
TEST(NameOrderConversion, ConvertsBetweenTheFormsAndBack)
{
    // The three columns are the name as typed, the same slot after the first conversion, and after
    // the second. The last differs from the first where the round trip loses something.
    struct Case {
        std::string natural, lastFirst, backAgain;
    };
    // The name parts at its last blank once the outer blanks are gone: "  Jo   Ann  Lee " gives
    // "Lee" and "Jo   Ann", whose inner blanks stay. The doubled blank of "John  Smith" comes back
    // single. Long37 turned round needs 16 + 2 + 20 = 38 characters, so the twentieth A drops out
    // and the way back yields only 19 + 1 + 16 = 36.
    const Case cases[] = {
        {"Mary Ann Smith", "Smith, Mary Ann", "Mary Ann Smith"},
        {"Smith", "Smith", "Smith"},
        {"John  Smith", "Smith, John ", "John Smith"},
        {"  Jo   Ann  Lee ", "Lee, Jo   Ann", "Jo   Ann Lee"},
        {"", "", ""},
        // The comma adds a character, so a full name loses its last one.
        {Long37, std::string(16, 'B') + ", " + std::string(19, 'A'),
         std::string(19, 'A') + " " + std::string(16, 'B')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("name '" + c.natural + "'");
        RecordModel model;
        model.records[1].PrimaryNameText().Assign(c.natural);
        // The same name one slot past the count shows where the loop stops: slot 1 must change and
        // slot 2 must not.
        model.records[2].PrimaryNameText().Assign(c.natural);
        model.recordCount = 1;

        records::ToLastNameFirst(model);
        EXPECT_EQ(model.records[1].PrimaryNameText().Text(), Field(c.lastFirst));
        EXPECT_EQ(model.records[2].PrimaryNameText().Text(), Field(c.natural))
            << "beyond the count";

        // Works on the result of the first conversion, not on a fresh name, so a character cut off
        // there is missing here too.
        records::ToNaturalOrder(model);
        EXPECT_EQ(model.records[1].PrimaryNameText().Text(), Field(c.backAgain));
    }
}

// Names the last-name-first split would empty are kept as they are, trimmed.
TEST(NameOrderConversion, KeepsNamesTheSplitCannotTakeApart)
{
    struct Case {
        std::string stored, natural;
    };
    // Going back, "Smith, Mary Ann" parts at its first blank and loses the comma in front of it.
    // In "X Y" only the X stands before that blank, so taking off one character would leave no
    // last name. With " Smith, John" the first blank leads the field; the name only loses that
    // blank and is not turned round.
    const Case cases[] = {
        {"X", "X"},
        {"X Y", "X Y"}, // the first blank is the second character
        {" Smith, John", "Smith, John"},
        {NoBlank37, NoBlank37},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored '" + c.stored + "'");
        RecordModel model;
        model.records[1].PrimaryNameText().Assign(c.stored);
        model.recordCount = 1;
        records::ToNaturalOrder(model);
        EXPECT_EQ(model.records[1].PrimaryNameText().Text(), Field(c.natural));
    }
}

TEST(NameOrderConversion, ABadCountStaysInsideTheTable)
{
    // One count below zero, one just past the 40 slots and one far past them; all three fit in 16
    // bits, so the cast below keeps their value.
    for (const int count : {-5, 41, 32000}) {
        SCOPED_TRACE(count);
        RecordModel model;
        // Starts at slot 1, as the tables count from 1; slot 0 stays blank so that the last check
        // can show nothing was written there.
        for (int r = 1; r <= records::MaxRecords; ++r) {
            model.records[std::size_t(r)].PrimaryNameText().Assign("Ann Lee");
        }
        model.recordCount = std::int16_t(count);
        records::ToLastNameFirst(model);
        // A negative count converts nothing, while one that is too large converts all 40 records,
        // the last included.
        const std::string expected = count < 0 ? "Ann Lee" : "Lee, Ann";
        EXPECT_EQ(model.records[1].PrimaryNameText().Text(), Field(expected));
        EXPECT_EQ(model.records[40].PrimaryNameText().Text(), Field(expected));
        EXPECT_EQ(model.records[0].PrimaryNameText().Text(), Field(""));
    }
}

// Only a change of order converts, and each way takes the names to the order asked for.
TEST(NameOrderConversion, ConvertNamesGoesFromOneOrderToTheOther)
{
    struct Case {
        NameOrder from, to;
        std::string stored, expected;
    };
    // The two cases with equal orders hold names that a needless conversion would spoil: "Smith,
    // Mary Ann" parted at its last blank would become "Ann, Smith, Mary".
    const Case cases[] = {
        {NameOrder::First, NameOrder::Last, "Mary Ann Smith", "Smith, Mary Ann"},
        {NameOrder::Last, NameOrder::First, "Smith, Mary Ann", "Mary Ann Smith"},
        {NameOrder::First, NameOrder::First, "Mary Ann Smith", "Mary Ann Smith"},
        {NameOrder::Last, NameOrder::Last, "Smith, Mary Ann", "Smith, Mary Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(records::OrderWord(c.from)) + " to " + records::OrderWord(c.to));
        RecordModel model;
        model.records[1].PrimaryNameText().Assign(c.stored);
        model.recordCount = 1;
        records::ConvertNames(model, c.from, c.to);
        EXPECT_EQ(model.records[1].PrimaryNameText().Text(), Field(c.expected));
    }
}

TEST(SortRecordsByName, OrdersByTheStoredNameInTheListOrder)
{
    using platform::TextOrder;
    struct Case {
        TextOrder order;
        std::vector<std::string> names, expected;
    };
    // In the byte cases 0x90 comes before 'B', as it would as a signed byte (-112 against 66), and
    // "Smith, John" comes before "Smithers, Al" because the comma (44) is below 'e' (101). In the
    // letter cases "Mueller" leads because 'e' comes before 'l'; 0x81 counts as a plain u, which
    // ties with "Muller" until the bytes decide. Literals such as "\x91" "bel" are split because a
    // hex escape would otherwise take in the b and e as further digits.
    const Case cases[] = {
        // Bytes: the bytes 128..255 first, capitals before small letters.
        {TextOrder::Bytes, {"adams", "Baker", "Zeller"}, {"Baker", "Zeller", "adams"}},
        {TextOrder::Bytes,
         {"Zeller", "adams", "\x90mile Roux", "Baker"},
         {"\x90mile Roux", "Baker", "Zeller", "adams"}},
        {TextOrder::Bytes, {"SMITHSON", "SMITH", "SMITHERS"}, {"SMITH", "SMITHERS", "SMITHSON"}},
        {TextOrder::Bytes, {"Smithers, Al", "Smith, John"}, {"Smith, John", "Smithers, Al"}},
        {TextOrder::Bytes,
         {"Mary Ann Smith", "Mary Smith", "Mary  Smith"},
         {"Mary  Smith", "Mary Ann Smith", "Mary Smith"}},
        // Letters: accents left out, capitals with small letters.
        {TextOrder::Letters,
         {"\x90mile Roux", "\xA5u\xA4o", "\x8Fstr\x94m", "Ana", "adams", "Baker", "Zeller"},
         {"adams", "Ana", "\x8Fstr\x94m", "Baker", "\x90mile Roux", "\xA5u\xA4o", "Zeller"}},
        // Equal as letters: the byte order decides.
        {TextOrder::Letters, {"eva", "\x90va", "Eva"}, {"\x90va", "Eva", "eva"}},
        {TextOrder::Letters,
         {"M\x81ller", "Mueller", "Muller"},
         {"Mueller", "M\x81ller", "Muller"}},
        // ß is ss and æ is ae.
        {TextOrder::Letters,
         {"Strauss", "Strau\xE1", "Straus", "Strausz"},
         {"Straus", "Strau\xE1", "Strauss", "Strausz"}},
        {TextOrder::Letters,
         {"Aeby",
          "\x91"
          "bel",
          "Adam"},
         {"Adam",
          "\x91"
          "bel",
          "Aeby"}},
        // The blank, punctuation and digits before the letters, box drawing after them.
        {TextOrder::Letters,
         {"Smithers, Al",
          "\xC9"
          "Box",
          "SMITH", "Smith, John", "1st Bank"},
         {"1st Bank", "SMITH", "Smith, John", "Smithers, Al",
          "\xC9"
          "Box"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front());
        RecordModel model;
        // The sort takes its order from the model, not from an argument, so it has to be set
        // before the call.
        model.listOrder = c.order;
        testsupport::RecordingNotices notices;
        for (std::size_t r = 0; r < c.names.size(); ++r) {
            model.records[r + 1].PrimaryNameText().Assign(c.names[r]);
            // Tags another field with the record's own name, so that a sort moving only the names
            // would leave the tags behind.
            model.records[r + 1].FieldText(records::Phone).Assign("tag " + c.names[r]);
        }
        // Sorts before the last name of each case, so a sort that ran one slot too far would move
        // it out of its place.
        model.records[c.names.size() + 1].PrimaryNameText().Assign("AAA beyond the count");
        model.recordCount = std::int16_t(c.names.size());

        records::SortRecordsByName(model, notices);

        for (std::size_t r = 0; r < c.expected.size(); ++r) {
            const records::ContactRecord& record = model.records[r + 1];
            EXPECT_EQ(record.PrimaryNameText().Text(), Field(c.expected[r])) << "slot " << r + 1;
            EXPECT_EQ(record.FieldText(records::Phone).Text(), Field("tag " + c.expected[r]))
                << "the record moves whole";
        }
        EXPECT_EQ(model.records[c.names.size() + 1].PrimaryNameText().Text(),
                  Field("AAA beyond the count"));
    }
}

// The sort tells the user through the busy notice, once, and reports nothing else; the notice
// comes whatever the count, an empty table too.
TEST(SortRecordsByName, ShowsTheSortingBusyNotice)
{
    for (const int count : {0, 2}) {
        SCOPED_TRACE(count);
        RecordModel model;
        // The two names stand in the wrong order, so with a count of 2 there is real sorting to
        // do, and with 0 there is none.
        model.records[1].PrimaryNameText().Assign("Zeller");
        model.records[2].PrimaryNameText().Assign("Baker");
        model.recordCount = std::int16_t(count);
        testsupport::RecordingNotices notices;

        records::SortRecordsByName(model, notices);

        // Comparing the whole list also catches a second notice or one of another kind.
        EXPECT_EQ(notices.busy, std::vector<records::Busy>{records::Busy::Sorting});
        EXPECT_TRUE(notices.told.empty());
    }
}

TEST(SortCodesAndCatalogue, SortTheirKeysWithinTheCount)
{
    RecordModel model;
    // The two "Clients" entries differ only in the code at their end, so the key has to reach
    // beyond the description. "board" goes last because small letters follow capitals in byte
    // order.
    const std::vector<std::string> codes = {"Vendors         VEND", "Clients         CLI",
                                            "Clients         CLA", "board           BRD"};
    for (std::size_t k = 0; k < codes.size(); ++k) {
        model.codes[k + 1].Assign(codes[k]);
    }
    // Would come first among the codes if the sort took it in.
    model.codes[5].Assign("AAA beyond the count");
    model.codeCount = std::int16_t(codes.size());
    records::SortCodes(model);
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
    records::SortCatalogue(model);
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
        RecordModel model;
        // Fills slots 0 to 40 with falling characters, 'z' down to 'R' (122 - 40 = 82). No two are
        // equal, so sorting slots 1 to 40 exactly reverses them.
        for (int k = 0; k <= records::MaxRecords; ++k) {
            model.codes[std::size_t(k)].Assign(std::string(1, char('z' - k)));
            // Each mark holds its own slot number, so a mark that was moved or overwritten shows
            // up in the loop at the end.
            model.codeMarks[std::size_t(k)] = std::int16_t(k);
            model.catalogue[std::size_t(k)].name.Assign(std::string(1, char('z' - k)));
        }
        model.codeCount = std::int16_t(count);
        model.fileCount = std::int16_t(count);
        records::SortCodes(model);
        records::SortCatalogue(model);

        // Counts of 41 and 32767 sort all 40 slots, leaving 'R' in slot 1 and 'y' in slot 40; with
        // -1 both stay as they were filled, 'y' first and 'R' last.
        const bool sorts = count > 0;
        EXPECT_EQ(model.codes[1].Text(), Field(std::string(1, char(sorts ? 'z' - 40 : 'z' - 1))));
        EXPECT_EQ(model.codes[40].Text(), Field(std::string(1, char(sorts ? 'z' - 1 : 'z' - 40))));
        EXPECT_EQ(model.catalogue[1].name,
                  records::FixedText<8>(std::string(1, char(sorts ? 'z' - 40 : 'z' - 1))));
        // Slot 0 holds the greatest character, so a sort that started there would carry it to the
        // far end.
        EXPECT_EQ(model.codes[0].Text(), Field("z")) << "slot 0 is never sorted";
        EXPECT_EQ(model.catalogue[0].name, records::FixedText<8>("z"));
        // The marks keep their slots even when the codes are reversed: sorting the codes does not
        // take the marks along.
        for (int k = 0; k <= records::MaxRecords; ++k) {
            ASSERT_EQ(model.codeMarks[std::size_t(k)], k);
        }
    }
}

} // namespace
