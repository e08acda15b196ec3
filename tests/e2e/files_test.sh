#!/bin/bash
# Several lists in a real terminal: create a second data file on the file screen, move between
# the two, and back everything up at exit into another directory.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
data="$E2E_WORK/data"
backup="$E2E_WORK/backup"
mkdir -p "$data" "$backup"
printf '"MAIL","%s",1\r\n' "C:${data//\//\\}" >"$data/mlstfn.dnf"
# The catalogue knows MAIL: an 8-byte name and a 60-byte name order, blank-filled.
printf '%-8s%-60s' MAIL first >"$data/mlstfn.mlt"

e2e_start "$data" "$program"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen"
e2e_send a
e2e_wait_for "(Enter) Save Changes" || e2e_fail "A did not open the editor"
e2e_send_text "Ola Olsen"
for field in 1 2 3 4 5 6 7 8; do
    e2e_send Enter
done
e2e_wait_for "(A)dd A New Record" || e2e_fail "the editor did not close"

# The file screen: create a second file, which opens empty on the edit screen.
e2e_send f
e2e_wait_for "FILE SCREEN" || e2e_fail "F did not show the file screen"
e2e_screen_has "(C)reate New File" || e2e_fail "the file screen's menu is missing"
e2e_send c
e2e_wait_for "Enter a New File Name" || e2e_fail "C did not ask for a name"
e2e_send_text "club"
e2e_send Enter
e2e_wait_for "EDIT SCREEN" || e2e_fail "the new file did not open"
e2e_wait_for "CLUB" || e2e_fail "the header does not name CLUB"

# Back to MAIL through the file list: its record is there.
e2e_send f
e2e_wait_for "FILE SCREEN" || e2e_fail "F did not show the file screen again"
e2e_wait_row 10 CLUB || e2e_fail "row 10 of the list is not CLUB"
e2e_wait_row 11 MAIL || e2e_fail "row 11 of the list is not MAIL"
screen="$(e2e_capture_settled)"
e2e_send Down
e2e_wait_changed "$screen" || e2e_fail "Down did not move the bar to MAIL"
e2e_send Enter
e2e_wait_for "MAIL           1 / 1" || e2e_fail "MAIL did not open"
e2e_wait_row 10 "Ola Olsen" || e2e_fail "MAIL's record is not listed"

# Leave with a backup into another directory.
e2e_send Escape
e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question"
e2e_send y
e2e_wait_for "Enter Drive:\\Path to Copy Data Files to" || e2e_fail "no destination prompt"
e2e_send_text "$backup"
e2e_send Enter
e2e_wait_exit 20 || e2e_fail "the backup did not end the program"
e2e_restored || e2e_fail "terminal modes not restored"
[[ -s "$backup/MAIL.cif" ]] || e2e_fail "MAIL.cif was not backed up"
[[ -f "$backup/CLUB.cif" ]] || e2e_fail "CLUB.cif was not backed up"
cmp -s "$data/MAIL.cif" "$backup/MAIL.cif" || e2e_fail "the backup of MAIL.cif differs"
[[ "$(stat -c %s "$data/mlstfn.mlt")" == 136 ]] || e2e_fail "the catalogue does not hold two files"
echo "e2e files test passed"
