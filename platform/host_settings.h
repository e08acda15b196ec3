// Settings the DOS machine kept in its own configuration: which drive letter is which
// host directory, where printer port 1 goes, whether to force the monochrome scheme; and the
// order of the names in a list. They live in "tessaly.ini" in the working directory; the
// program runs without the file.
#pragma once

#include "platform/file_service.h"
#include "platform/letters.h"
#include "platform/printer_port.h"

#include <span>
#include <string>
#include <string_view>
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
    Letter,   // US Letter sheets, 66 lines of 6 to the inch
    A4,       // A4 sheets, 66 lines of 6 to the inch
    Labels,   // continuous label stock: a page every `labelLines` lines
    Number10, // envelopes, one a page in landscape: #10 (4 1/8 x 9 1/2 in)
    DL,       // DL (110 x 220 mm)
    C5,       // C5 (162 x 229 mm)
    Monarch,  // Monarch (3 7/8 x 7 1/2 in)
};

constexpr int DefaultLabelLines = 6; // one inch: a label one across, or a row of sheet labels
constexpr int MaxLabelLines = 255;
constexpr int AskFirstLabel = 0; // `firstLabel`: asked at the start of each run of labels

struct PageSetting {
    PageSetting() = default;
    PageSetting(Paper paperIn, int labelLinesIn) : paper(paperIn), labelLines(labelLinesIn) {}

    Paper paper = Paper::Letter;
    int labelLines = DefaultLabelLines; // 1..MaxLabelLines; used with Paper::Labels only
    // The sheet of labels the runs of labels are drawn on, by brand and part in the label
    // template database ("Avery 5160"); empty: labels are drawn on `paper` like any run.
    std::string labelSheet;
    // The label of the first sheet a run of labels starts at, from 1, or AskFirstLabel.
    int firstLabel = 1;
    // Moves everything on a sheet of labels right and down, in points.
    double offsetXPoints = 0;
    double offsetYPoints = 0;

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
    // The order of the records by name.
    TextOrder listOrder = TextOrder::Bytes;
    // Lines of the settings file that could not be understood (shown nowhere, kept for tests).
    int badLines = 0;
    // The file was there but was not read: it belongs to another user, or anyone may write it.
    bool notTrusted = false;
};

// The keys of the settings file, as its lines begin ("drive" stands for "drive A" to "drive
// Z"). A line with any other key is skipped; the manual lists every one of them.
std::span<const std::string_view> SettingKeys();

// Parses the text of a settings file. Unknown or malformed lines are skipped.
HostSettings ParseHostSettings(const std::string& text);

// Reads the value of a "printer" line into the kind and target of `out`. False when the value
// names no destination that may be used (a device outside /dev, a kind not known here, a
// queue name with blanks): `out` is then Refused with the reason, so that nothing is printed
// anywhere the user did not choose.
bool ParsePrinterSetting(const std::string& value, PrinterSetting& out);

} // namespace platform
