// The session on a pseudo-terminal: what the program's side reads as keys and what the
// terminal's side receives as output.
#include "platform/terminal/terminal_session.h"
#include "platform/video.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace platform::terminal {
namespace {

class SessionOnPty : public testing::Test {
protected:
    void SetUp() override
    {
        // A wait that never ends is a failure: the alarm's default action ends the test.
        alarm(20);
        setenv("LC_ALL", "C.UTF-8", 1);
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
        Resize(80, 25);
        ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    }
    void TearDown() override
    {
        session_.reset();
        if (master_ >= 0) {
            close(master_);
        }
        close(slave_);
        alarm(0);
    }

    void Open(const char* term = "xterm-256color", bool monochrome = false)
    {
        std::string error;
        session_ = TerminalSession::OpenOn(slave_, slave_, term, monochrome, error);
        ASSERT_TRUE(session_) << error;
        Output();
    }

    void Resize(int widthCells, int heightCells)
    {
        winsize size{};
        size.ws_col = (unsigned short)widthCells;
        size.ws_row = (unsigned short)heightCells;
        ioctl(master_, TIOCSWINSZ, &size);
    }

    void Type(const std::string& bytes)
    {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Everything the terminal was sent until now. A mark written after it on the same terminal
    // reaches the other side after all of it, so the read ends at the mark, with no wait for
    // the output to be quiet (the session writes only while it is called).
    std::string Output()
    {
        const std::string mark = "\x1b_end of the output\x1b\\";
        std::string out;
        if (write(slave_, mark.data(), mark.size()) != ssize_t(mark.size())) {
            ADD_FAILURE() << "the mark could not be written";
            return out;
        }
        char buffer[4096];
        pollfd fd{master_, POLLIN, 0};
        while (!out.ends_with(mark) && poll(&fd, 1, 5000) > 0) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            out.append(buffer, std::size_t(n));
        }
        if (!out.ends_with(mark)) {
            ADD_FAILURE() << "the output did not end with the mark: "
                          << testing::PrintToString(out);
            return out;
        }
        out.resize(out.size() - mark.size());
        return out;
    }

    // The next key, waiting for it (boundedly: a key that never comes gives an empty text).
    std::string NextKey()
    {
        auto& keyboard = session_->KeyboardPort();
        for (int tries = 0; tries < 20; ++tries) {
            std::string key = keyboard.Poll();
            if (!key.empty() || keyboard.HungUp()) {
                return key;
            }
            keyboard.WaitForInput(500);
        }
        return {};
    }

    static VideoState Screen()
    {
        VideoState video;
        video.blinking = false;
        video.cursor.visible = false;
        std::string text = "\xc9\xcd\xcd\xbb Tessaly";
        for (std::size_t i = 0; i < text.size(); ++i) {
            video.cells[i] = Cell{std::uint8_t(text[i]), 0x1f};
        }
        return video;
    }

    int master_ = -1;
    int slave_ = -1;
    termios before_{};
    std::unique_ptr<TerminalSession> session_;
};

TEST_F(SessionOnPty, TypedBytesArriveAsKeys)
{
    Open();
    Type("\x1b[Aa\xc3\xa9\xe2\x82\xac\x03\x13\r");
    const std::vector<std::string> expected = {
        std::string{'\0', 72}, "a", "\x82", std::string{'\0', char(255)}, "\x03", "\x13", "\r"};
    for (const auto& key : expected) {
        EXPECT_EQ(NextKey(), key);
    }
    // A lone ESC comes once no further byte follows it.
    Type("\x1b");
    EXPECT_EQ(NextKey(), "\x1b");
    EXPECT_EQ(session_->KeyboardPort().Poll(), "");
    EXPECT_FALSE(session_->KeyboardPort().HungUp());
}

TEST_F(SessionOnPty, ClosedTerminalIsHungUpAndStopsTheWait)
{
    Open();
    Type("x");
    EXPECT_EQ(NextKey(), "x");
    close(master_);
    master_ = -1;
    session_->KeyboardPort().WaitForInput(-1);
    EXPECT_TRUE(session_->KeyboardPort().HungUp());
    EXPECT_EQ(session_->KeyboardPort().Poll(), "");
}

TEST_F(SessionOnPty, StopSignalHangsUpAndCloseRestoresEverything)
{
    Open();
    termios during{};
    ASSERT_EQ(tcgetattr(slave_, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(during.c_iflag & (IXON | ICRNL), 0u);

    std::string error;
    EXPECT_FALSE(TerminalSession::OpenOn(slave_, slave_, "xterm-256color", false, error));
    EXPECT_FALSE(error.empty());

    raise(SIGTERM);
    EXPECT_TRUE(session_->KeyboardPort().HungUp());
    session_->KeyboardPort().WaitForInput(-1); // returns at once

    session_.reset();
    termios after{};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_iflag, before_.c_iflag);
    EXPECT_EQ(after.c_oflag, before_.c_oflag);
    EXPECT_EQ(after.c_cflag, before_.c_cflag);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(std::string(std::begin(after.c_cc), std::end(after.c_cc)),
              std::string(std::begin(before_.c_cc), std::end(before_.c_cc)));
    struct sigaction term {};
    sigaction(SIGTERM, nullptr, &term);
    EXPECT_EQ(term.sa_handler, SIG_DFL);
}

// A terminal type ncurses does not know, and one that cannot place the cursor (a screen
// drawn there would be blind), are refused with a reason; the terminal is left as it was
// and a session can be opened afterwards.
TEST_F(SessionOnPty, ATerminalThatCannotPlaceTheCursorIsRefused)
{
    struct Case {
        const char* term;
        const char* reason;
    };
    const Case cases[] = {
        {"no-such-terminal", "cannot use the terminal type \"no-such-terminal\""},
        {"dumb", "the terminal type \"dumb\" cannot place the cursor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        std::string error;
        EXPECT_FALSE(TerminalSession::OpenOn(slave_, slave_, c.term, false, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        termios after{};
        ASSERT_EQ(tcgetattr(slave_, &after), 0);
        EXPECT_EQ(after.c_lflag, before_.c_lflag);
        EXPECT_EQ(after.c_iflag, before_.c_iflag);
        struct sigaction term {};
        sigaction(SIGTERM, nullptr, &term);
        EXPECT_EQ(term.sa_handler, SIG_DFL);
        Output();
    }
    Open();
    EXPECT_TRUE(session_);
}

TEST_F(SessionOnPty, PresentSendsOnlyWhatChanged)
{
    Open();
    auto& display = session_->DisplayPort();
    EXPECT_FALSE(display.IsMonochrome());
    VideoState video = Screen();
    display.Present(video, true);
    std::string first = Output();
    EXPECT_NE(first.find("\xe2\x95\x94\xe2\x95\x90\xe2\x95\x90\xe2\x95\x97 Tessaly"),
              std::string::npos); // the box corner and lines as UTF-8

    display.Present(video, true);
    EXPECT_EQ(Output(), "");

    video.cells[2000 - 1] = Cell{'Z', 0x4e};
    display.Present(video, true);
    display.Present(video, false); // a pause right after a frame: nothing more to send
    std::string change = Output();
    EXPECT_NE(change.find('Z'), std::string::npos);
    EXPECT_EQ(change.find("Tessaly"), std::string::npos);
    EXPECT_LT(change.size(), 80u) << testing::PrintToString(change); // one move, colours, Z

    display.Invalidate();
    display.Present(video, true);
    EXPECT_NE(Output().find("Tessaly"), std::string::npos);
}

// Rows 10..21 of a list from record `top` on, beside another list that stays.
VideoState ListScreen(int top)
{
    VideoState video;
    video.blinking = false;
    video.cursor.visible = false;
    for (int row = 10; row <= 21; ++row) {
        std::string name(30, char('A' + (top + row) % 26)); // each row unlike the next
        std::string code = "Code " + std::to_string(row) + " of the list beside it";
        for (std::size_t i = 0; i < name.size(); ++i) {
            video.cells[std::size_t((row - 1) * 80 + 1 + int(i))] =
                Cell{std::uint8_t(name[i]), 0x1f};
        }
        for (std::size_t i = 0; i < code.size(); ++i) {
            video.cells[std::size_t((row - 1) * 80 + 41 + int(i))] =
                Cell{std::uint8_t(code[i]), 0x9f};
        }
    }
    return video;
}

// Left and right margins are asked about only where the terminal's description has them,
// and used only once the terminal has answered that it has them; the answer is no key.
TEST_F(SessionOnPty, MarginsOnlyAfterTheTerminalSaysItHasThem)
{
    const char* query = "\x1b[?69$p";
    for (const char* term : {"xterm-256color", "tmux-256color"}) {
        SCOPED_TRACE(term);
        const bool described = std::string(term) == "xterm-256color";
        std::string error;
        session_ = TerminalSession::OpenOn(slave_, slave_, term, false, error);
        ASSERT_TRUE(session_) << error;
        EXPECT_EQ(Output().find(query) != std::string::npos, described);
        auto& display = session_->DisplayPort();
        display.Present(ListScreen(0), true);
        Output();
        display.Present(ListScreen(1), true);
        EXPECT_EQ(Output().find("\x1b[?69h"), std::string::npos);

        Type("\x1b[?69;2$y");
        session_->KeyboardPort().WaitForInput(500);
        EXPECT_EQ(session_->KeyboardPort().Poll(), "");
        display.Present(ListScreen(2), true);
        const std::string scrolled = Output();
        EXPECT_EQ(scrolled.find("\x1b[?69h") != std::string::npos, described)
            << testing::PrintToString(scrolled);
        session_.reset();
        Output();
    }
}

TEST_F(SessionOnPty, SmallTerminalShowsTheNoticeThenTheScreenAgain)
{
    Open();
    VideoState video = Screen();
    session_->DisplayPort().Present(video, true);
    Output();

    Resize(60, 20);
    raise(SIGWINCH);
    session_->KeyboardPort().WaitForInput(-1); // the signal ends the wait
    session_->DisplayPort().Present(video, true);
    std::string notice = Output();
    EXPECT_NE(notice.find("Tessaly needs a terminal of at least 80 x 25;"), std::string::npos);
    EXPECT_NE(notice.find("this one is 60 x 20"), std::string::npos);

    Resize(80, 25);
    raise(SIGWINCH);
    session_->DisplayPort().Present(video, true);
    std::string again = Output();
    EXPECT_NE(again.find("Tessaly"), std::string::npos);
    EXPECT_EQ(again.find("needs a terminal"), std::string::npos);
}

// The cursor-shape controls (ESC [ n SP q) in terminal output, as their numbers in order.
std::vector<int> ShapesIn(const std::string& out)
{
    std::vector<int> shapes;
    for (std::size_t at = out.find("\x1b["); at != std::string::npos;
         at = out.find("\x1b[", at + 1)) {
        if (at + 4 < out.size() && out[at + 2] >= '0' && out[at + 2] <= '9' && out[at + 3] == ' ' &&
            out[at + 4] == 'q') {
            shapes.push_back(out[at + 2] - '0');
        }
    }
    return shapes;
}

// The line editor's cursor: scan lines from 0 a block (insert), lower ones an underline
// (overtype, and the cursor of other fields). A terminal with a cursor-shape control gets
// the shape, once for each change, and its own shape back at the end.
TEST_F(SessionOnPty, TheCursorIsABlockForInsertAndAnUnderlineForOvertype)
{
    struct Step {
        bool visible;
        int firstScan, lastScan;
        std::vector<int> shapes; // sent for this step
    };
    struct Case {
        const char* term;
        std::vector<Step> steps;
        std::vector<int> atClose;
    };
    const Case cases[] = {
        {"xterm-256color",
         {{true, 4, 7, {4}},
          {true, 0, 7, {2}},
          {true, 0, 7, {}},
          {false, 6, 7, {}},
          {true, 10, 13, {4}},
          {true, 0, 13, {2}},
          {true, 6, 7, {4}}},
         {2}},
        {"tmux-256color", {{true, 0, 7, {2}}, {true, 4, 7, {4}}}, {2}},
        {"xterm-256color", {{false, 0, 7, {}}}, {}},          // never shown: nothing to put back
        {"screen", {{true, 0, 7, {}}, {true, 4, 7, {}}}, {}}, // no shape control
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        Open(c.term);
        VideoState video = Screen();
        int column = 1;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(testing::Message()
                         << step.visible << " " << step.firstScan << ".." << step.lastScan);
            video.cursor = CursorState{5, ++column, step.visible, step.firstScan, step.lastScan};
            session_->DisplayPort().Present(video, true);
            const std::string out = Output();
            EXPECT_EQ(ShapesIn(out), step.shapes) << testing::PrintToString(out);
        }
        session_.reset();
        EXPECT_EQ(ShapesIn(Output()), c.atClose);
    }
}

TEST_F(SessionOnPty, MonochromeWhenAskedOrWithoutColours)
{
    struct Case {
        const char* term;
        bool force;
        bool monochrome;
    };
    const Case cases[] = {
        {"xterm-256color", true, true}, {"vt100", false, true}, {"xterm", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        Open(c.term, c.force);
        EXPECT_EQ(session_->DisplayPort().IsMonochrome(), c.monochrome);
        session_.reset();
        Output();
    }
}

} // namespace
} // namespace platform::terminal
