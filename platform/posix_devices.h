// Host devices that need no terminal: the clock, printer port 1, the memory query, and the
// settings file reader.
#pragma once

#include "platform/clock.h"
#include "platform/host_settings.h"
#include "platform/print_parts.h"
#include "platform/printer_port.h"
#include "platform/system_info.h"

#include <memory>
#include <string>

namespace platform {

// Ticks counted from a monotonic clock at 18.2 a second; waits sleep in the system until
// their deadline. Retrace pauses that follow one another closely are timed from the end of
// the one before, not from when each is asked for.
class MonotonicClock : public Clock {
public:
    MonotonicClock();
    std::uint32_t Ticks() override;
    void WaitNextTick() override;
    void WaitRetraces(std::uint32_t periods) override;
    CalendarTime Now() override;

private:
    long long startNs_;
    long long retraceDeadlineNs_ = 0; // when the last retrace pause ended
};

// Printer port 1 as the settings choose it: a file (a relative path is taken from
// `workingDirectory`), a printer device, a print queue, a PDF folder (relative paths as for a
// file) or a print queue taking PDF jobs, the last three with the drawing and the print
// service of `parts`; a refused setting gives a port that is never ready and says why, as does
// one of the last three when `parts` has nothing for it (PrintProgramMissing).
std::unique_ptr<PrinterPort> MakePrinterPort(const PrinterSetting& setting,
                                             const std::string& workingDirectory,
                                             const PrintParts& parts = {});

// Memory still available to the program: the smaller of the system's available memory and
// what the process's address-space limit leaves.
class HostSystemInfo : public SystemInfo {
public:
    std::int64_t FreeMemoryBytes() override;
};

// The working directory of the process, absolute.
std::string WorkingDirectory();
// Makes `path` the working directory of the process. With `makeMissing` it is made first when
// missing, with the directories above it, for its owner alone (mode 0700). False, with the
// reason in `error`, when it cannot be made or entered; the working directory is then as it
// was.
bool EnterWorkingDirectory(const std::string& path, bool makeMissing, std::string& error);
// Reads "tessaly.ini" from the working directory; defaults when it is missing or is not a
// regular file (or a link to one), and, marked notTrusted, when it belongs to another user
// than the one running the program (or root) or anyone may write it. Never waits on what the
// name leads to.
HostSettings LoadHostSettings();

} // namespace platform
