#!/bin/bash
# A phone's contacts brought in: tessaly-convert imports a small vCard into the data directory
# of the working directory's mlstfn.dnf, and the real program, started there, shows the
# records in name order with their quick sort code; exported again, they come back out.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program="${TESSALY_BIN:?TESSALY_BIN names the program under test}"
convert="$(dirname "$program")/tessaly-convert"
[[ -x "$convert" ]] || e2e_fail "no tessaly-convert beside $program"
work="$E2E_WORK/work"
data="$E2E_WORK/lists"
mkdir -p "$work" "$data"
printf '"PHONE","%s",1\r\n' "C:${data//\//\\}" >"$work/mlstfn.dnf"
printf '%b\r\n' 'BEGIN:VCARD' 'VERSION:3.0' 'FN:Zo\xc3\xab \xc5\x81ukasz' 'TEL;TYPE=cell:555-0100' \
    'CATEGORIES:Friends' 'END:VCARD' 'BEGIN:VCARD' 'VERSION:4.0' 'FN:Amy Adams' \
    'ADR:;;1 Main St;Springfield;IL;62701;' 'END:VCARD' >"$E2E_WORK/phone.vcf"

(cd "$work" && "$convert" import "$E2E_WORK/phone.vcf" PHONE) >"$E2E_WORK/report" 2>&1 ||
    e2e_fail "the import failed: $(cat "$E2E_WORK/report")"
grep -q "Imported 2 records into PHONE" "$E2E_WORK/report" || e2e_fail "no import report"
grep -q '"Zoë Łukasz" is now "Zoë Lukasz"' "$E2E_WORK/report" ||
    e2e_fail "the transliteration was not reported: $(cat "$E2E_WORK/report")"
[[ "$(stat -c %s "$data/PHONE.cif")" == 592 ]] || e2e_fail "PHONE.cif does not hold two records"

e2e_start "$work" "$program"
e2e_wait_for "Tessaly !" || e2e_fail "no title screen"
e2e_send x
e2e_wait_for "EDIT SCREEN" || e2e_fail "no main screen"
e2e_wait_for " 1 / 2" || e2e_fail "the counter does not show two records"
e2e_wait_row 10 "Amy Adams" || e2e_fail "row 10 is not Amy Adams"
e2e_wait_row 11 "Zoë Lukasz" || e2e_fail "row 11 is not Zoë Lukasz"
e2e_wait_for "Friends------" || e2e_fail "the code list does not show Friends"
e2e_wait_for "FRIEN" || e2e_fail "the code word is not shown"
e2e_send Escape
e2e_wait_for "Do You Wish to Backup" || e2e_fail "no exit question"
e2e_send n
e2e_wait_exit || e2e_fail "N did not end the program"
e2e_restored || e2e_fail "terminal modes not restored"

(cd "$work" && "$convert" export PHONE "$E2E_WORK/out.vcf") >/dev/null 2>&1 ||
    e2e_fail "the export failed"
grep -q "^FN:Zoë Lukasz" "$E2E_WORK/out.vcf" || e2e_fail "the export lacks Zoë Lukasz"
grep -q "^CATEGORIES:Friends" "$E2E_WORK/out.vcf" || e2e_fail "the export lacks the category"
echo "e2e convert test passed"
