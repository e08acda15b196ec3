// The toolkit's process-wide state: the machine it draws on, the colour table, the three
// screen save slots and the custom-sort switch that changes the shape of a message box.
#pragma once

#include "platform/machine.h"

#include <array>
#include <cstdint>

namespace console {

enum class Colour : std::uint8_t {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    White = 7,
    DarkGrey = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    BrightWhite = 15,
};

enum class ScreenSlot : int { Message = 0, Manual = 1, Alert = 2 };

struct Console {
    explicit Console(platform::Machine& m) : machine(m)
    {
        for (int k = 0; k < 16; ++k) {
            colourTable[std::size_t(k)] = std::uint8_t(k);
        }
    }

    // The ColourTable entry for a colour: what callers pass as a foreground or background.
    int C(Colour colour) const { return colourTable[static_cast<std::size_t>(colour)]; }

    platform::Machine& machine;
    std::array<std::uint8_t, 16> colourTable{};
    std::array<platform::CellArray, 3> slots{};
    // Message boxes as a tall panel on the left, beside a custom sort's selection.
    bool messagePanelAtLeft = false;
};

} // namespace console
