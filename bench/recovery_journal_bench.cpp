// What the recovery journal costs: one change appended and made durable (fdatasync), the first
// change of a journal (the file made: written, synced, renamed, its directory synced), both on
// the disk of the temporary directory through the record layer; and in the real program in a
// pseudo-terminal with a file of 40 records, the time from the Enter that completes an edited
// record to the screen showing it (the entry is synced before the screen is sent), beside a Down
// that writes nothing, and what the journal gains while the program waits. Prints the figures;
// never fails on them.
//
// Usage: recovery_journal_bench [path of tessaly]   (default: the tessaly beside this folder)
#include "bench/aborting_notices.h"
#include "bench/bench_directory.h"
#include "platform/file_service.h"
#include "platform/posix_devices.h"
#include "records/data_files.h"
#include "records/recovery_journal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <signal.h>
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

struct Figures {
    double median = 0;
    double p90 = 0;
    double most = 0;
};

Figures Of(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) {
        return {};
    }
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back()};
}

std::string Record(const std::string& name)
{
    std::string record(296, ' ');
    record.replace(0, name.size(), name);
    return record;
}

// The set C:\...\LIST of 40 records in a fresh directory, and the defaults that open it.
void WriteSet(const bench::BenchDirectory& dir)
{
    std::string cif;
    for (int k = 0; k < 40; ++k) {
        cif += Record("Person " + std::to_string(100 + k));
    }
    dir.Write("LIST.cif", cif);
    std::string path = dir.path().string();
    std::replace(path.begin(), path.end(), '/', '\\');
    dir.Write("mlstfn.dnf", "\"LIST\",\"C:" + path + "\",1\r\n");
}

// The record layer on the disk: the set loaded, then changes journaled one after another.
void MeasureRecordLayer(int changes)
{
    bench::BenchDirectory dir;
    WriteSet(dir);
    platform::FileService files(platform::DriveMap::Default(), dir.path().string());
    platform::MonotonicClock clock;
    bench::AbortingNotices notices;
    records::RecordModel model;
    std::string path = dir.path().string();
    std::replace(path.begin(), path.end(), '/', '\\');
    model.dataPath = "C:" + path;
    model.currentFile = "LIST";
    const records::Storage s{model, files, notices, clock};
    if (records::LoadFileSet(s) != records::LoadResult::Loaded) {
        std::abort();
    }
    std::vector<double> first;
    std::vector<double> appended;
    for (int k = 0; k < changes; ++k) {
        records::ContactRecord after = model.records[1];
        after.FieldText(records::AddressLine1).Assign("Street " + std::to_string(k));
        const auto change = records::UnsavedChange::Edited(1, model.records[1], after);
        model.records[1] = after;
        const auto start = Clock::now();
        records::NoteChange(s, change);
        (k % 10 == 0 ? first : appended).push_back(MsBetween(start, Clock::now()));
        if (k % 10 == 9) {
            // A save would remove it: the next change begins a journal again.
            fs::remove(dir.path() / "LIST.jnl");
            model.recovery.Forget();
        }
    }
    const Figures a = Of(appended);
    const Figures f = Of(first);
    std::printf("record layer on %s, %d changes\n", dir.path().c_str(), changes);
    std::printf("  %-52s %8.3f %8.3f %8.3f\n", "one change appended + fdatasync (ms)", a.median,
                a.p90, a.most);
    std::printf("  %-52s %8.3f %8.3f %8.3f\n", "the first change: the journal made (ms)", f.median,
                f.p90, f.most);
}

// The program in a pseudo-terminal of 80 x 25.
class Session {
public:
    Session(const fs::path& program, const fs::path& dir)
    {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        child_ = forkpty(&master_, nullptr, nullptr, &size);
        if (child_ < 0) {
            std::perror("forkpty");
            std::exit(1);
        }
        if (child_ == 0) {
            if (chdir(dir.c_str()) != 0) {
                _exit(127);
            }
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Session()
    {
        kill(child_, SIGTERM);
        int status = 0;
        waitpid(child_, &status, 0);
        close(master_);
    }

    // Reads until nothing came for `quietMs`; the time of the first byte after `from`, when
    // one came.
    bool Drain(int quietMs, Clock::time_point& firstByte)
    {
        bool any = false;
        char buffer[8192];
        for (;;) {
            pollfd pfd{master_, POLLIN, 0};
            if (poll(&pfd, 1, quietMs) <= 0 || read(master_, buffer, sizeof buffer) <= 0) {
                return any;
            }
            if (!any) {
                firstByte = Clock::now();
                any = true;
            }
        }
    }
    void Type(const std::string& bytes)
    {
        if (write(master_, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
            std::perror("write");
        }
    }
    // The time from sending the key to the first byte of the screen it brings.
    double Key(const std::string& bytes)
    {
        const auto sent = Clock::now();
        Type(bytes);
        Clock::time_point first = sent;
        return Drain(40, first) ? MsBetween(sent, first) : -1;
    }

private:
    int master_ = -1;
    pid_t child_ = -1;
};

void MeasureProgram(const fs::path& program, int edits)
{
    bench::BenchDirectory dir;
    WriteSet(dir);
    Session s(program, dir.path());
    Clock::time_point ignored;
    s.Drain(1500, ignored);
    s.Key("x");
    s.Drain(300, ignored);
    std::vector<double> changes;
    std::vector<double> downs;
    for (int k = 0; k < edits; ++k) {
        s.Key("\r"); // the editor on the highlighted record
        s.Key("\r"); // to the first address line
        s.Key(std::string(1, char('a' + k % 26)));
        for (int field = 2; field < 8; ++field) {
            s.Key("\r");
        }
        changes.push_back(s.Key("\r")); // the last field: the record saved, the entry synced
        downs.push_back(s.Key("\x1b[B"));
    }
    const auto journal = dir.path() / "LIST.jnl";
    const auto before = fs::exists(journal) ? fs::file_size(journal) : 0;
    s.Drain(2000, ignored);
    const auto after = fs::exists(journal) ? fs::file_size(journal) : 0;
    const Figures c = Of(changes);
    const Figures d = Of(downs);
    std::printf("the real program, a file of 40 records, %d records edited\n", edits);
    std::printf("  %-52s %8.3f %8.3f %8.3f\n", "Enter completing an edit, key to screen (ms)",
                c.median, c.p90, c.most);
    std::printf("  %-52s %8.3f %8.3f %8.3f\n", "Down, which writes nothing, key to screen (ms)",
                d.median, d.p90, d.most);
    std::printf("  %-52s %8ld\n", "journal bytes written in 2 s of waiting",
                long(after) - long(before));
    s.Key("\x1b");
    s.Key("n");
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path program =
        argc > 1 ? fs::path(argv[1])
                 : fs::canonical("/proc/self/exe").parent_path().parent_path() / "tessaly";
    std::printf("%-54s %8s %8s %8s\n", "", "median", "90%", "most");
    MeasureRecordLayer(200);
    MeasureProgram(program, 40);
    return 0;
}
