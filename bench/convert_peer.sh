#!/usr/bin/env bash
# The peer of the contacts benchmark: the same vCard file converted by abook (Debian's
# package, installed here when missing) into its own address book format. Prints the
# seconds, or why there is no figure. It is only ever run as this timed peer.
#   bench/convert_peer.sh FILE.vcf
set -u
input=${1:?usage: convert_peer.sh FILE.vcf}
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
out=$(mktemp)
trap 'rm -f "$out"' EXIT
start=$(date +%s.%N)
HOME=$(mktemp -d) abook --convert --informat vcard --infile "$input" --outformat abook \
    --outfile "$out" >/dev/null 2>&1
status=$?
end=$(date +%s.%N)
printf 'peer: abook --convert from vCard: %.3f s (exit %d, %d lines written)\n' \
    "$(echo "$end - $start" | bc)" "$status" "$(wc -l <"$out")"
