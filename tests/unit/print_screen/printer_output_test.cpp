// The printer output conventions: columns, blanks, control codes, the line width, and a
// printer that refuses what it is sent.
#include "print_output/printer_output.h"
#include "printing_fixture.h"

#include <deque>

namespace printingtest {
namespace {

using print_output::PrinterOutput;

// The write functions take no captures, so a case gets everything it needs through the
// PrinterOutput it is handed. Each case has a fresh screen and output, and no column or byte
// carries over to the next.
TEST(PrinterOutputTest, ColumnsBlanksCodesAndTheLineWidth)
{
    struct Case {
        const char* what;
        int width;
        void (*write)(PrinterOutput&);
        std::string expected;
    } cases[] = {
        {"a column is reached with blanks", 80,
         [](PrinterOutput& o) {
             // Columns count from 1, so column 5 is reached with four blanks.
             o.MoveToColumn(5);
             o.Print("ab");
             o.EndLine();
         },
         L(Sp(4) + "ab")},
        {"columns 0 and 1 are the first column", 80,
         [](PrinterOutput& o) {
             o.MoveToColumn(0);
             o.Print("a");
             o.EndLine();
             o.MoveToColumn(1);
             o.Print("b");
             o.EndLine();
         },
         L("a") + L("b")},
        {"a column the line has passed starts a new line", 80,
         [](PrinterOutput& o) {
             // After six characters the line stands at column 7, so column 3 can only be reached
             // on a new line, behind two blanks. The x then leaves it at column 4, so column 2
             // starts a third line, which ends holding one blank.
             o.Print("abcdef");
             o.MoveToColumn(3);
             o.Print("x");
             o.MoveToColumn(2);
             o.EndLine();
         },
         L("abcdef") + L(Sp(2) + "x") + L(" ")},
        {"the column the line stands at needs nothing", 80,
         [](PrinterOutput& o) {
             o.Print("abc");
             // Three characters leave the line at column 4 already, so neither a blank nor a line
             // end may be added.
             o.MoveToColumn(4);
             o.Print("d");
             o.EndLine();
         },
         L("abcd")},
        {"a column past the width counts modulo the width", 80,
         [](PrinterOutput& o) {
             // 85 modulo 80 is 5, which again gives four blanks.
             o.MoveToColumn(85);
             o.Print("a");
             o.EndLine();
         },
         L(Sp(4) + "a")},
        {"control codes take no column and do not end the line", 80,
         [](PrinterOutput& o) {
             // The two bytes of this code count for no column, so column 3 still needs two blanks.
             // Nothing here ends the line, and Finish must not add a CR LF of its own. The
             // expected literal is split after the escape byte because E and F are hex digits and
             // would be read as part of it.
             o.PrintCode(print_output::PrinterCode::EmphasizedOn);
             o.MoveToColumn(3);
             o.Print("a");
             o.PrintCode(print_output::PrinterCode::CondensedOn);
             o.PrintCode(print_output::PrinterCode::CondensedOff);
             o.PrintCode(print_output::PrinterCode::EmphasizedOff);
         },
         "\x1b"
         "E" +
             Sp(2) +
             "a\x1b\x0f\x12\x1b"
             "F"},
        {"blanks do not end the line, blank lines are empty", 80,
         [](PrinterOutput& o) {
             o.PrintBlanks(3);
             o.Print("a");
             // Zero blanks leave the line as it is. EndLine closes it, so the two blank lines are
             // bare CR LF pairs.
             o.PrintBlanks(0);
             o.EndLine();
             o.BlankLines(2);
         },
         L(Sp(3) + "a") + Blank(2)},
        {"a line past the width goes on on the next line", 10,
         [](PrinterOutput& o) {
             // Columns 8, 9 and 10 are all that is left of a width of 10, so abc fits and def goes
             // to the next line.
             o.MoveToColumn(8);
             o.Print("abcdef");
             o.EndLine();
         },
         L(Sp(7) + "abc") + L("def")},
        {"a line of exactly the width ends once", 4,
         [](PrinterOutput& o) {
             // The fourth character fills the line. Reaching the width and the EndLine after it
             // must give one CR LF between them, not an extra empty line.
             o.Print("abcd");
             o.EndLine();
         },
         L("abcd")},
        {"blanks past the width break too", 4,
         [](PrinterOutput& o) {
             // Two of the three blanks fill the line to width 4, and the third opens the next line
             // ahead of the c. Blanks that cross the width are neither dropped nor kept together.
             o.Print("ab");
             o.PrintBlanks(3);
             o.Print("c");
             o.EndLine();
         },
         L("ab  ") + L(" c")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintScreen s;
        // Set before the output is constructed, so the case holds whether the width is read then
        // or at each line.
        s.p.shell.printerLineWidth = c.width;
        PrinterOutput out(s.p);
        c.write(out);
        out.Finish();
        EXPECT_EQ(s.printer.output, c.expected);
        // One entry, equal to the count of all expected bytes: the run ends once, and after its
        // last byte.
        EXPECT_EQ(s.printer.jobEnds, std::vector<std::size_t>{c.expected.size()});
    }
}

TEST(PrinterOutputTest, NothingPrintedIsNoJob)
{
    PrintScreen s;
    PrinterOutput out(s.p);
    out.Finish();
    EXPECT_TRUE(s.printer.jobEnds.empty());
}

// A printer whose writes and job ends fail as often as it is told, recording what it took.
class RefusingPrinter : public platform::PrinterPort {
public:
    platform::PrinterStatus Status(int /*port*/) override
    {
        platform::PrinterStatus st;
        st.selected = true;
        return st;
    }
    bool Write(int /*port*/, const std::string& bytes) override
    {
        // A refused write takes none of its bytes, so sending the same bytes again cannot double
        // them in what was taken.
        if (failWrites > 0) {
            --failWrites;
            return false;
        }
        taken += bytes;
        return true;
    }
    bool EndJob(int /*port*/) override
    {
        // Counted before the refusal, so this holds the attempts while jobs holds the successes.
        // One refusal and one retry give 2 and 1.
        ++endJobCalls;
        if (failEnds > 0) {
            --failEnds;
            return false;
        }
        ++jobs;
        return true;
    }
    int failWrites = 0;
    int failEnds = 0;
    int endJobCalls = 0;
    int jobs = 0;
    std::string taken;
};

// A program whose printer port is a RefusingPrinter.
struct RefusingRig {
    // Declared first because the machine refers to its display, keys, clock, system and files, and
    // members are built in this order. Tests must print through p of this struct; s.p is another
    // program, which does not use the refusing printer.
    PrintScreen s;
    RefusingPrinter printer;
    platform::Machine machine{s.boxDisplay, s.rig.keys,   s.rig.clock,
                              printer,      s.rig.system, *s.rig.files};
    state::Program p{machine};
};

TEST(PrinterOutputTest, ARefusedWriteIsAskedAboutAndSentAgain)
{
    RefusingRig r;
    // Each refusal uses up one answer, so two refusals need the two keys typed below. The third
    // attempt is taken.
    r.printer.failWrites = 2;
    std::string title;
    // Queued ahead of the keys, so the screen is read while the box waits for its first answer.
    // Index 8 is the ninth row, where the box has its title.
    r.s.rig.keys.Check([&] {
        for (int c = 0; c < 80; ++c) {
            title += char(r.machine.video.cells[std::size_t(8 * 80 + c)].ch);
        }
    });
    r.s.Keys({" ", "x"});
    PrinterOutput out(r.p);
    out.Print("ab");
    out.EndLine();
    out.Print("c");
    out.Finish();
    EXPECT_NE(title.find(" Printer Not Ready "), std::string::npos) << title;
    EXPECT_EQ(r.printer.taken, L("ab") + "c") << "every byte once, in order";
    EXPECT_EQ(r.printer.jobs, 1);
    EXPECT_FALSE(out.GaveUp());
}

TEST(PrinterOutputTest, EscAtARefusedWriteGivesUpTheRest)
{
    RefusingRig r;
    // Only the first write is refused. The printer would take the later ones, so the empty result
    // shows that the output itself holds everything back after ESC.
    r.printer.failWrites = 1;
    r.s.Keys({Esc});
    PrinterOutput out(r.p);
    out.Print("ab");
    out.EndLine();
    EXPECT_TRUE(out.GaveUp());
    out.Print("cd");
    out.EndLine();
    out.Finish();
    EXPECT_EQ(r.printer.taken, "");
    EXPECT_EQ(r.printer.endJobCalls, 1) << "the run is still ended, once";
    EXPECT_EQ(r.s.rig.keys.StepsLeft(), 0u);
}

TEST(PrinterOutputTest, ARefusedEndOfTheRunIsAskedAbout)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        int jobs;
        bool gaveUp;
    } cases[] = {
        {"any key tries again", {" "}, 1, false},
        {"ESC gives up", {Esc}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefusingRig r;
        // The write succeeds and only the end of the run is refused. A retry must repeat the end
        // alone, so the printer has a single "a" whichever key is pressed.
        r.printer.failEnds = 1;
        r.s.Keys(c.keys);
        PrinterOutput out(r.p);
        out.Print("a");
        out.Finish();
        EXPECT_EQ(r.printer.taken, "a");
        EXPECT_EQ(r.printer.jobs, c.jobs);
        EXPECT_EQ(out.GaveUp(), c.gaveUp);
    }
}

} // namespace
} // namespace printingtest
