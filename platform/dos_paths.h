// DOS names and paths as text: separators, drive texts, the 8.3 form and its patterns.
#pragma once

#include <string>
#include <vector>

namespace platform {

bool IsSeparator(char c);
bool IsLetter(char c);
std::vector<std::string> SplitComponents(const std::string& text);
// 1..8 characters, optionally a dot and 1..3 more, none of them a blank, a control
// character or one DOS reserves.
bool Fits83(const std::string& name);
// "?" matches any character, also the padding after a short name or extension.
bool MatchesPattern(const std::string& pattern, const std::string& name);
bool IsDriveText(const std::string& text);

} // namespace platform
