#!/bin/bash
# Keeping a list in a real terminal: add three records, leave with ESC and N, start again and
# see them in name order, with the data file on disk holding exactly those records.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
data="$E2E_WORK/data"
mkdir -p "$data"
printf '"MAIL","%s",1\r\n' "C:${data//\//\\}" >"$data/mlstfn.dnf"

add_record()
{
    local name="$1"
    e2e_send a
    e2e_wait_for "(Enter) Save Changes" || e2e_fail "A did not open the editor"
    e2e_send_text "$name"
    e2e_wait_for "$name" || e2e_fail "the name did not appear while typing"
    local field
    for field in 1 2 3 4 5 6 7 8; do
        e2e_send Enter
    done
    e2e_wait_for "(A)dd A New Record" || e2e_fail "the editor did not close after $name"
}

e2e_start "$data" "$program"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen"
add_record "Zed Zulu"
add_record "Amy Adams"
add_record "Mia Moss"
e2e_wait_for " 1 / 3" || e2e_fail "the counter does not show three records"
e2e_send Escape
e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question"
e2e_send n
e2e_wait_exit || e2e_fail "N did not end the program"
e2e_restored || e2e_fail "terminal modes not restored"

[[ "$(stat -c %s "$data/MAIL.cif")" == 888 ]] || e2e_fail "MAIL.cif does not hold three records"

e2e_start "$data" "$program"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen on the second start"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen on the second start"
e2e_wait_row 10 "Amy Adams" || e2e_fail "row 10 is not Amy Adams"
e2e_wait_row 11 "Mia Moss" || e2e_fail "row 11 is not Mia Moss"
e2e_wait_row 12 "Zed Zulu" || e2e_fail "row 12 is not Zed Zulu"
e2e_wait_for " 1 / 3" || e2e_fail "the counter does not show three records"
e2e_send Escape
e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question the second time"
e2e_send n
e2e_wait_exit || e2e_fail "N did not end the program the second time"
e2e_restored || e2e_fail "terminal modes not restored the second time"
echo "e2e records test passed"
