#include "ordering/name_order.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

using records::FieldWidth;
using records::RecordModel;

// A 37-character stored field.
std::string Field(const std::string& text)
{
    return records::FixedText<FieldWidth>(text).Text();
}

const std::string Long37 = std::string(20, 'A') + " " + std::string(16, 'B');
const std::string NoBlank37(37, 'Q');

TEST(SplitAtLastBlank, SplitsTheTrimmedText)
{
    struct Case {
        std::string text, lastWord, rest, trimmed;
    };
    const Case cases[] = {
        {"  Mary Ann Smith  ", "Smith", "Mary Ann", "Mary Ann Smith"},
        {"John  Smith", "Smith", "John ", "John  Smith"}, // the rest keeps the extra blank
        {"Smith", "Smith", "", "Smith"},
        {"", " ", "", ""},
        {"     ", " ", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        std::string text = c.text;
        const ordering::LastWordSplit split = ordering::SplitAtLastBlank(text);
        EXPECT_EQ(split.lastWord, c.lastWord);
        EXPECT_EQ(split.rest, c.rest);
        EXPECT_EQ(text, c.trimmed);
    }
}

TEST(SplitLastNameFirst, SplitsAtTheFirstBlankOfTheStoredField)
{
    struct Case {
        std::string field, lastPart, firstPart;
    };
    const Case cases[] = {
        {Field("Smith, Mary Ann"), "Smith", "Mary Ann"},
        {Field("Smith"), "Smith", ""}, // no comma to drop
        {"Smith", "Smith", ""},        // a short text reads as blank-filled
        {Field("Smith, John "), "Smith", "John"},
        {Field("AB"), "AB", ""}, // first blank at 3: the smallest name that splits
        {Field(Long37), std::string(19, 'A'), std::string(16, 'B')},
        // The split cannot take these apart: both parts empty.
        {Field("X"), "", ""},
        {Field(" Smith, John"), "", ""},
        {NoBlank37, "", ""},
        {Field(""), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("field '" + c.field + "'");
        const ordering::NameParts parts = ordering::SplitLastNameFirst(c.field);
        EXPECT_EQ(parts.lastPart, c.lastPart);
        EXPECT_EQ(parts.firstPart, c.firstPart);
    }
}

// Both table conversions, on the fields as they are stored.
TEST(NameOrderConversion, ConvertsBetweenTheFormsAndBack)
{
    struct Case {
        std::string natural, lastFirst, backAgain;
    };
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
        model.records[1].primaryName().Assign(c.natural);
        model.records[2].primaryName().Assign(c.natural);
        model.recordCount = 1;

        ordering::ToLastNameFirst(model);
        EXPECT_EQ(model.records[1].primaryName().Text(), Field(c.lastFirst));
        EXPECT_EQ(model.records[2].primaryName().Text(), Field(c.natural)) << "beyond the count";

        ordering::ToNaturalOrder(model);
        EXPECT_EQ(model.records[1].primaryName().Text(), Field(c.backAgain));
    }
}

TEST(NameOrderConversion, SingleFormsMatchTheTableConversion)
{
    EXPECT_EQ(ordering::LastNameFirstFormOf("Mary Ann Smith"), "Smith, Mary Ann");
    EXPECT_EQ(ordering::LastNameFirstFormOf("   "), "");
    EXPECT_EQ(ordering::NaturalFormOf(Field("Smith, Mary Ann")), "Mary Ann Smith");
    EXPECT_EQ(ordering::NaturalFormOf(Field("Smith")), "Smith");
}

// Names the last-name-first split would empty are kept as they are, trimmed.
TEST(NameOrderConversion, KeepsNamesTheSplitCannotTakeApart)
{
    struct Case {
        std::string stored, natural;
    };
    const Case cases[] = {
        {"X", "X"},
        {"X Y", "X Y"}, // the first blank is the second character
        {" Smith, John", "Smith, John"},
        {NoBlank37, NoBlank37},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored '" + c.stored + "'");
        EXPECT_EQ(ordering::NaturalFormOf(Field(c.stored)), c.natural);

        RecordModel model;
        model.records[1].primaryName().Assign(c.stored);
        model.recordCount = 1;
        ordering::ToNaturalOrder(model);
        EXPECT_EQ(model.records[1].primaryName().Text(), Field(c.natural));
    }
}

TEST(NameOrderConversion, ABadCountStaysInsideTheTable)
{
    for (const int count : {-5, 41, 32000}) {
        SCOPED_TRACE(count);
        RecordModel model;
        for (int r = 1; r <= records::MaxRecords; ++r) {
            model.records[std::size_t(r)].primaryName().Assign("Ann Lee");
        }
        model.recordCount = std::int16_t(count);
        ordering::ToLastNameFirst(model);
        const std::string expected = count < 0 ? "Ann Lee" : "Lee, Ann";
        EXPECT_EQ(model.records[1].primaryName().Text(), Field(expected));
        EXPECT_EQ(model.records[40].primaryName().Text(), Field(expected));
        EXPECT_EQ(model.records[0].primaryName().Text(), Field(""));
    }
}

} // namespace
