// The terminal backend.
//
// Screen: the terminal's description is read through terminfo (the strings only: ncurses'
// own screen is not used), and each frame is encoded by ScreenEncoder, which sends what
// changed and keeps the colours between frames. Where the description has left and right
// margins (xterm's), the terminal is asked whether it really has them (a DECRQM query of
// the mode, which a terminal without it leaves unanswered or answers "not recognised"); only
// a terminal that says so gets them. The answer is read with the keys and never becomes one.
//
// Keyboard: raw bytes from read(2) go through InputDecoder; ncurses' keypad and its escape
// timing are not used. Ctrl-C (3) and Ctrl-Z (26) are ordinary keys in raw mode: the
// program reads them as the editor's control keys, never as interrupt or suspend.
//
// Signals: handlers only set flags and write a byte to a pipe that the keyboard's wait
// watches too. A stop sent from outside (SIGTSTP; Ctrl-Z is a key in raw mode) gives the
// terminal back, stops, and takes it again with a full redraw when the program continues.
#include "platform/terminal/terminal_session.h"

#include "platform/cp437.h"
#include "platform/terminal/cell_look.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/screen_encoder.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminfo.h"
#include "platform/video.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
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

    // `askedMargins`: the terminal was asked whether it has left and right margins.
    void Start(ColourLevel level, bool unicode, int widthCells, int heightCells, bool askedMargins);
    bool IsMonochrome() const override { return level_ == ColourLevel::Monochrome; }
    void Present(const VideoState& video, bool urgent) override;
    void Invalidate() override { repaint_ = true; }
    void Bell() override;
    // What hands the terminal back: styles off, the cursor shown in its own shape.
    std::string LeaveBytes() const { return encoder_ ? encoder_->Leave() : std::string(); }
    void SetSize(int widthCells, int heightCells);

private:
    void ShowNotice();
    void TakeNewSize();
    void TakeReplies();

    TerminalSession::State& session_;
    ColourLevel level_ = ColourLevel::Monochrome;
    std::unique_ptr<ScreenEncoder> encoder_;
    int columns_ = ScreenColumns;
    int rows_ = ScreenRows;
    bool askedMargins_ = false;
    bool repaint_ = true;
    bool noticeShown_ = false;
    bool anyFrame_ = false;
    Clock::time_point lastFrame_{};
};

class TerminalKeyboard final : public Keyboard {
public:
    TerminalKeyboard(int inFd, int wakeFd) : inFd_(inFd), wakeFd_(wakeFd) {}

    InputDecoder& Decoder() { return decoder_; }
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
    // Takes the terminal: the program's modes, the alternate screen.
    void Enter();
    // Gives the terminal back as it was.
    void Leave();
    // After a SIGTSTP from outside: gives the terminal back, stops, and takes it again.
    void SuspendIfAsked();

    int inFd;
    int outFd;
    int wakeRead = -1;
    int wakeWrite = -1;
    TERMINAL* terminal = nullptr;
    termios saved{};
    termios programModes{};
    std::string enterBytes; // the alternate screen, no scroll region, no insert mode, no cursor
    std::string exitBytes;  // the normal screen again
    bool closed = false;
    bool entered = false;
    std::array<struct sigaction, std::size(StopSignals)> previousStop{};
    std::array<bool, std::size(StopSignals)> stopInstalled{};
    std::array<struct sigaction, std::size(CrashSignals)> previousCrash{};
    struct sigaction previousResize {};
    struct sigaction previousSuspend {};
    bool suspendInstalled = false;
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

void TerminalDisplay::Start(ColourLevel level, bool unicode, int widthCells, int heightCells,
                            bool askedMargins)
{
    level_ = level;
    askedMargins_ = askedMargins;
    std::array<std::string, 256> glyphs;
    for (int b = 0; b < 256; ++b) {
        char32_t glyph = GlyphOf(std::uint8_t(b), unicode);
        if (glyph < 0x20 || glyph == 0x7f) {
            glyph = U' ';
        }
        std::string& bytes = glyphs[std::size_t(b)];
        if (unicode) {
            AppendUtf8(bytes, glyph);
        } else {
            bytes = std::string(1, glyph < 0x80 ? char(glyph) : '?');
        }
    }
    encoder_ = std::make_unique<ScreenEncoder>(TerminalStrings::FromTerminfo(), level, glyphs);
    SetSize(widthCells, heightCells);
}

void TerminalDisplay::SetSize(int widthCells, int heightCells)
{
    columns_ = widthCells;
    rows_ = heightCells;
    if (encoder_) {
        encoder_->SetSize(widthCells, heightCells);
    }
    repaint_ = true;
}

void TerminalDisplay::Bell()
{
    const std::string sound = Plain("bel");
    WriteAll(session_.outFd, sound.empty() ? Plain("flash") : sound);
}

void TerminalDisplay::ShowNotice()
{
    std::string out = Plain("sgr0") + Plain("clear");
    const char* cup = StringCapability("cup");
    auto notice = SizeNoticeLines(columns_, rows_);
    int top = std::max(0, (rows_ - int(notice.size())) / 2);
    for (std::size_t i = 0; i < notice.size(); ++i) {
        std::string text = notice[i].substr(0, std::size_t(std::max(columns_, 0)));
        int left = std::max(0, (columns_ - int(text.size())) / 2);
        AppendWithoutPadding(out, tiparm(cup, top + int(i), left));
        out += text;
    }
    out += Plain("civis");
    WriteAll(session_.outFd, out);
    noticeShown_ = true;
    if (encoder_) {
        encoder_->Invalidate();
    }
}

void TerminalDisplay::TakeReplies()
{
    // A DECRPM answer for mode 69: 1 set, 2 reset, 3 set for good; 0 not recognised and 4
    // reset for good leave the margins unused.
    for (const std::string& reply : session_.keyboard.Decoder().TakeReplies()) {
        if (encoder_ && askedMargins_ && reply.size() == 7 && reply.compare(0, 4, "?69;") == 0 &&
            reply.compare(5, 2, "$y") == 0 && reply[4] >= '1' && reply[4] <= '3') {
            encoder_->SetMarginsConfirmed(true);
        }
    }
}

void TerminalDisplay::Present(const VideoState& video, bool urgent)
{
    session_.SuspendIfAsked();
    TakeReplies();
    TakeNewSize();
    auto now = Clock::now();
    if (!urgent && anyFrame_ && !repaint_ && now - lastFrame_ < PauseFrameInterval) {
        return;
    }
    anyFrame_ = true;
    lastFrame_ = now;
    if (rows_ < ScreenRows || columns_ < ScreenColumns) {
        if (!noticeShown_ || repaint_) {
            ShowNotice();
            repaint_ = false;
        }
        return;
    }
    if (repaint_ || noticeShown_) {
        encoder_->Invalidate();
    }
    repaint_ = false;
    noticeShown_ = false;
    WriteAll(session_.outFd, encoder_->Frame(video));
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
        SetSize(size.ws_col, size.ws_row);
    }
    repaint_ = true;
}

void TerminalSession::State::Enter()
{
    tcsetattr(inFd, TCSANOW, &programModes);
    g_restore.active = 1;
    WriteAll(outFd, enterBytes);
    entered = true;
    display.Invalidate();
}

void TerminalSession::State::Leave()
{
    if (!entered) {
        return;
    }
    entered = false;
    WriteAll(outFd, display.LeaveBytes() + exitBytes);
    tcsetattr(inFd, TCSADRAIN, &saved);
    g_restore.active = 0;
}

void TerminalSession::State::SuspendIfAsked()
{
    if (!g_suspend) {
        return;
    }
    g_suspend = 0;
    Leave();
    // Stopped here as the signal's default action would have; the handler is back before
    // anything can send the next one.
    struct sigaction ours {};
    sigaction(SIGTSTP, &previousSuspend, &ours);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    g_resized = 1; // the size may have changed meanwhile
    Enter();
}

void TerminalSession::State::Close()
{
    if (closed) {
        return;
    }
    closed = true;
    Leave();
    tcsetattr(inFd, TCSANOW, &saved);
    g_restore.active = 0;
    for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
        if (stopInstalled[i]) {
            sigaction(StopSignals[i], &previousStop[i], nullptr);
        }
    }
    for (std::size_t i = 0; i < std::size(CrashSignals); ++i) {
        sigaction(CrashSignals[i], &previousCrash[i], nullptr);
    }
    sigaction(SIGWINCH, &previousResize, nullptr);
    if (suspendInstalled) {
        sigaction(SIGTSTP, &previousSuspend, nullptr);
    }
    std::set_terminate(g_previousTerminate);
    if (terminal != nullptr) {
        del_curterm(terminal);
        terminal = nullptr;
    }
    g_wakeFd = -1;
    close(wakeRead);
    close(wakeWrite);
    g_stopRequested = 0;
    g_resized = 0;
    g_suspend = 0;
    g_open = nullptr;
}

TerminalSession::TerminalSession(std::unique_ptr<State> state) : state_(std::move(state)) {}

TerminalSession::~TerminalSession() = default;

Display& TerminalSession::DisplayPort()
{
    return state_->display;
}

Keyboard& TerminalSession::KeyboardPort()
{
    return state_->keyboard;
}

std::unique_ptr<TerminalSession> TerminalSession::Open(bool forceMonochrome, std::string& error)
{
    return OpenOn(STDIN_FILENO, STDOUT_FILENO, nullptr, forceMonochrome, error);
}

namespace {

// The terminal's size: what the terminal says, else its description's.
void SizeOf(int fd, int& widthCells, int& heightCells)
{
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        widthCells = size.ws_col;
        heightCells = size.ws_row;
        return;
    }
    widthCells = std::max(tigetnum(const_cast<char*>("cols")), 0);
    heightCells = std::max(tigetnum(const_cast<char*>("lines")), 0);
}

} // namespace

namespace {

// The restore record filled in, and the handlers of the stop, resize, suspend and crash
// signals and of an uncaught exception installed; the earlier ones are kept in the state.
void TakeSignals(TerminalSession::State& state, int ttyFd, int outFd, const termios& saved)
{
    g_restore.ttyFd = ttyFd;
    g_restore.outFd = outFd;
    g_restore.saved = saved;
    std::string reset = ResetStrings();
    std::size_t length = std::min(reset.size(), g_restore.reset.size());
    std::memcpy(g_restore.reset.data(), reset.data(), length);
    g_restore.resetLength = length;

    for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
        struct sigaction previous {};
        sigaction(StopSignals[i], nullptr, &previous);
        state.previousStop[i] = previous;
        if (previous.sa_handler == SIG_IGN) {
            continue; // started with the signal ignored (nohup): it stays ignored
        }
        Install(StopSignals[i], OnStopSignal, SA_RESTART, nullptr);
        state.stopInstalled[i] = true;
    }
    Install(SIGWINCH, OnResizeSignal, SA_RESTART, &state.previousResize);
    sigaction(SIGTSTP, nullptr, &state.previousSuspend);
    if (state.previousSuspend.sa_handler != SIG_IGN) {
        Install(SIGTSTP, OnSuspendSignal, SA_RESTART, nullptr);
        state.suspendInstalled = true;
    }
    for (std::size_t i = 0; i < std::size(CrashSignals); ++i) {
        Install(CrashSignals[i], OnCrashSignal, static_cast<int>(SA_RESETHAND),
                &state.previousCrash[i]);
    }
    g_previousTerminate = std::set_terminate(OnTerminate);
    static bool exitHookRegistered = false;
    if (!exitHookRegistered) {
        std::atexit(CloseAtExit);
        exitHookRegistered = true;
    }
}

termios ProgramModes(const termios& saved)
{
    // Raw as the program needs it: no flow control (Ctrl-S, Ctrl-Q), no signals from keys,
    // no literal-next (Ctrl-V), CR as CR, all eight bits, no echo. The eight bits are meta
    // mode as far as the line discipline goes; the terminal's own meta string (smm) is not
    // sent, because it makes xterm send Alt as a set high bit, which clashes with UTF-8
    // input, and its counterpart at exit would change the user's xterm. Output is sent as
    // it is (LF as a line feed, CR as a carriage return): the screen's cursor moves count on
    // it.
    termios modes = saved;
    modes.c_oflag &= ~tcflag_t(ONLCR | OCRNL | ONLRET);
    modes.c_iflag &=
        ~tcflag_t(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK | INPCK);
    modes.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    modes.c_cflag = (modes.c_cflag & ~tcflag_t(CSIZE | PARENB)) | CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// The bytes that take the screen and give it back. True when the terminal is to be asked
// whether it has left and right margins (the query is among the bytes).
bool MakeScreenBytes(TerminalSession::State& state, int heightCells)
{
    // The alternate screen, the whole screen as the scroll region, no insert mode, no cursor;
    // at the end the normal screen again, or on a terminal without one the cursor on its last
    // line.
    state.enterBytes = Plain("smcup");
    if (const char* region = StringCapability("csr")) {
        AppendWithoutPadding(state.enterBytes, tiparm(region, 0, std::max(heightCells, 1) - 1));
    }
    state.enterBytes += Plain("rmir") + Plain("sgr0") + Plain("civis");
    state.exitBytes = Plain("rmcup");
    if (state.exitBytes.empty()) {
        AppendWithoutPadding(state.exitBytes,
                             tiparm(StringCapability("cup"), std::max(heightCells, 1) - 1, 0));
    }
    // Left and right margins only where the terminal confirms them.
    const bool askMargins = StringCapability("smglr") != nullptr;
    if (askMargins) {
        state.enterBytes += "\x1b[?69$p";
    }
    return askMargins;
}

// The colours the terminal's description offers, or none.
ColourLevel ChosenColourLevel(bool forceMonochrome)
{
    const int colourCount = tigetnum(const_cast<char*>("colors"));
    const int pairCount = tigetnum(const_cast<char*>("pairs"));
    const bool colours = !forceMonochrome && colourCount > 0 && pairCount > 0 &&
                         StringCapability("setaf") != nullptr &&
                         StringCapability("setab") != nullptr;
    return ChooseColourLevel(colours, colours ? colourCount : 0, colours ? pairCount : 0,
                             forceMonochrome);
}

} // namespace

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
    termios saved{};
    if (tcgetattr(inFd, &saved) != 0) {
        error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
        return nullptr;
    }
    TERMINAL* terminal = LoadTerminalType(term, outFd, error);
    if (terminal == nullptr) {
        return nullptr;
    }
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        del_curterm(terminal);
        return nullptr;
    }
    // Of the locale only its character set matters (whether the terminal takes UTF-8), and
    // that is in its name: its tables are not loaded, and the program stays in the C locale.
    const bool unicode =
        LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));

    auto state = std::make_unique<State>(inFd, outFd, wake[0]);
    state->terminal = terminal;
    state->wakeRead = wake[0];
    state->wakeWrite = wake[1];
    state->saved = saved;
    g_open = state.get();
    g_wakeFd = wake[1];
    g_stopRequested = 0;
    g_resized = 0;
    g_suspend = 0;

    TakeSignals(*state, inFd, outFd, saved);
    state->programModes = ProgramModes(saved);

    int widthCells = 0;
    int heightCells = 0;
    SizeOf(outFd, widthCells, heightCells);
    const bool askMargins = MakeScreenBytes(*state, heightCells);
    state->display.Start(ChosenColourLevel(forceMonochrome), unicode, widthCells, heightCells,
                         askMargins);

    for (const TerminfoKey& key : TerminfoKeys()) {
        if (const char* bytes = StringCapability(key.capability.c_str())) {
            state->keyboard.Decoder().AddSequence(bytes, key.key);
        }
    }
    state->Enter();
    return std::unique_ptr<TerminalSession>(new TerminalSession(std::move(state)));
}

} // namespace platform::terminal
