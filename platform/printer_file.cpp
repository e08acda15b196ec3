/*
 * Puts port 1 output at the end of a host file, with no descriptor or other state held between
 * calls.
 */
#include "platform/printer_file.h"

#include "platform/printer_io.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int AppendFlags = O_APPEND | O_CREAT;

} // namespace

PrinterStatus FilePrinter::Status(int port)
{
    PrinterStatus status;
    if (port != 1 || path_.empty()) {
        status.timeOut = true;
        return status;
    }
    // With O_CREAT, asking for the status makes an empty file when there is none yet.
    const int fd = OpenPrinterDescriptor(path_.c_str(), AppendFlags);
    if (fd < 0) {
        status.ioError = true;
        return status;
    }
    ::close(fd);
    status.selected = true;
    return status;
}

bool FilePrinter::Write(int port, const std::string& bytes)
{
    if (port != 1 || path_.empty()) {
        return false;
    }
    const int fd = OpenPrinterDescriptor(path_.c_str(), AppendFlags);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteWhole(fd, bytes);
    // close can report a write error that write itself did not.
    if (::close(fd) != 0) {
        ok = false;
    }
    return ok;
}

} // namespace platform
