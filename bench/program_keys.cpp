// The real program in a pseudo-terminal of 80 x 25 with a file of 40 records: how many bytes
// reach the terminal for one Down key, a PgDn and a PgUp, and how long from the key to the
// last byte of its screen update. Prints the figures; never fails on them.
//
// Usage: program_keys [path of tessaly]   (default: the tessaly beside this program's folder)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Reading {
    long bytes = 0;
    double firstMs = -1; // from the key to the first byte of the answer
    double lastMs = 0;   // from the key to the last byte before the output went quiet
};

// Reads what the program sends until nothing came for `quietMs`.
Reading Drain(int master, Clock::time_point since, int quietMs, std::string* text = nullptr)
{
    Reading r;
    char buffer[8192];
    for (;;) {
        pollfd pfd{master, POLLIN, 0};
        if (poll(&pfd, 1, quietMs) <= 0) {
            return r;
        }
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) {
            return r;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - since).count();
        if (r.firstMs < 0) {
            r.firstMs = ms;
        }
        r.lastMs = ms;
        r.bytes += n;
        if (text != nullptr) {
            text->append(buffer, std::size_t(n));
        }
    }
}

bool WaitForText(int master, const std::string& wanted, int timeoutMs)
{
    std::string seen;
    const auto start = Clock::now();
    while (seen.find(wanted) == std::string::npos) {
        if (Clock::now() - start > std::chrono::milliseconds(timeoutMs)) {
            return false;
        }
        Drain(master, Clock::now(), 50, &seen);
    }
    return true;
}

void WriteFixture(const fs::path& dir)
{
    std::string cif;
    for (int i = 1; i <= 40; ++i) {
        std::string record(296, ' ');
        std::string name = "Person " + std::to_string(100 + i);
        record.replace(0, name.size(), name);
        cif += record;
    }
    std::ofstream(dir / "LIST.cif", std::ios::binary) << cif;
    std::ofstream(dir / "mlstfn.dnf", std::ios::binary) << "\"LIST\",\"C:" << [&] {
        std::string p = dir.string();
        std::replace(p.begin(), p.end(), '/', '\\');
        return p;
    }() << "\",1\r\n";
}

} // namespace

int main(int argc, char** argv)
{
    fs::path program =
        argc > 1 ? fs::path(argv[1])
                 : fs::canonical("/proc/self/exe").parent_path().parent_path() / "tessaly";
    char templ[] = "/tmp/tessaly-keys-XXXXXX";
    if (mkdtemp(templ) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = templ;
    WriteFixture(dir);

    int master = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) {
            _exit(127);
        }
        setenv("TERM", "xterm-256color", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    if (!WaitForText(master, "Press any key", 5000)) {
        std::fprintf(stderr, "the program did not start: %s\n", program.c_str());
        return 1;
    }
    const std::string anyKey = "x";
    if (write(master, anyKey.data(), anyKey.size()) < 0 || !WaitForText(master, "SCREEN", 5000)) {
        std::fprintf(stderr, "no main screen\n");
        return 1;
    }
    Drain(master, Clock::now(), 200);

    struct Step {
        const char* name;
        const char* bytes;
    };
    const Step steps[] = {{"Down", "\x1b[B"},
                          {"Down", "\x1b[B"},
                          {"PgDn", "\x1b[6~"},
                          {"PgUp", "\x1b[5~"},
                          {"Up", "\x1b[A"}};
    std::printf("bytes sent and time to the screen update, 80 x 25, a file of 40 records\n");
    std::printf("%-6s %8s %12s %12s\n", "key", "bytes", "first ms", "last ms");
    for (const auto& step : steps) {
        const auto sent = Clock::now();
        if (write(master, step.bytes, std::char_traits<char>::length(step.bytes)) < 0) {
            break;
        }
        const Reading r = Drain(master, sent, 150);
        std::printf("%-6s %8ld %12.2f %12.2f\n", step.name, r.bytes, r.firstMs, r.lastMs);
    }

    // Leave through ESC and N, so the program restores the terminal and ends.
    if (write(master, "\x1b", 1) >= 0) {
        Drain(master, Clock::now(), 150);
    }
    if (write(master, "n", 1) >= 0) {
        Drain(master, Clock::now(), 150);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    fs::remove_all(dir);
    return 0;
}
