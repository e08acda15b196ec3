// Terminal input bytes as the program's key texts.
//
// A key text is one byte for an ordinary key (code page 437) or NUL followed by the PC scan
// code for an extended key. Terminals send cursor and function keys as escape sequences,
// which differ between terminal families:
//   xterm and its kin  CSI forms ESC [ A, ESC [ 5 ~, with a modifier parameter
//                      ESC [ 1 ; 5 C (Ctrl-Right), ESC [ 1 ; 3 P (Alt-F1), and SS3 forms
//                      ESC O A, ESC O P when the cursor keys are in application mode;
//   rxvt               ESC [ 7 ~ / ESC [ 8 ~ for Home/End, '^' in place of '~' for Ctrl,
//                      '$' for Shift, ESC O d / ESC O c for Ctrl-Left / Ctrl-Right;
//   the Linux console  ESC [ [ A .. ESC [ [ E for F1..F5.
// Alt with a character arrives as ESC followed by the character. A lone ESC and the start
// of a sequence look alike, so ESC is only taken as the Esc key when no further byte
// arrives within EscapeDelayMs; the caller says so with Timeout(). Sequences that mean no
// key here are swallowed whole. Typed UTF-8 becomes its code page 437 byte, or nothing
// when the code page has no such character.
//
// Ctrl-C (3), Ctrl-Z (26), Ctrl-S (19) and Ctrl-Q (17) are ordinary keys: the terminal is
// in raw mode, so they reach the program as the control characters the editor uses.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::terminal {

// How long a started escape sequence may wait for its next byte.
constexpr int EscapeDelayMs = 20;

class KeyDecoder {
public:
    // Adds a sequence the terminal's own description names for a key (terminfo). It wins
    // over the built-in reading of the same complete sequence. Sequences that do not start
    // with ESC, or are a lone ESC, are ignored.
    void AddSequence(std::string_view bytes, std::string key);

    // Bytes as they were read from the terminal.
    void Feed(std::string_view bytes);
    // No further byte came in time: an incomplete sequence is finished as it stands.
    void Timeout();
    // True while an incomplete sequence waits for more bytes.
    bool Pending() const { return !buffer_.empty(); }

    bool HasKey() const { return !keys_.empty(); }
    // The next decoded key, or an empty text.
    std::string Next();

private:
    void Process(bool atEnd);

    std::string buffer_;
    std::deque<std::string> keys_;
    std::map<std::string, std::string, std::less<>> sequences_;
    bool discarding_ = false; // inside an overlong sequence: dropping until its final byte
};

// The keys of a complete byte string, with the timeout applied at its end.
std::vector<std::string> DecodeKeys(std::string_view bytes);

} // namespace platform::terminal
