/*
 * Turns requests and answers into bytes and back, and carries them over a socket as frames: a
 * 4-byte length, then the payload. Fields are written without names or types, so a Put and its Get
 * must go through the same fields in the same order and be changed together. Reader checks lengths
 * and ranges as it goes, and a read that runs past the end makes the later ones fail too.
 * WriteFrame and ReadFrame work through WriteAll and ReadMore, which wait in poll, not in send or
 * recv, so that the deadline can end the wait.
 */
#include "platform/print_wire.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::printwire {

namespace {

constexpr int Lowest = std::numeric_limits<int>::min();
constexpr int Highest = std::numeric_limits<int>::max();

// memcpy keeps the exact bit pattern, where a cast would cut the value to a whole number.
std::uint64_t Bits(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void PutTexts(Writer& w, const std::vector<std::string>& texts)
{
    w.Int(std::int64_t(texts.size()));
    for (const std::string& text : texts) {
        w.Text(text);
    }
}

// A count of things of at least one byte each: never more than the bytes left could hold.
bool GetCount(Reader& r, std::size_t& count)
{
    std::int64_t value = 0;
    // Checked before anything is allocated: a count of a million with 40 bytes left is refused
    // here.
    if (!r.Int(value) || value < 0 || std::uint64_t(value) > r.Left()) {
        return false;
    }
    count = std::size_t(value);
    return true;
}

bool GetTexts(Reader& r, std::vector<std::string>& texts)
{
    std::size_t count = 0;
    if (!GetCount(r, count)) {
        return false;
    }
    texts.assign(count, {});
    for (std::string& text : texts) {
        if (!r.Text(text)) {
            return false;
        }
    }
    return true;
}

template <typename Enum> bool GetEnum(Reader& r, Enum& value, Enum last)
{
    int number = 0;
    // `last` must be the highest enumerator: one added after it is refused here until the calls
    // name it.
    if (!r.Int(number, 0, int(last))) {
        return false;
    }
    value = Enum(number);
    return true;
}

int Milliseconds(Deadline deadline)
{
    if (!deadline) {
        return -1;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        *deadline - std::chrono::steady_clock::now());
    // duration_cast drops the fraction, so 1 is added: with 2.7 ms left poll waits 3 ms, not 2.
    // Past the deadline, 0 makes poll look once without waiting. The cap keeps the value within an
    // int.
    return left.count() <= 0 ? 0 : int(std::min<long long>(left.count() + 1, 1 << 30));
}

// Waits until `fd` can be read or written; false when the deadline passed first.
bool WaitFor(int fd, short events, Deadline deadline, bool& failed)
{
    for (;;) {
        pollfd pfd{fd, events, 0};
        const int waited = ::poll(&pfd, 1, Milliseconds(deadline));
        // Also reached when the other side has closed or the socket has an error; the send or recv
        // that follows tells which.
        if (waited > 0) {
            return true;
        }
        if (waited == 0) {
            return false;
        }
        if (errno != EINTR) {
            // True with `failed` set: the caller must look at `failed` before it uses fd.
            failed = true;
            return true;
        }
    }
}

FrameResult WriteAll(int fd, std::string_view bytes, Deadline deadline)
{
    while (!bytes.empty()) {
        bool failed = false;
        if (!WaitFor(fd, POLLOUT, deadline, failed)) {
            return FrameResult::TimedOut;
        }
        if (failed) {
            return FrameResult::Broken;
        }
        // MSG_DONTWAIT sends only what fits now, so a large payload cannot block past the
        // deadline. MSG_NOSIGNAL gives an error in place of a SIGPIPE, which could end this
        // process.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            return FrameResult::Broken;
        }
        bytes.remove_prefix(std::size_t(sent));
    }
    return FrameResult::Ok;
}

// Reads `count` bytes more onto `into`, as they come (a length that was announced is never
// taken on trust); Ended when the other side closed before the first of them.
FrameResult ReadMore(int fd, std::string& into, std::size_t count, Deadline deadline)
{
    char chunk[65536];
    std::size_t got = 0;
    while (got < count) {
        bool failed = false;
        if (!WaitFor(fd, POLLIN, deadline, failed)) {
            return FrameResult::TimedOut;
        }
        if (failed) {
            return FrameResult::Broken;
        }
        // Never asks for more than is still wanted, so the bytes of a following frame stay in the
        // socket.
        const ssize_t n = ::recv(fd, chunk, std::min(sizeof chunk, count - got), MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            return FrameResult::Broken;
        }
        if (n == 0) {
            // A close before the first byte is an orderly end; after 3 of 4 bytes it is Broken.
            return got == 0 ? FrameResult::Ended : FrameResult::Broken;
        }
        into.append(chunk, std::size_t(n));
        got += std::size_t(n);
    }
    return FrameResult::Ok;
}

} // namespace

void Writer::Int(std::int64_t value)
{
    auto bits = std::uint64_t(value);
    // Lowest byte first, whatever the machine's own order: 258 becomes 2, 1 and six zeros. A
    // negative number goes as its two's complement, so -1 is eight bytes of 0xff.
    for (int k = 0; k < 8; ++k) {
        bytes_ += char(bits & 0xff);
        bits >>= 8;
    }
}

void Writer::Real(double value)
{
    Int(std::int64_t(Bits(value)));
}

void Writer::Text(std::string_view text)
{
    // The length goes first, so the text may hold any byte, zero included; an empty text is eight
    // zero bytes.
    Int(std::int64_t(text.size()));
    bytes_.append(text);
}

bool Reader::Take(std::size_t count, std::string_view& taken)
{
    // at_ never passes the end, so the subtraction cannot wrap, where at_ + count could. After one
    // failure every later Take fails too.
    if (!ok_ || count > bytes_.size() - at_) {
        ok_ = false;
        return false;
    }
    taken = bytes_.substr(at_, count);
    at_ += count;
    return true;
}

bool Reader::Kind(Request& request)
{
    std::string_view b;
    if (!Take(1, b)) {
        return false;
    }
    const auto value = std::uint8_t(b[0]);
    // Holds only while Hello is the lowest request and Render the highest: a kind added outside
    // them is refused.
    if (value < std::uint8_t(Request::Hello) || value > std::uint8_t(Request::Render)) {
        ok_ = false;
        return false;
    }
    request = Request(value);
    return true;
}

bool Reader::Kind(Reply& reply)
{
    std::string_view b;
    if (!Take(1, b)) {
        return false;
    }
    const auto value = std::uint8_t(b[0]);
    if (value < std::uint8_t(Reply::Answer) || value > std::uint8_t(Reply::Leaving)) {
        ok_ = false;
        return false;
    }
    reply = Reply(value);
    return true;
}

bool Reader::Int(std::int64_t& value)
{
    std::string_view b;
    if (!Take(8, b)) {
        return false;
    }
    std::uint64_t bits = 0;
    // From the highest byte down, the reverse of Writer::Int: 2, 1 and six zeros give 258 again.
    for (int k = 7; k >= 0; --k) {
        bits = (bits << 8) | std::uint8_t(b[std::size_t(k)]);
    }
    value = std::int64_t(bits);
    return true;
}

bool Reader::Int(int& value, int low, int high)
{
    std::int64_t wide = 0;
    // Compared while still 64 bits wide: 4294967297 cut to a 32-bit int would pass as 1.
    if (!Int(wide) || wide < low || wide > high) {
        ok_ = false;
        return false;
    }
    value = int(wide);
    return true;
}

bool Reader::Bool(bool& value)
{
    int number = 0;
    if (!Int(number, 0, 1)) {
        return false;
    }
    value = number == 1;
    return true;
}

bool Reader::Real(double& value)
{
    std::int64_t bits = 0;
    if (!Int(bits)) {
        return false;
    }
    const auto raw = std::uint64_t(bits);
    std::memcpy(&value, &raw, sizeof value);
    return true;
}

bool Reader::Text(std::string& text)
{
    std::int64_t length = 0;
    std::string_view b;
    // Take refuses a length beyond the bytes left before any copy is made, so an announced size
    // alone allocates nothing.
    if (!Int(length) || length < 0 || !Take(std::size_t(length), b)) {
        ok_ = false;
        return false;
    }
    text.assign(b);
    return true;
}

void Put(Writer& w, const PageSetting& page)
{
    w.Int(int(page.paper));
    w.Int(page.labelLines);
    w.Text(page.labelSheet);
    w.Int(page.firstLabel);
    w.Real(page.offsetXPoints);
    w.Real(page.offsetYPoints);
}

bool Get(Reader& r, PageSetting& page)
{
    // && reads from left to right, in the order Put wrote, and stops at the first field that
    // fails. The page may then be half filled, so it counts only when the result is true.
    return GetEnum(r, page.paper, Paper::Monarch) && r.Int(page.labelLines, Lowest, Highest) &&
           r.Text(page.labelSheet) && r.Int(page.firstLabel, Lowest, Highest) &&
           r.Real(page.offsetXPoints) && r.Real(page.offsetYPoints);
}

void Put(Writer& w, const PrintMode& mode)
{
    w.Bool(mode.condensed);
    w.Bool(mode.emphasized);
}

bool Get(Reader& r, PrintMode& mode)
{
    return r.Bool(mode.condensed) && r.Bool(mode.emphasized);
}

void Put(Writer& w, const std::vector<MarkAt>& marks)
{
    w.Int(std::int64_t(marks.size()));
    for (const MarkAt& m : marks) {
        w.Int(std::int64_t(m.offset));
        w.Int(int(m.mark.kind));
        w.Int(m.mark.copies);
        PutTexts(w, m.mark.lines);
        w.Text(m.mark.record);
        w.Int(m.mark.label);
    }
}

bool Get(Reader& r, std::vector<MarkAt>& marks)
{
    std::size_t count = 0;
    if (!GetCount(r, count)) {
        return false;
    }
    marks.clear();
    for (std::size_t k = 0; k < count; ++k) {
        MarkAt m;
        std::int64_t offset = 0;
        if (!r.Int(offset) || offset < 0 || !GetEnum(r, m.mark.kind, PrintMark::Kind::FirstLabel) ||
            !r.Int(m.mark.copies, Lowest, Highest) || !GetTexts(r, m.mark.lines) ||
            !r.Text(m.mark.record) || !r.Int(m.mark.label, Lowest, Highest)) {
            return false;
        }
        m.offset = std::size_t(offset);
        marks.push_back(std::move(m));
    }
    return true;
}

void Put(Writer& w, const std::optional<LabelSheet>& sheet)
{
    // For no sheet this flag is the whole message; Get stops after it as well.
    w.Bool(sheet.has_value());
    if (!sheet) {
        return;
    }
    w.Text(sheet->name);
    w.Text(sheet->description);
    w.Text(sheet->paper);
    // All eight are doubles, so an order that differs from the one in Get would read without an
    // error and give wrong sizes.
    for (double length : {sheet->paperWidth, sheet->paperHeight, sheet->width, sheet->height,
                          sheet->corner, sheet->radius, sheet->hole, sheet->margin}) {
        w.Real(length);
    }
    w.Int(int(sheet->shape));
    w.Int(std::int64_t(sheet->labels.size()));
    for (const LabelOrigin& origin : sheet->labels) {
        w.Real(origin.x);
        w.Real(origin.y);
    }
}

bool Get(Reader& r, std::optional<LabelSheet>& sheet)
{
    bool has = false;
    sheet.reset();
    if (!r.Bool(has)) {
        return false;
    }
    if (!has) {
        return true;
    }
    // Read into s and moved over at the end, so that `sheet` stays empty on failure.
    LabelSheet s;
    std::size_t count = 0;
    if (!r.Text(s.name) || !r.Text(s.description) || !r.Text(s.paper)) {
        return false;
    }
    for (double* length : {&s.paperWidth, &s.paperHeight, &s.width, &s.height, &s.corner, &s.radius,
                           &s.hole, &s.margin}) {
        if (!r.Real(*length)) {
            return false;
        }
    }
    if (!GetEnum(r, s.shape, LabelShape::Cd) || !GetCount(r, count)) {
        return false;
    }
    s.labels.resize(count);
    for (LabelOrigin& origin : s.labels) {
        if (!r.Real(origin.x) || !r.Real(origin.y)) {
            return false;
        }
    }
    sheet = std::move(s);
    return true;
}

void Put(Writer& w, const SheetFound& found)
{
    Put(w, found.sheet);
    w.Int(int(found.trouble));
    w.Text(found.problem);
}

bool Get(Reader& r, SheetFound& found)
{
    return Get(r, found.sheet) && GetEnum(r, found.trouble, SheetTrouble::Unusable) &&
           r.Text(found.problem);
}

void Put(Writer& w, const PdfRun& run)
{
    w.Bool(run.ok);
    w.Text(run.pdf);
    w.Int(run.pages);
    Put(w, run.modeAfter);
    w.Text(run.error);
    PutTexts(w, run.cut);
}

bool Get(Reader& r, PdfRun& run)
{
    return r.Bool(run.ok) && r.Text(run.pdf) && r.Int(run.pages, Lowest, Highest) &&
           Get(r, run.modeAfter) && r.Text(run.error) && GetTexts(r, run.cut);
}

void Put(Writer& w, const QueueFacts& facts)
{
    w.Bool(facts.found);
    w.Text(facts.printerState);
    w.Text(facts.acceptingJobs);
    w.Bool(facts.answered);
    w.Int(int(facts.trouble));
}

bool Get(Reader& r, QueueFacts& facts)
{
    return r.Bool(facts.found) && r.Text(facts.printerState) && r.Text(facts.acceptingJobs) &&
           r.Bool(facts.answered) &&
           GetEnum(r, facts.trouble, PrinterProblem::PrintProgramOtherVersion);
}

bool WaitReadable(int fd, Deadline deadline)
{
    bool failed = false;
    // `failed` is not passed on: an error of poll also gives true, and is left to the read that
    // follows.
    return WaitFor(fd, POLLIN, deadline, failed);
}

FrameResult WriteFrame(int fd, std::string_view payload, Deadline deadline)
{
    // Refused before a byte goes out, as ReadFrame on the other side would refuse it too.
    if (payload.size() > MaxFrameBytes) {
        return FrameResult::Broken;
    }
    std::string length(4, '\0');
    // Lowest byte first: a payload of 261 bytes is announced as 5, 1, 0, 0.
    for (int k = 0; k < 4; ++k) {
        length[std::size_t(k)] = char((payload.size() >> (8 * k)) & 0xff);
    }
    const FrameResult head = WriteAll(fd, length, deadline);
    return head == FrameResult::Ok ? WriteAll(fd, payload, deadline) : head;
}

FrameResult ReadFrame(int fd, std::string& payload, Deadline deadline)
{
    std::string length;
    // Ended can come back only from here, when the other side closed before a new frame began.
    const FrameResult head = ReadMore(fd, length, 4, deadline);
    if (head != FrameResult::Ok) {
        return head;
    }
    std::size_t size = 0;
    for (int k = 3; k >= 0; --k) {
        size = (size << 8) | std::uint8_t(length[std::size_t(k)]);
    }
    if (size > MaxFrameBytes) {
        return FrameResult::Broken;
    }
    payload.clear();
    const FrameResult body = ReadMore(fd, payload, size, deadline);
    // The length has arrived, so a close now cuts a frame short: Broken, not Ended.
    return body == FrameResult::Ended ? FrameResult::Broken : body;
}

} // namespace platform::printwire
