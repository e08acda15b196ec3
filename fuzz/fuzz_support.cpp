/*
 * Host-side helpers for the fuzz targets, working on the real file system and on /proc. InitRoot
 * settles one root directory and points TMPDIR at it before an input runs; Tree and RequireOnly
 * then compare what is on disk with what is allowed, and ToldExactly does the same for recorded
 * notices. A broken rule ends in Require, which traps, so the code after a failed check does not
 * run.
 */
#include "fuzz_support.h"

#include "console/utilities.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fuzzsupport {

namespace fs = std::filesystem;

namespace {

fs::path root;
bool removeRootAtExit = false;

void RemoveRoot()
{
    std::error_code ec;
    fs::remove_all(root, ec);
}

void Walk(const fs::path& directory, const std::string& prefix, std::set<std::string>& out)
{
    // Errors end the listing quietly: a directory that is absent or cannot be opened gives no
    // names instead of an exception.
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = prefix + it->path().filename().string();
        out.insert(name);
        std::error_code kindError;
        // A symbolic link is listed but not entered, so a link to a parent folder cannot make the
        // walk endless.
        if (it->is_directory(kindError) && !it->is_symlink(kindError)) {
            Walk(it->path(), name + "/", out);
        }
    }
}

} // namespace

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "\ninvariant broken: %s\n", what);
        std::fflush(stderr);
        __builtin_trap();
    }
}

void InitRoot()
{
    const char* given = std::getenv("TESSALY_FUZZ_ROOT");
    if (given != nullptr && *given != '\0') {
        root = fs::path(given);
        fs::create_directories(root);
    } else {
        std::string pattern = (fs::temp_directory_path() / "tessaly-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so afterwards the pattern holds the name of the
        // directory made.
        Require(::mkdtemp(pattern.data()) != nullptr, "cannot make the private root");
        root = pattern;
        removeRootAtExit = true;
    }
    // Made absolute, so a relative TESSALY_FUZZ_ROOT still names the same directory if the working
    // directory changes.
    root = fs::canonical(root);
    ::setenv("TMPDIR", root.c_str(), 1);
    Require(fs::temp_directory_path() == root, "TMPDIR does not name the private root");
    // A root given from outside belongs to the caller and is left in place.
    if (removeRootAtExit) {
        std::atexit(RemoveRoot);
    }
}

const fs::path& Root()
{
    return root;
}

std::set<std::string> Tree(const fs::path& directory)
{
    std::set<std::string> out;
    Walk(directory, "", out);
    return out;
}

void RequireOnly(const testsupport::StorageRig& rig, const std::set<std::string>& allowed)
{
    std::set<std::string> wanted;
    for (const auto& name : allowed) {
        wanted.insert(console::UpperCased(name));
    }
    for (const auto& name : Tree(rig.dir.path())) {
        // Only the last component is tested, so a leftover inside a subfolder is caught too.
        const std::string leaf = fs::path(name).filename().string();
        if (leaf.rfind(".~tsy", 0) == 0) {
            std::fprintf(stderr, "\nleft over: %s\n", name.c_str());
            Require(false, "a temporary file of a safe replace was left");
        }
        if (wanted.count(console::UpperCased(name)) == 0) {
            std::fprintf(stderr, "\nunexpected file: %s\n", name.c_str());
            Require(false, "a file the load should not make");
        }
    }
}

bool ToldExactly(const testsupport::StorageRig& rig,
                 const std::vector<testsupport::Notice>& expected)
{
    const auto& told = rig.notices.told;
    if (told.size() != expected.size()) {
        return false;
    }
    for (std::size_t k = 0; k < told.size(); ++k) {
        const testsupport::Notice& a = told[k];
        const testsupport::Notice& b = expected[k];
        if (a.kind != b.kind || a.path != b.path ||
            (a.kind == testsupport::Notice::Kind::FileError &&
             (a.status != b.status || a.direction != b.direction))) {
            return false;
        }
    }
    return true;
}

int OpenDescriptors()
{
    int count = 0;
    DIR* d = ::opendir("/proc/self/fd");
    if (d == nullptr) {
        return -1;
    }
    while (const dirent* e = ::readdir(d)) {
        // Skips "." and "..". With descriptors 0, 1 and 2 open the loop counts 4, the fourth being
        // this stream, and 3 is returned.
        if (e->d_name[0] != '.') {
            ++count;
        }
    }
    ::closedir(d);
    return count - 1; // the directory stream itself
}

std::string ReadHostFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace fuzzsupport
