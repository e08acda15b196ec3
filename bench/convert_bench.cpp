// Contacts in and out: 1,600 contacts of a vCard file imported into 40 full data files (one
// group commit), the 40 files exported again as vCard and as CSV (one command each, and all
// in one command as a user runs it), the query a mail client runs on every completion over
// the 40 files, beside the same import in a peer address book (bench/convert_peer.sh); the
// import's instructions (callgrind, through bench/convert_instructions.sh) and its peak memory
// with 100,000 contacts and with an input at the size limit. Figures only.
#include "bench/bench_directory.h"
#include "convert/command_line.h"
#include "convert/stderr_notices.h"
#include "platform/file_service.h"
#include "platform/posix_devices.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Contacts(int count)
{
    static const char* const given[] = {"Anna",         "Bj\xC3\xB6rn",  "Chlo\xC3\xAB",
                                        "D\xC3\xA1vid", "\xC5\x81ukasz", "Fran\xC3\xA7ois",
                                        "Grace",        "Hiro"};
    static const char* const family[] = {"Smith",         "M\xC3\xBCller", "Nowak",
                                         "Garc\303\255a", "Erd\xC5\x91s",  "Lee",
                                         "O'Brien",       "Ivanova"};
    std::string text;
    for (int k = 0; k < count; ++k) {
        const std::string g = given[k % 8];
        const std::string f = std::string(family[(k / 8) % 8]) + std::to_string(k);
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + f + ";" + g + ";;;\r\nFN:" + g + " " + f +
                "\r\nADR;TYPE=home:;;" + std::to_string(k + 1) +
                " Long Street\\nFlat 2;Springfield;IL;62701;\r\nORG:Company " +
                std::to_string(k % 50) + "\r\nTEL;TYPE=cell:555-" + std::to_string(1000 + k) +
                "\r\nEMAIL:p" + std::to_string(k) + "@example.org\r\nCATEGORIES:Friends,Group" +
                std::to_string(k % 5) +
                "\r\nNOTE:Met at the fair in spring\\nA second line for "
                "the page\r\nEND:VCARD\r\n";
    }
    return text;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A command as a user runs it: tessaly-convert started in the working directory, timed from
// the start of the process to its end. Seconds, or a negative figure when it failed.
double CommandSeconds(const fs::path& directory, const std::vector<std::string>& args)
{
    fs::create_directories(directory);
    std::vector<char*> argv{const_cast<char*>(TESSALY_CONVERT_COMMAND)};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        if (::chdir(directory.c_str()) == 0) {
            ::execv(TESSALY_CONVERT_COMMAND, argv.data());
        }
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return Seconds(start);
}

// The peak resident memory of an import as a command in a fresh working directory, in KiB,
// with its exit code; a negative figure when it could not run.
long PeakKilobytes(const fs::path& directory, const std::vector<std::string>& arguments,
                   int& exitCode)
{
    fs::create_directories(directory);
    const pid_t child = ::fork();
    if (child == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        std::vector<char*> argv{const_cast<char*>(TESSALY_CONVERT_COMMAND)};
        for (const std::string& a : arguments) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        if (::chdir(directory.c_str()) == 0) {
            ::execv(TESSALY_CONVERT_COMMAND, argv.data());
        }
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 127) {
        return -1;
    }
    exitCode = WEXITSTATUS(status);
    return usage.ru_maxrss;
}

void PrintPeak(const fs::path& directory, const char* what,
               const std::vector<std::string>& arguments)
{
    int exitCode = 0;
    const long peak = PeakKilobytes(directory, arguments, exitCode);
    if (peak < 0) {
        std::printf("%s: did not run\n", what);
    } else {
        std::printf("%s: peak resident memory %.1f MiB (exit %d)\n", what, double(peak) / 1024,
                    exitCode);
    }
    std::fflush(stdout);
}

} // namespace

int main(int, char** argv)
{
    const bench::BenchDirectory root;
    const fs::path& dir = root.path();
    root.Write("contacts.vcf", Contacts(1600));
    const fs::path input = dir / "contacts.vcf";

    platform::FileService files(platform::DriveMap::Default(), dir.string());
    std::ostringstream report;
    std::ostringstream errors;
    convert::StreamNotices notices(errors);
    platform::MonotonicClock clock;
    convert::Environment env{files, notices, report, errors, clock};
    env.workingDirectory = dir.string();

    auto start = std::chrono::steady_clock::now();
    const int imported =
        convert::RunCommandLine({"import", "--split", input.string(), "BENCH"}, env);
    const double importSeconds = Seconds(start);

    start = std::chrono::steady_clock::now();
    int exported = 0;
    for (int k = 1; k <= 40; ++k) {
        const std::string name = k == 1 ? "BENCH" : "BENCH" + std::to_string(k);
        exported +=
            convert::RunCommandLine({"export", name, (dir / (name + ".vcf")).string()}, env) == 0;
    }
    const double exportSeconds = Seconds(start);
    start = std::chrono::steady_clock::now();
    for (int k = 1; k <= 40; ++k) {
        const std::string name = k == 1 ? "BENCH" : "BENCH" + std::to_string(k);
        convert::RunCommandLine({"export", name, (dir / (name + ".csv")).string()}, env);
    }
    const double csvSeconds = Seconds(start);
    // The query over the 40 files, in this process and as the command a mail client starts.
    start = std::chrono::steady_clock::now();
    std::ostringstream answer;
    convert::Environment queryEnv{files, notices, answer, errors, clock};
    queryEnv.workingDirectory = dir.string();
    const int queried = convert::RunCommandLine({"query", "m\xC3\xBCller1"}, queryEnv);
    const double querySeconds = Seconds(start);
    std::vector<double> queryRuns;
    for (int k = 0; k < 11; ++k) {
        queryRuns.push_back(CommandSeconds(dir, {"query", "m\xC3\xBCller1"}));
    }
    std::sort(queryRuns.begin(), queryRuns.end());
    // The 40 data files exported by one command, as a user runs it, in each format.
    const auto exportRuns = [&dir](const char* file) {
        std::vector<double> runs;
        for (int k = 0; k < 11; ++k) {
            runs.push_back(CommandSeconds(dir, {"export", "--all", file}));
        }
        std::sort(runs.begin(), runs.end());
        return runs;
    };
    const std::vector<double> oneVcard = exportRuns("all.vcf");
    const std::vector<double> oneCsv = exportRuns("all.csv");
    const std::vector<double> oneLdif = exportRuns("all.ldif");

    std::printf("tessaly-convert import of 1600 vCard contacts into 40 data files, in this "
                "process: %.3f s (exit %d)\n",
                importSeconds, imported);
    std::printf("tessaly-convert export of the 40 data files as vCard: %.3f s (%d files)\n",
                exportSeconds, exported);
    std::printf("tessaly-convert export of the 40 data files as CSV: %.3f s\n", csvSeconds);
    const auto printRuns = [](const char* what, const std::vector<double>& runs) {
        if (runs.front() < 0) {
            std::printf("tessaly-convert export --all %s as one command: a run failed\n", what);
        } else {
            std::printf("tessaly-convert export --all (40 data files, 1600 records) as %s, one "
                        "command: best %.1f ms, median %.1f ms of %zu runs\n",
                        what, runs.front() * 1000, runs[runs.size() / 2] * 1000, runs.size());
        }
    };
    printRuns("vCard", oneVcard);
    printRuns("CSV", oneCsv);
    printRuns("LDIF", oneLdif);
    const std::string lines = answer.str();
    std::printf("tessaly-convert query over the 40 data files: %.1f ms in this process (exit %d, "
                "%zu lines); as a command best %.1f ms, median %.1f ms of %zu runs\n",
                querySeconds * 1000, queried,
                std::size_t(std::count(lines.begin(), lines.end(), '\n')), queryRuns.front() * 1000,
                queryRuns[queryRuns.size() / 2] * 1000, queryRuns.size());
    if (!errors.str().empty()) {
        std::printf("errors:\n%s", errors.str().c_str());
    }
    std::fflush(stdout);

    // The command as a user runs it (the start of the program included, the 120 files synced
    // to the disk), beside the peer on the same file.
    constexpr int Runs = 5;
    const auto timeCommand = [&input](const fs::path& base, const char* where) {
        std::vector<double> runs;
        for (int k = 0; k < Runs; ++k) {
            runs.push_back(CommandSeconds(base / ("run" + std::to_string(k)),
                                          {"import", "--split", input.string(), "BENCH"}));
        }
        std::sort(runs.begin(), runs.end());
        if (runs.front() < 0) {
            std::printf("tessaly-convert import as a command %s: a run failed\n", where);
        } else {
            std::printf("tessaly-convert import as a command %s: best %.3f s, median %.3f s of %d "
                        "runs\n",
                        where, runs.front(), runs[Runs / 2], Runs);
        }
    };
    timeCommand(dir, "(its 120 files synced to the disk)");
    // The same where a sync costs nothing: what is left is the program's own work.
    const fs::path memory = fs::path("/dev/shm") / dir.filename();
    std::error_code error;
    if (fs::create_directories(memory, error)) {
        timeCommand(memory, "in memory (/dev/shm)");
        fs::remove_all(memory, error);
    }
    std::fflush(stdout);

    // The instructions of the import as a command, and its memory with more contacts than 40
    // data files hold: the reading stops once 1,600 are refused. An input at the size limit
    // with no contact to import is read whole; what is kept of the contacts it refuses stays
    // small.
    const std::string instructions =
        "bash '" + (fs::path(TESSALY_SOURCE_DIR) / "bench" / "convert_instructions.sh").string() +
        "' '" + TESSALY_CONVERT_COMMAND + "' '" + input.string() + "' --split";
    std::printf("tessaly-convert import --split of the 1600 contacts, ");
    std::fflush(stdout);
    if (std::system(instructions.c_str()) != 0) {
        std::printf("instructions: the script did not run\n");
    }
    root.Write("many.vcf", Contacts(100000));
    PrintPeak(dir / "peak1", "tessaly-convert import --refuse-rest of 100000 contacts",
              {"import", "--refuse-rest", (dir / "many.vcf").string(), "MANY"});
    PrintPeak(dir / "peak2", "tessaly-convert import --split of the 1600 contacts",
              {"import", "--split", input.string(), "BENCH"});
    {
        std::string nameless;
        const std::string card = "BEGIN:VCARD\r\nFN:\r\nEND:VCARD\r\n";
        const std::size_t limit = std::size_t(64) << 20;
        nameless.reserve(limit);
        while (nameless.size() + card.size() <= limit) {
            nameless += card;
        }
        root.Write("nameless.vcf", nameless);
    }
    PrintPeak(dir / "peak3",
              "tessaly-convert import of a 64 MiB file of contacts without a name (read whole)",
              {"import", "--refuse-rest", (dir / "nameless.vcf").string(), "NONE"});

    const fs::path script = fs::path(TESSALY_SOURCE_DIR) / "bench" / "convert_peer.sh";
    const std::string command =
        "bash '" + script.string() + "' '" + input.string() + "' " + std::to_string(Runs);
    if (std::system(command.c_str()) != 0) {
        std::printf("peer: the script did not run\n");
    }
    (void)argv;
    return 0;
}
