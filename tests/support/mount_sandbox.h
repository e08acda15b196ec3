// A disk of its own for one test: a small tmpfs, mounted in a mount namespace of a child
// process (with a user namespace when not run as root), so that a test can fill it to the last
// byte or make it read-only without touching the host. Where the host allows no such
// namespace the test is skipped.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// What a child reports by its exit code when it could not make its disk.
inline constexpr int CannotIsolate = 77;

// Forks a child that mounts a fresh tmpfs of `size` ("64k") on `mountPoint` in a mount
// namespace of its own and runs `body` there; returns the body's result (its exit code), or
// CannotIsolate when the namespace or the mount were refused. The body runs in the child, so
// its test failures print there and reach the parent only through its result.
int InMountNamespace(const std::filesystem::path& mountPoint, const char* size,
                     const std::function<int()>& body);

// Remounts the child's tmpfs read-only: false when refused.
bool RemountReadOnly(const std::filesystem::path& mountPoint);

// Writes a whole file with the host's calls, for the child's own files: false on any failure.
bool WriteWhole(const std::string& path, const std::string& bytes);

} // namespace testsupport
