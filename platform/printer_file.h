// Printer port 1 as a host file that each print run is appended to, so that a user without
// a printer can read exactly what was printed.
#pragma once

#include "platform/printer_port.h"

#include <string>

namespace platform {

// Ports 2 and 3 are not connected. The printer counts as ready when the file can be opened
// for appending; each write opens, appends and closes, so the file is whole after every line.
//
// A link at the file's name is followed wherever it leads only when the user named the file
// (`named`): then the link is theirs. The default file, which nobody chose, follows a link only
// to a file in its own folder, as the data files do, and never makes a file where a link to
// nothing leads, so that a link planted in a folder others can write does not send the print
// runs into another file of the user's.
class FilePrinter : public PrinterPort {
public:
    explicit FilePrinter(std::string hostPath, bool named = true)
        : path_(std::move(hostPath)), named_(named)
    {
    }
    PrinterStatus Status(int port) override;
    bool Write(int port, const std::string& bytes) override;
    bool Paced(int /*port*/) override { return false; }
    PrinterProblem Problem(int port) override;
    const std::string& Path() const { return path_; }
    bool Named() const { return named_; }

private:
    // A descriptor appending to the file, or -1 with problem_ set.
    int OpenForAppending();

    std::string path_;
    bool named_;
    PrinterProblem problem_ = PrinterProblem::None;
};

} // namespace platform
