// A stand-in print server that takes every connection and never answers: a unix socket in a
// temporary directory, listening, whose connections wait in its backlog unread. Close() drops
// them, which frees a client still waiting.
#pragma once

#include "support/temp_dir.h"

#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

class SilentServer {
public:
    SilentServer() : path_((dir_.path() / "cups.sock").string())
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path_.size() >= sizeof(address.sun_path)) {
            return;
        }
        path_.copy(address.sun_path, sizeof(address.sun_path) - 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 && (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                         ::listen(fd_, SOMAXCONN) != 0)) {
            Close();
        }
    }
    ~SilentServer() { Close(); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool Listening() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    void Close()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    TempDir dir_;
    std::string path_;
    int fd_ = -1;
};

} // namespace testsupport
