// Searching without regard to case holds for the code page's letters: a word typed in small
// letters or in capitals finds the name in either, for each pair the code page has.
#include "search/matching.h"
#include "support/storage_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(MatchRecord, TheCodePageLettersIgnoreCase)
{
    struct Case {
        const char* typed; // code page 437
        const char* name;
        int category;
        bool matches;
    };
    const Case cases[] = {
        {"m\x81ller", "Eve M\x81ller", 1, true},
        {"M\x9ALLER", "Eve M\x81ller", 1, true},
        {"m\x81ller", "EVE M\x9ALLER", 1, true},
        {"\x90MILE", "\x82mile Zola", 1, true},
        {"\x82mile", "\x90mile Zola", 1, true},
        {"\x82mile zola", "\x90MILE ZOLA", 1, true}, // a phrase
        {"D\x9ASSELDORF", "D\x81sseldorf", 4, true},
        {"\x8E"
         "ngelholm",
         "\x84ngelholm", 1, true},
        {"\xA5U\xA5O", "\xA4u\xA4o", 1, true},
        {"\x92RE", "\x91re", 1, true},
        {"\x80"
         "A",
         "\x87"
         "a",
         1, true},
        {"\x99ZIL", "\x94zil", 1, true},
        {"\x8FSTR\x99M", "\x86str\x94m", 1, true},
        // á has no capital in the code page: it is only itself, never a plain a.
        {"tom\xA0s", "Tom\xA0s", 1, true},
        {"tomas", "Tom\xA0s", 1, false},
        // Everything else as before: ASCII folds, its neighbours do not.
        {"smith", "SMITH", 1, true},
        {"[x]", "{x}", 1, false},
        {"mueller", "M\x81ller", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.name);
        std::vector<std::string> fields(8);
        fields[std::size_t(c.category - 1)] = c.name;
        const auto record = testsupport::MakeRecord(fields);
        const auto text = search::ReadSearchText(c.typed, false);
        EXPECT_EQ(search::MatchRecord(record, c.category, text).has_value(), c.matches);
    }
}

} // namespace
