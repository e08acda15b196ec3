#!/bin/bash
# The installed program: cmake --install under a temporary prefix puts the program, its
# printing program, the help file and the man page in their places, and the installed program,
# started from another directory, opens its manual with F1 and finds its printing program.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
build=$(dirname "$program")
prefix="$E2E_WORK/prefix"
data="$E2E_WORK/elsewhere"
mkdir -p "$data"

cmake --install "$build" --prefix "$prefix" >"$E2E_WORK/install.log" 2>&1 ||
    e2e_fail "cmake --install failed: $(cat "$E2E_WORK/install.log")"
[[ -x "$prefix/bin/tessaly" ]] || e2e_fail "bin/tessaly was not installed"
cmp -s "$build/ktbx.hlp" "$prefix/share/tessaly/ktbx.hlp" ||
    e2e_fail "share/tessaly/ktbx.hlp is not the help file of the build"
head -n 1 "$prefix/share/man/man1/tessaly.1" | grep -q '^\.TH TESSALY 1' ||
    e2e_fail "share/man/man1/tessaly.1 is not the man page"
head -n 1 "$prefix/share/man/man1/tessaly-convert.1" | grep -q '^\.TH TESSALY-CONVERT 1' ||
    e2e_fail "share/man/man1/tessaly-convert.1 is not the converter's man page"
grep -q 'BR tessaly-convert (1)' "$prefix/share/man/man1/tessaly.1" ||
    e2e_fail "tessaly.1 does not point to tessaly-convert(1)"
"$prefix/bin/tessaly" --version | grep -q '^tessaly [0-9]' ||
    e2e_fail "the installed program does not tell its version"
[[ -x "$prefix/libexec/tessaly/tessaly-print" ]] ||
    e2e_fail "libexec/tessaly/tessaly-print was not installed"
[[ ! -e "$prefix/bin/tessaly-print" ]] || e2e_fail "the printing program was put among the commands"
(cd "$data" && "$prefix/bin/tessaly" --list-label-sheets avery 5160 >"$E2E_WORK/sheets" 2>&1) ||
    e2e_fail "the installed program did not run its printing program: $(cat "$E2E_WORK/sheets")"
grep -q '^Avery 5160 ' "$E2E_WORK/sheets" || e2e_fail "no sheets listed: $(cat "$E2E_WORK/sheets")"

e2e_start "$data" "$prefix/bin/tessaly"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen"
e2e_send F1
e2e_wait_for "ONLINE MANUAL" || e2e_fail "F1 did not open the manual"
e2e_screen_lacks "File Not Found" || e2e_fail "the installed program found no help file"
e2e_wait_for "Page 1" || e2e_fail "the manual did not open at page 1"
e2e_send Escape
e2e_wait_gone "ONLINE MANUAL" || e2e_fail "ESC did not leave the manual"
[[ ! -e "$data/ktbx.hlp" ]] || e2e_fail "a help file appeared in the working directory"
echo "install_test: ok"
