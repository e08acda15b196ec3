// The terminal backend.
//
// Screen: the 2000 cells are handed to ncurses only where they differ from what was sent
// last, and ncurses sends the terminal only what changed on it (wnoutrefresh + doupdate).
// Colour pairs are made on demand, one per foreground and background actually drawn, with
// sequential numbers; when the terminal has one pair too few for every combination, light
// grey on black uses pair 0 (the terminal's own default colours).
//
// Keyboard: raw bytes from read(2) go through InputDecoder; ncurses' keypad and its escape
// timing are not used. Ctrl-C (3) and Ctrl-Z (26) are ordinary keys in raw mode: the
// program reads them as the editor's control keys, never as interrupt or suspend.
//
// Signals: handlers only set flags and write a byte to a pipe that the keyboard's wait
// watches too. The handlers are installed before ncurses starts, so ncurses installs none
// of its own for these signals (it keeps its SIGTSTP handling for a stop sent from outside).
#include "platform/terminal/terminal_session.h"

#include "platform/terminal/cell_look.h"
#include "platform/terminal/input_decoder.h"
#include "platform/video.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <fcntl.h>
#include <langinfo.h>
#include <ncurses.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

namespace platform::terminal {

namespace {

using Clock = std::chrono::steady_clock;

// A frame asked for during a pause is skipped when the last one went out this recently.
constexpr auto PauseFrameInterval = std::chrono::milliseconds(15);

constexpr std::string_view NoticeFirst = "Tessaly needs a terminal of at least 80 x 25;";

// What the signal, terminate and exit handlers need to put the terminal back. Written
// before `active` is set; read by the handlers only while it is.
struct RestoreRecord {
    volatile std::sig_atomic_t active = 0;
    int ttyFd = -1;
    int outFd = -1;
    termios saved{};
    std::array<char, 256> reset{};
    std::size_t resetLength = 0;
};

RestoreRecord g_restore;
volatile std::sig_atomic_t g_stopRequested = 0; // SIGINT, SIGTERM or SIGHUP came
volatile std::sig_atomic_t g_resized = 0;       // SIGWINCH came
volatile int g_wakeFd = -1;                     // the pipe's write end
std::terminate_handler g_previousTerminate = nullptr;

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void WakeLoop()
{
    int fd = g_wakeFd;
    if (fd >= 0) {
        char byte = 1;
        ssize_t ignored = write(fd, &byte, 1); // a full pipe is awake already
        (void)ignored;
    }
}

extern "C" void OnStopSignal(int)
{
    int savedErrno = errno;
    g_stopRequested = 1;
    WakeLoop();
    errno = savedErrno;
}

extern "C" void OnResizeSignal(int)
{
    int savedErrno = errno;
    g_resized = 1;
    WakeLoop();
    errno = savedErrno;
}

// Writes the whole text to the descriptor, or as much as it takes before an error.
void WriteAll(int fd, std::string_view text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0 && errno != EINTR) {
            break;
        }
        done += n > 0 ? std::size_t(n) : 0;
    }
}

// Async-signal-safe: the saved modes and the precomputed reset strings only.
void RestoreInHaste()
{
    if (!g_restore.active) {
        return;
    }
    tcsetattr(g_restore.ttyFd, TCSANOW, &g_restore.saved);
    std::size_t done = 0;
    while (done < g_restore.resetLength) {
        ssize_t n =
            write(g_restore.outFd, g_restore.reset.data() + done, g_restore.resetLength - done);
        if (n <= 0 && errno != EINTR) {
            break;
        }
        done += n > 0 ? std::size_t(n) : 0;
    }
}

extern "C" void OnCrashSignal(int sig)
{
    RestoreInHaste();
    g_restore.active = 0;
    // The handler was reset to the default on entry (SA_RESETHAND): the signal raised
    // again is delivered with its default action once this handler returns.
    raise(sig);
}

void OnTerminate()
{
    RestoreInHaste();
    g_restore.active = 0;
    if (g_previousTerminate) {
        g_previousTerminate();
    }
    std::abort();
}

// A terminfo string, or nullptr when the terminal has none.
const char* StringCapability(const char* name)
{
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
        return nullptr;
    }
    return value;
}

// Appends a terminfo string without its padding marks ($<5>).
void AppendWithoutPadding(std::string& out, const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
}

// The cursor shapes of the terminal's cursor-shape control (Ss, DECSCUSR): steady ones.
constexpr int BlockShape = 2;
constexpr int UnderlineShape = 4;

// What gives the terminal its own cursor shape back: its Se string, else shape 0 (the
// terminal's default) through Ss; empty when it has no cursor-shape control.
std::string ShapeResetString()
{
    std::string out;
    const char* set = StringCapability("Ss");
    if (set == nullptr) {
        return out;
    }
    if (const char* reset = StringCapability("Se")) {
        AppendWithoutPadding(out, reset);
    } else if (const char* zero = tiparm(set, 0)) {
        AppendWithoutPadding(out, zero);
    }
    return out;
}

// What puts the screen back after a crash: attributes off, the cursor shown in the
// terminal's own shape, the normal screen in place of the alternate one.
std::string ResetStrings()
{
    std::string out;
    const char* sgr0 = StringCapability("sgr0");
    AppendWithoutPadding(out, sgr0 ? sgr0 : "\x1b[m");
    const char* cnorm = StringCapability("cnorm");
    AppendWithoutPadding(out, cnorm ? cnorm : "\x1b[?25h");
    out += ShapeResetString();
    if (const char* rmcup = StringCapability("rmcup")) {
        AppendWithoutPadding(out, rmcup);
    }
    return out;
}

// Whether the terminal type (nullptr: $TERM) is known and can place the cursor anywhere; a
// full screen drawn on one that cannot would never show. The terminfo entry is read on its
// own and dropped again, before anything of the terminal is changed.
bool UsableTerminalType(const char* term, int outFd, std::string& error)
{
    const char* name = term ? term : std::getenv("TERM");
    const std::string quoted = std::string("\"") + (name ? name : "") + "\"";
    TERMINAL* before = cur_term;
    int status = 0;
    if (setupterm(const_cast<char*>(term), outFd, &status) != OK) {
        error = "cannot use the terminal type " + quoted;
        return false;
    }
    const bool placesCursor = StringCapability("cup") != nullptr;
    TERMINAL* probe = set_curterm(before);
    del_curterm(probe);
    if (!placesCursor) {
        error = "the terminal type " + quoted +
                " cannot place the cursor; Tessaly needs a full-screen terminal such as xterm";
        return false;
    }
    return true;
}

long long MillisecondsUntil(Clock::time_point when, Clock::time_point now)
{
    if (when <= now) {
        return 0;
    }
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(when - now).count();
    return (us + 999) / 1000;
}

} // namespace

std::vector<std::string> SizeNoticeLines(int widthCells, int heightCells)
{
    std::string second =
        "this one is " + std::to_string(widthCells) + " x " + std::to_string(heightCells);
    std::string whole = std::string(NoticeFirst) + " " + second;
    if (int(whole.size()) <= widthCells) {
        return {whole};
    }
    return {std::string(NoticeFirst), second};
}

class TerminalDisplay final : public Display {
public:
    explicit TerminalDisplay(TerminalSession::State& session) : session_(session) {}

    void Start(ColourLevel level, bool unicode);
    // Gives the terminal its own cursor shape back, when the program changed it.
    void ResetCursorShape();
    bool IsMonochrome() const override { return level_ == ColourLevel::Monochrome; }
    void Present(const VideoState& video, bool urgent) override;
    void Invalidate() override { repaint_ = true; }
    void Bell() override { beep(); }

private:
    void DrawCell(int index, const Cell& cell, bool blinking);
    short PairOf(int foreground, int background);
    void ShowNotice();
    void PlaceCursor(const CursorState& cursor);
    void TakeNewSize();

    TerminalSession::State& session_;
    ColourLevel level_ = ColourLevel::Monochrome;
    std::array<wchar_t, 256> glyphs_{};
    std::array<short, 256> pairs_{}; // by foreground * 16 + background; -1 not made yet
    short nextPair_ = 1;
    bool defaultPairForGrey_ = false;

    CellArray sent_{};
    bool sentValid_ = false;
    bool sentBlinking_ = false;
    bool repaint_ = true;
    bool noticeShown_ = false;
    int cursorMode_ = -1; // as given to curs_set
    // The terminal's cursor-shape control (Ss) and what resets it; null / empty: none.
    const char* shapeControl_ = nullptr;
    std::string shapeReset_;
    int shapeSent_ = -1;       // the shape last sent; -1: none yet
    std::string shapePending_; // to send once ncurses has sent the frame
    bool anyFrame_ = false;
    Clock::time_point lastFrame_{};
};

class TerminalKeyboard final : public Keyboard {
public:
    TerminalKeyboard(int inFd, int wakeFd) : inFd_(inFd), wakeFd_(wakeFd) {}

    InputDecoder& decoder() { return decoder_; }
    std::string Poll() override;
    void WaitForInput(int timeoutMs) override;
    bool HungUp() const override { return inputGone_ || g_stopRequested; }
    bool InsertOn() const override { return insertOn_; }
    void SetInsertOn(bool on) override { insertOn_ = on; }

private:
    void ReadAvailable();
    void ExpireEscape(Clock::time_point now);
    void DrainWake();

    int inFd_;
    int wakeFd_;
    InputDecoder decoder_;
    Clock::time_point lastByte_{};
    bool inputGone_ = false;
    bool insertOn_ = false; // the PC keyboard starts in overtype
};

struct TerminalSession::State {
    State(int in, int out, int wakeIn) : inFd(in), outFd(out), display(*this), keyboard(in, wakeIn)
    {
    }
    ~State() { Close(); }
    void Close();

    int inFd;
    int outFd;
    int wakeRead = -1;
    int wakeWrite = -1;
    FILE* inFile = nullptr;
    FILE* outFile = nullptr;
    SCREEN* screen = nullptr;
    termios saved{};
    bool closed = false;
    std::array<struct sigaction, std::size(StopSignals)> previousStop{};
    std::array<bool, std::size(StopSignals)> stopInstalled{};
    std::array<struct sigaction, std::size(CrashSignals)> previousCrash{};
    struct sigaction previousResize {};
    TerminalDisplay display;
    TerminalKeyboard keyboard;
};

namespace {

TerminalSession::State* g_open = nullptr;

void CloseAtExit()
{
    if (g_open != nullptr) {
        g_open->Close();
    }
}

} // namespace

// ---- display ----

void TerminalDisplay::Start(ColourLevel level, bool unicode)
{
    level_ = level;
    pairs_.fill(-1);
    int colours = level == ColourLevel::Sixteen ? 16 : 8;
    defaultPairForGrey_ = level != ColourLevel::Monochrome && COLOR_PAIRS <= colours * colours;
    for (int b = 0; b < 256; ++b) {
        char32_t glyph = GlyphOf(std::uint8_t(b), unicode);
        if (wcwidth(wchar_t(glyph)) != 1) {
            glyph = GlyphOf(std::uint8_t(b), false);
        }
        glyphs_[std::size_t(b)] = wchar_t(glyph);
    }
    shapeControl_ = StringCapability("Ss");
    shapeReset_ = ShapeResetString();
}

void TerminalDisplay::ResetCursorShape()
{
    if (shapeSent_ >= 0 && !shapeReset_.empty()) {
        WriteAll(session_.outFd, shapeReset_);
    }
    shapeSent_ = -1;
}

short TerminalDisplay::PairOf(int foreground, int background)
{
    if (defaultPairForGrey_ && foreground == COLOR_WHITE && background == COLOR_BLACK) {
        return 0;
    }
    short& pair = pairs_[std::size_t(foreground * 16 + background)];
    if (pair < 0) {
        pair = nextPair_++;
        init_pair(pair, short(foreground), short(background));
    }
    return pair;
}

void TerminalDisplay::DrawCell(int index, const Cell& cell, bool blinking)
{
    CellLook look = LookOf(cell.attr, blinking, level_);
    attr_t attrs = A_NORMAL;
    if (look.bold) {
        attrs |= A_BOLD;
    }
    if (look.blink) {
        attrs |= A_BLINK;
    }
    if (look.reverse) {
        attrs |= A_REVERSE;
    }
    if (look.underline) {
        attrs |= A_UNDERLINE;
    }
    short pair = level_ == ColourLevel::Monochrome ? 0 : PairOf(look.foreground, look.background);
    wchar_t text[2] = {look.hidden ? L' ' : glyphs_[cell.ch], L'\0'};
    cchar_t wide;
    setcchar(&wide, text, attrs, pair, nullptr);
    // The bottom right cell of an exactly 80 x 25 terminal reports an error because the
    // cursor cannot move on; the cell is written all the same.
    mvwadd_wch(stdscr, index / ScreenColumns, index % ScreenColumns, &wide);
}

void TerminalDisplay::ShowNotice()
{
    werase(stdscr);
    auto notice = SizeNoticeLines(COLS, LINES);
    int top = std::max(0, (LINES - int(notice.size())) / 2);
    for (std::size_t i = 0; i < notice.size(); ++i) {
        std::string text = notice[i].substr(0, std::size_t(std::max(COLS, 0)));
        int left = std::max(0, (COLS - int(text.size())) / 2);
        mvwaddstr(stdscr, top + int(i), left, text.c_str());
    }
    leaveok(stdscr, TRUE);
    curs_set(0);
    cursorMode_ = 0;
    noticeShown_ = true;
    sentValid_ = false;
}

void TerminalDisplay::PlaceCursor(const CursorState& cursor)
{
    // A cursor starting at scan line 0 is the full block of insert mode; one starting lower
    // (the lower half of overtype, the underline of the other fields) is an underline. A
    // terminal with a cursor-shape control is given the shape; on any other the block is its
    // "very visible" cursor where it has one, and the underline its normal cursor.
    const bool block = cursor.firstScan <= 0;
    int mode = !cursor.visible ? 0 : block && shapeControl_ == nullptr ? 2 : 1;
    if (mode != cursorMode_) {
        if (curs_set(mode) == ERR && mode == 2) {
            curs_set(1);
        }
        cursorMode_ = mode;
    }
    const int shape = block ? BlockShape : UnderlineShape;
    if (mode != 0 && shapeControl_ != nullptr && shape != shapeSent_) {
        if (const char* bytes = tiparm(shapeControl_, shape)) {
            shapePending_.clear();
            AppendWithoutPadding(shapePending_, bytes);
            shapeSent_ = shape;
        }
    }
    leaveok(stdscr, mode == 0 ? TRUE : FALSE);
    int row = std::clamp(cursor.row, 1, ScreenRows) - 1;
    int column = std::clamp(cursor.column, 1, ScreenColumns) - 1;
    wmove(stdscr, row, column);
}

void TerminalDisplay::Present(const VideoState& video, bool urgent)
{
    TakeNewSize();
    auto now = Clock::now();
    if (!urgent && anyFrame_ && !repaint_ && now - lastFrame_ < PauseFrameInterval) {
        return;
    }
    anyFrame_ = true;
    lastFrame_ = now;
    if (LINES < ScreenRows || COLS < ScreenColumns) {
        if (!noticeShown_ || repaint_) {
            ShowNotice();
            repaint_ = false;
            wnoutrefresh(stdscr);
            doupdate();
        }
        return;
    }
    bool all = !sentValid_ || video.blinking != sentBlinking_;
    if (repaint_ || noticeShown_) {
        werase(stdscr);
        clearok(curscr, TRUE);
        all = true;
    }
    for (int i = 0; i < ScreenCells; ++i) {
        const Cell& cell = video.cells[std::size_t(i)];
        if (all || cell != sent_[std::size_t(i)]) {
            DrawCell(i, cell, video.blinking);
        }
    }
    sent_ = video.cells;
    sentValid_ = true;
    sentBlinking_ = video.blinking;
    repaint_ = false;
    noticeShown_ = false;
    PlaceCursor(video.cursor);
    wnoutrefresh(stdscr);
    doupdate();
    // ncurses has sent its part; the shape goes straight after it.
    if (!shapePending_.empty()) {
        WriteAll(session_.outFd, shapePending_);
        shapePending_.clear();
    }
}

// ---- keyboard ----

void TerminalKeyboard::ReadAvailable()
{
    // Bounded, so a flood of input cannot keep the program from its screen.
    for (int reads = 0; reads < 64 && !inputGone_; ++reads) {
        pollfd fd{inFd_, POLLIN, 0};
        int ready = poll(&fd, 1, 0);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        if ((fd.revents & POLLNVAL) != 0) {
            inputGone_ = true;
            break;
        }
        char bytes[512];
        ssize_t n = read(inFd_, bytes, sizeof bytes);
        if (n > 0) {
            decoder_.Feed(std::string_view(bytes, std::size_t(n)));
            lastByte_ = Clock::now();
        } else if (n == 0) {
            inputGone_ = true;
        } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            inputGone_ = true;
        }
    }
    if (inputGone_ && decoder_.Pending()) {
        decoder_.Timeout();
    }
}

void TerminalKeyboard::ExpireEscape(Clock::time_point now)
{
    if (decoder_.Pending() &&
        now - lastByte_ >= std::chrono::milliseconds(InputDecoder::EscapeWaitMs)) {
        decoder_.Timeout();
    }
}

void TerminalKeyboard::DrainWake()
{
    char bytes[64];
    while (read(wakeFd_, bytes, sizeof bytes) > 0) {
    }
}

std::string TerminalKeyboard::Poll()
{
    ReadAvailable();
    ExpireEscape(Clock::now());
    return decoder_.Next();
}

void TerminalKeyboard::WaitForInput(int timeoutMs)
{
    ReadAvailable();
    auto start = Clock::now();
    ExpireEscape(start);
    auto deadline = start + std::chrono::milliseconds(std::max(timeoutMs, 0));
    while (!decoder_.HasKey() && !HungUp()) {
        auto now = Clock::now();
        long long wait = timeoutMs < 0 ? -1 : MillisecondsUntil(deadline, now);
        if (decoder_.Pending()) {
            auto escapeEnd = lastByte_ + std::chrono::milliseconds(InputDecoder::EscapeWaitMs);
            long long escapeWait = MillisecondsUntil(escapeEnd, now);
            wait = wait < 0 ? escapeWait : std::min(wait, escapeWait);
        }
        pollfd fds[2] = {{inFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        int ready = poll(fds, 2, int(std::min(wait, 24LL * 3600 * 1000)));
        if (ready < 0) {
            if (errno != EINTR) {
                inputGone_ = true;
            }
            return; // a signal: the caller looks at the screen and the flags
        }
        if (fds[1].revents != 0) {
            DrainWake();
            return;
        }
        if (fds[0].revents != 0) {
            ReadAvailable();
        }
        now = Clock::now();
        ExpireEscape(now);
        if (timeoutMs >= 0 && now >= deadline) {
            return;
        }
    }
}

// ---- session ----

void TerminalDisplay::TakeNewSize()
{
    if (!g_resized) {
        return;
    }
    g_resized = 0;
    winsize size{};
    if (ioctl(session_.outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resize_term(size.ws_row, size.ws_col);
    }
    repaint_ = true;
}

void TerminalSession::State::Close()
{
    if (closed) {
        return;
    }
    closed = true;
    if (screen != nullptr) {
        display.ResetCursorShape();
        endwin();
        delscreen(screen);
        screen = nullptr;
    }
    tcsetattr(inFd, TCSANOW, &saved);
    g_restore.active = 0;
    if (outFile != nullptr) {
        std::fclose(outFile);
    }
    if (inFile != nullptr) {
        std::fclose(inFile);
    }
    for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
        if (stopInstalled[i]) {
            sigaction(StopSignals[i], &previousStop[i], nullptr);
        }
    }
    for (std::size_t i = 0; i < std::size(CrashSignals); ++i) {
        sigaction(CrashSignals[i], &previousCrash[i], nullptr);
    }
    sigaction(SIGWINCH, &previousResize, nullptr);
    std::set_terminate(g_previousTerminate);
    g_wakeFd = -1;
    close(wakeRead);
    close(wakeWrite);
    g_stopRequested = 0;
    g_resized = 0;
    g_open = nullptr;
}

TerminalSession::TerminalSession(std::unique_ptr<State> state) : state_(std::move(state)) {}

TerminalSession::~TerminalSession() = default;

Display& TerminalSession::display()
{
    return state_->display;
}

Keyboard& TerminalSession::keyboard()
{
    return state_->keyboard;
}

std::unique_ptr<TerminalSession> TerminalSession::Open(bool forceMonochrome, std::string& error)
{
    return OpenOn(STDIN_FILENO, STDOUT_FILENO, nullptr, forceMonochrome, error);
}

std::unique_ptr<TerminalSession> TerminalSession::OpenOn(int inFd, int outFd, const char* term,
                                                         bool forceMonochrome, std::string& error)
{
    if (g_open != nullptr) {
        error = "a terminal session is open already";
        return nullptr;
    }
    if (!isatty(inFd) || !isatty(outFd)) {
        error = "Tessaly needs a terminal: its input and output must not be redirected";
        return nullptr;
    }
    if (!UsableTerminalType(term, outFd, error)) {
        return nullptr;
    }
    std::setlocale(LC_ALL, "");
    bool unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    termios saved{};
    if (tcgetattr(inFd, &saved) != 0) {
        error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
        return nullptr;
    }
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return nullptr;
    }
    auto state = std::make_unique<State>(inFd, outFd, wake[0]);
    state->wakeRead = wake[0];
    state->wakeWrite = wake[1];
    state->saved = saved;
    g_open = state.get();
    g_wakeFd = wake[1];
    g_stopRequested = 0;
    g_resized = 0;

    g_restore.ttyFd = inFd;
    g_restore.outFd = outFd;
    g_restore.saved = saved;
    g_restore.resetLength = 0;

    // Before ncurses starts, so it leaves these signals to us.
    for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
        struct sigaction previous {};
        sigaction(StopSignals[i], nullptr, &previous);
        state->previousStop[i] = previous;
        if (previous.sa_handler == SIG_IGN) {
            continue; // started with the signal ignored (nohup): it stays ignored
        }
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(StopSignals[i], &action, nullptr);
        state->stopInstalled[i] = true;
    }
    {
        struct sigaction action {};
        action.sa_handler = OnResizeSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGWINCH, &action, &state->previousResize);
    }
    for (std::size_t i = 0; i < std::size(CrashSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = OnCrashSignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(CrashSignals[i], &action, &state->previousCrash[i]);
    }
    g_previousTerminate = std::set_terminate(OnTerminate);
    static bool exitHookRegistered = false;
    if (!exitHookRegistered) {
        std::atexit(CloseAtExit);
        exitHookRegistered = true;
    }

    int outCopy = dup(outFd);
    int inCopy = dup(inFd);
    state->outFile = outCopy >= 0 ? fdopen(outCopy, "w") : nullptr;
    state->inFile = inCopy >= 0 ? fdopen(inCopy, "r") : nullptr;
    if (state->outFile == nullptr || state->inFile == nullptr) {
        if (state->outFile == nullptr && outCopy >= 0) {
            close(outCopy);
        }
        if (state->inFile == nullptr && inCopy >= 0) {
            close(inCopy);
        }
        error = std::string("cannot open the terminal: ") + std::strerror(errno);
        return nullptr;
    }
    use_tioctl(TRUE);
    state->screen = newterm(term, state->outFile, state->inFile);
    if (state->screen == nullptr) {
        const char* name = term ? term : std::getenv("TERM");
        error = std::string("cannot use the terminal type \"") + (name ? name : "") + "\"";
        return nullptr;
    }
    set_term(state->screen);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    typeahead(-1); // never hold back output because keys are waiting
    scrollok(stdscr, FALSE);

    // Raw as the program needs it, whatever ncurses left: no flow control (Ctrl-S, Ctrl-Q),
    // no signals from keys, no literal-next (Ctrl-V), CR as CR, all eight bits. The eight
    // bits are meta mode as far as the line discipline goes; the terminal's own meta string
    // (smm) is not sent, because it makes xterm send Alt as a set high bit, which clashes
    // with UTF-8 input, and its counterpart at exit would change the user's xterm.
    termios modes{};
    if (tcgetattr(inFd, &modes) == 0) {
        modes.c_iflag &=
            ~tcflag_t(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK | INPCK);
        modes.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
        modes.c_cflag = (modes.c_cflag & ~tcflag_t(CSIZE | PARENB)) | CS8;
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        tcsetattr(inFd, TCSANOW, &modes);
        def_prog_mode();
    }

    std::string reset = ResetStrings();
    std::size_t length = std::min(reset.size(), g_restore.reset.size());
    std::memcpy(g_restore.reset.data(), reset.data(), length);
    g_restore.resetLength = length;
    g_restore.active = 1;

    bool colours = !forceMonochrome && has_colors() && start_color() == OK;
    ColourLevel level = ChooseColourLevel(colours, colours ? COLORS : 0, colours ? COLOR_PAIRS : 0,
                                          forceMonochrome);
    state->display.Start(level, unicode);

    for (const TerminfoKey& key : TerminfoKeys()) {
        if (const char* bytes = StringCapability(key.capability.c_str())) {
            state->keyboard.decoder().AddSequence(bytes, key.key);
        }
    }
    curs_set(0);
    return std::unique_ptr<TerminalSession>(new TerminalSession(std::move(state)));
}

} // namespace platform::terminal
