#!/bin/bash
# The real program in a real terminal emulator (tmux at 80 x 25): the title screen, the main
# screen with its glyphs and colours, the exit question, leaving with N, leaving when the
# terminal goes away, resizing, and the terminal modes put back every time.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
data="$E2E_WORK/data"
mkdir -p "$data"

# --- a first start: title screen, main screen, ESC and N ---
e2e_start "$data" "$program"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen"
screen="$(e2e_capture)"
for text in "Ver. 2.0" "Press any key to Continue." "┌─────" "└─────"; do
    grep -qF -- "$text" <<<"$screen" || e2e_fail "title screen lacks: $text"
done
# The outer box is red on light cyan (bright background 106, foreground 31); the inner box
# red on bright white (107).
colours="$(e2e_capture_colours)"
for sgr in '106m' '107m' '31m'; do
    grep -qF -- "$sgr" <<<"$colours" || e2e_fail "title screen lacks the colour $sgr"
done

e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen after a key"
screen="$(e2e_capture)"
for text in "   Name" " Address 1" "(A)dd A New Record" "(ESC) Exit Program" \
    "QUICK SORT CODES FOR" " 1 / 0" "(F1) For Online Users Manual"; do
    grep -qF -- "$text" <<<"$screen" || e2e_fail "main screen lacks: $text"
done
colours="$(e2e_capture_colours)"
# Menu panel: black on light cyan with the key letter in red; list and codes on blue; the bar
# on bright white; the header row on cyan (46).
grep -qF '31mA' <<<"$colours" || e2e_fail "the A of (A)dd is not red"
for sgr in '44m' '107m' '46m' '106m'; do
    grep -qF -- "$sgr" <<<"$colours" || e2e_fail "main screen lacks the colour $sgr"
done

e2e_send Escape
e2e_wait_for "Do You Wish to Backup Data Files Before Exiting" || e2e_fail "no exit question"
e2e_screen_has "┌─────────────" || e2e_fail "the question box has no frame"
e2e_send Escape
e2e_wait_gone "Do You Wish to Backup" || e2e_fail "ESC did not close the question"
e2e_send Escape
e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question the second time"
e2e_send n
e2e_wait_exit || e2e_fail "N did not end the program"
[[ "$(e2e_status)" == 0 ]] || e2e_fail "exit status $(e2e_status)"
e2e_restored || e2e_fail "terminal modes not restored after N"
grep -q ',1' "$data/mlstfn.dnf" || e2e_fail "mlstfn.dnf not written with start count 1"

# --- the terminal goes away (SIGHUP): no question, the terminal put back ---
e2e_start "$data" "$program"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen on the second start"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen on the second start"
e2e_signal HUP
e2e_wait_exit || e2e_fail "SIGHUP did not end the program"
e2e_restored || e2e_fail "terminal modes not restored after SIGHUP"
grep -q ',2' "$data/mlstfn.dnf" || e2e_fail "the second start was not counted"

# --- a terminal too small shows a notice, and the screen comes back ---
e2e_start "$data" "$program"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen on the third start"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen on the third start"
e2e_resize 70 20
e2e_wait_for "needs a terminal of at least 80 x 25" || e2e_fail "no notice at 70 x 20"
e2e_resize 80 25
e2e_wait_for "EDIT SCREEN" || e2e_fail "not redrawn at 80 x 25"
e2e_screen_has "(A)dd A New Record" || e2e_fail "the menu panel was not redrawn"
e2e_signal TERM
e2e_wait_exit || e2e_fail "SIGTERM did not end the program"
e2e_restored || e2e_fail "terminal modes not restored after SIGTERM"

# --- a crash: the terminal is put back before the program dies ---
e2e_start "$data" "$program"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen on the fourth start"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen on the fourth start"
e2e_signal SEGV
e2e_wait_exit || e2e_fail "the program did not end on SIGSEGV"
[[ "$(e2e_status)" != 0 ]] || e2e_fail "a crash ended with status 0"
e2e_restored || e2e_fail "terminal modes not restored after a crash"

# --- a terminal that cannot place the cursor is refused, before anything is read or written ---
cp "$data/mlstfn.dnf" "$E2E_WORK/dnf.before"
e2e_start "$data" bash -c 'TERM=dumb exec "$0" 2>"$1"' "$program" "$E2E_WORK/stderr"
e2e_wait_exit || e2e_fail "the program did not end on TERM=dumb"
[[ "$(e2e_status)" != 0 ]] || e2e_fail "TERM=dumb ended with status 0"
grep -qF 'the terminal type "dumb" cannot place the cursor' "$E2E_WORK/stderr" ||
    e2e_fail "no reason on standard error: $(cat "$E2E_WORK/stderr")"
e2e_screen_lacks "Tessaly !" || e2e_fail "the title screen was drawn on a dumb terminal"
cmp -s "$data/mlstfn.dnf" "$E2E_WORK/dnf.before" || e2e_fail "mlstfn.dnf changed on TERM=dumb"
e2e_restored || e2e_fail "terminal modes not restored after TERM=dumb"

echo "e2e program test passed"
