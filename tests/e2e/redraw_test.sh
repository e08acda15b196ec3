#!/bin/bash
# What the program sends for each key leaves the terminal exactly as a full redraw would: the
# screen after moving through a list that scrolls beside the code list, a page down and up,
# typing and Backspace in a field, and the file screen and back, captured with its colours,
# equals the screen drawn afresh after a resize. Run once as tmux-256color and once as
# xterm-256color (which the program writes with other controls: erasing in colour, column
# addresses), both under tmux.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
data="$E2E_WORK/data"
mkdir -p "$data"
printf '"LIST","%s",1\r\n' "C:${data//\//\\}" >"$data/mlstfn.dnf"

# Forty records of names of different lengths, in name order, and twelve codes.
first=(Ann Li Margaret Tom Elizabeth Omar Joy Robert)
last=(Abbott Baker Castellano Dunn Eriksson Fitzgerald Gray Hollingsworth Ito Jablonski)
names=()
for i in $(seq 0 39); do
    names+=("${first[i % 8]} ${last[(i * 3) % 10]} $(printf "\\x$(printf %x $((65 + i % 26)))")")
done
printf '%s\n' "${names[@]}" | LC_ALL=C sort | while IFS= read -r name; do
    printf '%-37s%-37s%-37s%-37s%-37s%-37s%-37s%-37s' "$name" "1 Main Street" "" \
        "Springfield, IL 62701" "" "555-0100" "" ""
done >"$data/LIST.cif"
for code in Customers Suppliers Family Friends Club Newsletter Holiday Board Volunteers Press \
    Neighbours Staff; do
    word="${code:0:4}"
    printf '%s %5s' "$(printf '%-31s' "$code" | tr ' ' '-')" "${word^^}"
done >"$data/LIST.mgr"

# The screen as it is now equals the screen after a full redraw: the terminal made too small
# (the program shows its notice in place of the screen) and then large enough again.
same_after_redraw()
{
    local step="$1" before
    before="$(e2e_capture_colours)"
    e2e_resize 60 20
    e2e_wait_for "needs a terminal of at least 80 x 25" || e2e_fail "$step: no notice at 60 x 20"
    e2e_resize 80 25
    if ! e2e_poll "$E2E_TIMEOUT" screen_is "$before"; then
        diff <(echo "$before") <(e2e_capture_colours) | cat -v >&2
        e2e_fail "$step: the screen differs from its full redraw ($E2E_TERM)"
    fi
}
screen_is()
{
    [[ "$(e2e_capture_colours)" == "$1" ]]
}

for E2E_TERM in tmux-256color xterm-256color; do
    e2e_start "$data" "$program"
    e2e_wait_for "Tessaly !" || e2e_fail "no title screen"
    e2e_send x
    e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen"
    e2e_wait_for " 1 / 40" || e2e_fail "the list does not hold 40 records"
    same_after_redraw "the main screen"

    for i in $(seq 2 20); do
        e2e_send Down
        e2e_wait_for " $i / 40" || e2e_fail "Down did not reach record $i"
    done
    same_after_redraw "Down through the list"
    e2e_send NPage
    e2e_wait_for " 30 / 40" || e2e_fail "PgDn did not reach record 30"
    e2e_send PPage
    e2e_wait_for " 20 / 40" || e2e_fail "PgUp did not come back to record 20"
    for i in $(seq 19 -1 5); do
        e2e_send Up
        e2e_wait_for " $i / 40" || e2e_fail "Up did not reach record $i"
    done
    same_after_redraw "PgDn, PgUp and Up"

    e2e_send a
    e2e_wait_for "(Enter) Save Changes" || e2e_fail "A did not open the editor"
    e2e_send_text "Zoe Quigley-Ruiz"
    e2e_wait_for "Zoe Quigley-Ruiz" || e2e_fail "the typed name is not shown"
    e2e_send BSpace BSpace BSpace BSpace
    e2e_wait_for "Zoe Quigley-" || e2e_fail "Backspace did not take the last letters"
    e2e_wait_gone "Zoe Quigley-R" || e2e_fail "Backspace left a letter"
    same_after_redraw "typing and Backspace"
    e2e_send Escape
    e2e_wait_for "(A)dd A New Record" || e2e_fail "ESC did not leave the editor"

    e2e_send f
    e2e_wait_for "FILE SCREEN" || e2e_fail "F did not open the file screen"
    e2e_send q
    e2e_wait_for "EDIT SCREEN" || e2e_fail "Q did not come back to the edit screen"
    same_after_redraw "the file screen and back"

    e2e_send Escape
    e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question"
    e2e_send n
    e2e_wait_exit || e2e_fail "N did not end the program"
    e2e_restored || e2e_fail "terminal modes not restored"
done
echo "PASS"
