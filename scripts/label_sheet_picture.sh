#!/usr/bin/env bash
# Makes the README's picture of a sheet of labels, doc/label-sheet-avery-5160.png: the real
# program, in tmux, prints a list of twelve addresses as list labels (format 1) to a PDF on
# an Avery 5160 sheet, as a user with "label sheet = Avery 5160" does, and pdftoppm turns the
# sheet into a small grey picture.
#
# Usage: scripts/label_sheet_picture.sh [BUILD_DIR]   (default: build-release, built first)
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-}"
if [[ -z "$build" ]]; then
    (cd "$source_dir" && cmake --preset release >/dev/null && cmake --build --preset release -j6 >/dev/null)
    build="$source_dir/build-release"
fi
build="$(cd "$build" && pwd)"
source "$source_dir/tests/e2e/lib.sh"
set +e # the helpers test and tell their own failures
work="$E2E_WORK/labels"
mkdir -p "$work"

cat >"$work/addresses.csv" <<'CSV'
Name,Street,City,Region,Postcode
Ann Lee,12 High Street,Springfield,IL,62701
Bob Stone,4 Oak Avenue,Dayton,OH,45402
Carla Diaz,77 Harbor Road,Mystic,CT,06355
Dev Patel,1200 Lakeshore Drive,Chicago,IL,60610
Eve Moreau,9 Vine Street,Napa,CA,94559
Frank Olsen,310 Pine Lane,Boulder,CO,80302
Grace Kim,55 Maple Court,Ann Arbor,MI,48104
Hugo Brandt,8 Canal Street,New Orleans,LA,70130
Iris Novak,41 Elm Row,Burlington,VT,05401
Jon Ruiz,600 Desert Way,Tucson,AZ,85701
Kate Walsh,23 Bay Street,Portland,ME,04101
Liam Chen,17 River Road,Sacramento,CA,95814
CSV
(cd "$work" && "$build/tessaly-convert" import \
    --columns 'name=Name,street=Street,city=City,region=Region,postcode=Postcode' \
    addresses.csv SAMPLE >/dev/null) || e2e_fail "the addresses could not be imported"
dos_dir="C:${work//\//\\}"
printf '"SAMPLE","%s",1\r\n' "$dos_dir" >"$work/mlstfn.dnf"
printf 'printer = pdf:out\nlabel sheet = Avery 5160\n' >"$work/tessaly.ini"

e2e_start "$work" "$build/tessaly"
e2e_wait_for "Tessaly" || e2e_fail "no title screen"
e2e_send Space
e2e_wait_for "Ann Lee" || e2e_fail "the list did not open"
e2e_send p
e2e_wait_for "PRINT" || e2e_fail "no print screen"
# A quantity of 1 for every record: Enter, F, Enter, 1, Enter.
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
for _ in $(seq 50); do
    ls "$work/out"/tessaly-*.pdf >/dev/null 2>&1 && break
    sleep 0.2
done
pdf=$(ls "$work/out"/tessaly-*.pdf 2>/dev/null | head -1)
[[ -n "$pdf" ]] || e2e_fail "no PDF was printed"
e2e_send q
e2e_wait_for "EDIT SCREEN" || e2e_fail "the edit screen did not come back"
e2e_send Escape
e2e_wait_for "Backup" || e2e_fail "no backup question"
e2e_send_text n
e2e_wait_exit || e2e_fail "the program did not end"
e2e_stop

pdftoppm -f 1 -l 1 -r 40 -gray -png -singlefile "$pdf" "$source_dir/doc/label-sheet-avery-5160" ||
    e2e_fail "pdftoppm could not make the picture"
echo "doc/label-sheet-avery-5160.png made from $(basename "$pdf")"
