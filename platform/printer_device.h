// Printer port 1 as a printer device of the host: a parallel port printer (/dev/lp0) or a
// USB printer (/dev/usb/lp0). The bytes go to the device as they are.
//
// Status comes from the line-printer interface (LPGETSTATUS). The parallel driver answers
// with the port's status register; the USB printer class driver answers the same request
// with the printer's port status byte, whose select, paper-empty and not-error bits sit where
// the parallel ones do. The USB class's own requests (the device ID and the like) are not in
// the kernel headers and tell nothing more about readiness.
#pragma once

#include "platform/printer_port.h"

#include <string>

namespace platform {

// The status of a printer from the bits LPGETSTATUS gives: LP_PSELECD selected, LP_PERRORP
// low an error, LP_POUTPA out of paper. The busy bit is left out: a printer taking data is
// busy as a matter of course (a write waits for it in the driver), and the USB class leaves
// that bit reserved at 0.
PrinterStatus LinePrinterStatus(int statusBits);

// Ports 2 and 3 are not connected. The device is opened at the first write of a print run
// and closed at its end (a parallel port printer admits one opener at a time), and the
// status asked on that descriptor meanwhile.
class DevicePrinter : public PrinterPort {
public:
    explicit DevicePrinter(std::string devicePath) : path_(std::move(devicePath)) {}
    ~DevicePrinter() override;
    DevicePrinter(const DevicePrinter&) = delete;
    DevicePrinter& operator=(const DevicePrinter&) = delete;

    // Not ready when the device cannot be opened or its status says so. A device that opens
    // but has no line-printer interface (a serial line, a pipe) counts as ready.
    PrinterStatus Status(int port) override;
    // A printer that reports itself not ready at the start of a run takes nothing: the
    // driver would hold the write until it came back.
    bool Write(int port, const std::string& bytes) override;
    bool EndJob(int port) override;
    PrinterProblem Problem(int port) override;
    const std::string& Path() const { return path_; }

private:
    void CloseDevice();
    // The status of the open device, its problem noted.
    PrinterStatus Look(int fd);

    std::string path_;
    int fd_ = -1; // open from the first write of a run to its end
    bool closeFailed_ = false;
    PrinterProblem problem_ = PrinterProblem::None;
};

} // namespace platform
