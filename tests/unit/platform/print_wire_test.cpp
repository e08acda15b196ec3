// The messages to and from the printing program: every value that crosses comes back as it
// went, and a message cut short, with a value of a kind out of range, with bytes left over or
// announcing more than it holds is refused whole, never read as something else.
#include "platform/print_wire.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace platformtest {
namespace {

namespace wire = platform::printwire;

platform::LabelSheet Sheet()
{
    platform::LabelSheet s;
    s.name = "Acme Ring";
    s.description = "Disc \xe9tiquettes";
    s.paper = "Other";
    s.paperWidth = 612.25;
    s.paperHeight = 1e-300;
    s.shape = platform::LabelShape::Cd;
    s.width = 300;
    s.height = -0.0;
    s.corner = 1.5;
    s.radius = 150;
    s.hole = 40.125;
    s.margin = std::numeric_limits<double>::denorm_min();
    s.labels = {{0, 0}, {72.5, 144.75}, {-3, 1e9}};
    return s;
}

std::vector<platform::MarkAt> Marks()
{
    using Kind = platform::PrintMark::Kind;
    platform::PrintMark label{Kind::Label, 3, {"ANN LEE", "", "12 HIGH ST\xb3"}, "Lee, Ann", 1};
    platform::PrintMark first{Kind::FirstLabel, 1, {}, "", 17};
    platform::PrintMark envelope{Kind::Envelope, 1, {}, "", 1};
    return {{0, first}, {5, label}, {std::size_t(1) << 40, envelope}};
}

platform::PageSetting Page()
{
    platform::PageSetting page(platform::Paper::Monarch, 255);
    page.labelSheet = "Avery 5160";
    page.firstLabel = platform::AskFirstLabel;
    page.offsetXPoints = -4.25;
    page.offsetYPoints = 72;
    return page;
}

// Written and read back.
template <typename T> T RoundTrip(const T& value)
{
    wire::Writer w;
    wire::Put(w, value);
    wire::Reader r(w.Bytes());
    T back{};
    EXPECT_TRUE(wire::Get(r, back));
    EXPECT_TRUE(r.Done());
    return back;
}

TEST(PrintWire, EveryValueComesBackAsItWent)
{
    EXPECT_EQ(RoundTrip(Page()), Page());
    EXPECT_EQ(RoundTrip(platform::PageSetting{}), platform::PageSetting{});
    EXPECT_EQ(RoundTrip(platform::PrintMode{true, false}), (platform::PrintMode{true, false}));
    EXPECT_EQ(RoundTrip(Marks()), Marks());
    EXPECT_EQ(RoundTrip(std::optional<platform::LabelSheet>(Sheet())), Sheet());
    EXPECT_EQ(RoundTrip(std::optional<platform::LabelSheet>()), std::nullopt);
    // -0.0 and the smallest number keep their bits.
    EXPECT_TRUE(std::signbit(RoundTrip(std::optional<platform::LabelSheet>(Sheet()))->height));

    platform::SheetFound found{Sheet(), platform::SheetTrouble::None, ""};
    EXPECT_EQ(RoundTrip(found), found);
    platform::SheetFound missing{std::nullopt, platform::SheetTrouble::NotFound, "no such"};
    EXPECT_EQ(RoundTrip(missing), missing);

    platform::PdfRun run;
    run.ok = true;
    const char binary[] = "%PDF-1.5\n\0\xff binary";
    run.pdf = std::string(binary, sizeof binary - 1);
    run.pages = 3;
    run.modeAfter = {false, true};
    run.cut = {"Lee, Ann", "", "Ng"};
    EXPECT_EQ(RoundTrip(run), run);
    platform::PdfRun failed;
    failed.error = "no monospaced font";
    EXPECT_EQ(RoundTrip(failed), failed);

    platform::QueueFacts facts{true, "5", "false", true};
    EXPECT_EQ(RoundTrip(facts), facts);
    platform::QueueFacts silent{false, "", "", false};
    silent.trouble = platform::PrinterProblem::PrintProgramFailed;
    EXPECT_EQ(RoundTrip(silent), silent);
}

// A message holding every kind of value at once.
std::string Everything()
{
    wire::Writer w;
    w.Kind(wire::Request::Render);
    w.Text("Ann\r\n");
    wire::Put(w, Page());
    wire::Put(w, platform::PrintMode{true, true});
    wire::Put(w, Marks());
    wire::Put(w, std::optional<platform::LabelSheet>(Sheet()));
    return w.Bytes();
}

bool ReadsWhole(const std::string& bytes)
{
    wire::Reader r(bytes);
    wire::Request kind{};
    std::string text;
    platform::PageSetting page;
    platform::PrintMode mode;
    std::vector<platform::MarkAt> marks;
    std::optional<platform::LabelSheet> sheet;
    return r.Kind(kind) && r.Text(text) && wire::Get(r, page) && wire::Get(r, mode) &&
           wire::Get(r, marks) && wire::Get(r, sheet) && r.Done();
}

TEST(PrintWire, AMessageCutShortOrWithMoreIsRefused)
{
    const std::string whole = Everything();
    ASSERT_TRUE(ReadsWhole(whole));
    for (std::size_t length = 0; length < whole.size(); ++length) {
        EXPECT_FALSE(ReadsWhole(whole.substr(0, length))) << "cut at " << length;
    }
    EXPECT_FALSE(ReadsWhole(whole + '\0'));
}

TEST(PrintWire, ValuesOutOfTheirRangeAreRefused)
{
    const auto refused = [](auto put, auto value) {
        wire::Writer w;
        put(w);
        wire::Reader r(w.Bytes());
        return !wire::Get(r, value);
    };
    decltype(Page()) page;
    // A paper, a kind of mark, a shape and a trouble past the last there is.
    EXPECT_TRUE(refused([](wire::Writer& w) { w.Int(7); }, page));
    EXPECT_TRUE(refused(
        [](wire::Writer& w) {
            w.Int(1);
            w.Int(0);
            w.Int(4); // the kind
        },
        std::vector<platform::MarkAt>{}));
    std::optional<platform::LabelSheet> sheet;
    EXPECT_TRUE(refused(
        [](wire::Writer& w) {
            w.Bool(true);
            w.Text("");
            w.Text("");
            w.Text("");
            for (int k = 0; k < 8; ++k) {
                w.Real(0);
            }
            w.Int(4); // the shape
        },
        sheet));
    EXPECT_TRUE(refused([](wire::Writer& w) { w.Int(2); }, platform::PrintMode{})); // a bool
    EXPECT_TRUE(refused(
        [](wire::Writer& w) {
            w.Bool(false);
            w.Text("");
            w.Text("");
            w.Bool(true);
            w.Int(int(platform::PrinterProblem::PrintProgramOtherVersion) + 1);
        },
        platform::QueueFacts{}));
    // A count or a length that the message cannot hold, however large.
    EXPECT_TRUE(refused([](wire::Writer& w) { w.Int(std::numeric_limits<std::int64_t>::max()); },
                        std::vector<platform::MarkAt>{}));
    EXPECT_TRUE(refused([](wire::Writer& w) { w.Int(-1); }, std::vector<platform::MarkAt>{}));
    wire::Writer text;
    text.Int(1000);
    text.Text("short");
    wire::Reader r(text.Bytes());
    std::string read;
    EXPECT_FALSE(r.Text(read));

    const std::string unknown(1, '\x07');
    wire::Reader kind(unknown);
    wire::Request request{};
    EXPECT_FALSE(kind.Kind(request));
}

class SocketPair : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
    void TearDown() override
    {
        for (int fd : fds_) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    void CloseWriter()
    {
        ::close(fds_[1]);
        fds_[1] = -1;
    }
    int fds_[2] = {-1, -1};
};

TEST_F(SocketPair, AFrameArrivesWholeAndTheEndIsTold)
{
    const std::string big(3 << 20, 'x'); // more than the socket holds at once
    const auto soon = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string got;
    // Written on the other side of the socket while this side reads it as it comes.
    bool written = false;
    std::thread writer([&] {
        written = wire::WriteFrame(fds_[1], big, soon) == wire::FrameResult::Ok &&
                  wire::WriteFrame(fds_[1], "", soon) == wire::FrameResult::Ok;
        CloseWriter();
    });
    EXPECT_EQ(wire::ReadFrame(fds_[0], got, soon), wire::FrameResult::Ok);
    EXPECT_TRUE(got == big);
    EXPECT_EQ(wire::ReadFrame(fds_[0], got, soon), wire::FrameResult::Ok);
    EXPECT_EQ(got, "");
    EXPECT_EQ(wire::ReadFrame(fds_[0], got, soon), wire::FrameResult::Ended);
    writer.join();
    EXPECT_TRUE(written);
}

TEST_F(SocketPair, AFrameCutShortTooLongOrLateIsNotTaken)
{
    const auto now = [] { return std::chrono::steady_clock::now(); };
    std::string got;
    // Nothing comes: the deadline ends the wait.
    EXPECT_EQ(wire::ReadFrame(fds_[0], got, now()), wire::FrameResult::TimedOut);
    // A length past the largest frame: refused before anything is kept.
    ASSERT_EQ(::write(fds_[1], "\xff\xff\xff\xff", 4), 4);
    EXPECT_EQ(wire::ReadFrame(fds_[0], got, now() + std::chrono::seconds(5)),
              wire::FrameResult::Broken);
    EXPECT_EQ(got, "");
    // Ten bytes announced, three sent, then the end.
    ASSERT_EQ(::write(fds_[1], "\x0a\0\0\0abc", 7), 7);
    CloseWriter();
    EXPECT_EQ(wire::ReadFrame(fds_[0], got, now() + std::chrono::seconds(5)),
              wire::FrameResult::Broken);
    // Writing to a side that went away fails, and raises no signal.
    EXPECT_EQ(wire::WriteFrame(fds_[0], "to nobody", now() + std::chrono::seconds(5)),
              wire::FrameResult::Broken);
}

} // namespace
} // namespace platformtest
