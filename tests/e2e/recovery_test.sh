#!/bin/bash
# The real program killed with SIGKILL right after a change the screen showed done: started
# again, it tells of the changes never saved, and Y puts them back; leaving then saves them as
# usual and the journal goes. First three records added to a new file, then one case for each
# other kind of change (a copy, an edit, a delete, a code, and a list without a name with a page
# and O).
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"

# A record of eight 37-character fields.
record()
{
    printf '%-37s' "$@"
    for ((k = $#; k < 8; ++k)); do
        printf '%-37s' ""
    done
}

# A fresh data directory that opens MAIL at start: with these records, or none at all.
fresh()
{
    data="$E2E_WORK/data$((++fresh_count))"
    mkdir -p "$data"
    printf '"MAIL","%s",1\r\n' "C:${data//\//\\}" >"$data/mlstfn.dnf"
    if (($# > 0)); then
        for name in "$@"; do
            record "$name"
        done >"$data/MAIL.cif"
    fi
}
fresh_count=0

start()
{
    e2e_start "$data" "$program"
    e2e_wait_for "Tessaly !" || e2e_fail "no title screen"
    e2e_send x
}

kill_it()
{
    e2e_signal KILL
    e2e_wait_exit || e2e_fail "the program did not end at SIGKILL"
    [[ "$(e2e_status)" == 137 ]] || e2e_fail "the program ended with $(e2e_status), not killed"
}

add_record()
{
    e2e_send a
    e2e_wait_for "(Enter) Save Changes" || e2e_fail "A did not open the editor"
    e2e_send_text "$1"
    local field
    for field in 1 2 3 4 5 6 7 8; do
        e2e_send Enter
    done
    e2e_wait_for "(A)dd A New Record" || e2e_fail "the editor did not close after $1"
}

# Started again after the kill: the box tells each TEXT given, Y puts the changes back.
put_back()
{
    start
    e2e_wait_for "Changes Never Saved" || e2e_fail "no box of the changes never saved"
    local text
    for text in "$@"; do
        e2e_screen_has "$text" || e2e_fail "the box does not say \"$text\""
    done
    e2e_send y
    e2e_wait_gone "Changes Never Saved" || e2e_fail "Y did not close the box"
    e2e_wait_for "EDIT SCREEN" || e2e_fail "no edit screen after Y"
}

leave()
{
    e2e_send Escape
    e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question"
    e2e_send n
    e2e_wait_exit || e2e_fail "N did not end the program"
    [[ ! -e "$data/MAIL.jnl" ]] || e2e_fail "the journal stayed after the save"
}

listed()
{
    e2e_capture | sed -n '10,21p' | cut -c1-37 | sed 's/ *$//' | grep -v '^$' | tr '\n' ','
}

# Three records added to a new file, SIGKILL, Y: the three are there, and saved at the exit.
fresh
start
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen"
add_record "Zed Zulu"
add_record "Amy Adams"
add_record "Mia Moss"
e2e_wait_for " 1 / 3" || e2e_fail "the counter does not show three records"
kill_it
[[ ! -s "$data/MAIL.cif" ]] || e2e_fail "the records were saved before the kill"
put_back "3 changes from"
e2e_screen_has " 1 / 3" || e2e_fail "the three records are not back"
[[ "$(listed)" == "Amy Adams,Mia Moss,Zed Zulu," ]] || e2e_fail "the list shows $(listed)"
leave
[[ "$(stat -c %s "$data/MAIL.cif")" == 888 ]] || e2e_fail "MAIL.cif does not hold three records"

# A copy.
fresh "Amy Adams" "Bob Ray"
start
e2e_wait_for " 1 / 2" || e2e_fail "no list of two"
e2e_send c
e2e_wait_for "(Enter) Save Changes" || e2e_fail "C did not open the editor"
e2e_send Enter Enter Enter Enter Enter Enter Enter Enter
e2e_wait_for " 1 / 3" || e2e_fail "the copy was not added"
kill_it
put_back "1 record added"
[[ "$(listed)" == "Amy Adams,Amy Adams,Bob Ray," ]] || e2e_fail "the list shows $(listed)"
leave

# An edit: Bob's first address line.
fresh "Amy Adams" "Bob Ray"
start
e2e_wait_for " 1 / 2" || e2e_fail "no list of two"
e2e_send Down
e2e_wait_for " 2 / 2" || e2e_fail "Down did not move the bar"
e2e_send Enter
e2e_wait_for "(Enter) Save Changes" || e2e_fail "Enter did not open the editor"
e2e_send Enter
e2e_send_text "1 High St"
e2e_send Enter Enter Enter Enter Enter Enter Enter
e2e_wait_for "(A)dd A New Record" || e2e_fail "the editor did not close"
kill_it
put_back "1 record edited"
leave
grep -q "1 High St" "$data/MAIL.cif" || e2e_fail "the edit was not saved"

# A delete.
fresh "Amy Adams" "Bob Ray"
start
e2e_wait_for " 1 / 2" || e2e_fail "no list of two"
e2e_send d
e2e_wait_for "Delete  -  AMY ADAMS" || e2e_fail "no delete question"
e2e_send y
e2e_wait_for " 1 / 1" || e2e_fail "the record was not deleted"
kill_it
put_back "1 record deleted"
[[ "$(listed)" == "Bob Ray," ]] || e2e_fail "the list shows $(listed)"
leave
[[ "$(stat -c %s "$data/MAIL.cif")" == 296 ]] || e2e_fail "MAIL.cif does not hold one record"

# A code added.
fresh "Amy Adams"
start
e2e_wait_for " 1 / 1" || e2e_fail "no list of one"
e2e_send Right
e2e_wait_for "(Enter) Quick Sort" || e2e_fail "Right did not give the code list the keys"
e2e_send a
e2e_wait_for " Add New Code " || e2e_fail "A did not open the code form"
e2e_send_text "Golf"
e2e_send Enter
e2e_send_text "GLF"
e2e_send Enter
e2e_wait_for "Golf---------------------------   GLF" || e2e_fail "the code was not added"
kill_it
put_back "1 code added"
e2e_screen_has "Golf---------------------------   GLF" || e2e_fail "the code is not back"
leave
grep -q "GLF" "$data/MAIL.mgr" || e2e_fail "the code was not saved"

# A list without a name: a record with a page, then O.
data="$E2E_WORK/unnamed"
mkdir -p "$data"
start
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen"
e2e_send a
e2e_wait_for "(Enter) Save Changes" || e2e_fail "A did not open the editor"
e2e_send_text "Ann Lee"
e2e_send Enter Enter Enter Enter Enter Enter Enter
e2e_send_text "info"
e2e_send Enter
e2e_wait_for "ANN LEE" || e2e_fail "the page editor did not open"
e2e_send_text "Likes tea"
for line in 1 2 3 4 5 6 7 8 9 10 11 12; do
    e2e_send Enter
done
e2e_wait_for "(A)dd A New Record" || e2e_fail "the page editor did not close"
e2e_send o
e2e_wait_for "Lee, Ann" || e2e_fail "O did not switch the order"
kill_it
put_back "3 changes from" "1 record added; 1" "information page; the name order switched."
[[ "$(listed)" == "Lee, Ann," ]] || e2e_fail "the list shows $(listed)"
e2e_send Escape
e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question"
e2e_send n
e2e_wait_for "File has not been saved" || e2e_fail "no save question"
e2e_send y
e2e_send_text "kept"
e2e_send Enter
e2e_wait_exit || e2e_fail "the program did not end after the save"
grep -q "Lee, Ann" "$data/KEPT.cif" || e2e_fail "KEPT.cif does not hold the record"
grep -q "Likes tea" "$data/KEPT.inf" || e2e_fail "KEPT.inf does not hold the page"
[[ ! -e "$data/UNNAMED~.jnl" ]] || e2e_fail "the journal of the list stayed after its save"
echo "e2e recovery test passed"
