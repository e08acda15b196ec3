// Directory listings kept for a run of many operations on the same directories (an import
// that writes forty sets): while kept, each directory is listed from the host once, and the
// listing follows every name this interface itself creates, renames, links or removes there.
// Names that other programs make meanwhile are not in it: a lookup without regard to case
// finds them only in the spelling asked for. The directories found on the way to a file are
// kept too, each looked up once, until this interface renames or removes one. Not kept, every
// call goes straight through.
#pragma once

#include "platform/host_io.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class KeptListingsIo : public HostIo {
public:
    explicit KeptListingsIo(std::shared_ptr<HostIo> inner) : inner_(std::move(inner)) {}

    // Nested holds count; the listings go when the last one ends.
    void Keep() { ++holds_; }
    void Release();

    // While kept, the listing of a host directory, listed once (`listing` is nullptr when not
    // kept); 0, or the negated error of the host's listing.
    int Listing(const std::string& directory, const std::vector<std::string>*& listing);
    // While kept, the spelling a directory on the way to a file was found under when `asked`
    // was looked up in the host directory `parent`; nullptr when none is kept.
    const std::string* FoundDirectory(const std::string& parent, const std::string& asked) const;
    void KeepFoundDirectory(const std::string& parent, const std::string& asked,
                            const std::string& found);
    // While kept, the directory a DOS path's absolute directory part (up to its last separator)
    // resolved to when every directory on the way was found, with the last name asked there;
    // nullptr when it is not the one kept. One is kept, until a directory found goes.
    struct Prefix {
        std::string host;
        std::string askedLast;
    };
    const Prefix* FoundPrefix(char drive, std::string_view dosDirectory) const;
    void KeepFoundPrefix(char drive, std::string_view dosDirectory, const Prefix& prefix);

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
    // A directory's names (in no order) and where each is among them.
    struct Listed {
        std::vector<std::string> names;
        std::unordered_map<std::string, std::size_t> at;
        void Add(const std::string& name);
        void Remove(const std::string& name);
    };
    std::map<std::string, Listed> listings_; // by host directory
    // The directories found, by their parent's host path and the name asked, each with the
    // host path it was found at.
    struct Found {
        std::string name;
        std::string path;
    };
    std::map<std::string, std::map<std::string, Found, std::less<>>, std::less<>> found_;
    char prefixDrive_ = 0; // 0: no prefix kept
    std::string prefixDos_;
    Prefix prefix_;
};

} // namespace platform
