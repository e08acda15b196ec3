// The matching rules: what a typed text asks for, which records match in each category, and
// what a replacement makes of the field.
#include "records/record_model.h"
#include "search/matching.h"
#include "search/search_records.h"
#include "support/storage_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using records::ContactRecord;
using search::SearchKind;
using testsupport::MakeRecord;

// The typed text is read in a fixed order: prefix, trimming, lower case, then the test for a blank
// inside what is left.
TEST(ReadSearchText, PrefixesByMode)
{
    struct Case {
        const char* typed;
        bool replace;
        SearchKind kind;
        const char* match;
        bool phrase;
    };
    // "! FRN " is no phrase because the blanks around the word are trimmed before a blank inside
    // is looked for. In search mode the text after "*" is ignored, so "*smith" asks for everything
    // just as "*" does.
    const Case cases[] = {
        {"Smith", false, SearchKind::Plain, "smith", false},
        {"John Smith", false, SearchKind::Plain, "john smith", true},
        {"!FRN", false, SearchKind::Exclusive, "frn", false},
        {"! FRN ", false, SearchKind::Exclusive, "frn", false},
        {"!Old Friends", false, SearchKind::Exclusive, "old friends", true},
        {"*", false, SearchKind::All, "", false},
        {"*smith", false, SearchKind::All, "", false},
        {"", false, SearchKind::Plain, "", false},
        // Replace mode: "!" is part of the word, "*" is dropped, never a phrase.
        {"!FRN", true, SearchKind::Plain, "!frn", false},
        {"* Jones ", true, SearchKind::Plain, "jones", false},
        {"John Smith", true, SearchKind::Plain, "john smith", false},
        {"*", true, SearchKind::Plain, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.replace ? " (replace)" : " (search)"));
        const search::SearchText s = search::ReadSearchText(c.typed, c.replace);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.match, c.match);
        EXPECT_EQ(s.phrase, c.phrase);
    }
}

TEST(CategoryText, FieldsTrimmedAndTheNotesTogether)
{
    // The strings fill fields 1 to 8 in order, and a shorter list, as in MakeRecord({"A"}) below,
    // leaves the remaining fields empty.
    ContactRecord r =
        MakeRecord({"  John Smith  ", "", "", "Springfield, IL", "", "", "Old (FRN)", "vip"});
    EXPECT_EQ(search::CategoryText(r, 1), "John Smith");
    EXPECT_EQ(search::CategoryText(r, 4), "Springfield, IL");
    // notes1 as stored, all 37 characters, a blank, then notes2.
    EXPECT_EQ(search::CategoryText(r, search::CodesCategory),
              "Old (FRN)" + std::string(37 - 9 + 1, ' ') + "vip");
    // Two empty notes give an empty text and not 38 blanks. Empty search text depends on this to
    // find records without notes.
    EXPECT_EQ(search::CategoryText(MakeRecord({"A"}), search::CodesCategory), "");
    // Nothing is removed from a name, so its comma belongs to the word: "smith" would not equal
    // "smith," there. The city loses only its comma, while the notes lose the most punctuation.
    EXPECT_EQ(search::RemovedCharacters(1), "");
    EXPECT_EQ(search::RemovedCharacters(4), ",");
    EXPECT_EQ(search::RemovedCharacters(6), "()-/\\");
    EXPECT_EQ(search::RemovedCharacters(7), "()-/\\',:;.");
    EXPECT_EQ(search::RemovedCharacters(search::CodesCategory), "()-/\\',:;.");
}

// One record, one category, one typed text: does it match, and which word.
struct MatchCase {
    const char* name;
    std::vector<std::string> fields;
    // 1 to 8 select a single field and 10 the two notes together; 9 selects no field, so it
    // matches nothing.
    int category;
    const char* typed;
    // The mode goes to ReadSearchText alone; MatchRecord sees it only through the kind, text and
    // phrase flag that come out.
    bool replace;
    bool matches;
    const char* word; // the matched word when it matches
};

TEST(MatchRecord, Words)
{
    const std::string full37(37, 'X');
    const std::string notes36 = std::string(35, 'X') + "AB"; // 37 characters, no blank
    // A single word has to equal a whole blank-separated word, while a phrase is looked for
    // anywhere in the text. Characters are removed from the field but not from the typed text:
    // "(555) 123-4567" becomes "555 1234567", which "1234567" matches and "123-4567" cannot. Empty
    // text looks for an empty word. Notes "a" and "b" have a run of blanks between them and match;
    // a full notes1 leaves one blank before notes2 and does not; with notes1 empty, trimming
    // removes the blanks in front of "frn".
    const MatchCase cases[] = {
        {"word equal to the name's word", {"John Smith"}, 1, "smith", false, true, "smith"},
        {"any case", {"SMITH"}, 1, "smith", false, true, "smith"},
        {"a longer word is another word", {"John Smithson"}, 1, "smith", false, false, ""},
        {"a word inside is no word", {"Smithson"}, 1, "smith", false, false, ""},
        {"phrase at the start", {"John Smith Jr"}, 1, "john smith", false, true, "john smith"},
        {"phrase found anywhere", {"Ajohn Smith"}, 1, "john smith", false, true, "john smith"},
        {"phrase across two blanks fails", {"John  Smith"}, 1, "john smith", false, false, ""},
        {"the first match is the first word", {"Jones Jones"}, 1, "jones", false, true, "jones"},
        {"comma removed in city",
         {"", "", "", "Springfield, IL 62701"},
         4,
         "springfield",
         false,
         true,
         "springfield"},
        {"comma kept in address line",
         {"", "Springfield, Main St"},
         2,
         "springfield",
         false,
         false,
         ""},
        {"comma part of the word there",
         {"", "Springfield, Main St"},
         2,
         "springfield,",
         false,
         true,
         "springfield,"},
        {"area code in parentheses",
         {"", "", "", "", "", "(555) 123-4567"},
         6,
         "555",
         false,
         true,
         "555"},
        {"number digits run together",
         {"", "", "", "", "", "(555) 123-4567"},
         6,
         "1234567",
         false,
         true,
         "1234567"},
        {"a typed hyphen never matches",
         {"", "", "", "", "", "(555) 123-4567"},
         6,
         "123-4567",
         false,
         false,
         ""},
        {"code in notes2 with notes1 empty",
         {"A", "", "", "", "", "", "", "frn"},
         10,
         "FRN",
         false,
         true,
         "frn"},
        {"code in parentheses at notes1's end",
         {"A", "", "", "", "", "", "Friends (FRN)"},
         10,
         "FRN",
         false,
         true,
         "frn"},
        {"code run into another word",
         {"A", "", "", "", "", "", "FRNX"},
         10,
         "FRN",
         false,
         false,
         ""},
        {"notes1 full: its end and notes2 are two words",
         {"A", "", "", "", "", "", notes36, "CD"},
         10,
         "ab",
         false,
         false,
         ""},
        {"notes1 full: notes2's word alone",
         {"A", "", "", "", "", "", notes36, "CD"},
         10,
         "cd",
         false,
         true,
         "cd"},
        {"punctuation removed in notes",
         {"", "", "", "", "", "", "Met: 1998; club."},
         7,
         "met",
         false,
         true,
         "met"},
        {"empty text: empty field", {"John"}, 2, "", false, true, ""},
        {"empty text: two blanks in a row", {"John  Smith"}, 1, "", false, true, ""},
        {"empty text: single blanks only", {"John Smith"}, 1, "", false, false, ""},
        {"empty text: both notes empty", {"A"}, 10, "", false, true, ""},
        {"empty text: notes1 short, notes2 filled",
         {"A", "", "", "", "", "", "a", "b"},
         10,
         "",
         false,
         true,
         ""},
        {"empty text: notes1 empty, notes2 filled",
         {"A", "", "", "", "", "", "", "frn"},
         10,
         "",
         false,
         false,
         ""},
        {"empty text: notes1 full, notes2 filled",
         {"A", "", "", "", "", "", full37, "b"},
         10,
         "",
         false,
         false,
         ""},
        {"replace: two words find nothing", {"John Smith"}, 1, "John Smith", true, false, ""},
        {"replace: ! is part of the word", {"Bang !frn"}, 1, "!FRN", true, true, "!frn"},
        {"replace: a word as in search", {"Mary Jones"}, 1, "jones", true, true, "jones"},
        {"category 9 is no field",
         {"John Smith"},
         search::InformationCategory,
         "smith",
         false,
         false,
         ""},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ContactRecord r = MakeRecord(c.fields);
        const auto match =
            search::MatchRecord(r, c.category, search::ReadSearchText(c.typed, c.replace));
        // The assertion comes before the word is looked at, and the optional is read only if it
        // holds a match.
        ASSERT_EQ(match.has_value(), c.matches);
        if (match) {
            EXPECT_EQ(match->word, c.word);
        }
    }
}

TEST(MatchText, WhereTheMatchLies)
{
    const auto words = search::ReadSearchText("jones", true);
    // MatchText gets plain text without a record or category, so positions count from 0 in exactly
    // this string: "mary " takes 0 to 4 and the first "jones" begins at 5.
    auto m = search::MatchText("mary jones jones", words);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->start, 5u);
    EXPECT_EQ(m->length, 5u);
    // An empty word between two blanks starts at the second blank.
    m = search::MatchText("a  b", search::ReadSearchText("", true));
    ASSERT_TRUE(m);
    // In "a  b" the blanks are at 1 and 2. The word after the first one begins at 2 and ends there
    // at once, hence length 0.
    EXPECT_EQ(m->start, 2u);
    EXPECT_EQ(m->length, 0u);
    m = search::MatchText("", search::ReadSearchText("", true));
    ASSERT_TRUE(m);
    // A text without characters still counts as one empty word, which lets a replacement fill an
    // empty field.
    EXPECT_EQ(m->start, 0u);
    // A phrase lies where it begins.
    m = search::MatchText("Ajohn Smith", search::ReadSearchText("john smith", false));
    ASSERT_TRUE(m);
    // The "A" at 0 is skipped, since a phrase need not begin at a word's start. The text is
    // compared without regard to case and the length includes the blank inside the phrase.
    EXPECT_EQ(m->start, 1u);
    EXPECT_EQ(m->length, 10u);
}

// A replacement of the first matching word of one field: field as stored, typed search text,
// replacement, the field afterwards.
struct ReplaceCase {
    const char* name;
    int category;
    std::string field;
    const char* typed;
    const char* replacement;
    std::string expected; // empty with matches false
    // True by default, so only a row that expects no match has to say so.
    bool matches = true;
};

// Takes one field through the steps of a replacement: match, map the match back to the field,
// replace. The flag is needed because an empty result alone could also be a field whose only word
// was removed.
std::string Replaced(const ReplaceCase& c, bool& matched)
{
    std::vector<std::string> fields(8);
    // Categories count from 1 and the vector from 0. Only 1 to 8 fit here, as category 10 has no
    // single field to change.
    fields[std::size_t(c.category - 1)] = c.field;
    const ContactRecord r = MakeRecord(fields);
    const auto match = search::MatchRecord(r, c.category, search::ReadSearchText(c.typed, true));
    matched = match.has_value();
    if (!match) {
        return {};
    }
    const std::string f(search::CategoryText(r, c.category));
    // The match was found in the text without the removed characters, so its start cannot be used
    // on the field directly. The same category must supply both the text and the removed
    // characters, or the span would shift.
    const search::FieldSpan span =
        search::SpanInField(f, search::RemovedCharacters(c.category), *match);
    return search::ReplaceSpan(f, span, c.replacement);
}

TEST(Replacement, ChangesTheMatchedWordOnly)
{
    // 25 + 10 = 35 characters. With "Brownstone" for "jones" it would be 40, and the cut at 37
    // keeps the blank after the new word but loses "x11".
    const std::string thirty = std::string(25, 'a') + " jones x11"; // 35 characters
    // Only the matched span changes, so punctuation around a word stays, but punctuation inside
    // the span goes with it: "1234567" covers "123-4567" and the hyphen is lost. Empty text
    // between two blanks is a span of no length, where "Q." is inserted. Removing "Ann" leaves the
    // blanks on both its sides.
    const ReplaceCase cases[] = {
        {"a name's word", 1, "Mary Jones", "jones", "Brown", "Mary Brown"},
        {"only the first of two", 1, "Jones Jones", "jones", "Brown", "Brown Jones"},
        {"the case of the replacement kept", 1, "MARY JONES", "Jones", "de Vries", "MARY de Vries"},
        {"area code, parentheses kept", 6, "(555) 123-4567", "555", "444", "(444) 123-4567"},
        {"digits with the hyphen between them", 6, "(555) 123-4567", "1234567", "7654321",
         "(555) 7654321"},
        {"comma after the word stays", 4, "Springfield, IL 62701", "springfield", "Shelbyville",
         "Shelbyville, IL 62701"},
        {"notes punctuation around the word stays", 7, "Club (FRN).", "frn", "OLD", "Club (OLD)."},
        {"empty text fills an empty field", 2, "", "", "12 Elm St", "12 Elm St"},
        {"empty text between two blanks", 1, "John  Smith", "", "Q.", "John Q. Smith"},
        {"cut at 37 characters", 1, thirty, "jones", "Brownstone",
         (std::string(25, 'a') + " Brownstone x11").substr(0, 37)},
        {"an empty replacement removes the word", 1, "Mary Ann Jones", "ann", "", "Mary  Jones"},
        {"two words replace nothing", 1, "John Smith", "john smith", "X", "", false},
        {"* in front is dropped", 1, "Mary Jones", "*jones", "Brown", "Mary Brown"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool matched = false;
        const std::string out = Replaced(c, matched);
        ASSERT_EQ(matched, c.matches);
        EXPECT_EQ(out, c.expected);
        // The limit is checked for each row, so a replacement that makes the text longer has to
        // fit the stored field too.
        EXPECT_LE(out.size(), 37u);
    }
}

TEST(SpanInField, MapsBackOverRemovedCharacters)
{
    // "(555) 123-4567" less "()-" is "555 1234567".
    search::TextMatch digits{4, 7, "1234567"};
    // The "1" is at 4 in the shortened text and at 6 in the field, behind "(" and ")". The end is
    // one past the last character: the hyphen inside the span is counted, so 7 matched characters
    // cover 8 in the field.
    search::FieldSpan span = search::SpanInField("(555) 123-4567", "()-", digits);
    EXPECT_EQ(span.begin, 6u);
    EXPECT_EQ(span.end, 14u);
    // The span begins after the "(" and ends before the ")", which is why the parentheses survive
    // a new area code.
    span = search::SpanInField("(555) 123-4567", "()-", {0, 3, "555"});
    EXPECT_EQ(span.begin, 1u);
    EXPECT_EQ(span.end, 4u);
    // An empty match after the last character lies at the end.
    span = search::SpanInField("ab", "", {2, 0, ""});
    // Begin equals end, so a replacement there is an insertion behind the last character.
    EXPECT_EQ(span.begin, 2u);
    EXPECT_EQ(span.end, 2u);
}

} // namespace
