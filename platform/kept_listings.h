// Directory listings kept for a run of many operations on the same directories (an import
// that writes forty sets): while kept, each directory is listed from the host once, and the
// listing follows every name this interface itself creates, renames, links or removes there.
// Names that other programs make meanwhile are not in it: a lookup without regard to case
// finds them only in the spelling asked for. Not kept, every call goes straight through.
#pragma once

#include "platform/host_io.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class KeptListingsIo : public HostIo {
public:
    explicit KeptListingsIo(std::shared_ptr<HostIo> inner) : inner_(std::move(inner)) {}

    // Nested holds count; the listings go when the last one ends.
    void Keep() { ++holds_; }
    void Release();

    int Open(const std::string& path, HostOpen how, unsigned permissions) override;
    std::int64_t Read(int fd, void* buffer, std::size_t count) override;
    std::int64_t Write(int fd, const void* buffer, std::size_t count) override;
    std::int64_t Seek(int fd, std::int64_t offset, HostSeek whence) override;
    int Fsync(int fd) override;
    int FsyncAll(const std::vector<int>& fds) override;
    int StartWriteback(int fd) override;
    int Close(int fd) override;
    int Fstat(int fd, HostStat& out) override;
    int Fchmod(int fd, unsigned permissions) override;
    int Fchown(int fd, std::uint32_t owner, std::uint32_t group) override;
    int SetTimes(int fd, const HostTime& accessed, const HostTime& modified) override;
    int Stat(const std::string& path, HostStat& out) override;
    int Lstat(const std::string& path, HostStat& out) override;
    int RealPath(const std::string& path, std::string& out) override;
    int ListDirectory(const std::string& path, std::vector<std::string>& names) override;
    int StatFs(const std::string& path, HostFsInfo& out) override;
    int Rename(const std::string& from, const std::string& to) override;
    int RenameNoReplace(const std::string& from, const std::string& to) override;
    int Link(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;

private:
    void Added(const std::string& path);
    void Removed(const std::string& path);
    // A rename's result, the listings following it when it succeeded.
    int Moved(int result, const std::string& from, const std::string& to);

    std::shared_ptr<HostIo> inner_;
    int holds_ = 0;
    std::map<std::string, std::vector<std::string>> listings_; // by host directory
};

} // namespace platform
