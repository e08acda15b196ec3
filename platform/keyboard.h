// The keyboard as the program sees it: keys as texts, one byte for an ordinary key or NUL
// followed by the PC scan code for an extended key.
#pragma once

#include <string>

namespace platform {

// Scan codes of the extended keys the program names.
namespace Scan {
constexpr unsigned char ShiftTab = 15;
constexpr unsigned char AltP = 25;
constexpr unsigned char F1 = 59;
constexpr unsigned char Home = 71;
constexpr unsigned char Up = 72;
constexpr unsigned char PgUp = 73;
constexpr unsigned char Left = 75;
constexpr unsigned char Right = 77;
constexpr unsigned char End = 79;
constexpr unsigned char Down = 80;
constexpr unsigned char PgDn = 81;
constexpr unsigned char Insert = 82;
constexpr unsigned char Delete = 83;
constexpr unsigned char AltF1 = 104;
constexpr unsigned char CtrlLeft = 115;
constexpr unsigned char CtrlRight = 116;
constexpr unsigned char CtrlEnd = 117;
// No key of the PC: a character was typed that code page 437 lacks. It reaches the program
// so that a field can refuse it with the bell rather than lose it unnoticed.
constexpr unsigned char Untypable = 255;
} // namespace Scan

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // The next waiting key, or an empty text when none is waiting. Never blocks.
    virtual std::string Poll() = 0;
    // Sleeps in the system until input may be waiting or timeoutMs passed (-1: no limit).
    // Returns at once when a key is already waiting or the terminal is gone.
    virtual void WaitForInput(int timeoutMs) = 0;
    // True once the input has ended (terminal closed, end of input, read error) or a
    // terminating signal arrived. The program then leaves without prompting.
    virtual bool HungUp() const = 0;
    // The keyboard's own Insert toggle: its state lives for the whole run.
    virtual bool InsertOn() const = 0;
    virtual void SetInsertOn(bool on) = 0;
};

} // namespace platform
