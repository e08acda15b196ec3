#include "ordering/name_order.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A stored name field: cut or blank-filled to 37 characters.
std::string Field(const std::string& text)
{
    std::string field = text.substr(0, ordering::NameWidth);
    field.resize(ordering::NameWidth, ' ');
    return field;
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

TEST(NameForms, ConvertOneNameEachWay)
{
    EXPECT_EQ(ordering::LastNameFirstFormOf("Mary Ann Smith"), "Smith, Mary Ann");
    EXPECT_EQ(ordering::LastNameFirstFormOf("   "), "");
    EXPECT_EQ(ordering::NaturalFormOf(Field("Smith, Mary Ann")), "Mary Ann Smith");
    EXPECT_EQ(ordering::NaturalFormOf(Field("Smith")), "Smith");
}

// Names the last-name-first split would empty are kept as they are, trimmed.
TEST(NameForms, KeepsNamesTheSplitCannotTakeApart)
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
    }
}

} // namespace
