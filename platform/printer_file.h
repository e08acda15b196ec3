// Printer port 1 as a host file that each print run is appended to, so that a user without
// a printer can read exactly what was printed.
#pragma once

#include "platform/printer_port.h"

#include <string>

namespace platform {

// Ports 2 and 3 are not connected. The printer counts as ready when the file can be opened
// for appending; each write opens, appends and closes, so the file is whole after every line.
// Nothing feeds paper, so a run is not paced.
class FilePrinter : public PrinterPort {
public:
    explicit FilePrinter(std::string hostPath) : path_(std::move(hostPath)) {}
    PrinterStatus Status(int port) override;
    bool Write(int port, const std::string& bytes) override;
    bool Paced(int /*port*/) override { return false; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace platform
