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
    // Why a destination is not ready, when it can say more than the printer's lines do (a
    // sheet of labels it cannot find); at most 57 characters, empty otherwise.
    std::string reason;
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
};

} // namespace platform
