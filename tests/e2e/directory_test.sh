#!/bin/bash
# The working directory named at start: with --dir DIR the program keeps its files in DIR,
# made when missing, whatever directory it was started from; TESSALY_DIR names it when --dir
# does not; and the settings file read is the one in that directory.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
start="$E2E_WORK/start"
mkdir -p "$start"

# Runs the program in `start` with the given command, through the title screen to the edit
# screen and out again.
run_once()
{
    e2e_start "$start" "$@"
    e2e_wait_for "Tessaly !" || e2e_fail "no title screen for $*"
    e2e_send x
    e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen for $*"
    e2e_send Escape
    e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question for $*"
    e2e_send n
    e2e_wait_exit || e2e_fail "N did not end the program for $*"
    [[ "$(e2e_status)" == 0 ]] || e2e_fail "$* ended with status $(e2e_status)"
}

# --dir: the directory and the ones above it are made, and the files are written there.
lists="$E2E_WORK/home/.local/share/tessaly"
run_once "$program" --dir "$lists"
[[ -f "$lists/mlstfn.dnf" ]] || e2e_fail "--dir wrote no mlstfn.dnf in $lists"
[[ "$(stat -c %a "$lists")" == 700 ]] || e2e_fail "$lists is not for its owner alone"
[[ -z "$(ls -A "$start")" ]] || e2e_fail "files were written where the program started"
grep -q ',1'$'\r''$' "$lists/mlstfn.dnf" || e2e_fail "the first start was not counted there"

# TESSALY_DIR: the same directory, the second start; --dir wins over it.
run_once env TESSALY_DIR="$lists" "$program"
grep -q ',2'$'\r''$' "$lists/mlstfn.dnf" || e2e_fail "TESSALY_DIR did not name the directory"
other="$E2E_WORK/other"
run_once env TESSALY_DIR="$lists" "$program" --dir "$other"
[[ -f "$other/mlstfn.dnf" ]] || e2e_fail "--dir did not win over TESSALY_DIR"
grep -q ',2'$'\r''$' "$lists/mlstfn.dnf" || e2e_fail "TESSALY_DIR's directory was used too"

# The settings file of the working directory is the one read.
printf 'monochrome = yes\n' >"$lists/tessaly.ini"
e2e_start "$start" "$program" --dir "$lists"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen with a settings file"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen with a settings file"
e2e_capture_colours | grep -q $'\e\\[4[1-7]m' && e2e_fail "monochrome = yes in DIR was not read"
e2e_send Escape
e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question with a settings file"
e2e_send n
e2e_wait_exit || e2e_fail "the program did not end"
[[ -z "$(ls -A "$start")" ]] || e2e_fail "files were written where the program started"
echo "directory_test: ok"
