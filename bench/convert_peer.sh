#!/usr/bin/env bash
# The peer of the contacts benchmark: the same vCard file converted by abook (Debian's
# package, installed here when missing) into its own address book format, RUNS times. Prints
# the best and the median seconds, or why there is no figure. It is only ever run as this
# timed peer.
#   bench/convert_peer.sh FILE.vcf [RUNS]
set -u
input=${1:?usage: convert_peer.sh FILE.vcf [RUNS]}
runs=${2:-5}
if ! command -v abook >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then
        apt-get install -y -qq abook >/dev/null 2>&1 || { apt-get update -qq >/dev/null 2>&1 &&
            apt-get install -y -qq abook >/dev/null 2>&1; }
    else
        sudo apt-get install -y -qq abook >/dev/null 2>&1
    fi
fi
if ! command -v abook >/dev/null 2>&1; then
    echo "peer: abook could not be installed"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
times=()
status=0
for ((k = 0; k < runs; k++)); do
    rm -f "$work/out"
    start=$EPOCHREALTIME
    HOME=$work abook --convert --informat vcard --infile "$input" --outformat abook \
        --outfile "$work/out" >/dev/null 2>&1
    status=$?
    end=$EPOCHREALTIME
    times+=("$(echo "$end - $start" | bc)")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
printf 'peer: abook --convert from vCard (one file, not synced to the disk): best %.3f s, median %.3f s of %d runs (exit %d, %d lines written)\n' \
    "$(echo "$sorted" | head -1)" "$(echo "$sorted" | sed -n "$(((runs + 1) / 2))p")" "$runs" \
    "$status" "$(wc -l <"$work/out")"
