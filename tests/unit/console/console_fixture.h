// Helpers for the toolkit tests: a console on a headless machine, a console whose clock or
// printer is replaced, a clock that lets a test look at the screen between the steps of a
// paced drawing, and screen fills.
#pragma once

#include "console/console.h"
#include "console/screen_writer.h"
#include "platform/headless.h"
#include "support/machine_rig.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace consoletest {

// A machine on the headless devices and the toolkit state on it, as the program starts.
class ConsoleRig : public testsupport::MachineRig {
public:
    explicit ConsoleRig(testsupport::RigOptions options = {})
        : MachineRig(std::move(options)), con_(*machine)
    {
    }
    console::Console& con() { return con_; }

private:
    console::Console con_;
};

// Runs a callback at every retrace wait, before counting it.
class WatchingClock : public platform::VirtualClock {
public:
    void WaitRetraces(std::uint32_t periods) override
    {
        ++waits;
        if (onWait) {
            onWait(periods);
        }
        VirtualClock::WaitRetraces(periods);
    }

    std::function<void(std::uint32_t)> onWait;
    int waits = 0;
};

// A printer that answers every status query with the same status.
class FixedStatusPrinter : public platform::PrinterPort {
public:
    explicit FixedStatusPrinter(platform::PrinterStatus s) : status(s) {}
    platform::PrinterStatus Status(int port) override
    {
        askedPorts += std::to_string(port);
        return status;
    }
    bool Write(int, const std::string&) override { return true; }

    platform::PrinterStatus status;
    std::string askedPorts;
};

// A console on the rig's devices, with the clock and/or printer replaced.
struct ConsoleOn {
    ConsoleOn(testsupport::MachineRig& rig, platform::Clock* clock, platform::PrinterPort* printer)
        : machine{rig.display,
                  rig.keys,
                  clock != nullptr ? *clock : rig.clock,
                  printer != nullptr ? *printer : rig.printer,
                  rig.system,
                  *rig.files},
          con(machine)
    {
    }
    platform::Machine machine;
    console::Console con;
};

inline void Fill(console::Console& con, char ch, std::uint8_t attr)
{
    con.machine.video.cells.fill(platform::Cell{std::uint8_t(ch), attr});
}

inline std::string TextAt(const console::Console& con, int row, int column, int length)
{
    std::string out;
    for (int k = 0; k < length; ++k) {
        out += char(console::CellAt(con, row, column + k).ch);
    }
    return out;
}

// One character of code page 437 as a text.
inline std::string Ch(unsigned char ch)
{
    return std::string(1, char(ch));
}

inline std::string Repeat(int count, unsigned char ch)
{
    return std::string(std::size_t(count), char(ch));
}

} // namespace consoletest
