/*
 * Holds a print run until the printer answers or the user gives up, and fills the edit buffers
 * with one record's fields for printing. PrinterCheck polls the port and goes through
 * AskPrinterRetry after each failure. LoadPrintFields works on its own, from the record table.
 */
#include "printer/printer_check.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "ordering/name_order.h"
#include "records/record_table.h"
#include "views/layout.h"

namespace printing {

constexpr int PrinterPortNumber = 1;

bool AskPrinterRetry(console::Console& con, const std::string& reason)
{
    console::SaveScreen(con, console::ScreenSlot::Alert);
    console::MessageText text;
    text.title = " Printer Not Ready ";
    text.line[2] = reason;
    text.line[4] = " Please Check Your Printer and Try Again. ";
    text.line[6] = " (ESC) To Abort Printing ";
    text.line[9] = " Press Any Key To Continue.";
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::NoWait);
    const std::string key = console::WaitKey(con);
    console::RestoreScreen(con, console::ScreenSlot::Alert);
    // A lost input is a cancel, as in every key loop.
    return !key.empty() && key != "\x1b";
}

// On giving up, ready is false and abort is AbortCode. When the printer is ready, abort keeps the
// value the caller gave it, so the caller has to set it beforehand.
void PrinterCheck(console::Console& con, bool& ready, int& abort)
{
    for (;;) {
        std::string reason;
        ready = console::PrinterReady(con, PrinterPortNumber, &reason);
        if (ready) {
            return;
        }
        if (!AskPrinterRetry(con, reason)) {
            abort = AbortCode;
            return;
        }
    }
}

void LoadPrintFields(state::Program& p, int index)
{
    // Cleared before the index is checked, so an index outside the table leaves empty buffers, not
    // the previous record's text.
    state::ClearEditBuffers(p);
    if (index < 1 || index > records::MaxRecords) {
        return;
    }
    for (int k = 1; k <= records::FieldCount; ++k) {
        p.editBuffers[std::size_t(k)] = console::Trimmed(records::FieldText(p.model, index, k));
    }
    // Overwrites the name the loop has just stored, so this must come after it.
    if (p.model.nameOrder == records::NameOrder::Last) {
        p.editBuffers[records::PrimaryName] =
            ordering::NaturalFormOf(records::FieldText(p.model, index, records::PrimaryName));
    }
}

} // namespace printing
