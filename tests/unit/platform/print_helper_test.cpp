// The printing program, started as the program starts it: it draws what the drawing in the
// process draws and finds the sheets it finds; one that is missing, cannot run, ends, answers
// nonsense, is of another version or never answers makes the printer not ready with its
// reason, is ended, and is started again for the next request.
#include "platform/print/local_printing.h"
#include "platform/print_helper.h"
#include "platform/printer_pdf.h"
#include "platform/printer_queue.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace platformtest {
namespace {

namespace fs = std::filesystem;
using platform::PrinterProblem;

const std::string Program = TESSALY_PRINT_PROGRAM;

const char* const OneSheet = R"(<Glabels-templates>
  <Template brand="Acme" part="Two" size="Other" width="4in" height="2in">
    <Label-rectangle id="0" width="2in" height="1in">
      <Markup-margin size="2pt"/>
      <Layout nx="2" ny="1" x0="0" y0="0" dx="2in" dy="0"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)";

bool Ready(const platform::PrinterStatus& s)
{
    return s.selected && !s.timeOut && !s.ioError && !s.outOfPaper;
}

// A document without the moment it was made, which is all two drawings of a run differ in.
std::string Undated(const std::string& pdf)
{
    // Matches up to the first closing bracket and keeps the key: "/ModDate (D:2024...)" becomes
    // "/ModDate ()". Static, so the pattern is compiled once.
    static const std::regex date(R"(/(CreationDate|ModDate) \(D:[^)]*\))");
    return std::regex_replace(pdf, date, "/$1 ()");
}

void ExpectSameRun(const platform::PdfRun& helper, const platform::PdfRun& local)
{
    EXPECT_EQ(helper.ok, local.ok);
    EXPECT_EQ(helper.pages, local.pages);
    EXPECT_EQ(helper.modeAfter, local.modeAfter);
    EXPECT_EQ(helper.error, local.error);
    EXPECT_EQ(helper.cut, local.cut);
    // Compared with the dates still in, which works because a date takes the same number of bytes
    // in both documents.
    EXPECT_EQ(helper.pdf.size(), local.pdf.size());
    // EXPECT_TRUE on a comparison, because EXPECT_EQ would print two whole PDF documents when they
    // differ.
    EXPECT_TRUE(Undated(helper.pdf) == Undated(local.pdf)) << "the documents differ";
}

platform::MarkAt LabelAt(std::size_t offset, const std::string& line)
{
    platform::PrintMark mark;
    mark.lines = {line, "", "Springfield"};
    mark.record = line;
    return {offset, mark};
}

TEST(PrintProgram, DrawsAndFindsSheetsAsTheProcessItselfDoes)
{
    testsupport::TempDir dir;
    dir.Write("templates/acme-templates.xml", OneSheet);
    const std::string templates = (dir.path() / "templates").string();
    platform::HelperPdfDrawing helper(std::make_shared<platform::PrintHelper>(Program));
    platform::LocalPdfDrawing local;
    ASSERT_EQ(helper.Start(), PrinterProblem::None);

    // Two names in two folders give four questions: a sheet that is there, a name no template has,
    // and both again in a folder that does not exist. Not finding a sheet is an answer, so Trouble
    // stays None for all four.
    for (const char* name : {"acme two", "Acme Three"}) {
        for (const std::string& folder : {templates, (dir.path() / "none").string()}) {
            SCOPED_TRACE(std::string(name) + " in " + folder);
            const platform::SheetFound found = helper.FindSheet(name, folder);
            EXPECT_EQ(helper.Trouble(), PrinterProblem::None);
            EXPECT_EQ(found, local.FindSheet(name, folder));
        }
    }
    // Has to live as long as the cases do, since the label case holds a pointer into it.
    const std::optional<platform::LabelSheet> sheet = local.FindSheet("Acme Two", templates).sheet;
    ASSERT_TRUE(sheet);

    const std::string longName(40, 'W');
    const std::string labels = longName + "\r\n\r\nSpringfield\r\nBo\r\n\r\nSpringfield\r\n";
    platform::PageSetting envelopes(platform::Paper::Number10, 6);
    platform::PrintMark envelope;
    envelope.kind = platform::PrintMark::Kind::Envelope;
    const struct Case {
        const char* what;
        // An escape such as \x1b is closed before a following E or F and the string begun anew,
        // because those letters are hexadecimal digits and would be read as part of the escape.
        std::string bytes;
        platform::PageSetting page;
        platform::PrintMode start;
        std::vector<platform::MarkAt> marks;
        const platform::LabelSheet* sheet;
    } cases[] = {
        {"a report on Letter",
         "\x1b"
         "ECustomers\x1b"
         "F\r\n\xc9\xcd\xbb M\x81ller\r\n\x0fSmall\x12\r\n\x0c"
         "Page two\r\n",
         {},
         {},
         {},
         nullptr},
        {"labels on a sheet, one cut",
         labels,
         {},
         {},
         {LabelAt(0, longName), LabelAt(60, "Bo")},
         &*sheet},
        {"envelopes, begun condensed",
         "Ann\r\n\r\nBo\r\n",
         envelopes,
         {true, false},
         {{0, envelope}, {5, envelope}},
         nullptr},
        {"a run that prints nothing",
         "\r\n\x1b"
         "E",
         {},
         {},
         {},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::PdfRun drawn = helper.Render(c.bytes, c.page, c.start, c.marks, c.sheet);
        // Checked apart from the run itself, so that a helper that broke down is told from one
        // that drew something different.
        EXPECT_EQ(helper.Trouble(), PrinterProblem::None);
        ExpectSameRun(drawn, local.Render(c.bytes, c.page, c.start, c.marks, c.sheet));
    }
}

// An executable file `name` in `dir` with this shell script.
std::string Script(const testsupport::TempDir& dir, const std::string& name,
                   const std::string& body)
{
    // The first line lets the system start the file as a program of its own, which also needs the
    // execute permission given below.
    const fs::path path = dir.Write(name, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
}

TEST(PrintProgram, OneThatCannotServeIsAPrinterNotReadyWithTheReason)
{
    testsupport::TempDir dir;
    // It has a proper first line and lacks only the permission to run, so that alone must be
    // enough to count as missing.
    const std::string plainFile = dir.Write("not-a-program", "#!/bin/sh\nexit 0\n").string();
    // The scripts answer on descriptor 3, the channel to the program that started them. Those that
    // answer then become `cat`, which keeps the process alive, so the failure has to come from the
    // answer and not from an early end. The other version's answer differs from HelloAnswer below
    // in one byte after the name, 2 in place of 1.
    const struct Case {
        const char* what;
        std::string program;
        PrinterProblem problem;
    } cases[] = {
        {"none found", "", PrinterProblem::PrintProgramMissing},
        {"gone since", (dir.path() / "gone").string(), PrinterProblem::PrintProgramMissing},
        {"not executable", plainFile, PrinterProblem::PrintProgramMissing},
        {"ends at once", Script(dir, "ends", "exit 0\n"), PrinterProblem::PrintProgramFailed},
        {"answers nonsense", Script(dir, "nonsense", "printf 'nonsense' >&3\nexec cat <&3\n"),
         PrinterProblem::PrintProgramFailed},
        {"another version",
         Script(dir, "other",
                "printf '\\036\\000\\000\\000\\001\\015\\000\\000\\000\\000\\000\\000\\000"
                "tessaly-print\\002\\000\\000\\000\\000\\000\\000\\000' >&3\nexec cat <&3\n"),
         PrinterProblem::PrintProgramOtherVersion},
    };
    // Each program is tried through both kinds of port, the PDF one and the queue, which must give
    // the same reason for it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::PrintParts parts = platform::HelperPrintParts(c.program);
        const std::string folder = (dir.path() / "out").string();
        platform::PdfPrinter pdf(parts.drawing(), std::make_unique<platform::PdfFolder>(folder),
                                 {});
        EXPECT_FALSE(Ready(pdf.Status(1)));
        EXPECT_EQ(pdf.Problem(1), c.problem);
        // Text is accepted although the port is not ready; the failure is reported at EndJob, and
        // the reason stays the same after it.
        EXPECT_TRUE(pdf.Write(1, "Ann\r\n"));
        EXPECT_FALSE(pdf.EndJob(1));
        EXPECT_EQ(pdf.Problem(1), c.problem);
        // The folder is not made beforehand, so either it is still absent or it was made and holds
        // nothing.
        EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder)) << "nothing is printed";

        platform::QueuePrinter queue(parts.service(), "Office");
        EXPECT_FALSE(Ready(queue.Status(1)));
        EXPECT_EQ(queue.Problem(1), c.problem);
        EXPECT_TRUE(queue.Write(1, "Ann\r\n"));
        EXPECT_FALSE(queue.EndJob(1));
        EXPECT_EQ(queue.Problem(1), c.problem);
    }
}

// Signal 0 delivers nothing and only asks whether the process exists. An error other than ESRCH,
// such as missing permission, still means that it does. A process that has ended but was not
// reaped counts as running here.
bool Running(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

TEST(PrintProgram, OneThatNeverAnswersIsEndedAtItsLimit)
{
    testsupport::TempDir dir;
    // The shell notes its own process number beside the script and then turns into `sleep` with
    // exec, so the number stays valid and ending that one process leaves no child behind. 600
    // seconds is far beyond the limit set below.
    const std::string program =
        Script(dir, "silent", "echo $$ >\"$(dirname \"$0\")/pid\"\nexec sleep 600\n");
    platform::PrintHelperLimits limits;
    // Long enough for the shell to start and say who it is on a busy machine.
    limits.start = std::chrono::milliseconds(1000);
    platform::PrintHelper helper(program, limits);
    EXPECT_EQ(helper.Start(), PrinterProblem::PrintProgramFailed);
    // -1 stands for no process at hand.
    EXPECT_EQ(helper.Process(), -1);
    pid_t pid = 0;
    std::ifstream(dir.path() / "pid") >> pid;
    // A file that was not written leaves 0 or nothing useful in `pid`, and kill with 0 would ask
    // about the test's own process group.
    ASSERT_GT(pid, 0);
    // Since Running also counts a zombie, this shows that the process was both ended and reaped.
    EXPECT_FALSE(Running(pid)) << "it was ended, and nothing is left of it";
}

// Whether the process has ended (a zombie until it is reaped, or gone).
bool Ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    // The line reads like "123 (sleep) S 1 ...". The name in brackets may itself hold spaces or
    // brackets, so the last closing one is sought, and the state letter stands two places after
    // it.
    const std::size_t state = line.rfind(')') + 2;
    // Z is a process that ended and waits for its parent, X one that is dead. Unlike Running, this
    // takes a zombie as ended, which is needed while the helper has not yet reaped it.
    return state < line.size() && (line[state] == 'Z' || line[state] == 'X');
}

// The hello answer of this version, as the printing program sends it.
const char* const HelloAnswer =
    "printf '\\036\\000\\000\\000\\001\\015\\000\\000\\000\\000\\000\\000\\000"
    "tessaly-print\\001\\000\\000\\000\\000\\000\\000\\000' >&3\n";

TEST(PrintProgram, OneThatEndsInARequestFailsItAndIsStartedAgainForTheNext)
{
    testsupport::TempDir dir;
    dir.Write("templates/acme-templates.xml", OneSheet);
    const std::string templates = (dir.path() / "templates").string();
    // The first run greets, reads the next request whole enough to have taken it, and ends
    // without an answer; the runs after it are the real program.
    const std::string program =
        Script(dir, "ends-in-request",
               "mark=\"$(dirname \"$0\")/ran\"\n"
               "[ -e \"$mark\" ] && exec '" +
                   Program + "' \"$@\"\n: >\"$mark\"\nhead -c 5 <&3 >/dev/null\n" + HelloAnswer +
                   "head -c 5 <&3 >/dev/null\nexit 1\n");
    // The script tells its first run from later ones by the file "ran": the first makes it, and
    // the next finds it and execs the real program with the same arguments. Five bytes are read
    // before each step, enough to wait for a request to arrive.
    auto helper = std::make_shared<platform::PrintHelper>(program);
    platform::HelperPdfDrawing drawing(helper);
    ASSERT_EQ(drawing.Start(), PrinterProblem::None);
    const pid_t first = helper->Process();
    ASSERT_GT(first, 0);

    // The request had been taken when the program ended, so it is reported as failed and not asked
    // a second time by itself.
    EXPECT_FALSE(drawing.FindSheet("Acme Two", templates).sheet);
    EXPECT_EQ(drawing.Trouble(), PrinterProblem::PrintProgramFailed);
    EXPECT_EQ(helper->Process(), -1) << "the program that ended is reaped";
    // The caller's next request is what starts the program anew, and its success clears the
    // earlier trouble.
    EXPECT_TRUE(drawing.FindSheet("Acme Two", templates).sheet);
    EXPECT_EQ(drawing.Trouble(), PrinterProblem::None);
    EXPECT_NE(helper->Process(), first);
    EXPECT_GT(helper->Process(), 0);
}

TEST(PrintProgram, OneKilledBetweenRequestsIsStartedAgainAndTheRequestAnswered)
{
    testsupport::TempDir dir;
    dir.Write("templates/acme-templates.xml", OneSheet);
    const std::string templates = (dir.path() / "templates").string();
    auto helper = std::make_shared<platform::PrintHelper>(Program);
    platform::HelperPdfDrawing drawing(helper);
    ASSERT_EQ(drawing.Start(), PrinterProblem::None);
    const pid_t first = helper->Process();
    ASSERT_GT(first, 0);
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    // kill returns before the process is surely gone, so the test waits for its end; a request
    // sent too early could still reach it. The bound of 20 seconds keeps a failure from hanging
    // the test.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Ended(first) && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(Ended(first));

    // The request could not be sent to it, so it was not taken, and is asked again.
    EXPECT_TRUE(drawing.FindSheet("Acme Two", templates).sheet);
    // The caller sees no trouble at all, unlike in the test before, where the request was lost
    // inside the program.
    EXPECT_EQ(drawing.Trouble(), PrinterProblem::None);
    EXPECT_NE(helper->Process(), first);
    EXPECT_GT(helper->Process(), 0);
}

TEST(PrintProgram, OneThatEndedAsItWasIdleIsStartedAgainAndTheRequestAnswered)
{
    testsupport::TempDir dir;
    dir.Write("templates/acme-templates.xml", OneSheet);
    const std::string templates = (dir.path() / "templates").string();
    platform::PrintHelperLimits limits;
    // After 50 milliseconds without a request the program ends by itself; no signal is sent in
    // this test.
    limits.idle = std::chrono::milliseconds(50);
    auto helper = std::make_shared<platform::PrintHelper>(Program, limits);
    platform::HelperPdfDrawing drawing(helper);
    ASSERT_EQ(drawing.Start(), PrinterProblem::None);
    const pid_t first = helper->Process();
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Ended(first) && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(Ended(first)) << "it did not end of itself";

    // An idle end must look to the caller like no event: the first request after it is answered,
    // by a new process.
    EXPECT_TRUE(drawing.FindSheet("Acme Two", templates).sheet);
    EXPECT_EQ(drawing.Trouble(), PrinterProblem::None);
    EXPECT_NE(helper->Process(), first);
}

TEST(PrintProgram, ItIsFoundByItsFullPathInTheFirstDirectoryThatHasIt)
{
    testsupport::TempDir dir;
    const std::string a = (dir.path() / "a").string();
    const std::string b = (dir.path() / "b").string();
    const std::string c = (dir.path() / "c").string();
    const std::string d = (dir.path() / "d").string();
    // Four directories in order: a file without execute permission, a folder of the right name,
    // and two that fit. The folder matters because folders usually carry execute permission, so a
    // check of that alone would take it. Of c and d, the earlier one wins.
    dir.Write("a/tessaly-print", "not executable");
    fs::create_directories(dir.path() / "b/tessaly-print"); // a folder of that name
    Script(dir, "c/tessaly-print", "exit 0\n");
    Script(dir, "d/tessaly-print", "exit 0\n");
    EXPECT_EQ(platform::FindPrintProgram({a, b, c, d}), c + "/tessaly-print");
    EXPECT_EQ(platform::FindPrintProgram({a, b}), "");
    EXPECT_EQ(platform::FindPrintProgram({}), "");
    // A directory that is not a full path is never looked in (it would be the working
    // directory's).
    const fs::path before = fs::current_path();
    // From here "c" and "./d" would lead to real executables if they were tried, so the answer
    // from the full path d shows that both were passed over.
    fs::current_path(dir.path());
    EXPECT_EQ(platform::FindPrintProgram({"c", "./d", d}), d + "/tessaly-print");
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow and before the temporary folder is removed.
    fs::current_path(before);
}

} // namespace
} // namespace platformtest
