// Settings the DOS machine kept in its own configuration: which drive letter is which
// host directory, where printer port 1 goes, whether to force the monochrome scheme. They
// live in "tessaly.ini" in the working directory; the program runs without the file.
#pragma once

#include "platform/file_service.h"
#include "platform/printer_port.h"

#include <string>
#include <utility>

namespace platform {

constexpr const char* SettingsFileName = "tessaly.ini";

constexpr const char* DefaultPrinterFile = "printer.out";

// Where printer port 1 goes.
enum class PrinterKind {
    File,     // a host file each print run is appended to
    Device,   // a printer device of the host (a parallel or USB line printer)
    Queue,    // a queue of the system's print service, one raw job per print run
    Pdf,      // a folder that takes each print run as a PDF file of its own
    PdfQueue, // a queue of the print service, one PDF job per print run
    Refused,  // a printer line that names nothing that can serve: never ready, prints nowhere
};

// The paper a print run is drawn on when it becomes a PDF.
enum class Paper {
    Letter, // US Letter sheets, 66 lines of 6 to the inch
    A4,     // A4 sheets, 66 lines of 6 to the inch
    Labels, // continuous label stock: a page every `labelLines` lines
};

constexpr int DefaultLabelLines = 6; // one inch: a label one across, or a row of sheet labels
constexpr int MaxLabelLines = 255;

struct PageSetting {
    Paper paper = Paper::Letter;
    int labelLines = DefaultLabelLines; // 1..MaxLabelLines; used with Paper::Labels only

    friend bool operator==(const PageSetting&, const PageSetting&) = default;
};

struct PrinterSetting {
    PrinterSetting() = default;
    PrinterSetting(PrinterKind kindIn, std::string targetIn, PageSetting pageIn = {})
        : kind(kindIn), target(std::move(targetIn)), page(pageIn)
    {
    }

    PrinterKind kind = PrinterKind::File;
    // File: the host path, relative to the working directory unless absolute. Device: an
    // absolute path under /dev. Queue and PdfQueue: the queue's name; empty for the service's
    // default destination. Pdf: the folder, relative to the working directory unless absolute.
    // Refused: the value of the printer line as it was written.
    std::string target = DefaultPrinterFile;
    // File: the path was written in the settings, so a link there is the user's own choice
    // and is followed wherever it leads. The default file follows a link only to a file in its
    // own folder, as the data files do.
    bool named = false;
    // Refused: why.
    PrinterProblem refusal = PrinterProblem::None;
    // The paper of the PDF destinations.
    PageSetting page;

    friend bool operator==(const PrinterSetting&, const PrinterSetting&) = default;
};

struct HostSettings {
    DriveMap drives = DriveMap::Default();
    PrinterSetting printer;
    bool forceMonochrome = false;
    // Lines of the settings file that could not be understood (shown nowhere, kept for tests).
    int badLines = 0;
    // The file was there but was not read: it belongs to another user, or anyone may write it.
    bool notTrusted = false;
};

// Parses the text of a settings file. Unknown or malformed lines are skipped.
HostSettings ParseHostSettings(const std::string& text);

// Reads the value of a "printer" line into the kind and target of `out`. False when the value
// names no destination that may be used (a device outside /dev, a kind not known here, a
// queue name with blanks): `out` is then Refused with the reason, so that nothing is printed
// anywhere the user did not choose.
bool ParsePrinterSetting(const std::string& value, PrinterSetting& out);

} // namespace platform
