// The parallel printer ports 1..3.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct PrinterStatus {
    bool selected = false;
    bool timeOut = false;
    bool ioError = false;
    bool outOfPaper = false;
};

// Where a part of a print run begins, for a destination that lays the parts out by itself
// (a PDF drawn on sheets of labels or on envelopes). A mark changes nothing in the bytes of
// the run; a file, a printer device and a raw queue ignore it.
struct PrintMark {
    enum class Kind {
        Label,      // a label begins: `copies` labels side by side, each with `lines`
        Envelope,   // an envelope begins
        Page,       // a page of a document begins (a page of the manual)
        FirstLabel, // the run's first label goes on label `label` of the first sheet
    };
    Kind kind = Kind::Label;
    int copies = 1;
    // The label's printed lines, blank ones included, without the blanks of its column.
    std::vector<std::string> lines;
    // The record the label is printed for, as the run's report of labels cut names it.
    std::string record;
    int label = 1;

    friend bool operator==(const PrintMark&, const PrintMark&) = default;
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
    // The sheet of labels the settings name cannot be laid out.
    LabelSheetsMissing, // no label templates where the package puts them
    LabelSheetUnknown,  // no template of that brand and part
    LabelSheetUnusable, // the template (or the one it is the same as) cannot be read
    // The printing program, which draws PDF and talks to the print service for the program.
    PrintProgramMissing,      // it is not where the program is installed, or cannot be run
    PrintProgramFailed,       // it ended, or did not answer in time
    PrintProgramOtherVersion, // it belongs to another version of the program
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
    // What follows the bytes written so far begins a part of the run.
    virtual void Mark(int /*port*/, const PrintMark& /*mark*/) {}
    // Whether the waits between labels and envelopes that give a printer time to feed them
    // are kept: a printer device and a raw queue feed paper, a file and a PDF do not.
    virtual bool Paced(int /*port*/) { return true; }
    // The labels of one sheet when the destination wants the user to say on which of them a
    // run of labels starts (a half-used sheet); 0 when it does not ask.
    virtual int AsksFirstLabel(int /*port*/) { return 0; }
    // The records whose label text was cut at the label's edge in the run last delivered,
    // in the order they were printed, each once.
    virtual std::vector<std::string> LabelsCut(int /*port*/) { return {}; }
    // Why the port was last found not ready, or last refused what it was given.
    virtual PrinterProblem Problem(int /*port*/) { return PrinterProblem::None; }
};

} // namespace platform
