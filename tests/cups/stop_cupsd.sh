#!/usr/bin/env bash
# Ends the private scheduler start_cupsd.sh DIR started and removes DIR. Safe to run when the
# start failed half way or the scheduler is already gone.
set -uo pipefail

dir=${1:?usage: stop_cupsd.sh DIR}
if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
    fi
fi
rm -rf "$dir"
