#!/bin/bash
# Quick sort codes in a real terminal: a record gets the code FRN through the record editor's
# TAB, a quick sort by FRN lists only that record on the sort screen, and Q brings back the
# edit screen with every record of the file.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
data="$E2E_WORK/data"
mkdir -p "$data"
printf '"MAIL","%s",1\r\n' "C:${data//\//\\}" >"$data/mlstfn.dnf"

# A record of eight 37-character fields: the name, the rest blank.
record()
{
    printf '%-37s' "$1" "" "" "" "" "" "" ""
}
{
    record "Amy Adams"
    record "Bob Brown"
    record "Cy Cole"
} >"$data/MAIL.cif"
# The code entry: the description filled with dashes to 31, a blank, the code in five.
printf '%s %5s' "Friends------------------------" "FRN" >"$data/MAIL.mgr"

# The rows of the record list that hold a name.
listed()
{
    e2e_capture | sed -n '10,17p' | cut -c1-37 | sed 's/ *$//' | grep -v '^$' | tr '\n' ','
}

e2e_start "$data" "$program"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen"
e2e_wait_for "Friends------------------------   FRN" || e2e_fail "the code list is not shown"

# Bob Brown: the editor, down to the first notes line, TAB into the codes, Enter picks FRN.
# The command loop drops keys typed ahead, so each of its keys waits for the one before.
e2e_send Down
e2e_wait_for " 2 / 3" || e2e_fail "Down did not move the bar"
e2e_send Enter
e2e_wait_for "(Enter) Save Changes" || e2e_fail "Enter did not open the editor"
e2e_send Enter Enter Enter Enter Enter Enter Tab
e2e_wait_for "(Enter) Insert Code" || e2e_fail "TAB did not give the code list the keys"
e2e_send Enter
e2e_wait_gone "(Enter) Insert Code" || e2e_fail "Enter did not pick the code"
[[ "$(e2e_capture | sed -n 7p | cut -c13-16)" == " FRN" ]] || e2e_fail "FRN is not in the field"
e2e_send Enter Enter
e2e_wait_for "(A)dd A New Record" || e2e_fail "the editor did not close"

# The quick sort from the record list: into the codes, Enter, Enter at the filled prompt.
e2e_send Right
e2e_wait_for "(Enter) Quick Sort" || e2e_fail "Right did not give the code list the keys"
e2e_send Enter
e2e_wait_for "Search List" || e2e_fail "no search prompt"
e2e_send Enter
e2e_wait_for "SORT SCREEN" || e2e_fail "no sort screen after the quick sort"
e2e_wait_gone "Number of matches found" || e2e_fail "the search did not end"
[[ "$(listed)" == "Bob Brown," ]] || e2e_fail "the sort screen lists $(listed)"

# Back to the edit screen: the whole file again.
e2e_send q
e2e_wait_for "EDIT SCREEN" || e2e_fail "Q did not go back to the edit screen"
e2e_wait_for " 1 / 3" || e2e_fail "the counter does not show three records"
[[ "$(listed)" == "Amy Adams,Bob Brown,Cy Cole," ]] || e2e_fail "the edit screen lists $(listed)"
grep -q "FRN" "$data/MAIL.cif" || e2e_fail "the code did not reach MAIL.cif"

e2e_send Escape
e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question"
e2e_send n
e2e_wait_exit || e2e_fail "N did not end the program"
e2e_restored || e2e_fail "terminal modes not restored"
echo "e2e codes test passed"
