// Terminal input bytes as the program's key texts.
//
// A key text is one byte for an ordinary key (a code page 437 character or a control code)
// or NUL followed by the PC scan code for an extended key. Terminals send the cursor,
// editing and function keys as escape sequences, and the families differ:
//   xterm and kin   CSI forms ESC [ A, ESC [ 5 ~, ESC [ H, with a modifier parameter when
//                   Shift, Alt or Ctrl is held (ESC [ 1 ; 5 C is Ctrl-Right, ESC [ 1 ; 3 P
//                   Alt-F1), and SS3 forms ESC O A, ESC O P (F1..F4, and the cursor keys in
//                   application mode);
//   rxvt            ESC [ 7 ~ and ESC [ 8 ~ for Home and End, '^' in place of '~' with Ctrl,
//                   '$' with Shift, ESC O d / ESC O c for Ctrl-Left / Ctrl-Right;
//   Linux console   ESC [ [ A .. ESC [ [ E for F1..F5;
//   some others     Alt with a special key as ESC followed by the key's own sequence
//                   (ESC ESC O P for Alt-F1).
// Alt with a character arrives as ESC and the character, and becomes the PC's Alt scan code
// (ESC p is Alt-P, 25). The terminal's own key strings from its terminfo entry can be added;
// they win over the built-in reading.
//
// A lone ESC and the start of a sequence look the same, so the decoder waits for more bytes
// while a sequence is incomplete; the caller says that no further byte came within
// EscapeWaitMs by calling Timeout(), and a lone ESC is then the Esc key (27). Sequences
// that mean no key here are swallowed whole; the terminal's answers to queries among them
// (ESC [ ? ... y, ESC [ ? ... c) are kept for the caller. Enter comes as CR (13); LF counts as
// Enter too. Backspace comes as 127 or 8 and stays so. Ctrl-@ (NUL) is the PC's extended scan 3.
// Typed UTF-8 becomes its code page 437 byte. A Latin letter the code page lacks becomes the
// keys of its nearest plain letters (platform/letters.h: ø is o, Œ is O and E). Any other
// character the code page lacks (or whose glyph sits on a control code), and each byte that
// is no part of a character, becomes the key Scan::Untypable, which a field refuses with the
// bell: nothing typed is lost unnoticed.
#pragma once

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::terminal {

class InputDecoder {
public:
    // How long an incomplete sequence may wait for its next byte.
    static constexpr int EscapeWaitMs = 20;

    // A sequence the terminal's own description names for a key. Sequences that do not
    // start with ESC, or are ESC alone, are ignored (control codes stay what they are).
    void AddSequence(std::string_view bytes, std::string key);

    // Bytes as read from the terminal.
    void Feed(std::string_view bytes);
    // No further byte came within EscapeWaitMs: an incomplete sequence ends as it stands.
    void Timeout();
    // True while an incomplete sequence waits for more bytes.
    bool Pending() const { return !buffer_.empty(); }

    bool HasKey() const { return !keys_.empty(); }
    // The next decoded key, or an empty text when none is ready.
    std::string Next();
    // Forgets keys not yet taken and any incomplete sequence.
    void Clear();
    // The answers to queries that came since the last call, each without its ESC [
    // ("?69;2$y").
    std::vector<std::string> TakeReplies();

private:
    void Run(bool atEnd);
    std::size_t Step(std::string_view in, bool atEnd);
    bool TerminalSequence(std::string_view in, bool atEnd, std::size_t& used);
    std::size_t Escape(std::string_view in, bool atEnd);
    std::size_t Utf8(std::string_view in, bool atEnd);
    void Emit(std::string key);

    std::string buffer_;
    std::deque<std::string> keys_;
    std::vector<std::string> replies_;
    std::vector<std::pair<std::string, std::string>> sequences_;
};

// The terminfo capabilities that name keys, and the key text each stands for.
struct TerminfoKey {
    std::string capability;
    std::string key;
};
std::span<const TerminfoKey> TerminfoKeys();

// The keys of a complete byte string, the timeout applied at its end.
std::vector<std::string> DecodeAll(std::string_view bytes);

} // namespace platform::terminal
