// Settings the DOS machine kept in its own configuration: which drive letter is which
// host directory, where printer port 1 goes, whether to force the monochrome scheme. They
// live in "tessaly.ini" in the working directory; the program runs without the file.
#pragma once

#include "platform/file_service.h"

#include <string>

namespace platform {

constexpr const char* SettingsFileName = "tessaly.ini";

constexpr const char* DefaultPrinterFile = "printer.out";

// Where printer port 1 goes.
enum class PrinterKind {
    File,   // a host file each print run is appended to
    Device, // a printer device of the host (a parallel or USB line printer)
    Queue,  // a queue of the system's print service, one job per print run
};

struct PrinterSetting {
    PrinterKind kind = PrinterKind::File;
    // File: the host path, relative to the working directory unless absolute. Device: an
    // absolute path under /dev. Queue: the queue's name; empty for the service's default
    // destination.
    std::string target = DefaultPrinterFile;

    friend bool operator==(const PrinterSetting&, const PrinterSetting&) = default;
};

struct HostSettings {
    DriveMap drives = DriveMap::Default();
    PrinterSetting printer;
    bool forceMonochrome = false;
    // Lines of the settings file that could not be understood (shown nowhere, kept for tests).
    int badLines = 0;
};

// Parses the text of a settings file. Unknown or malformed lines are skipped.
HostSettings ParseHostSettings(const std::string& text);

// Reads the value of a "printer" line into `out`; false, with `out` left as it was, when the
// value names no destination that may be used.
bool ParsePrinterSetting(const std::string& value, PrinterSetting& out);

} // namespace platform
