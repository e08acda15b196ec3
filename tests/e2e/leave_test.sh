#!/bin/bash
# Leaving when the list cannot be saved, in a real terminal: the data file has become a
# directory, so the save at the exit fails; the box that follows saves the list as a new file
# in another directory, or leaves without saving. The program always ends, and the terminal
# is put back.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
data="$E2E_WORK/data"
mkdir -p "$data/other"
printf '"MAIL","%s",1\r\n' "C:${data//\//\\}" >"$data/mlstfn.dnf"
printf '%-8s%-60s' MAIL first >"$data/mlstfn.mlt"

add_record()
{
    e2e_send a
    e2e_wait_for "(Enter) Save Changes" || e2e_fail "A did not open the editor"
    e2e_send_text "$1"
    local field
    for field in 1 2 3 4 5 6 7 8; do
        e2e_send Enter
    done
    e2e_wait_for "(A)dd A New Record" || e2e_fail "the editor did not close"
}

# Exit until the choice: the exit question, the failed save's box, then the choice box.
exit_to_choice()
{
    e2e_send Escape
    e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question"
    e2e_send n
    e2e_wait_for "File Error" || e2e_fail "no error box for the failed save"
    e2e_send x
    e2e_wait_for "The List could not be saved." || e2e_fail "no choice after the failed save"
}

# --- save as: the list goes into another directory under a new name ---
e2e_start "$data" "$program"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen"
add_record "Ola Olsen"
rm -f "$data/MAIL.cif"
mkdir "$data/MAIL.cif"
exit_to_choice
e2e_screen_has "(S) Save it as a New File in another Drive:\\Path." || e2e_fail "no save as"
e2e_send s
e2e_wait_for "Enter new data drive:\\path" || e2e_fail "S did not ask for a directory"
e2e_send_text "other"
e2e_send Enter
e2e_wait_for "Enter a New File Name" || e2e_fail "no name prompt"
e2e_send_text "kept"
e2e_send Enter
e2e_wait_exit || e2e_fail "the program did not end after the save"
[[ "$(e2e_status)" == 0 ]] || e2e_fail "exit status $(e2e_status)"
e2e_restored || e2e_fail "terminal modes not restored after the save"
[[ "$(head -c 9 "$data/other/KEPT.cif")" == "Ola Olsen" ]] || e2e_fail "KEPT.cif lacks the record"
[[ "$(stat -c %s "$data/other/KEPT.cif")" == 296 ]] || e2e_fail "KEPT.cif is not one record"

# --- leave without saving: Y ends the program, nothing is written ---
e2e_start "$data" "$program"
e2e_wait_for "File Error" || e2e_fail "MAIL.cif as a directory was not told at start"
e2e_send x
e2e_wait_for "Tessaly !" || e2e_fail "no title screen on the second start"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen on the second start"
add_record "Per Persen"
exit_to_choice
e2e_send y
e2e_wait_exit || e2e_fail "Y did not end the program"
[[ "$(e2e_status)" == 0 ]] || e2e_fail "exit status $(e2e_status) after Y"
e2e_restored || e2e_fail "terminal modes not restored after Y"
[[ -d "$data/MAIL.cif" ]] || e2e_fail "MAIL.cif was replaced"
ls "$data" | grep -qi rescue && e2e_fail "a rescue copy was made on leaving without saving"
echo "e2e leave test passed"
