// Settings the DOS machine kept in its own configuration: which drive letter is which
// host directory, where printer port 1 goes, whether to force the monochrome scheme. They
// live in "tessaly.ini" in the working directory; the program runs without the file.
#pragma once

#include "platform/file_service.h"

#include <string>

namespace platform {

constexpr const char* SettingsFileName = "tessaly.ini";

struct HostSettings {
    DriveMap drives = DriveMap::Default();
    // Host file that receives what is printed on port 1 (appended); empty: "printer.out"
    // in the working directory.
    std::string printerFile;
    bool forceMonochrome = false;
    // Lines of the settings file that could not be understood (shown nowhere, kept for tests).
    int badLines = 0;
};

// Parses the text of a settings file. Unknown or malformed lines are skipped.
HostSettings ParseHostSettings(const std::string& text);

} // namespace platform
