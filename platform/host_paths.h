// Host paths as the file service builds them: absolute, "/"-separated, never ending in "/"
// (but the root itself).
#pragma once

#include <string>

namespace platform {

// The directory of a host path ("." for a bare name).
inline std::string ParentOf(const std::string& hostPath)
{
    const std::size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The last component of a host path.
inline std::string BaseName(const std::string& hostPath)
{
    const std::size_t slash = hostPath.find_last_of('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

inline std::string JoinHost(const std::string& directory, const std::string& name)
{
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    if (directory != "/") {
        path += directory;
    }
    path += '/';
    path += name;
    return path;
}

} // namespace platform
