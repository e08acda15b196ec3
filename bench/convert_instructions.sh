#!/usr/bin/env bash
# The instructions one import as a command takes, counted by valgrind's callgrind (Debian's
# package, installed here when missing), from the program's first instruction to its last. The
# import runs in a fresh working directory; prints the total, or why there is no figure.
#   bench/convert_instructions.sh TESSALY-CONVERT FILE [IMPORT OPTIONS...]
set -u
program=${1:?usage: convert_instructions.sh TESSALY-CONVERT FILE [OPTIONS...]}
input=${2:?usage: convert_instructions.sh TESSALY-CONVERT FILE [OPTIONS...]}
shift 2
program=$(realpath "$program")
input=$(realpath "$input")
if ! command -v valgrind >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then
        apt-get install -y -qq valgrind >/dev/null 2>&1 || { apt-get update -qq >/dev/null 2>&1 &&
            apt-get install -y -qq valgrind >/dev/null 2>&1; }
    else
        sudo apt-get install -y -qq valgrind >/dev/null 2>&1
    fi
fi
if ! command -v valgrind >/dev/null 2>&1; then
    echo "instructions: valgrind could not be installed"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
(cd "$work/run" && valgrind --tool=callgrind --callgrind-out-file="$work/out" "$program" import \
    "$@" "$input" BENCH >/dev/null 2>"$work/log")
status=$?
total=$(sed -n 's/^summary: *//p' "$work/out" 2>/dev/null)
if [ -z "$total" ]; then
    echo "instructions: callgrind gave no figure (exit $status)"
    exit 0
fi
grouped=$(echo "$total" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')
printf 'instructions: %s (import %s, exit %d)\n' "$grouped" "$*" "$status"
