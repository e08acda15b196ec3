#include "platform/host_settings.h"

#include "platform/ascii.h"
#include "platform/label_settings.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <string_view>

namespace platform {

namespace {

std::string Strip(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) {
        ++b;
    }
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) {
        --e;
    }
    return s.substr(b, e - b);
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), LowerAscii);
    return s;
}

// The rest of `value` after `prefix` (compared without case), or nothing.
std::optional<std::string> After(const std::string& value, std::string_view prefix)
{
    if (value.size() < prefix.size() || Lower(value.substr(0, prefix.size())) != prefix) {
        return std::nullopt;
    }
    return Strip(value.substr(prefix.size()));
}

// A device is named by an absolute path below /dev that does not climb out of it.
bool IsDevicePath(const std::string& path)
{
    if (path.rfind("/dev/", 0) != 0) {
        return false;
    }
    bool named = false;
    std::size_t start = 5;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string_view part(path.data() + start, end - start);
        if (part == "." || part == "..") {
            return false;
        }
        named = named || !part.empty();
        start = end + 1;
    }
    return named && path.back() != '/';
}

// A queue name of the print service: printable, without blanks.
bool IsQueueName(const std::string& name)
{
    return std::all_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) != 0x7F;
    });
}

// A value that begins like "lpt1:" or "ipp://": a word of two or more letters, digits, "+" and
// "-" (a letter first) before a colon names a kind of destination, not a file.
bool NamesAKind(const std::string& value)
{
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos || colon < 2 || !IsAsciiLetter(value[0])) {
        return false;
    }
    return std::all_of(value.begin(), value.begin() + std::ptrdiff_t(colon),
                       [](char c) { return IsAsciiLetterOrDigit(c) || c == '+' || c == '-'; });
}

std::optional<Paper> ParsePaper(const std::string& lowered)
{
    if (lowered == "letter") {
        return Paper::Letter;
    }
    if (lowered == "a4") {
        return Paper::A4;
    }
    if (lowered == "labels") {
        return Paper::Labels;
    }
    if (lowered == "#10") {
        return Paper::Number10;
    }
    if (lowered == "dl") {
        return Paper::DL;
    }
    if (lowered == "c5") {
        return Paper::C5;
    }
    if (lowered == "monarch") {
        return Paper::Monarch;
    }
    return std::nullopt;
}

// A whole number of lines, 1..MaxLabelLines, in plain digits.
std::optional<int> ParseLabelLines(const std::string& value)
{
    if (value.empty() || value.size() > 3 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int lines = std::stoi(value);
    if (lines < 1 || lines > MaxLabelLines) {
        return std::nullopt;
    }
    return lines;
}

constexpr std::string_view Keys[] = {"drive",        "printer",     "paper",
                                     "label lines",  "label sheet", "first label",
                                     "label offset", "sort",        "monochrome"};

// Whether a line's key is one of the settings ("drive X" as "drive").
bool IsSettingKey(const std::string& key)
{
    const bool drive = key.size() == 7 && key.rfind("drive ", 0) == 0 && IsAsciiLetter(key[6]);
    return std::find(std::begin(Keys), std::end(Keys), drive ? "drive" : key) != std::end(Keys);
}

} // namespace

bool ParsePrinterSetting(const std::string& value, PrinterSetting& out)
{
    const auto choose = [&out](PrinterKind kind, std::string target, bool named = false) {
        out.kind = kind;
        out.target = std::move(target);
        out.named = named;
        out.refusal = PrinterProblem::None;
        return true;
    };
    const auto refuse = [&out, &value](PrinterProblem why) {
        out.kind = PrinterKind::Refused;
        out.target = value;
        out.named = false;
        out.refusal = why;
        return false;
    };
    if (auto file = After(value, "file:")) {
        return file->empty() ? choose(PrinterKind::File, DefaultPrinterFile)
                             : choose(PrinterKind::File, *file, true);
    }
    if (auto device = After(value, "device:")) {
        return IsDevicePath(*device) ? choose(PrinterKind::Device, *device)
                                     : refuse(PrinterProblem::SettingNotADevice);
    }
    if (auto queue = After(value, "queue:")) {
        return IsQueueName(*queue) ? choose(PrinterKind::Queue, *queue)
                                   : refuse(PrinterProblem::SettingBadQueue);
    }
    if (auto folder = After(value, "pdf:")) {
        return choose(PrinterKind::Pdf, folder->empty() ? "." : *folder);
    }
    if (auto queue = After(value, "pdfqueue:")) {
        return IsQueueName(*queue) ? choose(PrinterKind::PdfQueue, *queue)
                                   : refuse(PrinterProblem::SettingBadQueue);
    }
    if (NamesAKind(value)) {
        return refuse(PrinterProblem::SettingUnknownKind);
    }
    // A bare name is a file, as it always was; nothing at all is the default file.
    return value.empty() ? choose(PrinterKind::File, DefaultPrinterFile)
                         : choose(PrinterKind::File, value, true);
}

std::span<const std::string_view> SettingKeys()
{
    return Keys;
}

// Lines are "key = value"; "#" or ";" starts a comment line. Keys:
//   drive X = /host/directory     (X a letter; the directory must be absolute)
//   printer = [file:]path | device:/dev/... | queue:[name] | pdf:[folder] | pdfqueue:[name]
//                                 (the last printer line decides, a refused one included)
//   paper = letter | a4 | labels | #10 | dl | c5 | monarch  (the paper of the PDF destinations)
//   label lines = N               (the lines of one label page, 1..255)
//   label sheet, first label, label offset: the sheets of labels (label_settings.h)
//   monochrome = yes | no
//   sort = bytes | letters        (the order of the names in a list)
HostSettings ParseHostSettings(const std::string& text)
{
    HostSettings settings;
    // The paper is kept apart until the end, so that the lines may come in any order.
    PageSetting page;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string s = Strip(text.substr(start, end - start));
        start = end + 1;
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
        if (!IsSettingKey(key)) {
            ++settings.badLines;
        } else if (key.size() == 7 && key.rfind("drive ", 0) == 0 && IsAsciiLetter(key[6])) {
            if (value.empty() || value[0] != '/') {
                ++settings.badLines;
                continue;
            }
            while (value.size() > 1 && value.back() == '/') {
                value.pop_back();
            }
            settings.drives.roots[UpperAscii(key[6])] = value;
        } else if (key == "printer") {
            if (!ParsePrinterSetting(value, settings.printer)) {
                ++settings.badLines;
            }
        } else if (key == "paper") {
            if (auto paper = ParsePaper(Lower(value))) {
                page.paper = *paper;
            } else {
                ++settings.badLines;
            }
        } else if (key == "label lines") {
            if (auto lines = ParseLabelLines(value)) {
                page.labelLines = *lines;
            } else {
                ++settings.badLines;
            }
        } else if (const std::optional<bool> understood = ParseLabelSetting(key, value, page)) {
            settings.badLines += *understood ? 0 : 1;
        } else if (key == "sort" && (Lower(value) == "bytes" || Lower(value) == "letters")) {
            settings.listOrder = Lower(value) == "letters" ? TextOrder::Letters : TextOrder::Bytes;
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
    settings.printer.page = page;
    return settings;
}

} // namespace platform
