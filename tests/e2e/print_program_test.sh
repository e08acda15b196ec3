#!/bin/bash
# The printing libraries stay out of the program: it links none of them, a print run to a
# PDF folder is drawn by the printing program it starts (the program itself still has none of
# them loaded after it), which ends with the program; and a copy of the program without its
# printing program starts as ever, tells the printer as not ready with the reason, and says
# so for the label sheet commands.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
build=$(dirname "$program")
printing='libcairo|libcups|libxml2|libfontconfig|libfreetype|libgnutls|libicu'

linked=$(ldd "$program" | grep -E "$printing")
[[ -z "$linked" ]] || e2e_fail "the program links printing libraries: $linked"

# A list of two records and a PDF folder as the printer.
work="$E2E_WORK/list"
mkdir -p "$work"
printf 'Name,Street,City\nAnn Lee,12 High Street,Springfield\nBo Stone,4 Oak Avenue,Dayton\n' \
    >"$work/people.csv"
(cd "$work" && "$build/tessaly-convert" import people.csv SAMPLE >/dev/null) ||
    e2e_fail "the list could not be imported"
printf '"SAMPLE","C:%s",1\r\n' "${work//\//\\}" >"$work/mlstfn.dnf"
printf 'printer = pdf:out\n' >"$work/tessaly.ini"

# Prints one label for every record as list labels (format 1).
print_labels()
{
    e2e_send p
    e2e_wait_for "PRINT" || e2e_fail "no print screen"
    e2e_send Enter
    e2e_wait_for "Print Labels" || e2e_fail "no quantity box"
    e2e_send_text F
    e2e_send Enter
    e2e_send_text 1
    e2e_send Enter
    e2e_wait_gone "Print Labels" || e2e_fail "the quantity box stayed"
    e2e_send p
    e2e_wait_for "Rotary File Cards" || e2e_fail "no label menu"
    e2e_send_text 1
}

leave()
{
    e2e_send Escape
    e2e_wait_for "Backup" || e2e_fail "no backup question"
    e2e_send_text n
    e2e_wait_exit || e2e_fail "the program did not end"
}

e2e_start "$work" "$program"
e2e_wait_for "Tessaly" || e2e_fail "no title screen"
e2e_send Space
e2e_wait_for "Ann Lee" || e2e_fail "the list did not open"
pid=$(e2e_pid)
print_labels
for _ in $(seq 100); do
    ls "$work/out"/tessaly-*.pdf >/dev/null 2>&1 && break
    sleep 0.1
done
pdf=$(ls "$work/out"/tessaly-*.pdf 2>/dev/null | head -1)
[[ -n "$pdf" ]] || e2e_fail "no PDF was printed"
pdftotext "$pdf" - | grep -q "Ann Lee" || e2e_fail "the PDF does not hold the labels"
loaded=$(grep -E "$printing" "/proc/$pid/maps" | awk '{print $6}' | sort -u)
[[ -z "$loaded" ]] || e2e_fail "the program loaded printing libraries itself: $loaded"
helper=$(ps --ppid "$pid" -o pid=,comm= | awk '$2 == "tessaly-print" {print $1}')
[[ -n "$helper" ]] || e2e_fail "no printing program runs beside the program"
e2e_send q
e2e_wait_for "EDIT SCREEN" || e2e_fail "the edit screen did not come back"
leave
! kill -0 "$helper" 2>/dev/null || e2e_fail "the printing program outlived the program"

# The program alone in a folder of its own, its printing program nowhere it looks (unless
# an installation under the configured prefix has one).
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
if [[ -e "$prefix/libexec/tessaly/tessaly-print" ]]; then
    echo "print_program_test: ok (an installed printing program: the program without one was not tried)"
    exit 0
fi
mkdir -p "$E2E_WORK/alone"
cp "$program" "$E2E_WORK/alone/tessaly"
(cd "$work" && timeout 20 "$E2E_WORK/alone/tessaly" --list-label-sheets avery \
    >"$E2E_WORK/out" 2>"$E2E_WORK/err")
status=$?
[[ $status == 1 ]] || e2e_fail "--list-label-sheets without the printing program: status $status"
grep -q "the printing program tessaly-print is missing" "$E2E_WORK/err" ||
    e2e_fail "--list-label-sheets without the printing program: $(cat "$E2E_WORK/err")"

rm -rf "$work/out"
e2e_start "$work" "$E2E_WORK/alone/tessaly"
e2e_wait_for "Tessaly" || e2e_fail "no title screen without the printing program"
e2e_send Space
e2e_wait_for "Ann Lee" || e2e_fail "the list did not open without the printing program"
print_labels
e2e_wait_for "Printer Not Ready" || e2e_fail "no Printer Not Ready box"
e2e_screen_has "The printing program tessaly-print is missing." || e2e_fail "no reason given"
e2e_send Escape
e2e_wait_gone "Printer Not Ready" || e2e_fail "ESC did not give up"
e2e_send q
e2e_wait_for "EDIT SCREEN" || e2e_fail "the edit screen did not come back"
leave
[[ ! -e "$work/out" ]] || e2e_fail "something was printed without the printing program"
echo "print_program_test: ok"
