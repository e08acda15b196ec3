/*
 * Classifies and rewrites path texts by their characters alone; the file system is not consulted,
 * so a drive or directory that passes need not exist.
 */
#include "console/path_text.h"

#include <cctype>

namespace console {

namespace {

bool IsLetter(char ch)
{
    // The cast matters for bytes above 127: isalpha is undefined for the negative values a plain
    // char can give them.
    return std::isalpha(static_cast<unsigned char>(ch)) != 0;
}
bool IsSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

} // namespace

bool IsBareDrive(std::string_view text)
{
    return (text.size() == 1 && IsLetter(text[0])) ||
           (text.size() == 2 && IsLetter(text[0]) && text[1] == ':');
}

bool IsDriveRoot(std::string_view text)
{
    return text.size() == 3 && IsLetter(text[0]) && text[1] == ':' && IsSeparator(text[2]);
}

std::string ExpandBareDrive(std::string_view text)
{
    if (IsBareDrive(text)) {
        return std::string(1, text[0]) + ":\\";
    }
    return std::string(text);
}

std::string ExpandHome(std::string_view text, std::string_view home)
{
    const bool tilde =
        !text.empty() && text[0] == '~' && (text.size() == 1 || text[1] == '/' || text[1] == '\\');
    if (!tilde || home.empty()) {
        return std::string(text);
    }
    // A home of "/home/me/" with "~/x" gives "/home/me/x". The size test keeps a home of "/" from
    // shrinking to nothing.
    while (home.size() > 1 && home.back() == '/') {
        home.remove_suffix(1);
    }
    return std::string(home) + std::string(text.substr(1));
}

bool HasForbiddenPathBytes(std::string_view text)
{
    for (char ch : text) {
        if (ch == '"' || static_cast<unsigned char>(ch) < 32 || ch == 127) {
            return true;
        }
    }
    return false;
}

std::string_view FileNameOf(std::string_view path)
{
    const std::size_t cut = path.find_last_of("\\/:");
    // A path ending in a separator gives an empty name.
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

} // namespace console
