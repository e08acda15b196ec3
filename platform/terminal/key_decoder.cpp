/*
 * Turns raw terminal bytes into key texts with small parsers that keep no state. Feed appends to a
 * buffer and Process hands its front to ParseOne, which picks a parser by the first byte; each
 * result gives the bytes used and the key, and non-empty keys go into a queue that Next empties. A
 * parser that needs more bytes returns nullopt; the partial input then stays buffered and is
 * parsed again from its start when more arrives. Timeout runs the same loop with atEnd set, under
 * which no parser may ask for more, so the buffer always empties.
 */
#include "platform/terminal/key_decoder.h"

#include "platform/cp437.h"

#include <optional>

namespace platform::terminal {

namespace {

constexpr char Esc = '\x1b';
// A sequence longer than this is no key: it is dropped up to its final byte.
constexpr std::size_t MaxSequenceBytes = 32;

// An empty result stands for "no such key", and Process queues no empty texts, so a 0 in the
// tables below makes a combination vanish quietly.
std::string Extended(unsigned char scan)
{
    if (scan == 0) {
        return {};
    }
    // The braces build the text from two chars; a string literal starting with NUL would be taken
    // as empty.
    return std::string{'\0', char(scan)};
}

// The scan codes of one key alone and with Shift, Ctrl or Alt (0: the PC has none).
struct Scans {
    unsigned char plain, shift, ctrl, alt;
};

// For the cursor and editing keys the Shift column repeats the plain code, so Shift with them
// reads as the key alone.
constexpr Scans Up{72, 72, 141, 152};
constexpr Scans Down{80, 80, 145, 154};
constexpr Scans Right{77, 77, 116, 157};
constexpr Scans Left{75, 75, 115, 155};
constexpr Scans Home{71, 71, 119, 151};
constexpr Scans End{79, 79, 117, 159};
// The 0 under Alt makes ESC [ 1 ; 3 E yield no key.
constexpr Scans Centre{76, 76, 143, 0};
constexpr Scans Insert{82, 82, 146, 162};
constexpr Scans Delete{83, 83, 147, 163};
constexpr Scans PgUp{73, 73, 132, 153};
constexpr Scans PgDn{81, 81, 118, 161};
// The terminal's Z form already means Shift-Tab, so a further modifier changes nothing.
constexpr Scans ShiftTab{15, 15, 15, 15};

// F1..F12.
Scans FunctionKey(int n)
{
    if (n <= 10) {
        auto k = (unsigned char)(n - 1);
        return Scans{(unsigned char)(59 + k), (unsigned char)(84 + k), (unsigned char)(94 + k),
                     (unsigned char)(104 + k)};
    }
    auto k = (unsigned char)(n - 11);
    return Scans{(unsigned char)(133 + k), (unsigned char)(135 + k), (unsigned char)(137 + k),
                 (unsigned char)(139 + k)};
}

// xterm's modifier parameter: 1 + (1 Shift | 2 Alt | 4 Ctrl). Alt wins over Ctrl over Shift.
std::string WithModifier(const Scans& s, int modifier)
{
    int bits = modifier >= 2 ? modifier - 1 : 0;
    if (bits & 2) {
        return Extended(s.alt);
    }
    if (bits & 4) {
        return Extended(s.ctrl);
    }
    if (bits & 1) {
        return Extended(s.shift);
    }
    return Extended(s.plain);
}

// The key of a final letter shared by the CSI and SS3 forms.
std::optional<Scans> LetterKey(char final)
{
    switch (final) {
    case 'A':
        return Up;
    case 'B':
        return Down;
    case 'C':
        return Right;
    case 'D':
        return Left;
    case 'H':
        return Home;
    case 'F':
        return End;
    case 'E':
        return Centre;
    case 'P':
        return FunctionKey(1);
    case 'Q':
        return FunctionKey(2);
    case 'R':
        return FunctionKey(3);
    case 'S':
        return FunctionKey(4);
    case 'Z':
        return ShiftTab;
    default:
        return std::nullopt;
    }
}

// The key of ESC [ n ~ (VT220 and rxvt numbering).
std::optional<Scans> TildeKey(int n)
{
    switch (n) {
    case 1:
    case 7:
        return Home;
    case 2:
        return Insert;
    case 3:
        return Delete;
    case 4:
    case 8:
        return End;
    case 5:
        return PgUp;
    case 6:
        return PgDn;
    case 23:
        return FunctionKey(11);
    case 24:
        return FunctionKey(12);
    default:
        break;
    }
    // The numbering skips 16 and 22, hence the different offsets: 15 is F5, 17 is F6, 21 is F10
    // and 23 is F11.
    if (n >= 11 && n <= 15) {
        return FunctionKey(n - 10);
    }
    if (n >= 17 && n <= 21) {
        return FunctionKey(n - 11);
    }
    return std::nullopt;
}

// Alt with a character: the PC scan code of that key, 0 when it has none.
unsigned char AltScan(char c)
{
    static constexpr std::string_view Rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static constexpr unsigned char RowStart[] = {16, 30, 44};
    if (c >= 'a' && c <= 'z') {
        c = char(c - 'a' + 'A');
    }
    for (int r = 0; r < 3; ++r) {
        auto at = Rows[r].find(c);
        if (at != std::string_view::npos) {
            return (unsigned char)(RowStart[r] + at);
        }
    }
    if (c >= '1' && c <= '9') {
        return (unsigned char)(120 + (c - '1'));
    }
    switch (c) {
    case '0':
        return 129;
    case '-':
        return 130;
    case '=':
        return 131;
    case '[':
        return 26;
    case ']':
        return 27;
    case ';':
        return 39;
    case '\'':
        return 40;
    case '`':
        return 41;
    case '\\':
        return 43;
    case ',':
        return 51;
    case '.':
        return 52;
    case '/':
        return 53;
    default:
        return 0;
    }
}

bool IsFinal(unsigned char c)
{
    return c >= 0x40 && c <= 0x7E;
}

// The key of a complete CSI sequence: parameters between "ESC [" and the final byte.
std::string DecodeCsi(std::string_view params, char final)
{
    if (!params.empty() &&
        (params[0] == '<' || params[0] == '=' || params[0] == '>' || params[0] == '?')) {
        return {}; // private forms: reports and mouse, no keys
    }
    int values[2] = {0, 1};
    int index = 0;
    bool seen[2] = {false, false};
    for (char c : params) {
        if (c == ';') {
            // Only two parameters matter; stopping at the second semicolon also keeps index within
            // the arrays.
            if (++index >= 2) {
                break;
            }
        } else if (c >= '0' && c <= '9') {
            // The defaults hold until a digit arrives, so an omitted modifier stays 1 rather than
            // becoming 0.
            if (!seen[index]) {
                values[index] = 0;
                seen[index] = true;
            }
            values[index] = values[index] * 10 + (c - '0');
            // Checked after each digit, so a long run of digits cannot overflow the int.
            if (values[index] > 1000) {
                return {};
            }
        } else {
            return {}; // sub-parameters and intermediates: nothing we know
        }
    }
    int first = values[0];
    int modifier = seen[1] ? values[1] : 1;

    switch (final) {
    case '~':
    case '^':
    case '$':
    case '@': {
        auto key = TildeKey(first);
        if (!key) {
            return {};
        }
        // The rxvt endings are mapped to xterm's modifier numbers: '^' is 5 (Ctrl), '$' is 2
        // (Shift), '@' is 6 (both, read as Ctrl). ESC [ 7 ^ is therefore Ctrl-Home, 119.
        int rxvt = final == '^' ? 5 : final == '$' ? 2 : final == '@' ? 6 : modifier;
        return WithModifier(*key, rxvt);
    }
    case 'a':
        return Extended(Up.plain); // rxvt's Shift with the arrows
    case 'b':
        return Extended(Down.plain);
    case 'c':
        return Extended(Right.plain);
    case 'd':
        return Extended(Left.plain);
    default:
        break;
    }
    if (auto key = LetterKey(final)) {
        return WithModifier(*key, modifier);
    }
    return {};
}

// The key of a complete SS3 sequence ESC O [modifier] final.
std::string DecodeSs3(int modifier, char final)
{
    switch (final) {
    case 'a':
        return Extended(Up.ctrl); // rxvt's Ctrl with the arrows
    case 'b':
        return Extended(Down.ctrl);
    case 'c':
        return Extended(Right.ctrl);
    case 'd':
        return Extended(Left.ctrl);
    case 'M':
        return "\r"; // the keypad in application mode
    case 'X':
        return "=";
    case 'j':
        return "*";
    case 'k':
        return "+";
    case 'l':
        return ",";
    case 'm':
        return "-";
    case 'n':
        return ".";
    case 'o':
        return "/";
    default:
        break;
    }
    if (final >= 'p' && final <= 'y') {
        return std::string(1, char('0' + (final - 'p')));
    }
    if (auto key = LetterKey(final)) {
        return WithModifier(*key, modifier);
    }
    return {};
}

// One step of decoding: how many bytes of the buffer it used and the key they make
// (empty: swallowed).
struct Step {
    // At least 1 in every result, which is what keeps the loop in Process moving.
    std::size_t consumed = 0;
    std::string key;
    bool overlong = false; // the rest of this sequence follows and is to be dropped
};

// b starts with ESC [. Scans for the byte that ends the sequence and leaves its meaning to
// DecodeCsi; nullopt asks for more bytes.
std::optional<Step> ParseCsi(std::string_view b, bool atEnd)
{
    if (b.size() < 3) {
        if (!atEnd) {
            return std::nullopt;
        }
        // Nothing followed in time, so this was Alt-[ (26) and not the start of a sequence.
        return Step{2, Extended(AltScan('['))};
    }
    if (b[2] == '[') { // the Linux console's F1..F5
        if (b.size() < 4) {
            if (!atEnd) {
                return std::nullopt;
            }
            return Step{3, {}};
        }
        char f = b[3];
        if (f >= 'A' && f <= 'E') {
            return Step{4, WithModifier(FunctionKey(f - 'A' + 1), 1)};
        }
        // A letter outside A to E is swallowed with the sequence; a byte that cannot end one is
        // left to be decoded afresh.
        return Step{IsFinal((unsigned char)f) ? 4u : 3u, {}};
    }
    for (std::size_t i = 2; i < b.size(); ++i) {
        auto c = (unsigned char)b[i];
        // '$' lies in the parameter range, so it must be tested before the range check below or
        // the rxvt Shift forms would never end.
        if (c == '$' || IsFinal(c)) { // rxvt ends its Shift forms with '$'
            return Step{i + 1, DecodeCsi(b.substr(2, i - 2), char(c))};
        }
        if (c < 0x20 || c > 0x3F) {
            // The offending byte is not counted: in ESC [ 1 ESC [ A the first three bytes are
            // dropped and the second ESC still gives Up.
            return Step{i, {}}; // broken off: the byte starts something new
        }
        if (i >= MaxSequenceBytes) {
            // Only the bytes up to here are used; the overlong mark makes Process drop the
            // remainder, even when it comes in a later Feed.
            return Step{i + 1, {}, true};
        }
    }
    if (!atEnd) {
        return std::nullopt;
    }
    return Step{b.size(), {}};
}

// b starts with ESC O. Digits before the final letter are a modifier, so ESC O 5 C is Ctrl-Right;
// without digits it is 1, no modifier.
std::optional<Step> ParseSs3(std::string_view b, bool atEnd)
{
    if (b.size() < 3) {
        if (!atEnd) {
            return std::nullopt;
        }
        // With nothing after it this is Alt-O, 16 + 8 = 24.
        return Step{2, Extended(AltScan('O'))};
    }
    int modifier = 0;
    std::size_t i = 2;
    for (; i < b.size() && b[i] >= '0' && b[i] <= '9'; ++i) {
        if (i >= MaxSequenceBytes) {
            return Step{i + 1, {}, true};
        }
        modifier = modifier * 10 + (b[i] - '0');
    }
    if (i == b.size()) {
        if (!atEnd) {
            return std::nullopt;
        }
        return Step{b.size(), {}};
    }
    auto c = (unsigned char)b[i];
    if (!IsFinal(c)) {
        return Step{i, {}};
    }
    return Step{i + 1, DecodeSs3(modifier == 0 ? 1 : modifier, char(c))};
}

std::optional<Step> ParseEscape(std::string_view b, bool atEnd)
{
    if (b.size() < 2) {
        if (!atEnd) {
            return std::nullopt;
        }
        return Step{1, std::string(1, Esc)};
    }
    auto c = (unsigned char)b[1];
    if (c == '[') {
        return ParseCsi(b, atEnd);
    }
    if (c == 'O') {
        return ParseSs3(b, atEnd);
    }
    if (c < 0x20 || c >= 0x7F) {
        // Using up only the ESC leaves the next byte to start its own key: ESC CR gives 27 and
        // then 13.
        return Step{1, std::string(1, Esc)}; // Esc, then the byte as a key of its own
    }
    return Step{2, Extended(AltScan(char(c)))};
}

// b[0] is at least 0x80. Each continuation byte adds six bits: C3 A9 becomes (3 << 6) | 0x29 =
// U+00E9, which is then looked up in the code page. Malformed input and characters the code page
// lacks are used up without a key.
std::optional<Step> ParseUtf8(std::string_view b, bool atEnd)
{
    auto lead = (unsigned char)b[0];
    std::size_t length = 0;
    char32_t cp = 0;
    // Starting at C2 rules out two-byte encodings of characters below 0x80; C0, C1 and stray
    // continuation bytes fall to the last branch and are dropped singly.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return Step{1, {}};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= b.size()) {
            if (!atEnd) {
                return std::nullopt;
            }
            return Step{b.size(), {}};
        }
        auto c = (unsigned char)b[k];
        if ((c & 0xC0) != 0x80) {
            // The byte that broke the character is kept, so an ordinary key typed after a
            // truncated character is not lost.
            return Step{k, {}};
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Refuses characters written in more bytes than they need, then values past Unicode's end and
    // the surrogates.
    bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return Step{length, {}};
    }
    int byte = Cp437FromUnicode(cp);
    if (byte < 0) {
        return Step{length, {}};
    }
    return Step{length, std::string(1, char(byte))};
}

// b must not be empty. Control codes and 127 pass through unchanged, apart from NUL, LF and ESC.
std::optional<Step> ParseOne(std::string_view b, bool atEnd)
{
    auto c = (unsigned char)b[0];
    if (c == Esc) {
        return ParseEscape(b, atEnd);
    }
    if (c >= 0x80) {
        return ParseUtf8(b, atEnd);
    }
    if (c == 0) {
        return Step{1, {}}; // NUL would read as the start of an extended key
    }
    if (c == '\n') {
        return Step{1, "\r"};
    }
    return Step{1, std::string(1, char(c))};
}

} // namespace

void KeyDecoder::AddSequence(std::string_view bytes, std::string key)
{
    if (bytes.size() < 2 || bytes[0] != Esc) {
        return;
    }
    // Adding the same bytes again replaces the earlier key.
    sequences_[std::string(bytes)] = std::move(key);
}

void KeyDecoder::Feed(std::string_view bytes)
{
    buffer_.append(bytes);
    Process(false);
}

void KeyDecoder::Timeout()
{
    Process(true);
}

std::string KeyDecoder::Next()
{
    if (keys_.empty()) {
        return {};
    }
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

// The views into buffer_ stay valid because the used bytes are erased only once, after the loop.
void KeyDecoder::Process(bool atEnd)
{
    std::size_t at = 0;
    while (at < buffer_.size()) {
        std::string_view rest = std::string_view(buffer_).substr(at);
        // Left over from an overlong sequence, possibly from an earlier call. Parameter bytes are
        // dropped, a final byte is dropped and ends the discarding, and any other byte ends it and
        // is decoded normally.
        if (discarding_) {
            auto c = (unsigned char)rest[0];
            if (c >= 0x20 && c <= 0x3F) {
                ++at;
                continue;
            }
            discarding_ = false;
            if (IsFinal(c)) {
                ++at;
                continue;
            }
        }
        auto step = ParseOne(rest, atEnd);
        if (!step) {
            break;
        }
        std::string key = std::move(step->key);
        // The added sequences are matched against exactly the bytes the parser used, so they
        // change which key a sequence gives but not where it ends. A lone ESC uses one byte and is
        // never looked up.
        if (rest[0] == Esc && step->consumed >= 2) {
            auto known = sequences_.find(rest.substr(0, step->consumed));
            if (known != sequences_.end()) {
                key = known->second;
            }
        }
        if (!key.empty()) {
            keys_.push_back(std::move(key));
        }
        discarding_ = step->overlong;
        at += step->consumed;
    }
    buffer_.erase(0, at);
}

// A fresh decoder is used, so only the built-in readings apply. A trailing ESC comes out as the
// Esc key because Timeout follows Feed.
std::vector<std::string> DecodeKeys(std::string_view bytes)
{
    KeyDecoder decoder;
    decoder.Feed(bytes);
    decoder.Timeout();
    std::vector<std::string> keys;
    while (decoder.HasKey()) {
        keys.push_back(decoder.Next());
    }
    return keys;
}

} // namespace platform::terminal
