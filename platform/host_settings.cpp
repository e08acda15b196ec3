#include "platform/host_settings.h"

#include "platform/ascii.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace platform {

namespace {

std::string Strip(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && std::isspace((unsigned char)s[b])) {
        ++b;
    }
    while (e > b && std::isspace((unsigned char)s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), LowerAscii);
    return s;
}

} // namespace

// Lines are "key = value"; "#" or ";" starts a comment line. Keys:
//   drive X = /host/directory     (X a letter; the directory must be absolute)
//   printer = /host/file          (what port 1 prints is appended to it)
//   monochrome = yes | no
HostSettings ParseHostSettings(const std::string& text)
{
    HostSettings settings;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::string s = Strip(line);
        if (s.empty() || s[0] == '#' || s[0] == ';') {
            continue;
        }
        auto eq = s.find('=');
        if (eq == std::string::npos) {
            ++settings.badLines;
            continue;
        }
        std::string key = Lower(Strip(s.substr(0, eq)));
        std::string value = Strip(s.substr(eq + 1));
        if (key.size() == 7 && key.rfind("drive ", 0) == 0 && IsAsciiLetter(key[6])) {
            if (value.empty() || value[0] != '/') {
                ++settings.badLines;
                continue;
            }
            while (value.size() > 1 && value.back() == '/') {
                value.pop_back();
            }
            settings.drives.roots[UpperAscii(key[6])] = value;
        } else if (key == "printer") {
            settings.printerFile = value;
        } else if (key == "monochrome") {
            std::string v = Lower(value);
            if (v == "yes" || v == "on" || v == "true" || v == "1") {
                settings.forceMonochrome = true;
            } else if (v == "no" || v == "off" || v == "false" || v == "0") {
                settings.forceMonochrome = false;
            } else {
                ++settings.badLines;
            }
        } else {
            ++settings.badLines;
        }
    }
    return settings;
}

} // namespace platform
