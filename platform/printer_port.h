// The parallel printer ports 1..3.
#pragma once

#include <string>

namespace platform {

struct PrinterStatus {
    bool selected = false;
    bool timeOut = false;
    bool ioError = false;
    bool outOfPaper = false;
};

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Pre: port is 1..3.
    virtual PrinterStatus Status(int port) = 0;
    // Sends bytes to the printer on the port; returns false when they could not be sent.
    virtual bool Write(int port, const std::string& bytes) = 0;
    // A print run on the port is complete: a destination that gathers a run into one job
    // (a print queue) sends it now. False when the run could not be delivered.
    virtual bool EndJob(int /*port*/) { return true; }
};

} // namespace platform
