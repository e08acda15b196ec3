/*
 * Runs label and envelope printing, from the format menu to the report of labels that were cut.
 * The chosen format sets printer codes, line width and a print style; then each record with a
 * quantity is loaded into the edit buffers, printed that many times from there, and cleared out
 * again. A label or envelope is announced to the output with a mark before its text is printed, so
 * the two must describe the same thing. The run stops early when the output gives up or a printer
 * check is aborted.
 */
#include "print_screen/labels.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/menu_panel.h"
#include "console/screen_writer.h"
#include "console/timing.h"
#include "console/utilities.h"
#include "editor/record_editor.h"
#include "manual/help_viewer.h"
#include "print_output/printer_check.h"
#include "print_output/printer_output.h"
#include "print_screen/first_label.h"
#include "print_screen/printer_defaults.h"
#include "records/record_table.h"
#include "state/command_table.h"
#include "state/scoped_change.h"
#include "views/layout.h"
#include "views/main_frame.h"

#include <optional>
#include <string>
#include <vector>

namespace print_screen {

namespace {

constexpr int CondensedWidth = 128; // format 2
constexpr int SheetWidth = 154;     // format 3
// Ticks, for labels and sheet rows; the envelope pause below is in seconds.
constexpr int LabelPauseTicks = 10;
constexpr int EnvelopePauseSeconds = 5;
constexpr int CardClosingLines = 4;
constexpr const char* AttentionPrefix = "Attn:  ";

// Formats 1, 2 and 4 share List, with format 4 adding the card lines; format 3 is Sheet and format
// 5 is Envelope.
enum class Style { List, Sheet, Envelope };

// The printed lines of one address and the blank lines that make its height good: a blank
// line after it, and one more for each of the second, attention, third and fourth lines
// that is empty.
struct AddressBlock {
    std::vector<std::string> lines;
    int closingLines = 1;
};

// `first` is always printed; `attention` goes under it as a title, or after the address.
AddressBlock BlockOf(const std::string& first, const std::string& line2, const std::string& line3,
                     const std::string& line4, const std::string& attention)
{
    AddressBlock block;
    block.lines.push_back(first);
    // A title takes the place of the "Attn:" line, so the attention is printed once, in one
    // position or the other.
    const bool title = !attention.empty() && IsTitleForm(attention);
    if (title) {
        block.lines.push_back(TitleText(attention));
    }
    for (const std::string* line : {&line2, &line3, &line4}) {
        if (!line->empty()) {
            block.lines.push_back(*line);
        }
    }
    if (!attention.empty() && !title) {
        block.lines.push_back(AttentionPrefix + attention);
    }
    // Keeps the block at six lines, so the next label starts at the same height. A name alone is 1
    // printed line and 1 + 4 closing ones; a block with all five fields is 5 printed lines and 1
    // closing one. A field added to the block must be counted here as well.
    for (const std::string* line : {&line2, &attention, &line3, &line4}) {
        if (line->empty()) {
            ++block.closingLines;
        }
    }
    return block;
}

// One pass through the menu and the print run. Run sets the style, the card flag and the envelope
// settings once, and the printing methods only read them. The program and the output are held by
// reference and must outlive the object.
class LabelRun {
public:
    LabelRun(state::Program& p, print_output::PrinterOutput& out) : p_(p), out_(out) {}

    // The menu and the run; returns when PrintLabels ends.
    void Run();

private:
    // The key chosen in the menu, after the printer check; nothing when the user gave up.
    std::optional<char> ChooseFormat();
    void PrintRecords();
    void PrintRecord(int quantity);
    void PrintListLabel();
    void PrintSheetRow();
    void PrintEnvelope();
    void ShowProgress(const char* words);
    // The pause after a unit (`delay` of n), for a printer that feeds paper; elsewhere the
    // box is shown without one.
    void Pause(void (*delay)(console::Console&, int), int n);
    void MarkLabel(int copies, std::vector<std::string> lines);

    // Reads the edit buffers, so the printing methods may be called only between LoadPrintFields
    // and ClearEditBuffers in PrintRecords.
    const std::string& Field(int k) const { return p_.editBuffers[std::size_t(k)]; }
    AddressBlock RecordBlock() const
    {
        return BlockOf(Field(records::PrimaryName), Field(records::AddressLine1),
                       Field(records::AddressLine2), Field(records::CityStateZip),
                       Field(records::Attention));
    }

    state::Program& p_;
    print_output::PrinterOutput& out_;
    Style style_ = Style::List;
    bool rotaryCards_ = false;
    bool quit_ = false;
    // Labels, sheet rows or envelopes so far in the whole run; it does not start again with each
    // record.
    int counter_ = 0;
    records::EnvelopeSettings envelope_;
};

// A key of the label menu (1..5, P or Q: the keys of its panel), upper-cased; ESC when the
// input is gone. F1 shows the manual's page about the formats, and the menu waits on.
char MenuKey(state::Program& p)
{
    // A key that is neither F1 nor a command of the panel falls through, and the loop waits for
    // the next one.
    for (;;) {
        const std::string key = console::WaitKey(p.con);
        if (key.empty()) {
            return '\x1b';
        }
        const std::optional<state::Key> k = state::KeyOf(key);
        if (k == state::Key::F1) {
            const state::ScopedChange<state::HelpTopic> topic(
                p.shell.helpTopic, state::PageOf(console::Panel::LabelType));
            manual::ShowManual(p);
        } else if (k && !console::IsExtended(key) &&
                   state::FindCommand(console::Panel::LabelType, *k) != nullptr) {
            return console::UpperAscii(key[0]);
        }
    }
}

std::optional<char> LabelRun::ChooseFormat()
{
    // P opens the column dialog and comes back to the menu, so the tabs can be changed before a
    // format is chosen. The printer check runs after each menu key, P and Q included.
    for (;;) {
        console::MenuPanel::Show(p_.con, state::PanelLines(console::Panel::LabelType));
        const char key = MenuKey(p_);
        if (key == '\x1b') {
            return std::nullopt; // the input is gone
        }
        bool ready = false;
        int abort = 0;
        print_output::PrinterCheck(p_.con, ready, abort);
        if (!ready && abort == print_output::AbortCode) {
            return std::nullopt;
        }
        if (key != 'P') {
            return key;
        }
        EditLabelColumns(p_);
    }
}

void LabelRun::Run()
{
    // The order matters: the format's codes and line width go out first, then the mark of the
    // first label, then the records. A user who gives up on the way returns before PrintRecords,
    // so no record is printed.
    const std::optional<char> key = ChooseFormat();
    if (!key) {
        return;
    }
    switch (*key) {
    case '2':
        out_.PrintCode(print_output::PrinterCode::CondensedOn);
        out_.SetLineWidth(CondensedWidth);
        out_.BlankLines(1);
        break;
    case '3':
        style_ = Style::Sheet;
        out_.PrintCode(print_output::PrinterCode::CondensedOn);
        out_.SetLineWidth(SheetWidth);
        out_.BlankLines(1);
        break;
    case '4':
        out_.PrintCode(print_output::PrinterCode::EmphasizedOn);
        rotaryCards_ = true;
        break;
    case '5':
        style_ = Style::Envelope;
        out_.PrintCode(print_output::PrinterCode::EmphasizedOn);
        if (auto settings = AskEnvelopeSettings(p_)) {
            envelope_ = *settings;
        } else {
            quit_ = true;
        }
        break;
    case 'Q':
        quit_ = true;
        break;
    // Format 1 lands here: it keeps the List style and needs no printer code.
    default:
        break;
    }
    if (quit_) {
        return;
    }
    // The question is asked only when the output reports a positive number of labels, and that
    // number is the upper limit of the answer. Envelopes have no sheet to start on, so they skip
    // it.
    if (const int labels = out_.AsksFirstLabel(); labels > 0 && style_ != Style::Envelope) {
        const std::optional<int> first = AskFirstLabel(p_, labels);
        if (!first) {
            return;
        }
        platform::PrintMark mark;
        mark.kind = platform::PrintMark::Kind::FirstLabel;
        mark.label = *first;
        out_.Mark(mark);
    }
    bool ready = false;
    int abort = 0;
    // Checked again because the dialogs since the menu leave time for the printer's state to
    // change. Here only an abort stops the run; `ready` is not looked at.
    print_output::PrinterCheck(p_.con, ready, abort);
    if (abort == print_output::AbortCode) {
        return;
    }
    PrintRecords();
}

void LabelRun::PrintRecords()
{
    auto& con = p_.con;
    console::SaveScreen(con, console::ScreenSlot::Message);
    // The loop moves the current index so that the detail view shows the record being printed; the
    // user's own position is put back at the end.
    const std::int16_t remembered = p_.shell.list.currentIndex;
    // The limit keeps the index inside the print counts, which run from 1.
    const int count = std::min<int>(p_.model.recordCount, records::MaxRecords);
    for (int i = 1; i <= count; ++i) {
        const int quantity = p_.model.printCounts[std::size_t(i)];
        if (quantity == 0) {
            continue;
        }
        p_.shell.list.currentIndex = std::int16_t(i);
        editor::ShowRecordDetail(p_);
        print_output::LoadPrintFields(p_, i);
        PrintRecord(quantity);
        state::ClearEditBuffers(p_);
        // Tested before the printer check, so that a run the output has already given up does not
        // ask about the printer again.
        if (out_.GaveUp()) {
            break;
        }
        bool ready = false;
        int abort = 0;
        print_output::PrinterCheck(con, ready, abort);
        if (abort == print_output::AbortCode) {
            break; // after this record
        }
    }
    console::RestoreScreen(con, console::ScreenSlot::Message);
    p_.shell.list.currentIndex = remembered;
    // Both modes are switched off whichever format ran, and also after an early stop, so that
    // later printing does not inherit them.
    out_.PrintCode(print_output::PrinterCode::CondensedOff);
    out_.PrintCode(print_output::PrinterCode::EmphasizedOff);
}

void LabelRun::PrintRecord(int quantity)
{
    // GaveUp is asked before each unit, so a quantity of 50 can stop in the middle.
    for (int unit = 0; unit < quantity && !out_.GaveUp(); ++unit) {
        switch (style_) {
        case Style::List:
            PrintListLabel();
            break;
        case Style::Sheet:
            PrintSheetRow();
            break;
        case Style::Envelope:
            PrintEnvelope();
            break;
        }
    }
}

void LabelRun::ShowProgress(const char* words)
{
    // Counted before it is shown, so the first unit reads 1. Records with quantities 3 and 2 end
    // at 5.
    ++counter_;
    console::MessageText text;
    text.title = " Printing ";
    text.line[4] = std::string(words) + " " + std::to_string(counter_);
    console::MessageBox(p_.con, text, views::BoxRow, console::MessageMode::NoWait);
}

void LabelRun::Pause(void (*delay)(console::Console&, int), int n)
{
    // The delay is passed as a function so that labels can wait in ticks and envelopes in seconds.
    if (out_.Paced()) {
        delay(p_.con, n);
    } else {
        p_.con.machine.PresentDuringPause();
    }
}

void LabelRun::MarkLabel(int copies, std::vector<std::string> lines)
{
    // The mark must go out before the text it describes. `copies` is the number of labels side by
    // side that carry the same lines: 1 for a list label, 3 for a sheet row.
    platform::PrintMark mark;
    mark.kind = platform::PrintMark::Kind::Label;
    mark.copies = copies;
    mark.lines = std::move(lines);
    mark.record = Field(records::PrimaryName);
    out_.Mark(mark);
}

// The lines of an address block as a label of a sheet has them: the printed ones and the
// blank lines that close it.
std::vector<std::string> LabelLines(const AddressBlock& block)
{
    std::vector<std::string> lines = block.lines;
    // The added entries are empty strings, one for each closing line, which makes six entries in
    // all.
    lines.resize(lines.size() + std::size_t(block.closingLines));
    return lines;
}

void LabelRun::PrintListLabel()
{
    const int offset = p_.shell.labelOffset;
    const AddressBlock block = RecordBlock();
    std::vector<std::string> lines = LabelLines(block);
    // A card is the six lines of the address, three for phone and notes, and four closing ones, 13
    // in all. An empty phone or note still takes its line, which keeps the height fixed. The same
    // lines are printed again below, so a change here must be made there too.
    if (rotaryCards_) {
        for (int k : {records::Phone, records::Notes1, records::Notes2}) {
            lines.push_back(Field(k));
        }
        lines.resize(lines.size() + CardClosingLines);
    }
    // `lines` is given away here; the printing below works from `block`.
    MarkLabel(1, std::move(lines));
    for (const auto& line : block.lines) {
        out_.MoveToColumn(offset);
        out_.Print(line);
        out_.EndLine();
    }
    out_.BlankLines(block.closingLines);
    if (rotaryCards_) {
        for (int k : {records::Phone, records::Notes1, records::Notes2}) {
            out_.MoveToColumn(offset);
            out_.Print(Field(k));
            out_.EndLine();
        }
        out_.BlankLines(CardClosingLines);
    }
    ShowProgress(" Printing Address Number");
    Pause(console::DelayTicks, LabelPauseTicks);
}

void LabelRun::PrintSheetRow()
{
    // One unit is a whole row: the same address at three columns, so a quantity of 2 gives six
    // labels. The columns must rise from left to right, because each line is printed across in
    // this order.
    const int columns[] = {p_.shell.labelOffset, p_.shell.secondColumnTab, p_.shell.thirdColumnTab};
    const AddressBlock block = RecordBlock();
    MarkLabel(int(std::size(columns)), LabelLines(block));
    for (const auto& line : block.lines) {
        for (int column : columns) {
            out_.MoveToColumn(column);
            out_.Print(line);
        }
        out_.EndLine();
    }
    out_.BlankLines(block.closingLines);
    ShowProgress(" Printing Address Number");
    Pause(console::DelayTicks, LabelPauseTicks);
}

void LabelRun::PrintEnvelope()
{
    // Prints from the top of the envelope down: return address, gap, mailing address, gap,
    // trailer, and the gap to the next envelope. Each address block also brings its own closing
    // lines, which come on top of the gaps from the settings.
    const auto& e = envelope_;
    platform::PrintMark mark;
    mark.kind = platform::PrintMark::Kind::Envelope;
    mark.record = Field(records::PrimaryName);
    out_.Mark(mark);
    // Here the offset is a number of blanks printed before the text, not a column to move to as on
    // labels.
    auto printBlock = [this](const AddressBlock& block, int offset) {
        for (const auto& line : block.lines) {
            out_.PrintBlanks(offset);
            out_.Print(line);
            out_.EndLine();
        }
        out_.BlankLines(block.closingLines);
    };
    // Each line is trimmed first because BlockOf tells an empty line by its length; a line of
    // blanks would otherwise be printed instead of closed up. Even a return address left blank
    // takes its six lines, so the mailing address stays in place.
    const auto& r = e.returnAddress;
    printBlock(BlockOf(console::Trimmed(r[0]), console::Trimmed(r[1]), console::Trimmed(r[2]),
                       console::Trimmed(r[3]), console::Trimmed(r[4])),
               e.returnOffset);
    out_.BlankLines(e.linesToMailing);
    printBlock(RecordBlock(), e.mailingOffset);
    out_.BlankLines(e.linesToTrailer);
    // A blank trailer prints nothing, not even an empty line.
    if (const std::string trailer = console::Trimmed(e.trailer); !trailer.empty()) {
        out_.MoveToColumn(1);
        out_.Print(trailer);
        out_.EndLine();
    }
    out_.BlankLines(e.linesBetween);
    // With "Y" the run waits for a key after each envelope, in place of the progress box and the
    // timed pause.
    if (console::UpperCased(e.pause) == "Y") {
        ++counter_;
        console::MessageText text;
        text.title = " Pause ";
        text.line[4] = " Please Check Your Printer ";
        console::MessageBox(p_.con, text, views::BoxRow, console::MessageMode::WaitForKey);
    } else {
        ShowProgress(" Printing Envelope Number");
        Pause(console::DelaySeconds, EnvelopePauseSeconds);
    }
}

constexpr std::size_t CutNamesShown = 5;

// The run's report: the records whose label text did not fit on its label of the sheet.
void ShowLabelsCut(state::Program& p, const std::vector<std::string>& records)
{
    if (records.empty()) {
        return;
    }
    console::SaveScreen(p.con, console::ScreenSlot::Message);
    console::MessageText text;
    text.title = " Labels Cut ";
    text.line[1] = " The Text of These Labels Was Cut At the Label's Edge: ";
    const std::size_t shown = records.size() > CutNamesShown + 1 ? CutNamesShown : records.size();
    for (std::size_t k = 0; k < shown; ++k) {
        text.line[3 + k] = " " + records[k] + " ";
    }
    if (shown < records.size()) {
        text.line[3 + shown] = " And " + std::to_string(records.size() - shown) + " More ";
    }
    console::MessageBox(p.con, text, views::BoxRow, console::MessageMode::WaitForKey);
    console::RestoreScreen(p.con, console::ScreenSlot::Message);
}

} // namespace

bool IsTitleForm(const std::string& attention)
{
    // Only the first six characters count, in any case: "TITLE:Manager" is a title, while " Title:
    // Manager" with a leading blank is not. A shorter or empty attention is simply compared as it
    // is.
    return console::LowerCased(console::Trimmed(attention.substr(0, 6))) == "title:";
}

std::string TitleText(const std::string& attention)
{
    // The length test keeps substr from being asked for a start past the end. A bare "Title:"
    // gives an empty text, which BlockOf still prints as a line under the name.
    return attention.size() < 7 ? std::string() : console::Trimmed(attention.substr(6));
}

void PrintLabels(state::Program& p)
{
    // The output is declared first because the run keeps a reference to it. Finish is called after
    // the run, also when the user quit in the menu, and the cut labels are asked for only after
    // that.
    print_output::PrinterOutput out(p);
    LabelRun run(p, out);
    run.Run();
    out.Finish();
    if (!out.GaveUp()) {
        ShowLabelsCut(p, out.LabelsCut());
    }
}

void PrintFromPrintScreen(state::Program& p)
{
    console::MenuPanel::Clear(p.con);
    PrintLabels(p);
    views::ShowPanel(p, console::Panel::PrintMode);
    // The quantities are cleared whether the run was completed or given up.
    records::ClearPrintCounts(p.model);
    const int blue = p.con.C(console::Colour::Blue);
    // Wipes the marks beside the list, blue on blue, to match the cleared counts.
    for (int row = views::ListFirstRow; row <= views::UnderListRow; ++row) {
        console::PrintAt(p.con, "   ", row, views::MarkColumn, blue, blue);
    }
    // The envelope dialog leaves the help topic on envelopes, so the print screen's own page is
    // set again here.
    p.shell.helpTopic = state::PageOf(console::Panel::PrintMode);
}

} // namespace print_screen
