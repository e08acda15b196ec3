#!/bin/bash
# The two commands about sheets of labels, on the real program without a terminal: the list
# of templates, and the test sheet written as a PDF on standard output (read back with
# poppler), moved by the offset tessaly.ini gives.
set -u
program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
work=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-sheets.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail()
{
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# run ARGS...: the status in $status, the outputs in $work/out and $work/err.
run()
{
    (cd "$work" && timeout 20 "$program" "$@" </dev/null >"$work/out" 2>"$work/err")
    status=$?
}

run --list-label-sheets avery 5160
[[ $status == 0 ]] || fail "--list-label-sheets avery 5160: status $status"
grep -q '^Avery 5160 .* 30 on US-Letter .*Address Labels$' "$work/out" ||
    fail "--list-label-sheets avery 5160 lists no Avery 5160: $(cat "$work/out")"
grep -q '^Avery 5260 .*(as 5160)$' "$work/out" || fail "the part the same as 5160 is not listed"
if grep -v '5160' "$work/out" | grep -q .; then
    fail "a sheet that is not 5160 is listed: $(grep -v 5160 "$work/out")"
fi

run --list-label-sheets no such sheet at all
[[ $status == 1 ]] || fail "a text that matches nothing: status $status"
grep -q 'no label sheet matches "no such sheet at all"' "$work/err" || fail "$(cat "$work/err")"

run --label-test-sheet
[[ $status == 2 ]] || fail "--label-test-sheet without a sheet: status $status"
grep -q 'no label sheet: set "label sheet = BRAND PART" in tessaly.ini' "$work/err" ||
    fail "$(cat "$work/err")"

printf 'label sheet = avery l7160\nlabel offset = 1.5mm -1mm\n' >"$work/tessaly.ini"
run --label-test-sheet
[[ $status == 0 ]] || fail "--label-test-sheet: status $status: $(cat "$work/err")"
mv "$work/out" "$work/sheet.pdf"
pdfinfo "$work/sheet.pdf" | grep -q '^Pages: *1$' || fail "the test sheet is not one page"
pdfinfo "$work/sheet.pdf" | grep -q '^Page size: *595.276 x 841.89 pts (A4)' ||
    fail "the test sheet is not on A4: $(pdfinfo "$work/sheet.pdf" | grep 'Page size')"
text=$(pdftotext "$work/sheet.pdf" - | tr -s ' \n' ' ')
for n in 1 2 20 21; do
    [[ " $text " == *" $n "* ]] || fail "label $n has no number: $text"
done
[[ $text == *"Avery L7160: label 1 at 7.5 mm from the left, 15.5 mm from the top; label offset 1.5 mm -1.0 mm"* ]] ||
    fail "the caption: $text"

run --label-test-sheet Avery 9999x
[[ $status == 1 ]] || fail "a sheet that is not there: status $status"
grep -q 'no label template Avery 9999x' "$work/err" || fail "$(cat "$work/err")"

((failures == 0)) || exit 1
echo "label_sheets_test: ok"
