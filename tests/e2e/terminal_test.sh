#!/bin/bash
# The terminal backend on a real terminal emulator (tmux): glyphs, colours, decoded keys,
# resizing, and the terminal modes put back after 'q' and after SIGHUP. Runs the backend's
# demo program (tests/e2e/terminal_demo.cpp), which the build names in TESSALY_TERMINAL_DEMO.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

demo="${TESSALY_TERMINAL_DEMO:?TESSALY_TERMINAL_DEMO names the terminal demo program}"
[[ -x "$demo" ]] || e2e_fail "the demo program is not built: $demo"
title="Tessaly terminal demo"

# --- glyphs, colours and keys ---
e2e_start "$E2E_WORK" "$demo"
e2e_wait_for "$title" || e2e_fail "the demo did not start"

screen="$(e2e_capture)"
for glyphs in "╔════════════════════╗" "║ Double line box    ║" "┌────────────────────┐" \
    "└────────────────────┘" "░░▒▒▓▓██" "☺☻♥♦►◄⌂"; do
    grep -qF -- "$glyphs" <<<"$screen" || e2e_fail "glyphs missing: $glyphs"
done

# Row 10 holds the sixteen backgrounds. PC blue (1) is the terminal's colour 4, PC red (4)
# its colour 1; PC light blue (9) and light red (12) are bright backgrounds 104 and 101.
backgrounds="$(e2e_capture_colours | sed -n 10p)"
for sgr in '44m 1 ' '41m 4 ' '104m 9 ' '101m12 ' '107m15 '; do
    grep -qF -- "$sgr" <<<"$backgrounds" || e2e_fail "background colour missing: $sgr"
done

count=0
expect_key()
{
    local shown="$1"
    shift
    count=$((count + 1))
    "$@"
    e2e_wait_for "Last key: $shown (#$count)" || e2e_fail "after $*: wanted $shown"
}
expect_key "scan 72" e2e_send Up
expect_key "char 27" e2e_send Escape
expect_key "char 27" e2e_send_hex 1b
expect_key "scan 72" e2e_send_hex 1b 4f 41
expect_key "scan 59" e2e_send F1
expect_key "scan 104" e2e_send M-F1
expect_key "scan 25" e2e_send M-p
expect_key "scan 116" e2e_send C-Right
expect_key "scan 117" e2e_send C-End
expect_key "scan 15" e2e_send BTab
expect_key "scan 83" e2e_send DC
expect_key "char 13" e2e_send Enter
expect_key "char 3" e2e_send C-c
expect_key "char 26" e2e_send C-z
expect_key "char 19" e2e_send C-s
expect_key "char 17" e2e_send C-q
expect_key "char 130" e2e_send_text "é"

# --- resizing: a notice while too small, the whole screen again once large enough ---
e2e_resize 60 20
e2e_wait_for "needs a terminal of at least 80 x 25" || e2e_fail "no notice at 60 x 20"
e2e_wait_for "this one is 60 x 20" || e2e_fail "the notice does not name the size"
e2e_resize 80 25
e2e_wait_for "$title" || e2e_fail "not redrawn at 80 x 25"
e2e_wait_gone "needs a terminal" || e2e_fail "the notice stayed"
e2e_screen_has "╚════════════════════╝" || e2e_fail "the boxes were not redrawn"
e2e_screen_has "Last key: char 130" || e2e_fail "row 25 was not redrawn"

e2e_send q
e2e_wait_exit || e2e_fail "the demo did not end on q"
[[ "$(e2e_status)" == 0 ]] || e2e_fail "exit status $(e2e_status) after q"
e2e_restored || e2e_fail "terminal modes not restored after q"

# --- SIGHUP from outside: the demo ends normally and restores the terminal ---
e2e_start "$E2E_WORK" "$demo"
e2e_wait_for "$title" || e2e_fail "the demo did not start again"
e2e_signal HUP
e2e_wait_exit || e2e_fail "the demo did not end on SIGHUP"
[[ "$(e2e_status)" == 0 ]] || e2e_fail "exit status $(e2e_status) after SIGHUP"
e2e_restored || e2e_fail "terminal modes not restored after SIGHUP"

# --- a crash: the handler restores the modes, leaves the alternate screen, then dies ---
e2e_start "$E2E_WORK" "$demo"
e2e_wait_for "$title" || e2e_fail "the demo did not start for the crash"
e2e_signal SEGV
e2e_wait_exit || e2e_fail "the demo did not die on SIGSEGV"
[[ "$(e2e_status)" == 139 ]] || e2e_fail "exit status $(e2e_status) after SIGSEGV, wanted 139"
e2e_restored || e2e_fail "terminal modes not restored after a crash"
e2e_screen_lacks "$title" || e2e_fail "the alternate screen was not left after a crash"

# --- monochrome: no colour codes, reverse video for a light background ---
e2e_start "$E2E_WORK" "$demo" --mono
e2e_wait_for "(monochrome)" || e2e_fail "the monochrome demo did not start"
row4="$(e2e_capture_colours | sed -n 4p)"
grep -qF $'\e[7m' <<<"$row4" || e2e_fail "no reverse video for a light background: $row4"
if e2e_capture_colours | grep -qE $'\e\\[([0-9;]*;)?(4[0-7]|10[0-7])m'; then
    e2e_fail "colour codes in monochrome"
fi
e2e_send q
e2e_wait_exit || e2e_fail "the monochrome demo did not end on q"
e2e_restored || e2e_fail "terminal modes not restored after the monochrome run"

echo "PASS"
