/*
 * Runs part of a test in a forked child that has a small tmpfs to itself, and brings the result
 * back as an exit code. The child isolates itself, mounts the disk and only then runs the body,
 * while the parent waits for it. RemountReadOnly acts on the mounts of the calling process, so it
 * belongs inside the body.
 */
#include "support/mount_sandbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

// In the child: a mount namespace of its own, where it maps itself to root when it is not,
// and mounts are private to it.
bool Isolate()
{
    // Both ids are read before unshare: in a new user namespace they no longer show the real
    // values until the maps are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (uid == 0 ? ::unshare(CLONE_NEWNS) != 0 : ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return false;
    }
    // The kernel lets an ordinary user write gid_map only after setgroups is denied, so this order
    // matters. The map "0 1000 1" makes outside id 1000 appear as 0 inside, for one id.
    if (uid != 0 && (!WriteWhole("/proc/self/setgroups", "deny") ||
                     !WriteWhole("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                     !WriteWhole("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))) {
        return false;
    }
    // A new namespace can inherit shared mounts, through which the tmpfs would show up on the
    // host; private ones pass nothing on.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

} // namespace

int InMountNamespace(const std::filesystem::path& mountPoint, const char* size,
                     const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "no child process";
        return -1;
    }
    // The child ends by _exit, so it never returns into the test runner or runs the exit handlers
    // copied from the parent. An exit code keeps only eight bits: a body that returns 256 is seen
    // as 0, and 77 is taken for CannotIsolate.
    if (child == 0) {
        const std::string options = std::string("size=") + size;
        if (!Isolate() || ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            ::_exit(CannotIsolate);
        }
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "the child was lost";
        return -1;
    }
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << "the child ended with status " << status;
        return -1;
    }
    return WEXITSTATUS(status);
}

bool RemountReadOnly(const std::filesystem::path& mountPoint)
{
    return ::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool WriteWhole(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return false;
    }
    // A short write, as on a full disk, counts as failure. The file is closed in either case
    // before the result is used.
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    return ::close(fd) == 0 && ok;
}

} // namespace testsupport
