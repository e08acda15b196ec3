// How many bytes the terminal backend sends for typical screen changes, and how much CPU an
// idle keyboard wait costs. The session runs on a pseudo-terminal of 80 x 25 that this
// program opens itself; a reader thread counts what arrives on the master side. Prints the
// figures; never fails on them.
#include "platform/terminal/terminal_session.h"
#include "platform/video.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using platform::Cell;
using platform::VideoState;

// The reader thread is the one reader of the master side and adds to received_, which is atomic
// because Take reads it on the caller's thread; taken_ belongs to the caller alone. A session
// opened on slave() must be closed before this object goes, since the destructor closes that
// descriptor.
class PtyCounter {
public:
    PtyCounter()
    {
        winsize size{};
        size.ws_row = platform::ScreenRows;
        size.ws_col = platform::ScreenColumns;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        // The pipe has to exist before the thread starts, as Read polls its read end from the
        // first turn.
        if (pipe(stopPipe_) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        reader_ = std::thread([this] { Read(); });
    }
    // Read waits in poll without a timeout, so a byte in the pipe is what wakes it to stop. The
    // descriptors are closed after the join; closed earlier, they could still be in use by the
    // thread.
    ~PtyCounter()
    {
        char byte = 1;
        if (write(stopPipe_[1], &byte, 1) != 1) {
            std::perror("write");
        }
        reader_.join();
        close(stopPipe_[0]);
        close(stopPipe_[1]);
        close(slave_);
        close(master_);
    }
    int slave() const { return slave_; }

    // The bytes that arrived since the last call, once the output has gone quiet.
    long Take()
    {
        // No count equals -1, so the loop sleeps at least once. It ends when two readings 40 ms
        // apart agree; output that pauses longer than that is split, and its rest falls into the
        // next call. With nothing sent the result is 0.
        long seen = -1;
        while (received_.load() != seen) {
            seen = received_.load();
            std::this_thread::sleep_for(40ms);
        }
        // received_ only grows, and the difference from the last total is this step's share: 5000
        // bytes taken before and 5200 now give 200.
        long bytes = seen - taken_;
        taken_ = seen;
        return bytes;
    }

private:
    // Besides counting, this empties the terminal's buffer; unread output would fill it in time
    // and block the session's writes.
    void Read()
    {
        char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{master_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            // A poll interrupted by a signal returns -1 and is simply tried again.
            if (poll(fds, 2, -1) <= 0) {
                continue;
            }
            // The stop is looked at before the master, so bytes still waiting at that moment are
            // not counted. Call Take before the object is destroyed.
            if (fds[1].revents != 0) {
                return;
            }
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) {
                // An interrupted read goes back to poll. Another error ends the thread, and the
                // count stays as it is from then on.
                received_ += n;
            } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
                return;
            }
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
    int stopPipe_[2] = {-1, -1};
    std::atomic<long> received_{0};
    long taken_ = 0;
};

// Rows and columns count from 1, the cells from 0: with 80 columns, row 12, column 2 is cell 11 *
// 80 + 1 = 881. There is no clipping: text past the last column goes on in the next row, and the
// caller keeps it inside the screen.
void Put(VideoState& video, int row, int column, const std::string& bytes, std::uint8_t attr)
{
    int index = (row - 1) * platform::ScreenColumns + (column - 1);
    for (char ch : bytes) {
        video.cells[std::size_t(index++)] = Cell{std::uint8_t(ch), attr};
    }
}

// The text is repeated past the width and then cut: 14 characters for a width of 37 grow to 42 and
// lose 5. The text must not be empty, or the loop would not end.
std::string Repeat(const std::string& text, int width)
{
    std::string out;
    while (int(out.size()) < width) {
        out += text;
    }
    out.resize(std::size_t(width));
    return out;
}

// A screen laid out like the program's main screen: headings, a menu panel, the header,
// the record list with its bar, the code list, status and key help.
VideoState MainScreen()
{
    VideoState video;
    video.blinking = false;
    video.cursor.visible = false;
    for (int row = 1; row <= 8; ++row) {
        Put(video, row, 1, Repeat(" Primary Name  Jones, Ann Marie", 52), 0x30);
        Put(video, row, 53, Repeat(" A Add  C Copy  E Edit ", 28), 0xb0);
        // The panel text already has this letter at column 54, so only its attribute changes.
        Put(video, row, 54, "A", 0xb4);
    }
    Put(video, 9, 1, Repeat(" Name                 Phone ", 80), 0x70);
    for (int row = 10; row <= 21; ++row) {
        // A blank, 38 characters and a blank fill columns 1..40; the line at 41 and the 39 columns
        // from 42 complete the 80.
        Put(video, row, 1, " " + Repeat("Smith, John " + std::to_string(row), 38) + " ", 0x1f);
        Put(video, row, 41, "\xb3", 0x1f);
        Put(video, row, 42, Repeat("Customers  CUST ", 39), 0x9f);
    }
    // The bar repeats the text the row already holds in columns 2..38, and differs from it in the
    // attribute alone.
    Put(video, 12, 2, Repeat("Smith, John 12", 37), 0xf0);
    Put(video, 22, 1, Repeat("\xc4", 80), 0x07);
    Put(video, 23, 1, Repeat(" 12 of 40    EDIT ", 80), 0x30);
    Put(video, 25, 1, Repeat(" F1 Help  ESC Quit ", 80), 0xb0);
    return video;
}

struct Figures {
    long open = 0, full = 0, panel = 0, bar = 0, none = 0, close = 0;
};

// Each figure is what arrived since the Take before it, so a Take must follow every step, and a
// step added between two others needs its own. The counter is declared before the session and so
// outlives it on return.
Figures Measure(const char* term, bool monochrome)
{
    PtyCounter pty;
    std::string error;
    auto session = platform::terminal::TerminalSession::OpenOn(pty.slave(), pty.slave(), term,
                                                               monochrome, error);
    if (!session) {
        std::fprintf(stderr, "terminal_bytes: %s\n", error.c_str());
        std::exit(1);
    }
    Figures figures;
    figures.open = pty.Take();
    VideoState video = MainScreen();
    session->DisplayPort().Present(video, true);
    figures.full = pty.Take();
    // Only the panel's 8 rows of 28 columns are rewritten, at most 224 changed cells; the rest
    // equals the screen presented before.
    for (int row = 1; row <= 8; ++row) {
        Put(video, row, 53, Repeat(" L Labels  P Print  S Sort ", 28), 0xb0);
        Put(video, row, 54, "L", 0xb4);
    }
    session->DisplayPort().Present(video, true);
    figures.panel = pty.Take();
    // The bar moves from row 12 to row 13: two runs of 37 cells change attribute while their text
    // stays the same.
    Put(video, 12, 2, Repeat("Smith, John 12", 37), 0x1f);
    Put(video, 13, 2, Repeat("Smith, John 13", 37), 0xf0);
    session->DisplayPort().Present(video, true);
    figures.bar = pty.Take();
    // The same screen is presented again, which gives the cost of a call that has nothing new to
    // show.
    session->DisplayPort().Present(video, true);
    figures.none = pty.Take();
    // The session is closed here rather than at the end of the scope, so that the reader is still
    // there to count its closing bytes.
    session.reset();
    figures.close = pty.Take();
    return figures;
}

void IdleWait()
{
    PtyCounter pty;
    std::string error;
    auto session = platform::terminal::TerminalSession::OpenOn(pty.slave(), pty.slave(),
                                                               "xterm-256color", false, error);
    if (!session) {
        std::fprintf(stderr, "terminal_bytes: %s\n", error.c_str());
        std::exit(1);
    }
    rusage before{}, after{};
    // RUSAGE_SELF covers all threads of the process, the counter's reader included; that one
    // sleeps in poll while nothing arrives. Opening the session lies before the first reading.
    getrusage(RUSAGE_SELF, &before);
    auto start = std::chrono::steady_clock::now();
    // Nothing is typed on the master side, so the wait should last its full 3000 ms; the printed
    // time shows whether it woke early.
    session->KeyboardPort().WaitForInput(3000);
    auto waited = std::chrono::steady_clock::now() - start;
    getrusage(RUSAGE_SELF, &after);
    auto us = [](const timeval& t) { return double(t.tv_sec) * 1e6 + double(t.tv_usec); };
    double user = (us(after.ru_utime) - us(before.ru_utime)) / 1000.0;
    double system = (us(after.ru_stime) - us(before.ru_stime)) / 1000.0;
    std::printf("idle keyboard wait of 3 s: woke after %lld ms, CPU %.2f ms "
                "(user %.2f, system %.2f)\n",
                (long long)std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(),
                user + system, user, system);
}

} // namespace

int main()
{
    // This stands before the first reader thread starts, because setenv must not run beside
    // threads that use the environment.
    setenv("LC_ALL", "C.UTF-8", 1);
    struct Run {
        const char* term;
        bool monochrome;
        const char* label;
    };
    const Run runs[] = {{"xterm-256color", false, "xterm-256color"},
                        {"xterm", false, "xterm (8 colours)"},
                        {"xterm-256color", true, "xterm-256color, monochrome"}};
    std::printf("bytes sent to an 80 x 25 terminal\n");
    std::printf("%-28s %8s %10s %10s %8s %8s %8s\n", "terminal", "open", "full draw", "panel 8x28",
                "bar 2x37", "no change", "close");
    // Each run has its own terminal and session, so its counts start from zero and its first draw
    // owes nothing to the run before.
    for (const Run& run : runs) {
        Figures f = Measure(run.term, run.monochrome);
        std::printf("%-28s %8ld %10ld %10ld %8ld %8ld %8ld\n", run.label, f.open, f.full, f.panel,
                    f.bar, f.none, f.close);
    }
    IdleWait();
    return 0;
}
