// The help file the build made from the manual's text: every page the program opens exists
// and has a title, the file is whole pages, and the text passes the tool's checks.
#include "manual/help_file.h"
#include "state/shell_state.h"
#include "support/temp_dir.h"
#include "tools/manual_source.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadWhole(const char* path)
{
    return testsupport::ReadHostFile(path);
}

TEST(BuiltManual, EveryTopicTheProgramOpensIsAPageWithATitle)
{
    using state::HelpTopic;
    // ReadHostFile hands back the whole file as one string, so pages can be cut out by byte
    // offset.
    const std::string bytes = ReadWhole(TESSALY_BUILT_HELP_FILE);
    // An assertion and not an expectation: an empty file has no page for the loop below to read.
    ASSERT_FALSE(bytes.empty()) << TESSALY_BUILT_HELP_FILE << " is missing or empty";
    EXPECT_EQ(bytes.size() % manual::PageBytes, 0u);
    const std::size_t pages = bytes.size() / manual::PageBytes;
    const HelpTopic topics[] = {
        HelpTopic::Start,
        HelpTopic::EditScreen,
        HelpTopic::RecordEditor,
        HelpTopic::CodePanel,
        HelpTopic::CustomSort,
        HelpTopic::SortScreen,
        HelpTopic::SortView,
        HelpTopic::ListSearch,
        HelpTopic::FileScreen,
        HelpTopic::PrintScreen,
        HelpTopic::PrintFromEditScreen,
        HelpTopic::Envelopes,
        HelpTopic::InfoPageEditor,
        HelpTopic::Labels,
    };
    for (HelpTopic topic : topics) {
        // A topic's numeric value is its page number, counted from 1.
        const auto page = std::size_t(topic);
        // Stops before substr could start past the end of the file.
        ASSERT_LE(page, pages) << "topic " << page << " has no page";
        // Page 4 starts at byte 3 * PageBytes, and its first LineChars characters are the title.
        const std::string title = bytes.substr((page - 1) * manual::PageBytes, manual::LineChars);
        EXPECT_NE(title.find_first_not_of(' '), std::string::npos)
            << "page " << page << " has no title";
    }
}

TEST(BuiltManual, TheTextFollowsTheFormat)
{
    std::vector<tools::ManualPage> pages;
    tools::ManualError error;
    EXPECT_TRUE(tools::ParseManual(ReadWhole(TESSALY_MANUAL_TEXT), pages, error))
        << TESSALY_MANUAL_TEXT << ":" << error.line << ": " << error.message;
    // The text is laid out again here and compared byte for byte, so a help file built from an
    // older text fails even when its own layout is sound.
    EXPECT_EQ(tools::HelpFileBytes(pages), ReadWhole(TESSALY_BUILT_HELP_FILE));
}

} // namespace
