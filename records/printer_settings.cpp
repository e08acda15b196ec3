/*
 * Converts envelope settings to and from one comma-separated line, and loads and saves that line
 * through a FileService. On reading, the line is cut out of the bytes, an ItemReader hands out its
 * items from left to right, and an item's position alone decides which field it goes to. An item
 * that is refused leaves its field untouched, so the defaults of a fresh EnvelopeSettings show
 * through. Formatting writes the items in that same order and drops what the reader would refuse,
 * so parser and formatter have to change together.
 */
#include "records/printer_settings.h"

#include "console/utilities.h"
#include "platform/open_file.h"
#include "records/whole_file.h"

#include <algorithm>
#include <string_view>

namespace records {

namespace St = platform::Status;

namespace {

// Far more than the longest line the program writes.
constexpr std::uint32_t MaxSettingsBytes = 4096;
constexpr int ItemCount = 12;

bool IsControl(char ch)
{
    // Where char is signed, bytes from 128 up are negative; without the cast they would count as
    // control bytes and accented text would be refused.
    return static_cast<unsigned char>(ch) < 32 || ch == 127;
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

bool IsPauseAnswer(std::string_view text)
{
    return text == "Y" || text == "y";
}

// The first line of the file, without its line end and the DOS end-of-file bytes.
std::string_view FirstLine(std::string_view bytes)
{
    if (const auto end = bytes.find_first_of("\r\n"); end != std::string_view::npos) {
        bytes = bytes.substr(0, end);
    }
    return console::WithoutEndOfFile(bytes);
}

// Reads the items of one line in order.
class ItemReader {
public:
    explicit ItemReader(std::string_view line) : s_(line) {}

    // The next item as text: quoted up to its closing quote, or unquoted up to the next
    // comma. False when the line has no more items (an unterminated quote ends it).
    bool Next(std::string& item, bool& quoted)
    {
        SkipBlanks();
        // A comma at the very end leaves pos_ equal to the size with done_ still false, so one
        // more, empty item follows: "5," gives "5" and then "".
        if (done_ || pos_ > s_.size()) {
            return false;
        }
        quoted = pos_ < s_.size() && s_[pos_] == '"';
        if (quoted) {
            const auto close = s_.find('"', pos_ + 1);
            if (close == std::string_view::npos) {
                // Keeps a later call from starting again at the broken quote.
                done_ = true;
                return false;
            }
            item = std::string(s_.substr(pos_ + 1, close - pos_ - 1));
            pos_ = close + 1;
        } else {
            // Without a further comma find gives npos, which min turns into the end of the line.
            const auto comma = std::min(s_.find(',', pos_), s_.size());
            item = std::string(TrimBlanks(s_.substr(pos_, comma - pos_)));
            pos_ = comma;
        }
        // What stands between the item and its comma is not part of any item.
        const auto comma = s_.find(',', pos_);
        // The search starts behind a closing quote, so commas inside quoted text do not split it:
        // "A, B" x,7 gives A, B and then 7.
        if (comma == std::string_view::npos) {
            done_ = true;
        } else {
            pos_ = comma + 1;
        }
        return true;
    }

private:
    void SkipBlanks()
    {
        while (pos_ < s_.size() && s_[pos_] == ' ') {
            ++pos_;
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    bool done_ = false;
};

// Refuses the whole item and leaves `into` as it was, rather than storing a cleaned part of it.
void TakeText(const std::string& item, std::size_t width, std::string& into)
{
    // An unquoted text with a double quote in it is no text the program wrote.
    if (std::any_of(item.begin(), item.end(), [](char ch) { return IsControl(ch) || ch == '"'; })) {
        return;
    }
    into = item.substr(0, width);
}

void TakeNumber(const std::string& item, bool quoted, int& into)
{
    // At most three digits get through, so stoi cannot throw or overflow, and a sign is refused.
    // "007" gives 7; "1000", "-1" and a quoted "6" change nothing.
    if (quoted || item.empty() || item.size() > 3 ||
        !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return;
    }
    into = std::stoi(item);
}

// A text as the line can hold it.
std::string Storable(std::string_view text, std::size_t width)
{
    // Filtering comes before the cut, so dropped characters do not use up width: a"bcd at width 3
    // becomes abc.
    std::string out;
    for (char ch : text) {
        if (ch != '"' && !IsControl(ch)) {
            out += ch;
        }
    }
    out.resize(std::min(out.size(), width));
    return out;
}

std::string Quoted(std::string_view text, std::size_t width)
{
    return "\"" + Storable(text, width) + "\"";
}

std::string Number(int value)
{
    // -5 is written as 0 and 1200 as 999, which keeps the number within the three digits
    // TakeNumber accepts.
    return std::to_string(std::clamp(value, 0, MaxSettingNumber));
}

} // namespace

EnvelopeSettings ParseEnvelopeSettings(const std::string& bytes)
{
    EnvelopeSettings d;
    ItemReader reader(FirstLine(bytes));
    std::string item;
    bool quoted = false;
    // The count is tested first, so items after the twelfth are never read.
    for (int k = 0; k < ItemCount && reader.Next(item, quoted); ++k) {
        switch (k) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            TakeText(item, ReturnLineWidth, d.returnAddress[std::size_t(k)]);
            break;
        case 5:
            TakeText(item, TrailerWidth, d.trailer);
            break;
        case 6:
            TakeNumber(item, quoted, d.returnOffset);
            break;
        case 7:
            TakeNumber(item, quoted, d.mailingOffset);
            break;
        case 8:
            TakeNumber(item, quoted, d.linesToMailing);
            break;
        case 9:
            TakeNumber(item, quoted, d.linesBetween);
            break;
        case 10:
            // Blanks inside the quotes survive Next, so they are trimmed here: " y " counts as y.
            // The quotes themselves are not required.
            if (const auto answer = TrimBlanks(item); IsPauseAnswer(answer)) {
                d.pause = std::string(answer);
            }
            break;
        // Only k = 11, the last item, gets here.
        default:
            TakeNumber(item, quoted, d.linesToTrailer);
            break;
        }
    }
    return d;
}

std::string FormatEnvelopeSettings(const EnvelopeSettings& s)
{
    std::string line;
    for (const auto& text : s.returnAddress) {
        line += Quoted(text, ReturnLineWidth) + ",";
    }
    line += Quoted(s.trailer, TrailerWidth) + ",";
    line += Number(s.returnOffset) + "," + Number(s.mailingOffset) + "," +
            Number(s.linesToMailing) + "," + Number(s.linesBetween) + ",";
    line += Quoted(IsPauseAnswer(s.pause) ? s.pause : "N", 1) + ",";
    line += Number(s.linesToTrailer) + "\r\n";
    return line;
}

EnvelopeSettings ReadEnvelopeSettings(platform::FileService& files, bool& found)
{
    // `found` stays true when the read below fails, so a caller can tell an absent file from one
    // whose defaults stand in for unreadable contents.
    found = files.FileExists(PrinterSettingsFileName);
    if (!found) {
        return EnvelopeSettings{};
    }
    WholeFileOptions options;
    options.missingFails = true;
    options.readLimit = MaxSettingsBytes;
    const WholeFile file = ReadWholeFile(files, PrinterSettingsFileName, options);
    if (!file.Read()) {
        return EnvelopeSettings{};
    }
    return ParseEnvelopeSettings(file.bytes);
}

platform::FileStatus SaveEnvelopeSettings(platform::FileService& files,
                                          const EnvelopeSettings& settings)
{
    const std::string line = FormatEnvelopeSettings(settings);
    const platform::Result<platform::FileHandle> created =
        files.CreateFile(PrinterSettingsFileName, 0);
    if (!created) {
        return created.Status();
    }
    const platform::FileHandle handle = *created;
    std::uint32_t moved = 0;
    platform::FileStatus status = St::Ok;
    files.WriteBlock(handle, line.data(), std::uint32_t(line.size()), moved, status);
    // The handle is closed even after a failed write; the write's error then takes precedence over
    // the one from closing.
    const platform::FileStatus closed = files.CloseFile(handle);
    // An Ok status with fewer bytes moved than the line holds is reported as Short, not as
    // success.
    if (status == St::Ok && moved != line.size()) {
        status = St::Short;
    }
    return status != St::Ok ? status : closed;
}

} // namespace records
