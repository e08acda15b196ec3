/*
 * Gives a test its own directory on the host, with small helpers to put files there and look at
 * them. The constructor creates the directory and stores its canonical path, the helpers resolve
 * their names against that path, and the destructor deletes the tree.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("tessaly-test-" + std::to_string(rd()) +
                                                          "-" + std::to_string(attempt));
        std::error_code ec;
        // False here means an error or a name already taken, so a directory that exists is not
        // adopted; the next attempt draws another random name.
        if (fs::create_directory(candidate, ec)) {
            path_ = fs::canonical(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir()
{
    std::error_code ec;
    // A test may have taken away the directory's permissions; the owner's come back first so that
    // the removal can enter it. Errors go to ec, not out of the destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

fs::path TempDir::Write(const std::string& relative, const std::string& bytes) const
{
    fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return p;
}

std::string TempDir::Read(const std::string& relative) const
{
    return ReadHostFile(path_ / relative);
}

std::string ReadHostFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TempDir::Exists(const std::string& relative) const
{
    return fs::exists(path_ / relative);
}

std::string TempDir::Listing(const std::string& relative) const
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_ / relative)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names) {
        out += n + "\n";
    }
    return out;
}

} // namespace testsupport
