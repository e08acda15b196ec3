#!/usr/bin/env bash
# Builds the program and starts it in the working directory run/ (made when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Ninja, unless the build folder was made with another generator before.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
cmake --preset release >/dev/null
# The programs a user runs; the benchmarks are built with the tests.
cmake --build --preset release -j"$(nproc)" --target tessaly tessaly-print tessaly-convert
mkdir -p run
cd run
exec ../build-release/tessaly
