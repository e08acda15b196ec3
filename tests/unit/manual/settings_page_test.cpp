// The manual's page about tessaly.ini, which the man page carries too, shows a line of every
// setting the settings file takes, and each line shown is taken.
#include "platform/host_settings.h"
#include "support/temp_dir.h"
#include "tools/manual_source.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(SettingsPage, ShowsEverySettingTheFileTakes)
{
    const std::string text = testsupport::ReadHostFile(TESSALY_MANUAL_TEXT);
    std::vector<tools::ManualPage> pages;
    tools::ManualError error;
    ASSERT_TRUE(tools::ParseManual(text, pages, error)) << error.line << ": " << error.message;
    const tools::ManualPage* page = nullptr;
    for (const tools::ManualPage& p : pages) {
        if (p.title == "The Settings File tessaly.ini") {
            page = &p;
        }
    }
    ASSERT_NE(page, nullptr) << "no page about tessaly.ini";
    // The example lines: two blanks, then "key = value".
    std::vector<std::string> examples;
    for (const std::string& line : page->lines) {
        const std::size_t eq = line.find(" = ");
        if (line.rfind("  ", 0) == 0 && line[2] != ' ' && eq != std::string::npos) {
            const std::size_t end = line.find("  ", eq + 3);
            examples.push_back(line.substr(2, end == std::string::npos ? end : end - 2));
        }
    }
    for (const std::string_view key : platform::SettingKeys()) {
        SCOPED_TRACE(std::string(key));
        const bool shown = std::any_of(examples.begin(), examples.end(), [&](const auto& line) {
            return line.rfind(std::string(key) + " ", 0) == 0;
        });
        EXPECT_TRUE(shown) << "the page shows no line of this setting";
    }
    for (const std::string& line : examples) {
        EXPECT_EQ(platform::ParseHostSettings(line).badLines, 0) << line;
    }
}

} // namespace
