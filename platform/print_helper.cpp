/*
 * Starts the printing program as a child process, sends it one request at a time over a socket
 * pair and turns its answers back into values. PrintHelper owns the child and the socket: Ask
 * spawns when needed, Exchange carries one request and its reply, and End closes the socket and
 * reaps the child. HelperPdfDrawing and HelperPrintService pack their arguments with printwire and
 * go through AskAndRead, which stops the program when an answer cannot be read. Both can share one
 * PrintHelper, which has no lock, so their calls must not overlap.
 */
#include "platform/print_helper.h"

#include "platform/print_wire.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

namespace wire = printwire;

// How long a program whose input closed is given to end of itself.
constexpr int EndChecks = 100;
// 100 checks with 10 ms between them: End waits about a second before it kills the program.
constexpr long EndCheckNs = 10'000'000;

class SpawnSettings {
public:
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// Asks `helper` and reads the answer into `out`; an answer that does not read as one ends
// the program, as a missing one does.
template <typename Read>
PrinterProblem AskAndRead(PrintHelper& helper, const wire::Writer& request,
                          std::chrono::milliseconds limit, Read read)
{
    std::string answer;
    const PrinterProblem trouble = helper.Ask(request.Bytes(), answer, limit);
    if (trouble != PrinterProblem::None) {
        return trouble;
    }
    wire::Reader r(answer);
    if (!read(r) || !r.Done()) {
        helper.Stop();
        return PrinterProblem::PrintProgramFailed;
    }
    return PrinterProblem::None;
}

} // namespace

std::string FindPrintProgram(const std::vector<std::string>& directories)
{
    for (const std::string& directory : directories) {
        if (directory.empty() || directory[0] != '/') {
            continue; // only a full path: never one found from the working directory
        }
        const std::string path = directory + "/" + PrintProgramName;
        struct stat st {};
        // stat follows links, so a link to a regular file counts. S_ISREG is needed because a
        // directory can pass the X_OK test too.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return {};
}

PrintHelper::PrintHelper(std::string program, PrintHelperLimits limits)
    : program_(std::move(program)), limits_(limits)
{
}

PrintHelper::~PrintHelper()
{
    End(false);
}

PrinterProblem PrintHelper::Start()
{
    if (pid_ >= 0) {
        int status = 0;
        // WNOHANG gives 0 while the child still runs; another result means it is gone.
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            return PrinterProblem::None;
        }
        // Cleared before End, which then only closes the socket: the number of a reaped process
        // may already belong to another one and must not be killed.
        pid_ = -1; // it ended since: reaped, and started again
        End(true);
    }
    return Spawn();
}

// Expects no running program, as pid_ and socket_ are overwritten. On failure both are at -1
// again.
PrinterProblem PrintHelper::Spawn()
{
    if (program_.empty()) {
        return PrinterProblem::PrintProgramMissing;
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        return PrinterProblem::PrintProgramFailed;
    }
    // The program's end is moved to its descriptor 3 from above it, so that the move is one.
    const int theirs = ::fcntl(pair[1], F_DUPFD_CLOEXEC, ServeDescriptor + 1);
    ::close(pair[1]);
    if (theirs < 0) {
        ::close(pair[0]);
        return PrinterProblem::PrintProgramFailed;
    }
    SpawnSettings settings;
    posix_spawn_file_actions_addopen(&settings.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&settings.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // F_GETFD fails when descriptor 2 is closed. Without /dev/null there, the next file the
    // program opened would become its standard error.
    if (::isatty(STDERR_FILENO) == 1 || ::fcntl(STDERR_FILENO, F_GETFD) < 0) {
        posix_spawn_file_actions_addopen(&settings.actions, STDERR_FILENO, "/dev/null", O_WRONLY,
                                         0);
    }
    // theirs is at least 4, so this is a true copy onto 3, and the copy lacks the close-on-exec
    // flag. It must come before the closing of 4 and up, which takes theirs with it.
    posix_spawn_file_actions_adddup2(&settings.actions, theirs, ServeDescriptor);
    posix_spawn_file_actions_addclosefrom_np(&settings.actions, ServeDescriptor + 1);
    // Blocked and ignored signals stay so through exec. The mask is emptied and the listed signals
    // go back to their defaults, or the program could, for one, be deaf to SIGTERM.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&settings.attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN,
                       SIGTTOU, SIGWINCH, SIGALRM, SIGUSR1, SIGUSR2}) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigdefault(&settings.attributes, &defaults);
    // Without these flags posix_spawn takes no notice of the two signal sets.
    posix_spawnattr_setflags(&settings.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string serve = ServeArgument;
    // At least 1 is passed: a limit of 0 becomes "1", the default 60000 stays "60000".
    std::string idle = std::to_string(std::max<long long>(limits_.idle.count(), 1));
    char* arguments[] = {program_.data(), serve.data(), idle.data(), nullptr};
    pid_t pid = -1;
    // The error number is the result itself, not errno. theirs is closed afterwards either way:
    // with a copy left open here, the program's death would not show as the end of the stream.
    const int spawned = ::posix_spawn(&pid, program_.c_str(), &settings.actions,
                                      &settings.attributes, arguments, environ);
    ::close(theirs);
    if (spawned != 0) {
        ::close(pair[0]);
        return spawned == ENOENT || spawned == EACCES || spawned == ENOEXEC || spawned == ENOTDIR ||
                       spawned == ELOOP
                   ? PrinterProblem::PrintProgramMissing
                   : PrinterProblem::PrintProgramFailed;
    }
    // Set before the greeting, since Exchange uses socket_ and End needs both to clean up.
    pid_ = pid;
    socket_ = pair[0];

    // It says who it is, and which version of the messages it speaks.
    wire::Writer hello;
    hello.Kind(wire::Request::Hello);
    std::string answer;
    bool again = false;
    if (Exchange(hello.Bytes(), answer, limits_.start, again) != PrinterProblem::None) {
        return PrinterProblem::PrintProgramFailed;
    }
    wire::Reader r(answer);
    std::string name;
    std::int64_t version = 0;
    if (!r.Text(name) || name != wire::HelloName || !r.Int(version) || !r.Done()) {
        End(true);
        return PrinterProblem::PrintProgramFailed;
    }
    if (version != wire::Version) {
        End(true);
        return PrinterProblem::PrintProgramOtherVersion;
    }
    return PrinterProblem::None;
}

PrinterProblem PrintHelper::Exchange(const std::string& request, std::string& answer,
                                     std::chrono::milliseconds limit, bool& again)
{
    again = false;
    // One deadline covers sending and reading: with 60 s, a send that takes 10 s leaves 50 s for
    // the reply.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const wire::FrameResult sent = wire::WriteFrame(socket_, request, deadline);
    if (sent != wire::FrameResult::Ok) {
        // A request that could not be sent whole was not taken: the program had gone.
        again = sent == wire::FrameResult::Broken;
        End(true);
        return PrinterProblem::PrintProgramFailed;
    }
    std::string reply;
    wire::Reply kind{};
    // Without a whole reply `again` stays false: the request may have been carried out, and
    // sending it twice could print a job twice.
    if (wire::ReadFrame(socket_, reply, deadline) != wire::FrameResult::Ok || reply.empty() ||
        !wire::Reader(std::string_view(reply).substr(0, 1)).Kind(kind)) {
        End(true);
        return PrinterProblem::PrintProgramFailed;
    }
    if (kind == wire::Reply::Leaving) {
        again = true; // it ended as it was idle, the request unread
        End(false);
        return PrinterProblem::PrintProgramFailed;
    }
    answer = reply.substr(1);
    return PrinterProblem::None;
}

PrinterProblem PrintHelper::Ask(const std::string& request, std::string& answer,
                                std::chrono::milliseconds limit)
{
    PrinterProblem trouble = PrinterProblem::PrintProgramFailed;
    bool again = true;
    // Once more when the program had left of itself without taking the request.
    for (int attempt = 0; again && attempt < 2; ++attempt) {
        // A program that ended unnoticed still has its pid_ here. The send then breaks, End clears
        // pid_, and the second attempt spawns a new one.
        if (pid_ < 0) {
            if (const PrinterProblem started = Spawn(); started != PrinterProblem::None) {
                return started;
            }
        }
        trouble = Exchange(request, answer, limit, again);
    }
    return trouble;
}

void PrintHelper::Stop()
{
    End(true);
}

void PrintHelper::End(bool atOnce)
{
    // Closed first, as the closed socket is what tells the program to leave.
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
    if (pid_ < 0) {
        return;
    }
    for (int k = 0; !atOnce && k < EndChecks; ++k) {
        const pid_t ended = ::waitpid(pid_, nullptr, WNOHANG);
        if (ended == pid_ || (ended < 0 && errno != EINTR)) {
            pid_ = -1;
            return;
        }
        const timespec pause{0, EndCheckNs};
        ::nanosleep(&pause, nullptr);
    }
    ::kill(pid_, SIGKILL);
    // SIGKILL cannot be caught, so this wait is short; without it the child would stay a zombie.
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

SheetFound HelperPdfDrawing::FindSheet(std::string_view name, const std::string& folder)
{
    wire::Writer request;
    request.Kind(wire::Request::FindSheet);
    request.Text(name);
    request.Text(folder);
    SheetFound found;
    // trouble_ tells whether the program answered; found.trouble, carried in the answer, is about
    // the sheet itself.
    trouble_ = AskAndRead(*helper_, request, helper_->Limits().drawing,
                          [&found](wire::Reader& r) { return wire::Get(r, found); });
    return trouble_ == PrinterProblem::None ? found : SheetFound{};
}

PdfRun HelperPdfDrawing::Render(std::string_view bytes, const PageSetting& page, PrintMode start,
                                const std::vector<MarkAt>& marks, const LabelSheet* sheet)
{
    // The order of the fields is the message format: the reading side must take them in this same
    // order.
    wire::Writer request;
    request.Kind(wire::Request::Render);
    request.Text(bytes);
    wire::Put(request, page);
    wire::Put(request, start);
    wire::Put(request, marks);
    wire::Put(request, sheet != nullptr ? std::optional<LabelSheet>(*sheet) : std::nullopt);
    PdfRun run;
    trouble_ = AskAndRead(*helper_, request, helper_->Limits().drawing,
                          [&run](wire::Reader& r) { return wire::Get(r, run); });
    if (trouble_ != PrinterProblem::None) {
        run = PdfRun{};
        run.error = "the printing program gave no answer";
    }
    return run;
}

std::chrono::milliseconds HelperPrintService::Limit(int waits) const
{
    // With timeout_ at 5 s and the default slack of 20 s, 4 waits give 40 s and 12 give 80 s.
    return waits * timeout_ + helper_->Limits().serviceSlack;
}

QueueFacts HelperPrintService::Look(const std::string& queue)
{
    wire::Writer request;
    request.Kind(wire::Request::Look);
    request.Text(server_);
    request.Int(timeout_.count());
    request.Text(queue);
    QueueFacts facts;
    // The connection, the default destination's name and the queue's own request.
    trouble_ = AskAndRead(*helper_, request, Limit(4),
                          [&facts](wire::Reader& r) { return wire::Get(r, facts); });
    if (trouble_ != PrinterProblem::None) {
        facts = QueueFacts{};
        facts.answered = false;
        facts.trouble = trouble_;
    }
    return facts;
}

bool HelperPrintService::Submit(bool pdf, const std::string& queue, const std::string& title,
                                const std::string& bytes)
{
    wire::Writer request;
    request.Kind(pdf ? wire::Request::SubmitPdf : wire::Request::SubmitRaw);
    request.Text(server_);
    request.Int(timeout_.count());
    request.Text(queue);
    request.Text(title);
    request.Text(bytes);
    bool taken = false;
    // The connection, the name, the job, the document, its end and a cancel, each a wait or
    // two.
    trouble_ = AskAndRead(*helper_, request, Limit(12),
                          [&taken](wire::Reader& r) { return r.Bool(taken); });
    // False means either that the job was not taken or that the program gave no answer; Trouble()
    // tells the two apart.
    return trouble_ == PrinterProblem::None && taken;
}

bool HelperPrintService::SubmitRaw(const std::string& queue, const std::string& title,
                                   const std::string& bytes)
{
    return Submit(false, queue, title, bytes);
}

bool HelperPrintService::SubmitPdf(const std::string& queue, const std::string& title,
                                   const std::string& pdf)
{
    return Submit(true, queue, title, pdf);
}

PrintParts HelperPrintParts(std::string program, PrintHelperLimits limits)
{
    // Nothing is started yet. Both makers hold this helper, so the program ends once they and the
    // last port's parts made by them are gone.
    auto helper = std::make_shared<PrintHelper>(std::move(program), limits);
    PrintParts parts;
    parts.drawing = [helper] { return std::make_unique<HelperPdfDrawing>(helper); };
    parts.service = [helper] { return std::make_unique<HelperPrintService>(helper); };
    return parts;
}

} // namespace platform
