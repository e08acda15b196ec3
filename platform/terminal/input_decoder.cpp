#include "platform/terminal/input_decoder.h"

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/letters.h"

#include <algorithm>
#include <optional>

namespace platform::terminal {

using namespace std::literals;

namespace {

constexpr char Esc = '\x1b';

std::string ExtendedKey(int scan)
{
    return std::string{'\0', char(scan)};
}

// The special keys the escape sequences name.
enum class Special {
    Home,
    Up,
    PgUp,
    Left,
    Right,
    End,
    Down,
    PgDn,
    Insert,
    Delete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    BackTab,
};

struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

// The xterm modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
Modifiers ModifiersOf(int parameter)
{
    int bits = parameter > 1 ? parameter - 1 : 0;
    return Modifiers{(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

// The PC scan code of a special key with its modifiers. Ctrl wins over Alt, Alt over Shift;
// Shift changes only the function keys.
int ScanOf(Special key, Modifiers mods)
{
    struct Row {
        int plain, ctrl, alt;
    };
    static constexpr Row Editing[] = {
        {71, 119, 151}, {72, 141, 152}, {73, 132, 153}, {75, 115, 155}, {77, 116, 157},
        {79, 117, 159}, {80, 145, 160}, {81, 118, 161}, {82, 146, 162}, {83, 147, 163},
    };
    int k = int(key);
    if (key == Special::BackTab) {
        return 15;
    }
    if (key < Special::F1) {
        const Row& row = Editing[k];
        return mods.ctrl ? row.ctrl : mods.alt ? row.alt : row.plain;
    }
    int f = k - int(Special::F1); // 0 for F1
    if (f >= 10) {
        int base = 133 + (f - 10); // F11 133, F12 134, then +2 per modifier
        return mods.ctrl ? base + 4 : mods.alt ? base + 6 : mods.shift ? base + 2 : base;
    }
    return mods.ctrl ? 94 + f : mods.alt ? 104 + f : mods.shift ? 84 + f : 59 + f;
}

// The PC's Alt scan code of a printable character (Shift-ed symbols as their keys).
std::optional<int> AltScanOf(char ch)
{
    // The keys in scan code order from Q (16) to / (53); NUL marks keys with no character.
    static constexpr auto Letters = "qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./"sv;
    static constexpr auto Shifted = "QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?"sv;
    static constexpr auto Digits = "1234567890-="sv;
    static constexpr auto ShiftedDigits = "!@#$%^&*()_+"sv;
    if (ch == '\0') {
        return std::nullopt;
    }
    for (auto row : {Letters, Shifted}) {
        if (auto at = row.find(ch); at != std::string_view::npos) {
            return 16 + int(at);
        }
    }
    for (auto row : {Digits, ShiftedDigits}) {
        if (auto at = row.find(ch); at != std::string_view::npos) {
            return 120 + int(at);
        }
    }
    return std::nullopt;
}

// Numeric parameters of a CSI or SS3 sequence ("1;5" gives 1 and 5; empty ones are 0).
// Nothing when a private marker or other non-digit appears.
std::optional<std::vector<int>> ParametersOf(std::string_view text)
{
    std::vector<int> values{0};
    for (char ch : text) {
        if (ch == ';') {
            values.push_back(0);
        } else if (ch >= '0' && ch <= '9') {
            values.back() = std::min(values.back() * 10 + (ch - '0'), 9999);
        } else {
            return std::nullopt;
        }
    }
    return values;
}

std::optional<Special> LetterKey(char final)
{
    switch (final) {
    case 'A':
        return Special::Up;
    case 'B':
        return Special::Down;
    case 'C':
        return Special::Right;
    case 'D':
        return Special::Left;
    case 'H':
        return Special::Home;
    case 'F':
        return Special::End;
    case 'P':
        return Special::F1;
    case 'Q':
        return Special::F2;
    case 'R':
        return Special::F3;
    case 'S':
        return Special::F4;
    case 'Z':
        return Special::BackTab;
    default:
        return std::nullopt;
    }
}

std::optional<Special> TildeKey(int number)
{
    switch (number) {
    case 1:
    case 7:
        return Special::Home;
    case 2:
        return Special::Insert;
    case 3:
        return Special::Delete;
    case 4:
    case 8:
        return Special::End;
    case 5:
        return Special::PgUp;
    case 6:
        return Special::PgDn;
    case 11:
        return Special::F1;
    case 12:
        return Special::F2;
    case 13:
        return Special::F3;
    case 14:
        return Special::F4;
    case 15:
        return Special::F5;
    case 17:
        return Special::F6;
    case 18:
        return Special::F7;
    case 19:
        return Special::F8;
    case 20:
        return Special::F9;
    case 21:
        return Special::F10;
    case 23:
        return Special::F11;
    case 24:
        return Special::F12;
    default:
        return std::nullopt;
    }
}

// The key of a complete CSI sequence (without its ESC [), or nothing when it names none.
std::optional<std::string> CsiKey(std::string_view body, bool alt)
{
    char final = body.back();
    std::string_view middle = body.substr(0, body.size() - 1);
    if (!middle.empty() && middle[0] == '[') { // Linux console F1..F5
        if (middle.size() == 1 && final >= 'A' && final <= 'E') {
            return ExtendedKey(
                ScanOf(Special(int(Special::F1) + (final - 'A')), Modifiers{false, alt, false}));
        }
        return std::nullopt;
    }
    auto params = ParametersOf(middle);
    if (!params) {
        return std::nullopt;
    }
    Modifiers mods = ModifiersOf(params->size() > 1 ? (*params)[1] : 1);
    mods.alt = mods.alt || alt;
    std::optional<Special> key;
    switch (final) {
    case '~':
        key = TildeKey((*params)[0]);
        break;
    case '^':
        key = TildeKey((*params)[0]);
        mods.ctrl = true;
        break;
    case '$':
        key = TildeKey((*params)[0]);
        mods.shift = true;
        break;
    case '@':
        key = TildeKey((*params)[0]);
        mods.ctrl = mods.shift = true;
        break;
    case 'a':
    case 'b':
    case 'c':
    case 'd': // rxvt Shift with a cursor key
        key = LetterKey(UpperAscii(final));
        mods.shift = true;
        break;
    default:
        key = LetterKey(final);
        break;
    }
    if (!key) {
        return std::nullopt;
    }
    return ExtendedKey(ScanOf(*key, mods));
}

// The key of a complete SS3 sequence (without its ESC O).
std::optional<std::string> Ss3Key(std::string_view body, bool alt)
{
    char final = body.back();
    auto params = ParametersOf(body.substr(0, body.size() - 1));
    if (!params) {
        return std::nullopt;
    }
    Modifiers mods = ModifiersOf(params->back());
    mods.alt = mods.alt || alt;
    if (final == 'M') {
        return std::string(1, '\r'); // keypad Enter
    }
    if (final == 'X') {
        return std::string(1, '=');
    }
    if (final >= 'j' && final <= 'y') { // keypad in application mode: * + , - . / 0..9
        return std::string(1, "*+,-./0123456789"[final - 'j']);
    }
    if (final >= 'a' && final <= 'd') { // rxvt Ctrl with a cursor key
        mods.ctrl = true;
        final = UpperAscii(final);
    }
    auto key = LetterKey(final);
    if (!key || key == Special::BackTab) {
        return std::nullopt;
    }
    return ExtendedKey(ScanOf(*key, mods));
}

bool IsParameterByte(char ch)
{
    return ch >= 0x30 && ch <= 0x3f;
}
bool IsIntermediateByte(char ch)
{
    return ch >= 0x20 && ch <= 0x2f && ch != '$';
}
bool IsFinalByte(char ch)
{
    return (ch >= 0x40 && ch <= 0x7e) || ch == '$';
}

// Longer than any key sequence: such a run is junk and is dropped.
constexpr std::size_t MaxSequenceBytes = 64;

enum class Extent { Incomplete, Complete, Malformed };

// How far a CSI ("ESC [") or SS3 ("ESC O") sequence at the start of `in` reaches. For
// Complete and Malformed, `length` is what belongs to it.
Extent ExtentOf(std::string_view in, std::size_t& length)
{
    std::size_t i = 2;
    if (in[1] == '[' && in.size() > 2 && in[2] == '[') { // ESC [ [ letter
        if (in.size() < 4) {
            return Extent::Incomplete;
        }
        length = 4;
        return Extent::Complete;
    }
    // A terminal's answer begins with a private marker (ESC [ ?), which no key does; there
    // '$' is the intermediate of ESC [ ? 69 ; 2 $ y, not rxvt's Shift mark.
    const bool answer = in[1] == '[' && in.size() > 2 && in[2] == '?';
    while (i < in.size() && IsParameterByte(in[i])) {
        ++i;
    }
    if (in[1] == '[') {
        while (i < in.size() && (IsIntermediateByte(in[i]) || (answer && in[i] == '$'))) {
            ++i;
        }
    }
    if (i >= MaxSequenceBytes) {
        length = i;
        return Extent::Malformed;
    }
    if (i == in.size()) {
        return Extent::Incomplete;
    }
    if (IsFinalByte(in[i])) {
        length = i + 1;
        return Extent::Complete;
    }
    length = i; // a control code or high byte cut it short: it is read on its own
    return Extent::Malformed;
}

} // namespace

void InputDecoder::AddSequence(std::string_view bytes, std::string key)
{
    if (bytes.size() < 2 || bytes[0] != Esc) {
        return;
    }
    for (auto& [seq, k] : sequences_) {
        if (seq == bytes) {
            k = std::move(key);
            return;
        }
    }
    sequences_.emplace_back(std::string(bytes), std::move(key));
}

void InputDecoder::Feed(std::string_view bytes)
{
    buffer_.append(bytes);
    Run(false);
}

void InputDecoder::Timeout()
{
    Run(true);
}

std::string InputDecoder::Next()
{
    if (keys_.empty()) {
        return {};
    }
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

void InputDecoder::Clear()
{
    buffer_.clear();
    keys_.clear();
}

std::vector<std::string> InputDecoder::TakeReplies()
{
    std::vector<std::string> replies;
    replies.swap(replies_);
    return replies;
}

void InputDecoder::Emit(std::string key)
{
    keys_.push_back(std::move(key));
}

void InputDecoder::Run(bool atEnd)
{
    std::size_t at = 0;
    while (at < buffer_.size()) {
        std::size_t used = Step(std::string_view(buffer_).substr(at), atEnd);
        if (used == 0) {
            break;
        }
        at += used;
    }
    buffer_.erase(0, at);
}

// Decodes what starts `in`; returns the bytes used, 0 when it needs more (never at the end).
std::size_t InputDecoder::Step(std::string_view in, bool atEnd)
{
    auto byte = static_cast<unsigned char>(in[0]);
    if (byte == 0x1b) {
        return Escape(in, atEnd);
    }
    if (byte >= 0x80) {
        return Utf8(in, atEnd);
    }
    if (byte == 0) {
        Emit(ExtendedKey(3));
    } else if (byte == '\n') {
        Emit(std::string(1, '\r'));
    } else {
        Emit(std::string(1, char(byte)));
    }
    return 1;
}

// The terminal's own strings: the longest that starts the input. False when none does and
// none may yet; otherwise `used` is the bytes it took, 0 while a longer one may still come.
bool InputDecoder::TerminalSequence(std::string_view in, bool atEnd, std::size_t& used)
{
    const std::pair<std::string, std::string>* best = nullptr;
    bool longerPossible = false;
    for (const auto& entry : sequences_) {
        const std::string& seq = entry.first;
        if (in.starts_with(seq)) {
            if (!best || seq.size() > best->first.size()) {
                best = &entry;
            }
        } else if (seq.size() > in.size() && std::string_view(seq).starts_with(in)) {
            longerPossible = true;
        }
    }
    if (longerPossible && !atEnd) {
        used = 0;
        return true;
    }
    if (best) {
        Emit(best->second);
        used = best->first.size();
        return true;
    }
    return false;
}

std::size_t InputDecoder::Escape(std::string_view in, bool atEnd)
{
    if (std::size_t used = 0; TerminalSequence(in, atEnd, used)) {
        return used;
    }
    if (in.size() == 1) {
        if (!atEnd) {
            return 0;
        }
        Emit(std::string(1, Esc));
        return 1;
    }
    std::size_t start = 0; // where the CSI or SS3 sequence begins
    bool alt = false;
    if (in[1] == Esc) {
        // ESC before a sequence is Alt with that key; before anything else it is the Esc
        // key pressed on its own.
        if (in.size() == 2 && !atEnd) {
            return 0;
        }
        if (in.size() == 2 || (in[2] != '[' && in[2] != 'O')) {
            Emit(std::string(1, Esc));
            return 1;
        }
        start = 1;
        alt = true;
    }
    std::string_view seq = in.substr(start);
    if (seq[1] != '[' && seq[1] != 'O') {
        auto scan = AltScanOf(seq[1]);
        if (!scan) {
            Emit(std::string(1, Esc)); // Esc, then the control code or blank on its own
            return 1;
        }
        Emit(ExtendedKey(*scan));
        return 2;
    }
    std::size_t length = 0;
    switch (ExtentOf(seq, length)) {
    case Extent::Incomplete:
        if (!atEnd) {
            return 0;
        }
        if (seq.size() == 2 && !alt) {
            // ESC [ or ESC O and nothing more: Alt with that character.
            Emit(ExtendedKey(*AltScanOf(seq[1])));
        }
        return in.size();
    case Extent::Malformed:
        return start + length;
    case Extent::Complete:
        break;
    }
    std::string_view body = seq.substr(2, length - 2);
    if (seq[1] == '[' && !alt && body.size() > 1 && body[0] == '?' &&
        (body.back() == 'y' || body.back() == 'c')) {
        replies_.emplace_back(body);
        return length;
    }
    auto key = seq[1] == '[' ? CsiKey(body, alt) : Ss3Key(body, alt);
    if (key) {
        Emit(*key);
    }
    return start + length;
}

std::size_t InputDecoder::Utf8(std::string_view in, bool atEnd)
{
    const std::string untypable = ExtendedKey(Scan::Untypable);
    auto lead = static_cast<unsigned char>(in[0]);
    std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                         : lead >= 0xe0 && lead <= 0xef ? 3
                         : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                        : 0;
    if (length == 0) {
        Emit(untypable); // a stray continuation byte or an invalid lead
        return 1;
    }
    char32_t cp = lead & (0x3f >> (length - 1));
    std::size_t i = 1;
    for (; i < length && i < in.size(); ++i) {
        auto next = static_cast<unsigned char>(in[i]);
        if ((next & 0xc0) != 0x80) {
            Emit(untypable); // cut short; the byte that cut it is read on its own
            return i;
        }
        cp = (cp << 6) | (next & 0x3f);
    }
    if (i < length) {
        if (!atEnd) {
            return 0;
        }
        Emit(untypable);
        return in.size();
    }
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool valid = cp >= Smallest[length] && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
    const int byte = valid ? Cp437FromUnicode(cp) : -1;
    if (byte >= 0x80) {
        Emit(std::string(1, char(byte)));
        return length;
    }
    // A Latin letter the code page lacks is typed as its nearest plain letters (ø as o, Œ as
    // O and E), as an import turns it; anything else is refused.
    const std::string_view nearest = valid ? NearestLetters(cp) : std::string_view();
    if (nearest.empty()) {
        Emit(untypable);
    }
    for (const char letter : nearest) {
        Emit(std::string(1, letter));
    }
    return length;
}

std::span<const TerminfoKey> TerminfoKeys()
{
    static const std::vector<TerminfoKey> keys = [] {
        // Standard names, in the order of Special's editing keys, then xterm's extended
        // names for the same keys with Alt (suffix 3) and Ctrl (suffix 5).
        static constexpr const char* Standard[] = {"khome", "kcuu1", "kpp", "kcub1", "kcuf1",
                                                   "kend",  "kcud1", "knp", "kich1", "kdch1"};
        static constexpr const char* Extended[] = {"kHOM", "kUP", "kPRV", "kLFT", "kRIT",
                                                   "kEND", "kDN", "kNXT", "kIC",  "kDC"};
        std::vector<TerminfoKey> list;
        for (int k = 0; k < 10; ++k) {
            auto key = Special(k);
            list.push_back({Standard[k], ExtendedKey(ScanOf(key, {}))});
            list.push_back({Extended[k], ExtendedKey(ScanOf(key, {}))}); // with Shift
            list.push_back({std::string(Extended[k]) + "3",
                            ExtendedKey(ScanOf(key, Modifiers{false, true, false}))});
            list.push_back({std::string(Extended[k]) + "5",
                            ExtendedKey(ScanOf(key, Modifiers{false, false, true}))});
        }
        list.push_back({"kcbt", ExtendedKey(15)});
        list.push_back({"kent", std::string(1, '\r')});
        // Function keys as ncurses numbers them: F13..F24 are Shift-F1..F12, F25..F36
        // Ctrl-F1..F12, F49..F60 Alt-F1..F12.
        struct Bank {
            int first;
            Modifiers mods;
        };
        static constexpr Bank Banks[] = {{1, {}},
                                         {13, {true, false, false}},
                                         {25, {false, false, true}},
                                         {49, {false, true, false}}};
        for (const Bank& bank : Banks) {
            for (int f = 0; f < 12; ++f) {
                list.push_back({"kf" + std::to_string(bank.first + f),
                                ExtendedKey(ScanOf(Special(int(Special::F1) + f), bank.mods))});
            }
        }
        return list;
    }();
    return keys;
}

std::vector<std::string> DecodeAll(std::string_view bytes)
{
    InputDecoder decoder;
    decoder.Feed(bytes);
    decoder.Timeout();
    std::vector<std::string> keys;
    while (decoder.HasKey()) {
        keys.push_back(decoder.Next());
    }
    return keys;
}

} // namespace platform::terminal
