// Output to the printer on port 1, line by line, as the printing screens write it: text at
// columns, blanks, control codes that take no column, CR LF line ends and the printer's
// line width, past which a line is broken onto the next. A write the printer does not take
// brings up the " Printer Not Ready " box; the user tries again or gives up with ESC, after
// which nothing more is sent in this run.
#pragma once

#include "state/program.h"

#include <string>
#include <string_view>
#include <vector>

namespace print_output {

// Printer control codes: ESC SI, DC2, ESC E, ESC F.
namespace PrinterCode {
constexpr std::string_view CondensedOn = "\x1b\x0f";
constexpr std::string_view CondensedOff = "\x12";
constexpr std::string_view EmphasizedOn = "\x1b\x45";
constexpr std::string_view EmphasizedOff = "\x1b\x46";
} // namespace PrinterCode

class PrinterOutput {
public:
    // The line width is the program's (ShellState::printerLineWidth), kept there between
    // runs.
    explicit PrinterOutput(state::Program& p);

    // Writes the text on the current line; a character that would go past the line width
    // starts a new line.
    void Print(std::string_view text);
    // Blanks up to `column` (1-based; 0 or 1: none). A column past the line width counts
    // modulo the width; when the line has already passed the column, the line is ended and
    // the blanks go on the next one.
    void MoveToColumn(int column);
    // n blanks, without ending the line.
    void PrintBlanks(int n);
    // Control bytes: sent on the current line, taking no column.
    void PrintCode(std::string_view code);
    // CR LF; with nothing on the line, a blank line.
    void EndLine();
    void BlankLines(int n);

    void SetLineWidth(int widthCells);
    int LineWidth() const;
    // Characters printed on the current line.
    int Position() const { return position_; }

    // What is printed next begins a part of the run (a label, an envelope, a page): the
    // destination is told after what is gathered has been sent. Nothing is printed by it.
    void Mark(const platform::PrintMark& mark);
    // Whether the waits that give a printer time to feed labels and envelopes are kept.
    bool Paced() const;
    // The labels of a sheet when the destination asks where on it a run of labels starts;
    // 0 when it does not ask.
    int AsksFirstLabel() const;
    // The records whose label text was cut in the run last delivered.
    std::vector<std::string> LabelsCut() const;

    // Sends what is gathered to the printer.
    void Flush();
    // The end of the print run: what is gathered is sent, then the destination is told that
    // the run is complete (a print queue sends it as one job). Nothing is told when nothing
    // was printed.
    void Finish();
    // The user gave up after the printer refused a write.
    bool GaveUp() const { return gaveUp_; }

private:
    void PutChar(char ch);

    state::Program& p_;
    std::string pending_;
    int position_ = 0;
    bool used_ = false;
    bool gaveUp_ = false;
};

} // namespace print_output
