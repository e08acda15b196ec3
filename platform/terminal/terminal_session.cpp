// The terminal backend. ncurses draws the screen (it keeps what the terminal shows and
// sends only the difference); the keyboard is read as raw bytes with read(2) and decoded
// by KeyDecoder, so no key ever waits on ncurses' own escape timing.
//
// Host quirks handled here:
// - Colour: ncurses colour pairs are made on demand, one per foreground and background
//   that is actually drawn (a fixed table when the terminal has enough pairs, otherwise
//   ncurses' alloc_pair, which recycles the least recently used).
// - Size: the 80 x 25 screen sits at the top left of a larger terminal, the rest blank; a
//   smaller terminal shows a notice until it is large enough, then everything is redrawn.
// - Meta: the terminal passes all eight bits (CS8, no ISTRIP), but the meta mode string
//   (smm) is not sent: it makes xterm send Alt as a set high bit, which clashes with UTF-8
//   input. Alt arrives as ESC and the key.
// - Signals: handlers only set flags and write a byte to a pipe that the keyboard's wait
//   also watches; the resize itself is handled in the wait or the next Present.
#include "platform/terminal/terminal_session.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// ncurses last: its macros must not touch the standard headers.
#include "platform/cp437.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/key_decoder.h"

#include <ncurses.h>
#include <term.h>

#undef lines
#undef columns

namespace platform::terminal {

namespace {

using Clock = std::chrono::steady_clock;

// A short pause may skip a frame when the last one went out sooner than this.
constexpr auto MinFrameInterval = std::chrono::milliseconds(15);

const int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
const int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// State the signal handlers may touch: plain flags and data prepared in advance.
volatile std::sig_atomic_t gStopRequested = 0;
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gModesActive = 0; // the saved modes are still to be restored
int gWakeFd = -1;
int gTtyFd = -1;
int gOutFd = -1;
struct termios gSavedModes {};
char gResetBytes[256];
std::size_t gResetLength = 0;

void Wake()
{
    int saved = errno;
    if (gWakeFd >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t ignored = write(gWakeFd, &byte, 1);
    }
    errno = saved;
}

void OnStopSignal(int /*signal*/)
{
    gStopRequested = 1;
    Wake();
}

void OnResize(int /*signal*/)
{
    gResized = 1;
    Wake();
}

// Async-signal-safe: the modes saved at start and the precomputed reset strings.
void RestoreModesNow()
{
    if (!gModesActive) {
        return;
    }
    gModesActive = 0;
    tcsetattr(gTtyFd, TCSANOW, &gSavedModes);
    std::size_t done = 0;
    while (done < gResetLength) {
        ssize_t n = write(gOutFd, gResetBytes + done, gResetLength - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            break;
        }
        done += std::size_t(n);
    }
}

void OnCrash(int signal)
{
    RestoreModesNow();
    // The handler was installed with SA_RESETHAND: the default action runs when this
    // returns (or when the faulting instruction runs again).
    raise(signal);
}

// Appends a terminfo string without its padding marks ($<...>).
void AppendCapability(const char* name)
{
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return;
    }
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close != nullptr) {
                p = close;
                continue;
            }
        }
        if (gResetLength + 1 < sizeof gResetBytes) {
            gResetBytes[gResetLength++] = *p;
        }
    }
}

struct KeyCapability {
    const char* name;
    unsigned char scan;
};

// The terminal's own strings for the keys the program names. The function keys beyond
// F12 are left out: terminals number their shifted function keys differently.
constexpr KeyCapability KeyCapabilities[] = {
    {"kcuu1", 72},  {"kcud1", 80},  {"kcub1", 75},  {"kcuf1", 77},  {"khome", 71},  {"kend", 79},
    {"kich1", 82},  {"kdch1", 83},  {"kpp", 73},    {"knp", 81},    {"kcbt", 15},   {"kf1", 59},
    {"kf2", 60},    {"kf3", 61},    {"kf4", 62},    {"kf5", 63},    {"kf6", 64},    {"kf7", 65},
    {"kf8", 66},    {"kf9", 67},    {"kf10", 68},   {"kf11", 133},  {"kf12", 134},  {"kLFT5", 115},
    {"kRIT5", 116}, {"kEND5", 117}, {"kHOM5", 119}, {"kPRV5", 132}, {"kNXT5", 118},
};

long MicrosecondsSince(Clock::time_point then)
{
    return long(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - then).count());
}

} // namespace

std::string SizeNotice(int columns, int rows)
{
    return "Tessaly needs a terminal of at least 80 x 25; this one is " + std::to_string(columns) +
           " x " + std::to_string(rows);
}

struct TerminalSession::Impl {
    class ScreenDisplay final : public platform::Display {
    public:
        explicit ScreenDisplay(Impl& impl) : impl_(impl) {}
        bool IsMonochrome() const override { return impl_.depth == ColourDepth::None; }
        void Present(const VideoState& video, bool urgent) override
        {
            impl_.Present(video, urgent);
        }
        void Invalidate() override { impl_.Invalidate(); }
        void Bell() override { impl_.Bell(); }

    private:
        Impl& impl_;
    };

    class RawKeyboard final : public platform::Keyboard {
    public:
        explicit RawKeyboard(Impl& impl) : impl_(impl) {}
        std::string Poll() override { return impl_.PollKey(); }
        void WaitForInput(int timeoutMs) override { impl_.WaitForInput(timeoutMs); }
        bool HungUp() const override { return impl_.hungUp || gStopRequested != 0; }
        bool InsertOn() const override { return impl_.insertOn; }
        void SetInsertOn(bool on) override { impl_.insertOn = on; }

    private:
        Impl& impl_;
    };

    bool Start(const char* term, bool forceMonochrome, std::string& error);
    void Close();

    void Present(const VideoState& video, bool urgent);
    void Invalidate();
    void Bell();
    std::string PollKey();
    void WaitForInput(int timeoutMs);

    void ServiceSignals();
    void HandleResize();
    void Draw(const VideoState& video);
    void DrawNotice();
    void ReadAvailable();
    void InstallSignals();
    void RestoreSignals();
    int PairFor(int foreground, int background);

    int inFd = -1;
    int outFd = -1;
    FILE* inFile = nullptr;
    FILE* outFile = nullptr;
    SCREEN* screen = nullptr;
    bool open = false;
    termios savedModes{};
    int wakePipe[2] = {-1, -1};
    struct sigaction oldStop[std::size(StopSignals)]{};
    struct sigaction oldCrash[std::size(CrashSignals)]{};
    struct sigaction oldResize {};
    bool stopHandled[std::size(StopSignals)]{};

    ScreenDisplay display{*this};
    RawKeyboard keyboard{*this};

    // Screen.
    ColourDepth depth = ColourDepth::None;
    bool fixedPairs = false;
    std::bitset<257> pairReady;
    int rows = 0;
    int columns = 0;
    bool tooSmall = false;
    int noticeRows = -1;
    int noticeColumns = -1;
    CellArray sent{};
    bool sentBlinking = false;
    CursorState sentCursor{};
    bool sentValid = false;
    VideoState last{};
    bool haveLast = false;
    int cursorLevel = -1;
    Clock::time_point lastFrame{};

    // Keyboard.
    KeyDecoder decoder;
    Clock::time_point lastByte{};
    bool hungUp = false;
    bool insertOn = true;
};

namespace {

TerminalSession::Impl* gSession = nullptr;
std::terminate_handler gPreviousTerminate = nullptr;

void CloseAtExit()
{
    if (gSession != nullptr) {
        gSession->Close();
    }
}

[[noreturn]] void CloseOnTerminate()
{
    CloseAtExit();
    if (gPreviousTerminate != nullptr) {
        gPreviousTerminate();
    }
    std::abort();
}

} // namespace

void TerminalSession::Impl::InstallSignals()
{
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (std::size_t k = 0; k < std::size(StopSignals); ++k) {
        sigaction(StopSignals[k], nullptr, &oldStop[k]);
        // A signal the program was started with ignored (nohup) stays ignored.
        stopHandled[k] = oldStop[k].sa_handler != SIG_IGN;
        if (stopHandled[k]) {
            action.sa_handler = OnStopSignal;
            action.sa_flags = 0;
            sigaction(StopSignals[k], &action, nullptr);
        }
    }
    action.sa_handler = OnResize;
    action.sa_flags = 0;
    sigaction(SIGWINCH, &action, &oldResize);
    action.sa_handler = OnCrash;
    action.sa_flags = SA_RESETHAND;
    for (std::size_t k = 0; k < std::size(CrashSignals); ++k) {
        sigaction(CrashSignals[k], &action, &oldCrash[k]);
    }
}

void TerminalSession::Impl::RestoreSignals()
{
    for (std::size_t k = 0; k < std::size(StopSignals); ++k) {
        if (stopHandled[k]) {
            sigaction(StopSignals[k], &oldStop[k], nullptr);
        }
    }
    sigaction(SIGWINCH, &oldResize, nullptr);
    for (std::size_t k = 0; k < std::size(CrashSignals); ++k) {
        sigaction(CrashSignals[k], &oldCrash[k], nullptr);
    }
}

bool TerminalSession::Impl::Start(const char* term, bool forceMonochrome, std::string& error)
{
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        // The glyphs are sent as UTF-8 whatever the environment says: every terminal this
        // runs on today speaks it.
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }

    if (tcgetattr(inFd, &savedModes) != 0) {
        error = "Tessaly cannot read the terminal's modes: " + std::string(std::strerror(errno));
        return false;
    }
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = "Tessaly cannot make its signal pipe: " + std::string(std::strerror(errno));
        return false;
    }
    gWakeFd = wakePipe[1];
    gStopRequested = 0;
    gResized = 0;
    // Before newterm, so that ncurses installs no handlers of its own for these.
    InstallSignals();

    int inCopy = fcntl(inFd, F_DUPFD_CLOEXEC, 0);
    int outCopy = fcntl(outFd, F_DUPFD_CLOEXEC, 0);
    inFile = inCopy >= 0 ? fdopen(inCopy, "r") : nullptr;
    outFile = outCopy >= 0 ? fdopen(outCopy, "w") : nullptr;
    if (inFile == nullptr || outFile == nullptr) {
        error = "Tessaly cannot open the terminal: " + std::string(std::strerror(errno));
        return false;
    }
    screen = newterm(term, outFile, inFile);
    if (screen == nullptr) {
        const char* name = term != nullptr ? term : std::getenv("TERM");
        error = "Tessaly cannot use the terminal type \"" +
                std::string(name != nullptr ? name : "") + "\"";
        return false;
    }
    set_term(screen);
    open = true;

    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, TRUE);
    typeahead(-1); // a key typed during output must not cut the frame short
    set_escdelay(EscapeDelayMs);

    // Raw bytes in: no flow control, no CR/LF translation, eight bits, a read returns as
    // soon as one byte is there.
    termios modes{};
    tcgetattr(inFd, &modes);
    modes.c_iflag &=
        tcflag_t(~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK | INPCK));
    modes.c_lflag &= tcflag_t(~(ICANON | ECHO | ISIG | IEXTEN));
    modes.c_cflag = (modes.c_cflag & tcflag_t(~(CSIZE | PARENB))) | CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(inFd, TCSANOW, &modes);
    def_prog_mode(); // ncurses restores these modes after a suspend

    if (has_colors() && !forceMonochrome) {
        start_color();
        depth = DepthFor(true, COLORS, false);
        if (depth != ColourDepth::None) {
            int n = depth == ColourDepth::Sixteen ? 16 : 8;
            fixedPairs = COLOR_PAIRS > n * n;
        }
    }

    gResetLength = 0;
    AppendCapability("rmcup");
    AppendCapability("cnorm");
    AppendCapability("sgr0");
    gTtyFd = inFd;
    gOutFd = outFd;
    gSavedModes = savedModes;
    gModesActive = 1;

    for (const auto& cap : KeyCapabilities) {
        const char* value = tigetstr(cap.name);
        if (value != nullptr && value != reinterpret_cast<const char*>(-1)) {
            decoder.AddSequence(value, std::string{'\0', char(cap.scan)});
        }
    }

    HandleResize();
    return true;
}

void TerminalSession::Impl::Close()
{
    if (gSession == this) {
        gSession = nullptr;
    }
    if (open) {
        open = false;
        endwin();
        delscreen(screen);
        screen = nullptr;
    }
    if (inFile != nullptr) {
        std::fclose(inFile);
        inFile = nullptr;
    }
    if (outFile != nullptr) {
        std::fclose(outFile);
        outFile = nullptr;
    }
    if (gModesActive) {
        gModesActive = 0;
        tcsetattr(inFd, TCSADRAIN, &savedModes);
    }
    if (gWakeFd == wakePipe[1] && wakePipe[1] >= 0) {
        RestoreSignals();
        gWakeFd = -1;
    }
    for (int& fd : wakePipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

void TerminalSession::Impl::ServiceSignals()
{
    if (wakePipe[0] >= 0) {
        char drain[64];
        while (read(wakePipe[0], drain, sizeof drain) > 0) {
        }
    }
    if (gStopRequested) {
        hungUp = true;
    }
    if (gResized) {
        gResized = 0;
        HandleResize();
        if (haveLast && !hungUp) {
            Draw(last);
        }
    }
}

void TerminalSession::Impl::HandleResize()
{
    winsize size{};
    if (ioctl(outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        (size.ws_row != LINES || size.ws_col != COLS)) {
        resizeterm(size.ws_row, size.ws_col);
    }
    rows = LINES;
    columns = COLS;
    tooSmall = rows < ScreenRows || columns < ScreenColumns;
    sentValid = false;
    noticeRows = noticeColumns = -1;
    clearok(curscr, TRUE);
}

void TerminalSession::Impl::Present(const VideoState& video, bool urgent)
{
    ServiceSignals();
    last = video;
    haveLast = true;
    if (hungUp) {
        return;
    }
    if (!urgent && sentValid && Clock::now() - lastFrame < MinFrameInterval) {
        return;
    }
    Draw(video);
}

void TerminalSession::Impl::Invalidate()
{
    sentValid = false;
    noticeRows = noticeColumns = -1;
    clearok(curscr, TRUE);
}

void TerminalSession::Impl::Bell()
{
    if (!hungUp) {
        beep();
    }
}

int TerminalSession::Impl::PairFor(int foreground, int background)
{
    if (depth == ColourDepth::None) {
        return 0;
    }
    int n = depth == ColourDepth::Sixteen ? 16 : 8;
    if (fixedPairs) {
        int pair = 1 + foreground * n + background;
        if (!pairReady[std::size_t(pair)]) {
            init_extended_pair(pair, foreground, background);
            pairReady[std::size_t(pair)] = true;
        }
        return pair;
    }
    int pair = alloc_pair(foreground, background);
    return pair < 0 ? 0 : pair;
}

void TerminalSession::Impl::DrawNotice()
{
    lastFrame = Clock::now();
    if (noticeRows == rows && noticeColumns == columns) {
        return;
    }
    noticeRows = rows;
    noticeColumns = columns;
    werase(stdscr);
    std::string text = SizeNotice(columns, rows);
    std::string lines[2] = {text, {}};
    if (int(text.size()) > columns) {
        auto cut = text.find("; ");
        lines[0] = text.substr(0, cut + 1);
        lines[1] = text.substr(cut + 2);
    }
    int count = lines[1].empty() ? 1 : 2;
    int top = rows > count ? (rows - count) / 2 : 0;
    for (int k = 0; k < count && top + k < rows; ++k) {
        int length = std::min(int(lines[k].size()), columns);
        mvwaddnstr(stdscr, top + k, std::max(0, (columns - length) / 2), lines[k].c_str(), length);
    }
    if (cursorLevel != 0) {
        curs_set(0);
        cursorLevel = 0;
    }
    leaveok(stdscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalSession::Impl::Draw(const VideoState& video)
{
    if (tooSmall) {
        DrawNotice();
        return;
    }
    bool full = !sentValid || video.blinking != sentBlinking;
    if (!sentValid) {
        werase(stdscr);
    }
    bool changed = full;
    for (int i = 0; i < ScreenCells; ++i) {
        const Cell& cell = video.cells[std::size_t(i)];
        if (!full && cell == sent[std::size_t(i)]) {
            continue;
        }
        changed = true;
        CellStyle style = StyleOf(cell.attr, video.blinking, depth);
        attr_t attrs = A_NORMAL;
        if (style.bold) {
            attrs |= A_BOLD;
        }
        if (style.blink) {
            attrs |= A_BLINK;
        }
        if (style.reverse) {
            attrs |= A_REVERSE;
        }
        int pair = PairFor(style.foreground, style.background);
        wchar_t glyph[2] = {style.blank ? L' ' : wchar_t(Cp437ToUnicode(cell.ch)), L'\0'};
        cchar_t cc{};
        setcchar(&cc, glyph, attrs, short(pair), nullptr);
        mvwadd_wch(stdscr, i / ScreenColumns, i % ScreenColumns, &cc);
    }
    sent = video.cells;
    sentBlinking = video.blinking;
    sentValid = true;

    const CursorState& cursor = video.cursor;
    int level = cursor.visible ? (cursor.firstScan <= 0 ? 2 : 1) : 0;
    if (level != cursorLevel) {
        if (curs_set(level) == ERR && level == 2) {
            curs_set(1);
        }
        cursorLevel = level;
        changed = true;
    }
    if (level != 0 && (changed || !(cursor == sentCursor))) {
        changed = true;
        wmove(stdscr, std::clamp(cursor.row, 1, ScreenRows) - 1,
              std::clamp(cursor.column, 1, ScreenColumns) - 1);
    }
    sentCursor = cursor;
    leaveok(stdscr, level == 0);
    lastFrame = Clock::now();
    if (changed) {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

void TerminalSession::Impl::ReadAvailable()
{
    while (!hungUp) {
        pollfd p{inFd, POLLIN, 0};
        int ready = poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return;
        }
        char bytes[256];
        ssize_t n = read(inFd, bytes, sizeof bytes);
        if (n > 0) {
            decoder.Feed(std::string_view(bytes, std::size_t(n)));
            lastByte = Clock::now();
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        hungUp = true; // end of input or a read error: the terminal is gone
    }
}

std::string TerminalSession::Impl::PollKey()
{
    ServiceSignals();
    ReadAvailable();
    if (!decoder.HasKey() && decoder.Pending() &&
        MicrosecondsSince(lastByte) >= EscapeDelayMs * 1000L) {
        decoder.Timeout();
    }
    return decoder.Next();
}

void TerminalSession::Impl::WaitForInput(int timeoutMs)
{
    auto start = Clock::now();
    for (;;) {
        ServiceSignals();
        if (hungUp || decoder.HasKey()) {
            return;
        }
        int wait = -1;
        if (timeoutMs >= 0) {
            long left = timeoutMs * 1000L - MicrosecondsSince(start);
            if (left <= 0) {
                return;
            }
            wait = int((left + 999) / 1000);
        }
        if (decoder.Pending()) {
            long left = EscapeDelayMs * 1000L - MicrosecondsSince(lastByte);
            if (left <= 0) {
                return; // the next Poll finishes the sequence
            }
            int escapeWait = int((left + 999) / 1000);
            wait = wait < 0 ? escapeWait : std::min(wait, escapeWait);
        }
        pollfd fds[2] = {{inFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        int ready = poll(fds, 2, wait);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            hungUp = true;
            return;
        }
        if (ready == 0 || fds[0].revents != 0) {
            return;
        }
    }
}

std::unique_ptr<TerminalSession> TerminalSession::Open(bool forceMonochrome, std::string& error)
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "Tessaly runs in a terminal: its standard input and output must be one";
        return nullptr;
    }
    return OpenOn(STDIN_FILENO, STDOUT_FILENO, nullptr, forceMonochrome, error);
}

std::unique_ptr<TerminalSession> TerminalSession::OpenOn(int inFd, int outFd, const char* term,
                                                         bool forceMonochrome, std::string& error)
{
    if (gSession != nullptr) {
        error = "a terminal session is already open";
        return nullptr;
    }
    if (!isatty(inFd) || !isatty(outFd)) {
        error = "Tessaly runs in a terminal: its input and output must be one";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->inFd = inFd;
    impl->outFd = outFd;
    if (!impl->Start(term, forceMonochrome, error)) {
        impl->Close();
        return nullptr;
    }
    gSession = impl.get();
    static bool safetyNetInstalled = false;
    if (!safetyNetInstalled) {
        safetyNetInstalled = true;
        std::atexit(CloseAtExit);
        gPreviousTerminate = std::set_terminate(CloseOnTerminate);
    }
    return std::unique_ptr<TerminalSession>(new TerminalSession(std::move(impl)));
}

TerminalSession::TerminalSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TerminalSession::~TerminalSession()
{
    impl_->Close();
}

platform::Display& TerminalSession::display()
{
    return impl_->display;
}

platform::Keyboard& TerminalSession::keyboard()
{
    return impl_->keyboard;
}

} // namespace platform::terminal
