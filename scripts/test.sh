#!/usr/bin/env bash
# Builds the program optimised without a warning and holds its sources to the project's
# .clang-tidy, then builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (with
# clang, the fuzz targets included), fuzzes the file loaders for a bounded time, and runs every
# test.
# Ends with the time it took.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
mark=$SECONDS
times=""
# Notes how long the step just ended took.
step()
{
    times+="${times:+, }$1 $((SECONDS - mark)) s"
    mark=$SECONDS
}
trap 'echo "scripts/test.sh: $((SECONDS - started)) s in all${times:+ ($times)}"' EXIT
scripts/deps.sh
# The builds use Ninja; a build folder made before keeps the generator it was made with.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
jobs=$(nproc)
# The program as the run command builds it (optimised), where the compiler warns of more: a
# fresh clone must build it without a warning.
cmake --preset warnings >/dev/null
cmake --build --preset warnings -j"$jobs"
step "warnings build"
# The project's .clang-tidy over that build's units (a layer library's unit holds eight of its
# sources, so a header is read a few times rather than once a source), the tree's headers
# included: any finding fails the command. The units are in the build folder, so the
# configuration is named. Only each unit's count of the warnings it did not show is left out.
tree=$PWD
sed -n 's/^  "file": "\(.*\)"$/\1/p' build-warnings/compile_commands.json |
    xargs -d '\n' -P"$jobs" -n1 clang-tidy -p build-warnings --quiet \
        --config-file="$tree/.clang-tidy" --header-filter="^$tree/" --warnings-as-errors='*' 2>&1 |
    { grep -v '^[0-9]* warnings generated\.$' || true; }
step "clang-tidy"
cmake --preset asan
cmake --build --preset asan -j"$jobs"
step "sanitizer build"
# The sanitizer build has the fuzz targets too, its libraries instrumented for them.
scripts/fuzz.sh --preset asan 20
step "fuzzing"
# Many tests wait (for a terminal, a print server, a lock), so twice as many run as there are
# processors.
ctest --preset asan -j"$((2 * jobs))"
step "tests"
