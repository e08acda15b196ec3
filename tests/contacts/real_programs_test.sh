#!/usr/bin/env bash
# tessaly-convert against the real programs of the contacts world, each started here in a
# temporary directory and stopped by the PID this script took:
#
#   real_programs_test.sh server TESSALY_CONVERT   a Radicale CardDAV server on 127.0.0.1 and
#       vdirsyncer: exported, synced, edited on the server (as a phone would: an e-mail address,
#       a fax, a property of its own), synced, exported again with nothing changed, imported
#       back, exported and synced again: the server keeps every edit, and the code words come
#       back through the server's parser.
#   real_programs_test.sh readers TESSALY_CONVERT  khard reads the exported vdir, abook keeps
#       every telephone of the exported vCard, python3-vobject reads every exported card.
#   real_programs_test.sh sync TESSALY_CONVERT  the same server and vdirsyncer with
#       tessaly-convert sync: exported, synced to the server, edited there, synced and brought
#       back by sync, changed in the list, sync and vdirsyncer again: the server has all it had
#       and both edits.
#
# Exits 77 (skipped) when a program is not installed (scripts/deps.sh installs them).
set -uo pipefail

what=${1:?usage: real_programs_test.sh server|readers|sync TESSALY_CONVERT}
convert=${2:?usage: real_programs_test.sh server|readers|sync TESSALY_CONVERT}
python=/usr/bin/python3
need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
    done
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

dir=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-contacts.XXXXXX") || exit 1
server=""
cleanup() {
    if [[ -n "$server" ]] && kill -0 "$server" 2>/dev/null; then
        kill -TERM "$server" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$server" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
export HOME=$dir/home
mkdir -p "$HOME" "$dir/work"

# A few cards: telephones of every kind abook keeps, e-mail addresses, categories with code
# words, an address.
cat >"$dir/in.vcf" <<'CARDS'
BEGIN:VCARD
VERSION:3.0
FN:Ann Lee
N:Lee;Ann;;;
TEL;TYPE=HOME:0113 496 0001
TEL;TYPE=WORK:0113 496 0002
TEL;TYPE=CELL:07700 900003
TEL;TYPE=FAX:0113 496 0004
EMAIL:ann@example.com
ADR;TYPE=home:;;1 High St;Leeds;;LS1 4AB;
CATEGORIES:Work,Friends
X-TESSALY-CODES:WRK,FRN
NOTE:likes tea
END:VCARD
BEGIN:VCARD
VERSION:3.0
FN:Bo Ek
N:Ek;Bo;;;
TEL:555-0101
EMAIL;TYPE=WORK:bo@example.org
CATEGORIES:Work
X-TESSALY-CODES:WRK
END:VCARD
CARDS
tc() { (cd "$dir/work" && "$convert" "$@"); }
tc import "$dir/in.vcf" LIST >"$dir/import.log" 2>&1 || fail "import: $(cat "$dir/import.log")"

if [[ "$what" == readers ]]; then
    need khard abook
    [[ -x $python ]] && $python -c 'import vobject' 2>/dev/null || { echo "skipped: no python3-vobject"; exit 77; }
    tc export LIST "$dir/out.vcf" >/dev/null || fail "export"
    tc export --vcard 4.0 LIST "$dir/out4.vcf" >/dev/null || fail "export 4.0"
    tc export LIST --vdir "$dir/vdir" >/dev/null || fail "export --vdir"

    # khard: every contact of the vdir, with its e-mail address.
    mkdir -p "$HOME/.config/khard"
    printf '[addressbooks]\n[[list]]\npath = %s\n[general]\neditor = true\nmerge_editor = true\n' \
        "$dir/vdir" >"$dir/khard.conf"
    khard -c "$dir/khard.conf" list --parsable >"$dir/khard.out" 2>"$dir/khard.err" ||
        fail "khard list: $(cat "$dir/khard.err")"
    for name in "Ann Lee" "Bo Ek"; do
        grep -q "$name" "$dir/khard.out" || fail "khard does not list $name: $(cat "$dir/khard.out")"
    done
    khard -c "$dir/khard.conf" email --parsable >"$dir/khard.mail" 2>&1 || fail "khard email"
    for address in ann@example.com bo@example.org; do
        grep -q "$address" "$dir/khard.mail" || fail "khard lacks $address: $(cat "$dir/khard.mail")"
    done

    # abook: the vCard converted keeps every telephone (in its own format: its "allcsv"
    # output crashes in abook 0.6.1 whatever the input).
    abook --convert --informat vcard --infile "$dir/out.vcf" --outformat abook \
        --outfile "$dir/abook.out" >"$dir/abook.log" 2>&1 || fail "abook: $(cat "$dir/abook.log")"
    for number in "0113 496 0001" "0113 496 0002" "07700 900003" "0113 496 0004" "555-0101"; do
        grep -q "$number" "$dir/abook.out" || fail "abook lost $number: $(cat "$dir/abook.out")"
    done

    # python3-vobject: every card of every export, and the values it gives.
    $python - "$dir/out.vcf" "$dir/out4.vcf" "$dir"/vdir/*.vcf <<'PY' || fail "vobject"
import sys, vobject
cards = 0
for name in sys.argv[1:]:
    with open(name, encoding="utf-8") as f:
        for card in vobject.readComponents(f.read()):
            cards += 1
            card.fn.value
            if card.fn.value == "Ann Lee":
                tels = sorted(t.value for t in card.contents["tel"])
                assert tels == ["0113 496 0001", "0113 496 0002", "0113 496 0004", "07700 900003"], tels
                assert card.email.value == "ann@example.com"
                codes = card.contents["x-tessaly-codes"][0].value
                assert codes in ("WRK,FRN", ["WRK", "FRN"]), codes
assert cards == 6, cards
PY
    echo "real programs: khard, abook and python3-vobject read the exports"
    exit 0
fi

need radicale vdirsyncer
port=$($python -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
book=$dir/radicale/collection-root/test/contacts
mkdir -p "$book"
echo '{"tag": "VADDRESSBOOK"}' >"$book/.Radicale.props"
$python -m radicale --config "" --server-hosts "127.0.0.1:$port" --auth-type none \
    --rights-type authenticated --storage-filesystem-folder "$dir/radicale" \
    >"$dir/radicale.log" 2>&1 </dev/null &
server=$!
for _ in $(seq 100); do
    $python -c "import socket; socket.create_connection(('127.0.0.1', $port), 0.2)" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || fail "radicale did not start: $(cat "$dir/radicale.log")"
    sleep 0.1
done

# Two vdirs synced with the server: the one tessaly-convert writes, and a phone's.
for side in list phone; do
    mkdir -p "$dir/$side"
    cat >"$dir/$side.conf" <<CONF
[general]
status_path = "$dir/status-$side/"
[pair contacts]
a = "local"
b = "server"
collections = null
conflict_resolution = "b wins"
[storage local]
type = "filesystem"
path = "$dir/$side/"
fileext = ".vcf"
[storage server]
type = "carddav"
url = "http://127.0.0.1:$port/test/contacts/"
username = "test"
password = "test"
CONF
done
sync() { vdirsyncer -c "$dir/$1.conf" sync >>"$dir/sync.log" 2>&1 || fail "vdirsyncer sync $1: $(tail -n 20 "$dir/sync.log")"; }
for side in list phone; do
    vdirsyncer -c "$dir/$side.conf" discover </dev/null >>"$dir/sync.log" 2>&1 || fail "discover: $(tail "$dir/sync.log")"
done

tc export LIST --vdir "$dir/list" >/dev/null || fail "export --vdir"
sync list
sync phone
ann=$(grep -l "^FN:Ann Lee" "$dir"/phone/*.vcf) || fail "the server did not give Ann's card"

if [[ "$what" == sync ]]; then
    # The phone adds an e-mail address, a fax and a property of its own, and changes the note.
    sed -i 's/^NOTE:likes tea/NOTE:likes coffee/; s/^END:VCARD/EMAIL;TYPE=HOME:ann@home.example\r\nTEL;TYPE=FAX:0113 496 0009\r\nX-PHONE-RINGTONE:bells\r\nEND:VCARD/' "$ann"
    sync phone
    sync list
    cp "$ann" "$dir/ann-edited.vcf"
    # Brought back: the list takes what the phone changed.
    tc sync LIST --vdir "$dir/list" >"$dir/tsync.log" 2>&1 || fail "sync: $(cat "$dir/tsync.log")"
    grep -q "1 record changed" "$dir/tsync.log" || fail "the record did not follow: $(cat "$dir/tsync.log")"
    grep -q "Home e-mail: ann@home.example" "$dir/work/LIST.inf" || fail "the e-mail is not in the list"
    grep -q "likes coffee" "$dir/work/LIST.cif" || fail "the note is not in the list"
    # Changed in the list (as the program writes a field): Ann moves to 3 High St.
    $python - "$dir/work/LIST.cif" <<'PY' || fail "the change in the list"
import sys
path = sys.argv[1]
data = open(path, "rb").read()
assert data.count(b"1 High St") == 1
open(path, "wb").write(data.replace(b"1 High St", b"3 High St"))
PY
    tc sync LIST --vdir "$dir/list" >"$dir/tsync.log" 2>&1 || fail "sync again: $(cat "$dir/tsync.log")"
    grep -q "1 card changed" "$dir/tsync.log" || fail "the card did not follow: $(cat "$dir/tsync.log")"
    sync list
    sync phone
    for line in "EMAIL;TYPE=HOME:ann@home.example" "TEL;TYPE=FAX:0113 496 0009" "X-PHONE-RINGTONE:bells" \
        "NOTE:likes coffee" "ADR;TYPE=home:;;3 High St;Leeds;;LS1 4AB;" "EMAIL:ann@example.com" \
        "TEL;TYPE=cell:07700 900003" "TEL;TYPE=work:0113 496 0002" "CATEGORIES:Work,Friends"; do
        grep -qF "$line" "$ann" || fail "the server lacks $line: $(cat "$ann")"
    done
    # Every line the card had after the phone's edit is still there, but the address the list
    # changed and the card's dates and digest.
    $python - "$dir/ann-edited.vcf" "$ann" <<'PY' || fail "the server lost a line: $(cat "$ann")"
import sys
lines = [open(name, encoding="utf-8").read().splitlines() for name in sys.argv[1:]]
lost = [l for l in lines[0] if not l.startswith(("ADR", "REV", "X-TESSALY-RECORD", "PRODID"))
        and l not in lines[1]]
assert not lost, lost
PY
    # In step: a further sync writes nothing, and so vdirsyncer has nothing to send.
    tc sync LIST --vdir "$dir/list" >"$dir/tsync.log" 2>&1 || fail "a last sync: $(cat "$dir/tsync.log")"
    grep -q "2 in step$" "$dir/tsync.log" || fail "not in step: $(cat "$dir/tsync.log")"
    echo "real programs: a Radicale server, vdirsyncer and tessaly-convert sync keep the edits of both sides"
    exit 0
fi
# The phone adds an e-mail address, a fax and a property of its own.
sed -i 's/^END:VCARD/EMAIL;TYPE=HOME:ann@home.example\r\nTEL;TYPE=FAX:0113 496 0009\r\nX-PHONE-RINGTONE:bells\r\nEND:VCARD/' "$ann"
sync phone
sync list
# Exported again with nothing changed in the list: the card is not written.
tc export LIST --vdir "$dir/list" >"$dir/export.log" || fail "export again"
grep -q "0 written, 2 unchanged" "$dir/export.log" || fail "the export wrote: $(cat "$dir/export.log")"
sync list
# Imported back and exported again: the list now holds the edit, the card stays as it is.
tc import --replace --vdir "$dir/list" LIST >"$dir/import2.log" 2>&1 || fail "import back: $(cat "$dir/import2.log")"
grep -q "WRK" "$dir/work/LIST.mgr" && grep -q "FRN" "$dir/work/LIST.mgr" ||
    fail "the code words did not come back through the server: $(cat "$dir/work/LIST.mgr")"
grep -q "Home e-mail: ann@home.example" "$dir/work/LIST.inf" || fail "the edit is not in the list"
tc export LIST --vdir "$dir/list" >"$dir/export.log" || fail "export after the import"
sync list
sync phone
for line in "EMAIL;TYPE=HOME:ann@home.example" "TEL;TYPE=FAX:0113 496 0009" "X-PHONE-RINGTONE:bells" \
    "EMAIL:ann@example.com" "TEL;TYPE=cell:07700 900003"; do
    grep -qF "$line" "$ann" || fail "the server lost $line: $(cat "$ann")"
done
# A change in the list reaches the server, and the phone's own lines stay.
sed 's/^NOTE:likes tea/NOTE:likes coffee/' "$dir/in.vcf" >"$dir/in2.vcf"
tc import --replace "$dir/in2.vcf" LIST >/dev/null 2>&1 || fail "import of the change"
tc export LIST --vdir "$dir/list" >"$dir/export.log" || fail "export of the change"
grep -q "1 written" "$dir/export.log" || fail "the change was not written: $(cat "$dir/export.log")"
sync list
sync phone
grep -q "NOTE:likes coffee" "$ann" || fail "the change did not reach the server: $(cat "$ann")"
grep -qF "X-PHONE-RINGTONE:bells" "$ann" || fail "the change took the phone's property"
echo "real programs: a Radicale server and vdirsyncer keep every edit through the exports"
