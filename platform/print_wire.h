// The messages between the program and its printing program (print_helper.h) over a socket:
// each is a frame, its length in 4 bytes (least significant first) and its fields; numbers in 8
// bytes, reals as their bits, texts as their length and bytes. A request is the kind of
// request and its fields; what the printing program sends begins with a Reply: an answer and
// its fields, or Leaving (it has been idle and ends, the request sent meanwhile unread). A
// reader checks every length and every value of a kind against what may come, so that no
// message, however it arrives, is taken for more than it is.
//
//   Hello                                       -> the program's name, the version of these
//   messages Look      server, timeout ms, queue         -> QueueFacts SubmitRaw server, timeout
//   ms, queue, title, bytes -> taken SubmitPdf server, timeout ms, queue, title, pdf   -> taken
//   FindSheet name, folder                      -> SheetFound
//   Render    bytes, page, start, marks, sheet  -> PdfRun
#pragma once

#include "platform/label_sheet.h"
#include "platform/print_run.h"
#include "platform/printer_queue.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::printwire {

constexpr std::int64_t Version = 1;
constexpr std::string_view HelloName = "tessaly-print";
// The longest frame either side takes (a run's document is well below it).
constexpr std::size_t MaxFrameBytes = std::size_t(1) << 30;

enum class Request : std::uint8_t {
    Hello = 1,
    Look,
    SubmitRaw,
    SubmitPdf,
    FindSheet,
    Render,
};

enum class Reply : std::uint8_t {
    Answer = 1,
    Leaving,
};

class Writer {
public:
    void Kind(Request request) { bytes_ += char(request); }
    void Kind(Reply reply) { bytes_ += char(reply); }
    void Int(std::int64_t value);
    void Bool(bool value) { Int(value ? 1 : 0); }
    void Real(double value);
    void Text(std::string_view text);
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Reads the fields of one message; once a read fails every later one fails too.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool Kind(Request& request);
    bool Kind(Reply& reply);
    bool Int(std::int64_t& value);
    // An integer from `low` to `high`.
    bool Int(int& value, int low, int high);
    bool Bool(bool& value);
    bool Real(double& value);
    bool Text(std::string& text);
    // The bytes not read yet.
    std::size_t Left() const { return bytes_.size() - at_; }
    // Every field read, and nothing left over.
    bool Done() const { return ok_ && at_ == bytes_.size(); }
    bool Ok() const { return ok_; }

private:
    bool Take(std::size_t count, std::string_view& taken);

    std::string_view bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

void Put(Writer& w, const PageSetting& page);
void Put(Writer& w, const PrintMode& mode);
void Put(Writer& w, const std::vector<MarkAt>& marks);
void Put(Writer& w, const std::optional<LabelSheet>& sheet);
void Put(Writer& w, const SheetFound& found);
void Put(Writer& w, const PdfRun& run);
void Put(Writer& w, const QueueFacts& facts);

bool Get(Reader& r, PageSetting& page);
bool Get(Reader& r, PrintMode& mode);
bool Get(Reader& r, std::vector<MarkAt>& marks);
bool Get(Reader& r, std::optional<LabelSheet>& sheet);
bool Get(Reader& r, SheetFound& found);
bool Get(Reader& r, PdfRun& run);
bool Get(Reader& r, QueueFacts& facts);

enum class FrameResult {
    Ok,
    Ended,    // the other side closed before a frame began
    Broken,   // a frame cut short, longer than MaxFrameBytes, or a failed read or write
    TimedOut, // the deadline passed
};

// No deadline: wait as long as it takes.
using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// Waits until something can be read from `fd` (or it was closed); false when the deadline
// passed first.
bool WaitReadable(int fd, Deadline deadline);
// Writes `payload` as one frame to the socket `fd`; a reader that went away is a failed
// write, never a signal.
FrameResult WriteFrame(int fd, std::string_view payload, Deadline deadline);
// Reads one frame whole from `fd` into `payload`.
FrameResult ReadFrame(int fd, std::string& payload, Deadline deadline);

} // namespace platform::printwire
