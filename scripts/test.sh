#!/usr/bin/env bash
# Builds the program optimised without a warning, then everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, fuzzes the file loaders for a bounded time, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
# The program as the run command builds it (optimised), where the compiler warns of more: a
# fresh clone must build it without a warning.
cmake -S . -B build-warnings -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_WERROR=ON \
    -DTESSALY_TESTS=OFF -DTESSALY_BENCH=OFF >/dev/null
cmake --build build-warnings -j"$jobs" --target tessaly
cmake --preset asan
cmake --build --preset asan -j"$jobs"
scripts/fuzz.sh 20
ctest --preset asan -j"$jobs"
