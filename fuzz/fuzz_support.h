// What every loader fuzz target shares: a private temporary root that holds each input's
// record tables and drive (so a write that escapes the drive shows up), listings of the files
// below a directory, the open descriptors of the process, and the invariant check that stops
// the run.
#pragma once

#include "support/recording_notices.h"
#include "support/storage_rig.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzsupport {

// Stops the run (a crash for the fuzzer, with the input saved) when the condition fails.
void Require(bool condition, const char* what);

// Makes the private root and points TMPDIR at it, so every rig's directory is made inside.
// The root is $TESSALY_FUZZ_ROOT when that is set, else a new directory in the system's
// temporary directory, removed at exit. Call once, from LLVMFuzzerInitialize.
void InitRoot();
const std::filesystem::path& Root();

// The paths below the directory (files and folders, relative, "/" between components).
std::set<std::string> Tree(const std::filesystem::path& directory);

// Every name of the rig's directory tree must be one of `allowed` (compared without regard to
// case, as the program's drive matches names); no temporary file of a safe replace may be
// left. `allowed` holds relative paths, e.g. "LIST.cif" or "LISTS".
void RequireOnly(const testsupport::StorageRig& rig, const std::set<std::string>& allowed);

// Whether storage told exactly these notices, in order (for a file error, with its status and
// direction too). Busy notices are not among them.
bool ToldExactly(const testsupport::StorageRig& rig,
                 const std::vector<testsupport::Notice>& expected);

// The number of open file descriptors of the process.
int OpenDescriptors();

// One input as bytes.
inline std::string Bytes(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A host file's bytes; empty when it cannot be read.
std::string ReadHostFile(const std::filesystem::path& path);

// Runs one input: checks that the private root holds nothing before, makes fresh tables on a
// fresh drive, calls `body` with them, checks that no descriptor was left open once the set
// lock is let go (the file service, still there, would hold any handle not closed), and that
// nothing is left in the root after the rig is removed.
template <typename Body> void RunOne(Body&& body)
{
    const std::set<std::string> before = Tree(Root());
    Require(before.empty(), "the private root holds files before an input");
    {
        testsupport::StorageRig rig;
        const int descriptors = OpenDescriptors();
        body(rig);
        rig.model.setLock.Release();
        Require(OpenDescriptors() == descriptors, "a file descriptor was left open");
    }
    Require(Tree(Root()).empty(), "something was written outside the rig's drive");
}

} // namespace fuzzsupport

// The two entry points of a target whose check is `check(rig, bytes)`: the private root is
// made once, and each input runs on a fresh rig through RunOne.
#define TESSALY_FUZZ_TARGET(check)                                                                 \
    extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)                           \
    {                                                                                              \
        fuzzsupport::InitRoot();                                                                   \
        return 0;                                                                                  \
    }                                                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)              \
    {                                                                                              \
        const std::string bytes = fuzzsupport::Bytes(data, size);                                  \
        fuzzsupport::RunOne([&](testsupport::StorageRig& rig) { check(rig, bytes); });             \
        return 0;                                                                                  \
    }
