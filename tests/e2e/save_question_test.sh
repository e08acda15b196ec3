#!/bin/bash
# A list that has no name yet, in a real terminal, as a new user meets it: the save question
# can be answered as it reads (its "( Y / N )" stays in sight), ESC at the exit goes back to
# the list, Y names and saves it; then a backup into one of two directories whose names differ
# only in case goes into the one typed.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
data="$E2E_WORK/data"
mkdir -p "$data" "$E2E_WORK/b/bk" "$E2E_WORK/b/Bk"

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

# ESC at the save question of the exit: back to the list, nothing lost.
e2e_send Escape
e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question"
e2e_send n
e2e_wait_for "File has not been saved" || e2e_fail "no save question"
e2e_screen_has "( Y / N )" || e2e_fail "the answers of the save question are covered"
e2e_send Escape
e2e_wait_gone "File has not been saved" || e2e_fail "ESC did not close the question"
e2e_wait_for "EDIT SCREEN" || e2e_fail "ESC did not go back to the edit screen"
e2e_wait_row 10 "Ola Olsen" || e2e_fail "the record is gone"
[[ -z "$(ls "$data"/*.cif 2>/dev/null)" ]] || e2e_fail "something was saved"

# F asks too: Y, then the name, saves the list and shows the file screen.
e2e_send f
e2e_wait_for "File has not been saved" || e2e_fail "F did not ask"
e2e_send y
e2e_send_text "kept"
e2e_send Enter
e2e_wait_for "FILE SCREEN" || e2e_fail "the file screen did not follow the save"
e2e_wait_row 10 KEPT || e2e_fail "KEPT is not in the list"
[[ -s "$data/KEPT.cif" ]] || e2e_fail "KEPT.cif was not written"
e2e_send q
e2e_wait_for "EDIT SCREEN" || e2e_fail "Q did not go back"

# The backup goes into the directory of the spelling typed, not its twin.
e2e_send Escape
e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question"
e2e_send y
e2e_wait_for "Enter Drive:\\Path to Copy Data Files to" || e2e_fail "no destination prompt"
e2e_send_text "$E2E_WORK/b/bk"
e2e_send Enter
e2e_wait_exit 20 || e2e_fail "the backup did not end the program"
e2e_restored || e2e_fail "terminal modes not restored"
cmp -s "$data/KEPT.cif" "$E2E_WORK/b/bk/KEPT.cif" || e2e_fail "KEPT.cif is not in bk"
[[ -z "$(ls "$E2E_WORK/b/Bk")" ]] || e2e_fail "the copies went into Bk"
echo "PASS"
