#!/bin/bash
# Typing in a real terminal: the cursor is an underline in overtype and a block in insert (and
# the terminal's own shape comes back at the end); a name with a letter of code page 437 is
# kept, shown with its glyph and stored as its code page byte; a Latin letter the code page
# lacks is typed as its nearest plain letter; any other character the code page lacks rings
# the bell and changes nothing; a page line indented with TAB keeps its indentation.
# The program runs under script(1), which records every byte it sends to the terminal.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
command -v script >/dev/null || e2e_fail "script(1) is not installed"
data="$E2E_WORK/data"
log="$E2E_WORK/typescript"
mkdir -p "$data"
printf '"MAIL","%s",1\r\n' "C:${data//\//\\}" >"$data/mlstfn.dnf"

# The cursor-shape controls sent so far, as their numbers on one line ("4 2 4 ...").
shapes()
{
    LC_ALL=C grep -ao $'\e\\[[0-9] q' "$log" | LC_ALL=C tr -dc '0-9\n' | tr '\n' ' '
}
bells()
{
    LC_ALL=C tr -dc '\a' <"$log" | wc -c
}
# Waits until the shapes sent so far end with the given ones.
shapes_end_with_wanted()
{
    [[ "$(shapes)" == *"$wanted " ]]
}
wait_shapes()
{
    wanted="$1"
    e2e_poll "$E2E_TIMEOUT" shapes_end_with_wanted && return 0
    echo "e2e: the cursor shapes sent: $(shapes); wanted them to end with $1" >&2
    return 1
}
# Waits until the bell has rung more often than `rung` times.
rang_more()
{
    (($(bells) > rung))
}

e2e_start "$data" script -q -f -e -c "$program" "$log"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen"

# A record: the field's cursor starts as an underline (the keyboard starts in overtype).
e2e_send a
e2e_wait_for "(Enter) Save Changes" || e2e_fail "A did not open the editor"
wait_shapes "4" || e2e_fail "no underline cursor in overtype"
e2e_send_text "Eve Müller"
e2e_wait_for "Eve Müller" || e2e_fail "the name with its u umlaut is not shown"
e2e_send IC
wait_shapes "4 2" || e2e_fail "Insert did not make the cursor a block"
rung="$(bells)"
e2e_send_text "€"
e2e_poll "$E2E_TIMEOUT" rang_more || e2e_fail "the euro sign rang no bell"
rung="$(bells)"
e2e_send_text "日"
e2e_poll "$E2E_TIMEOUT" rang_more || e2e_fail "a CJK character rang no bell"
e2e_send IC
wait_shapes "4 2 4" || e2e_fail "Insert again did not give the underline back"
e2e_send_text "!"
e2e_wait_for "Eve Müller!" || e2e_fail "the refused characters changed the field"
for field in 1 2 3 4 5 6 7 8; do
    e2e_send Enter
done
e2e_wait_for "(A)dd A New Record" || e2e_fail "the editor did not close"
e2e_wait_for "Eve Müller!" || e2e_fail "the list does not show the name"

# An information entry: its page line indented with two TABs.
e2e_send a
e2e_wait_for "(Enter) Save Changes" || e2e_fail "A did not open the editor the second time"
e2e_send_text "Ann Lee"
for field in 1 2 3 4 5 6 7; do
    e2e_send Enter
done
e2e_send_text "info"
e2e_send Enter
e2e_wait_for "ANN LEE" || e2e_fail "no page editor for the information entry"
e2e_send Tab Tab
e2e_send_text "Indented"
e2e_wait_for "         Indented" || e2e_fail "the typed line is not at its tab position"
for line in 1 2 3 4 5 6 7 8 9 10 11 12; do
    e2e_send Enter
done
e2e_wait_for "(A)dd A New Record" || e2e_fail "the page editor did not close"

# Latin letters the code page lacks are typed as their nearest plain letters, without a bell.
e2e_send a
e2e_wait_for "(Enter) Save Changes" || e2e_fail "A did not open the editor the third time"
rung="$(bells)"
e2e_send_text "Søren Łukasz Œ"
e2e_wait_for "Soren Lukasz OE" || e2e_fail "ø, Ł and Œ were not typed as o, L and OE"
# The bells come in order: the one for € is the first since the letters were typed.
e2e_send_text "€"
e2e_poll "$E2E_TIMEOUT" rang_more || e2e_fail "the euro sign rang no bell"
(($(bells) == rung + 1)) || e2e_fail "a letter with a plain form rang the bell"
for field in 1 2 3 4 5 6 7 8; do
    e2e_send Enter
done
e2e_wait_for "(A)dd A New Record" || e2e_fail "the editor did not close the third time"

e2e_send Escape
e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question"
e2e_send n
e2e_wait_exit || e2e_fail "N did not end the program"
e2e_restored || e2e_fail "terminal modes not restored"
[[ "$(e2e_status)" == 0 ]] || e2e_fail "the program ended with status $(e2e_status)"

# The terminal's own shape (its Se, a steady block for tmux) is the last one sent.
[[ "$(shapes)" == *"4 2 " ]] || e2e_fail "the cursor shape was not put back: $(shapes)"
LC_ALL=C grep -qF $'Eve M\x81ller!' "$data/MAIL.cif" ||
    e2e_fail "MAIL.cif does not hold the name in code page 437"
LC_ALL=C grep -qF "Soren Lukasz OE" "$data/MAIL.cif" || e2e_fail "MAIL.cif lacks Soren Lukasz OE"
LC_ALL=C grep -qF "Indented" "$data/MAIL.inf" || e2e_fail "MAIL.inf holds no page"
line="$(dd if="$data/MAIL.inf" bs=1 skip=37 count=80 2>/dev/null)"
[[ "$line" == "         Indented"* ]] || e2e_fail "the page line lost its indentation: '$line'"
echo "e2e typing test passed"
