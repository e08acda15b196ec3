// Host devices that need no terminal: the clock, printer port 1 as a file, the memory query,
// and the settings file reader.
#pragma once

#include "platform/clock.h"
#include "platform/host_settings.h"
#include "platform/printer_port.h"
#include "platform/system_info.h"

#include <string>

namespace platform {

// Ticks counted from a monotonic clock at 18.2 a second; waits sleep in the system.
class MonotonicClock : public Clock {
public:
    MonotonicClock();
    std::uint32_t Ticks() override;
    void WaitNextTick() override;
    void WaitRetraces(std::uint32_t periods) override;

private:
    long long startNs_;
};

// Port 1 appends to a host file; ports 2 and 3 are not connected. The printer counts as
// ready when the file can be opened for appending.
class FilePrinter : public PrinterPort {
public:
    explicit FilePrinter(std::string hostPath) : path_(std::move(hostPath)) {}
    PrinterStatus Status(int port) override;
    bool Write(int port, const std::string& bytes) override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Memory still available to the program: the smaller of the system's available memory and
// what the process's address-space limit leaves.
class HostSystemInfo : public SystemInfo {
public:
    std::int64_t FreeMemoryBytes() override;
};

// The working directory of the process, absolute.
std::string WorkingDirectory();
// Reads "tessaly.ini" from the working directory; defaults when it is missing or is not a
// regular file (or a link to one). Never waits on what the name leads to.
HostSettings LoadHostSettings();

} // namespace platform
