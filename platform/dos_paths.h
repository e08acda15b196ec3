// DOS names and paths as text: separators, drive texts, the 8.3 form and its patterns.
#pragma once

#include <string>
#include <vector>

namespace platform {

// "\\" or "/".
bool IsSeparator(char c);
// The parts between separators, empty ones included.
std::vector<std::string> SplitComponents(const std::string& text);
// 1..8 characters, optionally a dot and 1..3 more, none of them a blank, a control
// character or one DOS reserves.
bool Fits83(const std::string& name);
// Whether a name matches a DOS pattern ("*" fills the rest of its part with "?"); "?" matches
// any character, also the padding after a short name or extension.
bool MatchesPattern(const std::string& pattern, const std::string& name);
// A drive letter alone, with a colon, or with a colon and a separator: "C", "C:", "C:\\".
bool IsDriveText(const std::string& text);

} // namespace platform
