/*
 * Reads a regular file or a FIFO in blocks, up to a limit in bytes. Open checks the kind and size,
 * Read is then called until it gives an empty block, and Rewind allows a second pass over a
 * regular file. Failures go through Refuse, which closes the descriptor.
 */
#include "convert/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace convert {

namespace {

constexpr std::size_t BlockBytes = 64 * 1024;

} // namespace

const char* const MaxInputText = "64 MiB";

InputFile::~InputFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// A Read after a refusal returns true with an empty block, just as at the end of input, so callers
// must heed the first false.
bool InputFile::Refuse(std::string& error, const std::string& why)
{
    error = why;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    return false;
}

bool InputFile::Open(const std::string& path, std::string& error, std::uint64_t limitBytes)
{
    path_ = path;
    limit_ = limitBytes;
    read_ = 0;
    ended_ = false;
    pastLimit_ = false;
    // Without O_NONBLOCK the open of a FIFO waits for a program to write to it.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        return Refuse(error, errno == EISDIR ? path + " is a directory" : "cannot read " + path);
    }
    // Asking the open descriptor, not the path, describes the very file that Read will use.
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        return Refuse(error, "cannot read " + path);
    }
    if (S_ISDIR(st.st_mode)) {
        return Refuse(error, path + " is a directory");
    }
    regular_ = S_ISREG(st.st_mode);
    if (!regular_ && !S_ISFIFO(st.st_mode)) {
        return Refuse(error, path + " is a device, not a file of contacts");
    }
    // A FIFO has no size to test here, so Read counts its bytes as they come.
    if (regular_ && std::uint64_t(st.st_size) > limit_) {
        pastLimit_ = true;
        return Refuse(error, path + " is larger than " + MaxInputText +
                                 ", more than any file of contacts holds");
    }
    buffer_.resize(BlockBytes);
    return true;
}

// The block points into buffer_ and holds only until the next Read.
bool InputFile::Read(std::string_view& block, std::string& error)
{
    block = {};
    if (fd_ < 0 || ended_) {
        return true;
    }
    while (true) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n > 0) {
            read_ += std::uint64_t(n);
            // Exactly the limit passes; one byte more is refused, which also catches a file that
            // grew after Open.
            if (read_ > limit_) {
                pastLimit_ = true;
                return Refuse(error, path_ + " is larger than " + MaxInputText +
                                         ", more than any file of contacts holds");
            }
            block = std::string_view(buffer_.data(), std::size_t(n));
            return true;
        }
        if (n == 0) {
            ended_ = true;
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A pipe whose writer has sent nothing yet.
            pollfd p{fd_, POLLIN, 0};
            // Waits without a time limit, instead of spinning on reads that find nothing.
            if (::poll(&p, 1, -1) >= 0 || errno == EINTR) {
                continue;
            }
        }
        return Refuse(error, "cannot read " + path_);
    }
}

bool InputFile::Rewind(std::string& error)
{
    if (fd_ < 0 || !regular_ || ::lseek(fd_, 0, SEEK_SET) != 0) {
        return Refuse(error, "cannot read " + path_);
    }
    // The second pass counts from zero again, and with ended_ still set Read would give nothing.
    read_ = 0;
    ended_ = false;
    return true;
}

} // namespace convert
