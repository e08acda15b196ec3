// Rules for drive and directory texts as the user types or the defaults file stores them.
#pragma once

#include <string>
#include <string_view>

namespace console {

// A drive letter alone ("C") or with its colon ("C:").
bool IsBareDrive(std::string_view text);
// A drive root: letter, colon and one separator ("C:\" or "C:/").
bool IsDriveRoot(std::string_view text);
// A bare drive becomes its root ("c" and "C:" give "C:\"); any other text is kept.
std::string ExpandBareDrive(std::string_view text);
// "~" alone, or followed by "/" or "\", stands for the home directory `home`; any other text,
// and any text when `home` is empty, is kept.
std::string ExpandHome(std::string_view text, std::string_view home);
// True when the text holds a double quote or a control byte: such a path can never be
// stored in the defaults file and is never used.
bool HasForbiddenPathBytes(std::string_view text);
// The last component of a path (after its last "\", "/" or drive colon).
std::string_view FileNameOf(std::string_view path);

} // namespace console
