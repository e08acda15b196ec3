// The real program in a pseudo-terminal of 80 x 25 with a file of 40 records: how many bytes
// reach the terminal for a typed character in a field, a Backspace, a Down (the mean over the
// whole list, its scrolling included) and a PgDn; how long from the key on the title screen to
// the main screen; how much memory the program holds at the main screen. Prints the figures;
// never fails on them.
//
// Usage: program_keys [path of tessaly]   (default: the tessaly beside this program's folder)
//
// Each figure is measured twice: on a terminal that answers no query (as a pseudo-terminal
// with nothing behind it), and on one that answers the program's queries the way xterm does.
#include "bench_directory.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A terminal's answers to the queries it is sent: for each query, its reply.
struct Answers {
    const char* name;
    std::vector<std::pair<std::string, std::string>> replies;
};

class Session {
public:
    Session(const fs::path& program, const fs::path& dir, const char* term, const Answers& answers)
        : answers_(answers)
    {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        started_ = Clock::now();
        child_ = forkpty(&master_, nullptr, nullptr, &size);
        if (child_ < 0) {
            std::perror("forkpty");
            std::exit(1);
        }
        if (child_ == 0) {
            if (chdir(dir.c_str()) != 0) {
                _exit(127);
            }
            setenv("TERM", term, 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Session()
    {
        if (child_ > 0) {
            kill(child_, SIGTERM);
            int status = 0;
            waitpid(child_, &status, 0);
        }
        close(master_);
    }

    pid_t pid() const { return child_; }
    // When the last byte arrived.
    Clock::time_point lastByte() const { return lastByte_; }
    Clock::time_point started() const { return started_; }

    // Reads what the program sends until nothing came for `quietMs`; returns the byte count.
    long Drain(int quietMs)
    {
        long bytes = 0;
        char buffer[8192];
        for (;;) {
            pollfd pfd{master_, POLLIN, 0};
            if (poll(&pfd, 1, quietMs) <= 0) {
                return bytes;
            }
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) {
                return bytes;
            }
            lastByte_ = Clock::now();
            bytes += n;
            Answer(std::string_view(buffer, std::size_t(n)));
        }
    }

    bool WaitForText(const std::string& wanted, int timeoutMs)
    {
        const auto start = Clock::now();
        while (seen_.find(wanted) == std::string::npos) {
            if (Clock::now() - start > std::chrono::milliseconds(timeoutMs)) {
                return false;
            }
            Drain(20);
        }
        seen_.clear();
        return true;
    }

    void Type(const std::string& bytes)
    {
        if (write(master_, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
            std::perror("write");
        }
    }

    // The bytes the program sends for one key.
    long Key(const std::string& bytes)
    {
        Type(bytes);
        return Drain(60);
    }

private:
    // Answers each query that ends in this piece of output (a query may span two pieces).
    void Answer(std::string_view out)
    {
        seen_.append(out);
        if (seen_.size() > 65536) {
            seen_.erase(0, seen_.size() - 4096);
        }
        const std::string window = tail_ + std::string(out);
        for (const auto& [query, reply] : answers_.replies) {
            for (std::size_t at = window.find(query); at != std::string::npos;
                 at = window.find(query, at + 1)) {
                if (at + query.size() > tail_.size()) {
                    Type(reply);
                }
            }
        }
        tail_ = window.substr(window.size() > 16 ? window.size() - 16 : 0);
    }

    const Answers& answers_;
    int master_ = -1;
    pid_t child_ = -1;
    Clock::time_point started_;
    Clock::time_point lastByte_;
    std::string seen_;
    std::string tail_;
};

std::string Record(const std::vector<std::string>& fields)
{
    std::string record(296, ' ');
    for (std::size_t i = 0; i < fields.size() && i < 8; ++i) {
        record.replace(i * 37, std::min<std::size_t>(fields[i].size(), 37), fields[i]);
    }
    return record;
}

// Forty people, sorted by name as the program keeps them: names of different lengths, so
// that a list that scrolls changes most of its cells, as a real list does.
void WriteFixture(const bench::BenchDirectory& dir)
{
    const char* first[] = {"Ann", "Robert", "Li", "Margaret", "Tom", "Elizabeth", "Omar", "Joy"};
    const char* last[] = {"Abbott",     "Baker", "Castellano",    "Dunn", "Eriksson",
                          "Fitzgerald", "Gray",  "Hollingsworth", "Ito",  "Jablonski"};
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back(std::string(first[(i * 3) % 8]) + " " + last[i % 10] + " " +
                        std::string(1, char('A' + i % 26)) + ".");
    }
    std::sort(names.begin(), names.end());
    std::string cif;
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(100 + i);
        cif += Record({names[std::size_t(i)], n + " Main Street", "",
                       "Springfield, IL 627" + n.substr(1), "", "555-01" + n.substr(1), "", ""});
    }
    dir.Write("LIST.cif", cif);
    // Twelve quick sort codes fill the code list beside the records.
    const char* codes[] = {"Customers",    "Suppliers",  "Family",        "Friends",
                           "Club members", "Newsletter", "Holiday cards", "Board",
                           "Volunteers",   "Press",      "Neighbours",    "Former staff"};
    std::string mgr;
    for (const char* description : codes) {
        std::string entry = description;
        entry.resize(31, '-');
        std::string word = std::string(description).substr(0, 4);
        for (char& c : word) {
            c = char(std::toupper(static_cast<unsigned char>(c)));
        }
        entry += " " + std::string(5 - word.size(), ' ') + word;
        mgr += entry;
    }
    dir.Write("LIST.mgr", mgr);
    std::string path = dir.path().string();
    std::replace(path.begin(), path.end(), '/', '\\');
    dir.Write("mlstfn.dnf", "\"LIST\",\"C:" + path + "\",1\r\n");
}

long StatusKb(pid_t pid, const char* key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::atol(line.c_str() + std::strlen(key));
        }
    }
    return -1;
}

// Where the resident memory of the process is: for each mapped file (a library, the program,
// the locale) and the heap, the stack and the other anonymous memory, its resident kB and
// how much of it is the process's own (anonymous: pages it wrote to, such as relocations,
// data and the heap; the rest is file pages other processes can share).
void PrintMemory(pid_t pid)
{
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    struct Use {
        long rss = 0;
        long own = 0;
    };
    std::vector<std::pair<std::string, Use>> uses;
    std::string line;
    Use* current = nullptr;
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first.find('-') != std::string::npos && first.back() != ':') {
            std::string skip;
            std::string name;
            for (int k = 0; k < 4; ++k) {
                fields >> skip;
            }
            std::getline(fields >> std::ws, name);
            if (name.empty()) {
                name = "[anonymous]";
            }
            name = name.substr(name.rfind('/') + 1);
            auto found = std::find_if(uses.begin(), uses.end(),
                                      [&name](const auto& u) { return u.first == name; });
            if (found == uses.end()) {
                uses.emplace_back(name, Use{});
                found = uses.end() - 1;
            }
            current = &found->second;
            continue;
        }
        long kb = 0;
        fields >> kb;
        if (current != nullptr && first == "Rss:") {
            current->rss += kb;
        } else if (current != nullptr && first == "Anonymous:") {
            current->own += kb;
        }
    }
    std::sort(uses.begin(), uses.end(),
              [](const auto& a, const auto& b) { return a.second.rss > b.second.rss; });
    long total = 0;
    for (const auto& [name, use] : uses) {
        total += use.rss;
    }
    std::printf("resident at the main screen: %ld kB; by mapping (kB resident, of it the "
                "program's own):\n",
                total);
    for (const auto& [name, use] : uses) {
        if (use.rss > 0) {
            std::printf("  %6ld %6ld  %s\n", use.rss, use.own, name.c_str());
        }
    }
}

double Mean(const std::vector<long>& values)
{
    double sum = 0;
    for (long v : values) {
        sum += double(v);
    }
    return values.empty() ? 0 : sum / double(values.size());
}

void Measure(const fs::path& program, const char* term, const Answers& answers, bool showMemory)
{
    bench::BenchDirectory dir;
    WriteFixture(dir);
    Session s(program, dir.path(), term, answers);
    if (!s.WaitForText("Press any key", 5000)) {
        std::fprintf(stderr, "the program did not start: %s\n", program.c_str());
        std::exit(1);
    }
    const double toTitle = MsBetween(s.started(), Clock::now());
    s.Drain(300);
    const auto keyAt = Clock::now();
    s.Type("x");
    if (!s.WaitForText("SCREEN", 5000)) {
        std::fprintf(stderr, "no main screen\n");
        std::exit(1);
    }
    s.Drain(150);
    const double toMain = MsBetween(keyAt, s.lastByte());
    const long rss = StatusKb(s.pid(), "VmRSS:");
    // The most the process held at once from its start to here.
    const long hwm = StatusKb(s.pid(), "VmHWM:");
    if (showMemory) {
        PrintMemory(s.pid());
    }

    std::vector<long> downs, pageDowns, typed, backspaces;
    for (int i = 1; i < 40; ++i) {
        downs.push_back(s.Key("\x1b[B"));
    }
    for (int i = 0; i < 4; ++i) {
        s.Key("\x1b[5~");
    }
    for (int i = 0; i < 4; ++i) {
        pageDowns.push_back(s.Key("\x1b[6~"));
    }
    // A new record: the first field takes the typing.
    s.Key("a");
    const std::string text = "TypedIntoTheNameField";
    for (char ch : text) {
        typed.push_back(s.Key(std::string(1, ch)));
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        backspaces.push_back(s.Key("\x7f"));
    }
    s.Key("\x1b"); // abandons the record
    s.Key("\x1b"); // leave: the backup question
    s.Key("n");

    std::printf("%-30s %8.1f %8.1f %8.1f %8.1f %10.0f %10.0f %8.1f %8.1f\n", answers.name,
                Mean(typed), Mean(backspaces), Mean(downs), Mean(pageDowns), toTitle, toMain,
                double(rss) / 1024.0, double(hwm) / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    fs::path program =
        argc > 1 ? fs::path(argv[1])
                 : fs::canonical("/proc/self/exe").parent_path().parent_path() / "tessaly";
    const Answers silent{"xterm-256color, no answers", {}};
    // What xterm answers to a query of the left and right margin mode and of its attributes.
    const Answers xterm{"xterm-256color, as xterm", {{"\x1b[?69$p", "\x1b[?69;2$y"}}};
    std::printf("the real program, 80 x 25, a file of 40 records\n");
    std::printf("%-30s %8s %8s %8s %8s %10s %10s %8s %8s\n", "bytes per key / terminal", "typed",
                "Bksp", "Down", "PgDn", "title ms", "main ms", "RSS MB", "max MB");
    Measure(program, "xterm-256color", silent, false);
    Measure(program, "xterm-256color", xterm, false);
    std::printf("(Down: the mean of 39 over the whole list; PgDn: the mean of 4 from its top; "
                "title ms: from the start to the title screen; main ms: from the key on the "
                "title screen to the main screen's last byte; RSS MB: resident at the main "
                "screen; max MB: the most resident at once from the start to the main screen)\n");
    Measure(program, "xterm-256color", silent, true);
    return 0;
}
