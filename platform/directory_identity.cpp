/*
 * Asks the host about directories named by DOS paths, once FileService has mapped them. Every
 * question answers false when the path cannot be mapped or is no directory.
 */
#include "platform/directory_identity.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool StatDirectory(const FileService& files, const std::string& dosPath, struct stat& st)
{
    const Result<std::string> host = files.HostPath(dosPath);
    // stat follows links, so a link to a directory yields the identity of its target.
    return host && !host->empty() && ::stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool IdentifyDirectory(const FileService& files, const std::string& dosPath,
                       DirectoryIdentity& identity)
{
    struct stat st {};
    if (!StatDirectory(files, dosPath, st)) {
        return false;
    }
    identity.device = std::uint64_t(st.st_dev);
    identity.inode = std::uint64_t(st.st_ino);
    return true;
}

bool SameDirectory(const FileService& files, const std::string& first, const std::string& second)
{
    DirectoryIdentity a;
    DirectoryIdentity b;
    return IdentifyDirectory(files, first, a) && IdentifyDirectory(files, second, b) && a == b;
}

bool DirectoryWritable(const FileService& files, const std::string& dosPath)
{
    struct stat st {};
    // The bits are tested before access, which can grant a privileged user writing where no write
    // bit is set, as with mode 0555.
    if (!StatDirectory(files, dosPath, st) || (st.st_mode & 0222) == 0) {
        return false;
    }
    const Result<std::string> host = files.HostPath(dosPath);
    return host && ::access(host->c_str(), W_OK | X_OK) == 0;
}

} // namespace platform
