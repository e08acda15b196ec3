// What an operation left on the disk, for the tests that fail it at every host call and then
// start again: every file below a directory with its bytes, and the program's own temporaries
// and journals still there.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Every regular file below the root by its path relative to it, but the program's temporaries
// and journals and the (empty) lock files.
using FileTree = std::map<std::string, std::string>;
FileTree ReadTree(const std::filesystem::path& root);
// One line per file, its path and size, for a failure message.
std::string ShowTree(const FileTree& tree);

// The program's temporaries and journals below the root, relative to it, sorted.
std::vector<std::string> OwnFilesLeft(const std::filesystem::path& root);
// Whether one of them is a journal: a commit that was decided and is not finished yet.
bool JournalLeft(const std::filesystem::path& root);
// Makes them two minutes old, so that a clean-up takes the ones no journal names.
void AgeOwnFiles(const std::filesystem::path& root);

// What the next start of the program does before it reads anything, on a fresh file service
// over the root (drive C:, also the working directory) talking to the real disk: the commits a
// crash cut off are completed and the old temporaries removed, in the working directory, then
// in the data directory.
void StartAgain(const std::filesystem::path& root, const std::string& dataPath);

} // namespace testsupport
