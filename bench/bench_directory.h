// A fresh temporary directory for a benchmark's files, removed with it. A benchmark that
// cannot make one ends: without its files it measures nothing.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace bench {

class BenchDirectory {
public:
    BenchDirectory()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessaly-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~BenchDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchDirectory(const BenchDirectory&) = delete;
    BenchDirectory& operator=(const BenchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // A file below the directory, its folders made as needed.
    void Write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

private:
    std::filesystem::path path_;
};

} // namespace bench
