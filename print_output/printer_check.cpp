/*
 * Polls the printer port and, while it is not ready, shows a box that explains the trouble and
 * waits for a key. PrinterCheck is the loop: it asks PrinterReady, and on a refusal
 * AskPrinterRetry, which takes its explanation from ProblemText. LoadPrintFields is separate from
 * the polling and copies one record into the program's shared edit buffers, from which an entry is
 * then printed.
 */
#include "print_output/printer_check.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "ordering/name_order.h"
#include "records/record_table.h"
#include "views/layout.h"

namespace print_output {

constexpr int PrinterPortNumber = 1;
// The box's free line under its title, where it says what is wrong when the port can tell.
constexpr std::size_t ProblemLine = 2;

// The texts carry a blank at each end as they are shown in the box. They are literals, so the
// returned view stays valid. None, or a value not listed here, falls through to the empty text at
// the end.
std::string_view ProblemText(platform::PrinterProblem problem)
{
    using P = platform::PrinterProblem;
    switch (problem) {
    case P::None:
        break;
    case P::SettingNotADevice:
        return " tessaly.ini: the printer device is not a path in /dev. ";
    case P::SettingUnknownKind:
        return " tessaly.ini: the printer line names an unknown kind. ";
    case P::SettingBadQueue:
        return " tessaly.ini: the queue name may not hold blanks. ";
    case P::FileLinkOut:
        return " The printer file is a link out of its folder. ";
    case P::FileIsFolder:
        return " The printer file is a folder. ";
    case P::FileNotWritable:
        return " The printer file cannot be written. ";
    case P::FolderIsFile:
        return " The PDF folder is a file. ";
    case P::FolderNotWritable:
        return " The PDF folder cannot be written. ";
    case P::DeviceNotOpened:
        return " The printer device cannot be opened. ";
    case P::DeviceOffLine:
        return " The printer is off line. ";
    case P::DeviceOutOfPaper:
        return " The printer is out of paper. ";
    case P::DeviceError:
        return " The printer reports an error. ";
    case P::ServiceSilent:
        return " The print service does not answer. ";
    case P::QueueUnknown:
        return " The print service does not know the queue. ";
    case P::QueueStopped:
        return " The print queue is stopped. ";
    case P::QueueRefusesJobs:
        return " The print queue does not accept jobs. ";
    case P::JobRefused:
        return " The print service did not take the job. ";
    case P::LabelSheetsMissing:
        return " Label templates missing: install glabels-data. ";
    case P::LabelSheetUnknown:
        return " tessaly.ini: no label sheet of that name is known. ";
    case P::LabelSheetUnusable:
        return " The label sheet's template cannot be read. ";
    case P::PrintProgramMissing:
        return " The printing program tessaly-print is missing. ";
    case P::PrintProgramFailed:
        return " The printing program stopped without an answer. ";
    case P::PrintProgramOtherVersion:
        return " The printing program is of another version. ";
    }
    return "";
}

bool AskPrinterRetry(console::Console& con)
{
    // The problem is asked for before the box is drawn. When the port names none, the view is
    // empty and the box simply keeps that line free.
    const std::string_view problem = ProblemText(con.machine.printer.Problem(PrinterPortNumber));
    console::SaveScreen(con, console::ScreenSlot::Alert);
    console::MessageText text;
    text.title = " Printer Not Ready ";
    text.line[ProblemLine] = problem;
    text.line[4] = " Please Check Your Printer and Try Again. ";
    text.line[6] = " (ESC) To Abort Printing ";
    text.line[9] = " Press Any Key To Continue.";
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::NoWait);
    // The box was drawn with NoWait because the key is needed here: its value decides between
    // another try and giving up.
    const std::string key = console::WaitKey(con);
    console::RestoreScreen(con, console::ScreenSlot::Alert);
    // A lost input is a cancel, as in every key loop.
    return !key.empty() && key != "\x1b";
}

bool PrinterReady(console::Console& con, int port)
{
    if (port < 1 || port > 3) {
        return false;
    }
    const platform::PrinterStatus status = con.machine.printer.Status(port);
    // Being selected is not enough: a printer that is selected but out of paper still counts as
    // not ready.
    return status.selected && !status.timeOut && !status.ioError && !status.outOfPaper;
}

// There is no limit on the tries; the status is read afresh after each key. Since `abort` is
// written only on giving up, the caller must set it to another value beforehand. On that way out
// `ready` is false.
void PrinterCheck(console::Console& con, bool& ready, int& abort)
{
    for (;;) {
        ready = PrinterReady(con, PrinterPortNumber);
        if (ready) {
            return;
        }
        if (!AskPrinterRetry(con)) {
            abort = AbortCode;
            return;
        }
    }
}

void LoadPrintFields(state::Program& p, int index)
{
    // Clearing comes before the range check, so a bad index cannot leave the previous record's
    // texts to be printed. Whatever the edit buffers held is lost.
    state::ClearEditBuffers(p);
    if (index < 1 || index > records::MaxRecords) {
        return;
    }
    for (int k = 1; k <= records::FieldCount; ++k) {
        p.editBuffers[std::size_t(k)] = console::Trimmed(records::FieldText(p.model, index, k));
    }
    // This replaces the name the loop has just stored, so it must come after the loop. It starts
    // again from the record's own text, not from the trimmed copy.
    if (p.model.nameOrder == records::NameOrder::Last) {
        p.editBuffers[records::PrimaryName] =
            ordering::NaturalFormOf(records::FieldText(p.model, index, records::PrimaryName));
    }
}

} // namespace print_output
