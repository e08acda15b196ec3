// The keys the tests type, as the keyboard gives them to the program: one byte for an ordinary
// key, NUL and the PC scan code for an extended one.
#pragma once

#include "platform/headless.h"
#include "platform/keyboard.h"

#include <string>

namespace testsupport::keys {

inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";
inline const std::string Tab = "\t";
inline const std::string Backspace = "\b";
inline const std::string Rubout = "\x7f";

inline const std::string Up = platform::ExtendedKey(platform::Scan::Up);
inline const std::string Down = platform::ExtendedKey(platform::Scan::Down);
inline const std::string Left = platform::ExtendedKey(platform::Scan::Left);
inline const std::string Right = platform::ExtendedKey(platform::Scan::Right);
inline const std::string Home = platform::ExtendedKey(platform::Scan::Home);
inline const std::string End = platform::ExtendedKey(platform::Scan::End);
inline const std::string PgUp = platform::ExtendedKey(platform::Scan::PgUp);
inline const std::string PgDn = platform::ExtendedKey(platform::Scan::PgDn);
inline const std::string Ins = platform::ExtendedKey(platform::Scan::Insert);
inline const std::string Del = platform::ExtendedKey(platform::Scan::Delete);
inline const std::string F1 = platform::ExtendedKey(platform::Scan::F1);
inline const std::string AltP = platform::ExtendedKey(platform::Scan::AltP);
inline const std::string ShiftTab = platform::ExtendedKey(platform::Scan::ShiftTab);
inline const std::string CtrlLeft = platform::ExtendedKey(platform::Scan::CtrlLeft);
inline const std::string CtrlRight = platform::ExtendedKey(platform::Scan::CtrlRight);
inline const std::string CtrlEnd = platform::ExtendedKey(platform::Scan::CtrlEnd);
// A character code page 437 lacks, which a field refuses with the bell.
inline const std::string Untypable = platform::ExtendedKey(platform::Scan::Untypable);

// Clears a field from the cursor (at its first cell when the edit starts) to its end.
inline const std::string& ClearField = CtrlEnd;

} // namespace testsupport::keys
