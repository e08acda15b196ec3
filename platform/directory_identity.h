// Questions about directories that the DOS services cannot answer: whether two paths reach
// the same directory (through links, other spellings or relative parts), and whether a
// directory can take new files.
#pragma once

#include "platform/file_service.h"

#include <cstdint>
#include <string>

namespace platform {

// The host's identity of a directory: its device and inode, after following links.
struct DirectoryIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const DirectoryIdentity&, const DirectoryIdentity&) = default;
};

// The identity of the directory a DOS path names; false when the path maps nowhere or does
// not name a directory.
bool IdentifyDirectory(const FileService& files, const std::string& dosPath,
                       DirectoryIdentity& identity);

// True when both paths name one and the same directory. False when either cannot be
// identified.
bool SameDirectory(const FileService& files, const std::string& first, const std::string& second);

// True when new files can be made in the directory: it carries a write permission bit (none
// at all counts as write-protected, whoever runs the program) and the process may write into
// it and search it.
bool DirectoryWritable(const FileService& files, const std::string& dosPath);

} // namespace platform
