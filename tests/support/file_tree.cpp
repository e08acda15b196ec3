/*
 * Walks a directory tree on the host disk and tells the program's own files from the rest by the
 * start of their names. ReadTree collects the rest with their bytes, while OwnFilesLeft lists the
 * own ones and is the source for both JournalLeft and AgeOwnFiles. StartAgain works on the same
 * directory through a file service that lives only for that call.
 */
#include "support/file_tree.h"

#include "platform/file_service.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// Searching backwards from position 0 can match only at the very start, so this is a prefix test:
// ".~tsy1.jnl" is own, "a.~tsy" is not.
bool IsOwn(const fs::path& file)
{
    return file.filename().string().rfind(".~tsy", 0) == 0;
}

} // namespace

FileTree ReadTree(const fs::path& root)
{
    FileTree tree;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || IsOwn(e.path()) || e.path().extension() == ".lck") {
            continue;
        }
        // Relative names let trees read below two different temporary directories compare equal.
        tree[fs::relative(e.path(), root).string()] = ReadHostFile(e.path());
    }
    return tree;
}

std::string ShowTree(const FileTree& tree)
{
    std::string out;
    for (const auto& [name, bytes] : tree) {
        out += name + " (" + std::to_string(bytes.size()) + " bytes)\n";
    }
    return out;
}

std::vector<std::string> OwnFilesLeft(const fs::path& root)
{
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (IsOwn(e.path())) {
            out.push_back(fs::relative(e.path(), root).string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool JournalLeft(const fs::path& root)
{
    const std::vector<std::string> left = OwnFilesLeft(root);
    return std::any_of(left.begin(), left.end(), [](const std::string& name) {
        return fs::path(name).extension() == ".jnl";
    });
}

void AgeOwnFiles(const fs::path& root)
{
    for (const std::string& name : OwnFilesLeft(root)) {
        fs::last_write_time(root / name,
                            fs::file_time_type::clock::now() - std::chrono::minutes(2));
    }
}

void StartAgain(const fs::path& root, const std::string& dataPath)
{
    platform::DriveMap drives;
    drives.roots['C'] = root.string();
    platform::FileService files(drives, root.string());
    files.RemoveLeftoverTemporaries("");
    // The data path comes without a trailing backslash: "C:\DATA" is passed on as "C:\DATA\".
    files.RemoveLeftoverTemporaries(dataPath + "\\");
}

} // namespace testsupport
