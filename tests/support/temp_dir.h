// A fresh temporary directory for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the directory (creating folders) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    // The names in a folder below the directory, sorted, one per line.
    std::string Listing(const std::string& relative = "") const;

private:
    std::filesystem::path path_;
};

// The whole of a file on the host, read in one piece; "" when it cannot be read.
std::string ReadHostFile(const std::filesystem::path& path);

} // namespace testsupport
