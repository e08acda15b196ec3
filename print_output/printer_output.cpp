/*
 * Gathers printer output in pending_ and hands it to the port at line ends, marks and the end of
 * the run. Printed characters and blanks go through PutChar, which keeps position_ in step and
 * breaks long lines, while control codes bypass it. Once gaveUp_ is set it stays set, and later
 * text is dropped.
 */
#include "print_output/printer_output.h"

#include "print_output/printer_check.h"

#include <algorithm>

namespace print_output {

namespace {

constexpr int Port = 1;

} // namespace

PrinterOutput::PrinterOutput(state::Program& p) : p_(p) {}

void PrinterOutput::SetLineWidth(int widthCells)
{
    p_.shell.printerLineWidth = widthCells;
}

int PrinterOutput::LineWidth() const
{
    return p_.shell.printerLineWidth;
}

// The line is broken before the character that would not fit: at width 80 the 81st starts a new
// line. A width of 0 or less turns breaking off.
void PrinterOutput::PutChar(char ch)
{
    const int width = LineWidth();
    if (width > 0 && position_ >= width) {
        EndLine();
    }
    pending_ += ch;
    ++position_;
    used_ = true;
}

void PrinterOutput::Print(std::string_view text)
{
    for (char ch : text) {
        PutChar(ch);
    }
}

// At width 80, column 100 becomes 20, so 19 blanks are wanted. If 30 characters are already
// printed, the line is ended first, and position_ is back at 0 when the blanks are counted.
void PrinterOutput::MoveToColumn(int column)
{
    const int width = LineWidth();
    if (width > 0 && column > width) {
        column %= width;
    }
    const int target = std::max(column - 1, 0);
    if (position_ > target) {
        EndLine();
    }
    PrintBlanks(target - position_);
}

void PrinterOutput::PrintBlanks(int n)
{
    for (int k = 0; k < n; ++k) {
        PutChar(' ');
    }
}

void PrinterOutput::PrintCode(std::string_view code)
{
    pending_ += code;
    used_ = true;
}

void PrinterOutput::EndLine()
{
    pending_ += "\r\n";
    position_ = 0;
    used_ = true;
    Flush();
}

void PrinterOutput::BlankLines(int n)
{
    for (int k = 0; k < n; ++k) {
        EndLine();
    }
}

void PrinterOutput::Mark(const platform::PrintMark& mark)
{
    Flush();
    if (!gaveUp_) {
        p_.machine.printer.Mark(Port, mark);
    }
}

bool PrinterOutput::Paced() const
{
    return p_.machine.printer.Paced(Port);
}

int PrinterOutput::AsksFirstLabel() const
{
    return p_.machine.printer.AsksFirstLabel(Port);
}

std::vector<std::string> PrinterOutput::LabelsCut() const
{
    return p_.machine.printer.LabelsCut(Port);
}

// A retry offers the whole gathered text again. The text is cleared even after giving up, so it
// cannot pile up.
void PrinterOutput::Flush()
{
    while (!gaveUp_ && !pending_.empty()) {
        if (p_.machine.printer.Write(Port, pending_)) {
            break;
        }
        if (!AskPrinterRetry(p_.con)) {
            gaveUp_ = true;
        }
    }
    pending_.clear();
}

void PrinterOutput::Finish()
{
    Flush();
    if (!used_) {
        return;
    }
    // Cleared before the job is ended, so a second Finish with nothing printed in between does
    // nothing.
    used_ = false;
    // Once the user gave up, the destination is still told that the run ended, so that what
    // it gathered does not join the next run; a refusal is not asked about again.
    while (!p_.machine.printer.EndJob(Port)) {
        if (gaveUp_ || !AskPrinterRetry(p_.con)) {
            gaveUp_ = true;
            break;
        }
    }
}

} // namespace print_output
