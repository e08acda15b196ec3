#include "platform/printer_device.h"

#include "platform/printer_io.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

bool Ready(const PrinterStatus& status)
{
    return status.selected && !status.timeOut && !status.ioError && !status.outOfPaper;
}

// The status of an open device.
PrinterStatus StatusOf(int fd)
{
    int bits = 0;
    int result = 0;
    do {
        result = ::ioctl(fd, LPGETSTATUS, &bits);
    } while (result < 0 && errno == EINTR);
    if (result == 0) {
        return LinePrinterStatus(bits);
    }
    PrinterStatus status;
    if (errno == ENOTTY || errno == EINVAL) {
        // No line-printer interface: that it opens for writing is all it can tell.
        status.selected = true;
    } else {
        // The driver could not read the printer (EIO), or the device has gone (ENODEV).
        status.ioError = true;
    }
    return status;
}

} // namespace

PrinterStatus DevicePrinter::Look(int fd)
{
    const PrinterStatus status = StatusOf(fd);
    problem_ = Ready(status)       ? PrinterProblem::None
               : status.outOfPaper ? PrinterProblem::DeviceOutOfPaper
               : status.ioError    ? PrinterProblem::DeviceError
                                   : PrinterProblem::DeviceOffLine;
    return status;
}

PrinterProblem DevicePrinter::Problem(int port)
{
    return port == 1 ? problem_ : PrinterProblem::None;
}

PrinterStatus LinePrinterStatus(int statusBits)
{
    PrinterStatus status;
    status.selected = (statusBits & LP_PSELECD) != 0;
    status.ioError = (statusBits & LP_PERRORP) == 0;
    status.outOfPaper = (statusBits & LP_POUTPA) != 0;
    return status;
}

DevicePrinter::~DevicePrinter()
{
    CloseDevice();
}

void DevicePrinter::CloseDevice()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

PrinterStatus DevicePrinter::Status(int port)
{
    PrinterStatus status;
    if (port != 1) {
        status.timeOut = true;
        return status;
    }
    if (fd_ >= 0) {
        return Look(fd_);
    }
    const int fd = OpenPrinterDescriptor(path_.c_str(), 0);
    if (fd < 0) {
        // Nothing answers on the port, as with a printer that is not there.
        problem_ = PrinterProblem::DeviceNotOpened;
        status.timeOut = true;
        return status;
    }
    status = Look(fd);
    ::close(fd);
    return status;
}

bool DevicePrinter::Write(int port, const std::string& bytes)
{
    if (port != 1) {
        return false;
    }
    closeFailed_ = false;
    if (fd_ < 0) {
        fd_ = OpenPrinterDescriptor(path_.c_str(), 0);
        if (fd_ < 0) {
            problem_ = PrinterProblem::DeviceNotOpened;
            return false;
        }
        if (!Ready(Look(fd_))) {
            CloseDevice();
            return false;
        }
    }
    if (!WriteWhole(fd_, bytes)) {
        // The next try opens the device afresh: a USB printer unplugged and plugged in again
        // is a new device behind the same name.
        problem_ = PrinterProblem::DeviceError;
        CloseDevice();
        return false;
    }
    return true;
}

bool DevicePrinter::EndJob(int port)
{
    if (port != 1) {
        return true;
    }
    if (fd_ >= 0) {
        // A close that fails may have lost what the driver still held: the run stays
        // undelivered for every retry, until the next run starts.
        closeFailed_ = ::close(fd_) != 0;
        fd_ = -1;
        if (closeFailed_) {
            problem_ = PrinterProblem::DeviceError;
        }
    }
    return !closeFailed_;
}

} // namespace platform
