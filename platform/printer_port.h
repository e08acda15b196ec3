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

// Why a destination is not ready or did not take what it was given, as far as it can tell;
// the " Printer Not Ready " box says it in words.
enum class PrinterProblem {
    None, // nothing to tell beyond "not ready"
    // The printer line of the settings names nothing that can serve; nothing is printed.
    SettingNotADevice,  // a device that is not a path under /dev
    SettingUnknownKind, // a kind of destination that is not known here ("lpt1:...")
    SettingBadQueue,    // a queue name with blanks or control characters
    FileLinkOut,        // the printer file is a link that leads out of its folder, or nowhere
    FileIsFolder,       // the printer file is a folder
    FileNotWritable,    // the printer file cannot be opened for appending
    FolderIsFile,       // the PDF folder is a file
    FolderNotWritable,  // the PDF folder cannot be made or written
    DeviceNotOpened,    // the printer device cannot be opened
    DeviceOffLine,      // the printer says it is not selected
    DeviceOutOfPaper,
    DeviceError,   // the printer or its driver reports an error
    ServiceSilent, // the print service cannot be reached or did not answer in time
    QueueUnknown,  // the print service knows no such queue (or has no default one)
    QueueStopped,
    QueueRefusesJobs,
    JobRefused, // the print service did not take the job whole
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
    // Why the port was last found not ready, or last refused what it was given.
    virtual PrinterProblem Problem(int /*port*/) { return PrinterProblem::None; }
};

} // namespace platform
