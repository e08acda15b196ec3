#!/bin/bash
# The command line: -h, --help and --version answer on standard output and end at once without
# touching the terminal; anything else is refused with the usage on standard error, and a
# working directory that cannot be used with its reason.
set -u
program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
work=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-args.XXXXXX")
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^project(tessaly VERSION \([0-9.]*\).*/\1/p' \
    "${TESSALY_SOURCE:?TESSALY_SOURCE names the source tree}/CMakeLists.txt")
failures=0

# expect ARGS... -- STATUS STDOUT_PATTERN STDERR_PATTERN (empty pattern: nothing at all)
check()
{
    local args=() status out err
    while [[ "$1" != "--" ]]; do
        args+=("$1")
        shift
    done
    shift
    # No terminal at all: the answer must not need one.
    (cd "$work" && timeout 10 "$program" "${args[@]}" </dev/null >"$work/out" 2>"$work/err")
    status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    if [[ "$status" != "$1" ]]; then
        echo "FAIL: tessaly ${args[*]}: status $status, not $1"
        failures=$((failures + 1))
    fi
    for stream in out err; do
        local pattern text
        [[ $stream == out ]] && pattern="$2" text="$out" || pattern="$3" text="$err"
        if [[ -z "$pattern" && -n "$text" ]] || [[ -n "$pattern" && ! "$text" =~ $pattern ]]; then
            echo "FAIL: tessaly ${args[*]}: std$stream is \"$text\""
            failures=$((failures + 1))
        fi
    done
    if grep -q $'\e' "$work/out" "$work/err"; then
        echo "FAIL: tessaly ${args[*]} wrote terminal control codes"
        failures=$((failures + 1))
    fi
    if [[ -n "$(ls -A "$work" | grep -v '^out$\|^err$')" ]]; then
        echo "FAIL: tessaly ${args[*]} left files in the working directory"
        failures=$((failures + 1))
    fi
}

check --help -- 0 '^Usage: tessaly \[--dir DIR\] \| -h \| --help \| --version' ''
check -h -- 0 '^Usage: tessaly \[--dir DIR\]' ''
check --version -- 0 "^tessaly ${version//./\\.}\$" ''
check --dir "$work/lists" --help -- 0 '^Usage: tessaly' ''
check --bogus -- 2 '' 'unknown argument: --bogus'$'\n''Usage: tessaly'
check --help extra -- 2 '' 'unknown argument: extra'
check --dir -- 2 '' '--dir needs a directory'$'\n''Usage: tessaly'
# A directory that cannot be made or entered ends the program before the terminal is touched.
blocker=$(mktemp "${TMPDIR:-/tmp}/tessaly-args-file.XXXXXX")
check --dir "$blocker/lists" -- 1 '' '^tessaly: cannot work in .*/lists: Not a directory$'
rm -f "$blocker"
((failures == 0)) || exit 1
echo "arguments_test: ok"
