// A list without codes shows one blank entry; the first code added takes its place, so the list
// and its file hold codes only.
#include "codes_fixture.h"

#include <gtest/gtest.h>

namespace {

using codestest::Code;
using codestest::CodeBytes;
using codestest::Left;
using codestest::Screen;

TEST(CodePanelAdd, TheFirstCodeTakesThePlaceOfTheBlankEntry)
{
    const std::vector<Code> none;
    for (const std::vector<Code>* file : {static_cast<const std::vector<Code>*>(nullptr), &none}) {
        SCOPED_TRACE(file == nullptr ? "no code file" : "an empty code file");
        Screen s(file);
        ASSERT_EQ(s.m.codeCount, 1);
        s.TypeAdd("Friends", "FRN");
        s.rig.keys.Type({Left});
        s.RunFromList();
        EXPECT_EQ(s.m.codeCount, 1);
        EXPECT_EQ(s.m.codes[1].Text(), records::FormatCodeEntry("Friends", "FRN"));
        ASSERT_TRUE(records::RewriteCodeFile(s.p.Store(), "TEST", true));
        EXPECT_EQ(s.rig.dir.Read("TEST.mgr"), CodeBytes({{"Friends", "FRN"}}));
    }
}

} // namespace
