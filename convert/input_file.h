// The input of an import, read as a stream a block at a time and never beyond a limit that no
// real file of contacts reaches: a regular file, or a pipe or FIFO (a FIFO that no program
// writes to reads as empty, it never waits for one). A directory or a device is refused; so is
// a regular file whose size is past the limit, before anything is read, and any input once
// more than the limit has been read from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace convert {

constexpr std::uint64_t MaxInputBytes = std::uint64_t(64) << 20;
// The limit as the messages name it.
extern const char* const MaxInputText;

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens the host path; false with `error` set when it cannot be read. `limitBytes` is what
    // may be read from it in all.
    bool Open(const std::string& path, std::string& error,
              std::uint64_t limitBytes = MaxInputBytes);
    // The next block of the input, empty at its end; false with `error` set when a read failed
    // or the input went past the limit. The block lasts until the next call.
    bool Read(std::string_view& block, std::string& error);
    // Whether the input can be read again from its start (a regular file).
    bool CanRewind() const { return regular_; }
    // Pre: CanRewind().
    bool Rewind(std::string& error);
    // The bytes read so far.
    std::uint64_t BytesRead() const { return read_; }
    // Whether the input was refused for its size.
    bool PastLimit() const { return pastLimit_; }

private:
    bool Refuse(std::string& error, const std::string& why);

    int fd_ = -1;
    std::string path_;
    bool regular_ = false;
    bool ended_ = false;
    bool pastLimit_ = false;
    std::uint64_t limit_ = MaxInputBytes;
    std::uint64_t read_ = 0;
    std::vector<char> buffer_;
};

} // namespace convert
