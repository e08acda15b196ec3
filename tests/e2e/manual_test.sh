#!/bin/bash
# The online manual in a real terminal: F1 opens the page of the screen in use (the start
# page, the file screen's, the edit screen's), ESC puts the screen back exactly as it was. The
# working directory has no help file: the program finds the one the build put beside it.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
source_dir="${TESSALY_SOURCE:?TESSALY_SOURCE names the source tree}"
text="$source_dir/manual/text/manual.txt"
data="$E2E_WORK/data"
mkdir -p "$data"
printf '"MAIL","%s",1\r\n' "C:${data//\//\\}" >"$data/mlstfn.dnf"
printf '%-8s%-60s' MAIL first >"$data/mlstfn.mlt"
[[ -f "$(dirname "$program")/ktbx.hlp" ]] || e2e_fail "the build put no ktbx.hlp beside the program"

# The title of page N of the manual's text.
title_of()
{
    sed -n "s/^=== page $1: *//p" "$text" | sed 's/ *$//'
}

# F1 on the current screen shows page N; ESC brings the screen back as it was.
manual_opens_at()
{
    local page="$1" before after
    before=$(e2e_capture)
    e2e_send F1
    e2e_wait_for "ONLINE MANUAL" || e2e_fail "F1 did not open the manual (page $page)"
    e2e_wait_for "$(title_of "$page")" || e2e_fail "the manual is not at page $page"
    e2e_screen_has "Page $page" || e2e_fail "the page number $page is not shown"
    e2e_send Escape
    e2e_wait_gone "ONLINE MANUAL" || e2e_fail "ESC did not leave the manual (page $page)"
    after=$(e2e_capture)
    [[ "$before" == "$after" ]] || e2e_fail "the screen differs after the manual (page $page)"
}

e2e_start "$data" "$program"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen"
manual_opens_at 1

e2e_send f
e2e_wait_for "FILE SCREEN" || e2e_fail "F did not show the file screen"
manual_opens_at 31

e2e_send q
e2e_wait_for "EDIT SCREEN" || e2e_fail "Q did not go back to the edit screen"
manual_opens_at 4

# The list of topics: F1 in the manual, Down to the next topic, ESC shows that page.
e2e_send F1
e2e_wait_for "ONLINE MANUAL" || e2e_fail "F1 did not open the manual again"
e2e_send F1
e2e_wait_for "LIST OF TOPICS" || e2e_fail "F1 in the manual did not list the topics"
e2e_screen_has "$(title_of 21)" || e2e_fail "the list does not show topic 21"
e2e_send Down
e2e_send Escape
e2e_wait_for "Page 2" || e2e_fail "ESC in the list did not show the highlighted page"
e2e_screen_has "$(title_of 2)" || e2e_fail "page 2 is not shown"
e2e_send Escape
e2e_wait_for "EDIT SCREEN" || e2e_fail "the second ESC did not leave the manual"
e2e_screen_lacks "ONLINE MANUAL" || e2e_fail "the manual stayed on the screen"

e2e_send Escape
e2e_wait_for "Do You Wish to Backup" || e2e_fail "ESC did not ask about a backup"
e2e_send n
e2e_wait_exit || e2e_fail "the program did not end"
[[ "$(e2e_status)" == 0 ]] || e2e_fail "the program ended with status $(e2e_status)"
e2e_restored || e2e_fail "the terminal was not restored"
echo "manual_test: ok"
