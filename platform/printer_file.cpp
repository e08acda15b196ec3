/*
 * Appends print output to a host file, opening it afresh for each status query and each write, so
 * no descriptor is held between calls. Both go through one opening routine, which clears the noted
 * problem and records why an open failed. The problem then stays readable until the next open.
 */
#include "platform/printer_file.h"

#include "platform/host_io.h"
#include "platform/printer_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int AppendFlags = O_APPEND | O_CREAT;

} // namespace

int FilePrinter::OpenForAppending()
{
    problem_ = PrinterProblem::None;
    std::string path = path_;
    int flags = AppendFlags;
    if (!named_) {
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            PosixHostIo io;
            if (FollowLinkWithinDirectory(io, path_, path) != 0) {
                problem_ = PrinterProblem::FileLinkOut;
                return -1;
            }
        }
        // The name opened is no link: one swapped in meanwhile fails the open.
        flags |= O_NOFOLLOW;
    }
    const int fd = OpenPrinterDescriptor(path.c_str(), flags);
    if (fd < 0) {
        // With O_NOFOLLOW, open fails with ELOOP when the name itself is a link, so a late swap is
        // reported like a link leading out of the folder.
        problem_ = errno == EISDIR  ? PrinterProblem::FileIsFolder
                   : errno == ELOOP ? PrinterProblem::FileLinkOut
                                    : PrinterProblem::FileNotWritable;
    }
    return fd;
}

PrinterStatus FilePrinter::Status(int port)
{
    PrinterStatus status;
    if (port != 1 || path_.empty()) {
        status.timeOut = true;
        return status;
    }
    // Asking the status can create an empty file, since the flags include O_CREAT.
    const int fd = OpenForAppending();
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
    const int fd = OpenForAppending();
    if (fd < 0) {
        return false;
    }
    bool ok = WriteWhole(fd, bytes);
    // A failed close can be the first report of a lost write, so it fails the whole write.
    if (::close(fd) != 0) {
        ok = false;
    }
    if (!ok) {
        problem_ = PrinterProblem::FileNotWritable;
    }
    return ok;
}

PrinterProblem FilePrinter::Problem(int port)
{
    return port == 1 ? problem_ : PrinterProblem::None;
}

} // namespace platform
