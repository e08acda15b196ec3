#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, fuzzes the file
# loaders for a bounded time, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
cmake --preset asan
cmake --build --preset asan -j"$jobs"
scripts/fuzz.sh 20
ctest --preset asan -j"$jobs"
