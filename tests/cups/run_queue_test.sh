#!/usr/bin/env bash
# Runs a test program against a private print server: starts it (start_cupsd.sh) in a new
# temporary directory, runs the program with CUPS_SERVER naming only that server, and ends the
# server and removes the directory however the program ends.
#
#   run_queue_test.sh PROGRAM [ARGS...]
#
# TESSALY_NO_CUPS=1 skips the test (exit 77, which the test registers as skipped) on a machine
# that cannot run a print server; otherwise a server that cannot be started fails the test.
set -uo pipefail

if [ "${TESSALY_NO_CUPS:-}" = 1 ]; then
    echo "skipped: TESSALY_NO_CUPS=1"
    exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
base=${TMPDIR:-/tmp}
# A socket name must stay short.
((${#base} <= 60)) || base=/tmp
dir=$(mktemp -d "$base/tessaly-cups.XXXXXX") || exit 1
trap 'bash "$here/stop_cupsd.sh" "$dir"' EXIT
trap 'exit 143' TERM INT HUP

if ! bash "$here/start_cupsd.sh" "$dir"; then
    echo "FAILED: the private print server could not be started (set TESSALY_NO_CUPS=1 to skip" \
        "this test on a machine without one)" >&2
    exit 1
fi
export CUPS_SERVER=$dir/cups.sock
export TESSALY_CUPS_DIR=$dir
# The machine's and the user's own choice of default printer (LPDEST, PRINTER, lpoptions in
# /etc/cups and ~/.cups) stays out.
unset LPDEST PRINTER
export HOME=$dir CUPS_SERVERROOT=$dir/conf
export PATH=$PATH:/usr/sbin
"$@"
status=$?
if ((status != 0)); then
    echo "--- the print server's log" >&2
    grep -v "Filter .* not found" "$dir/log/error_log" 2>/dev/null | tail -n 40 >&2
fi
exit "$status"
