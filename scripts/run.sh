#!/usr/bin/env bash
# Builds the program and starts it in the working directory run/ (made when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
mkdir -p run
cd run
exec ../build-release/tessaly
