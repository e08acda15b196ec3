#!/usr/bin/env bash
# Starts a private CUPS scheduler for the tests, apart from the machine's own: its
# configuration, spool, state, logs and socket all live in DIR, it listens only on DIR/cups.sock,
# browses and shares nothing, and holds one queue, TessalyTest, that writes each job to
# DIR/out/TessalyTest.prn (each job replaces the file). Clients reach it with
# CUPS_SERVER=DIR/cups.sock.
#
# The queue is not a bare raw queue: CUPS 2.4 writes a file device only through a filter and
# completes a raw job to one without writing anything, so capture.ppd routes raw jobs through
# gziptoany, which copies them unchanged, as a raw queue's backend would pass them on.
#
#   start_cupsd.sh DIR    (DIR exists and is empty; stop_cupsd.sh DIR ends the scheduler)
#
# Exits non-zero with a message when cupsd is missing or does not come up.
set -euo pipefail

dir=${1:?usage: start_cupsd.sh DIR}
here=$(cd "$(dirname "$0")" && pwd)
queue=TessalyTest
socket=$dir/cups.sock
startSeconds=${TESSALY_CUPS_START_SECONDS:-30}

for tool in cupsd lpadmin lpstat; do
    if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
        echo "start_cupsd: $tool is not installed (scripts/deps.sh installs cups-daemon and" \
            "cups-client; TESSALY_NO_CUPS=1 skips the print server tests)" >&2
        exit 1
    fi
done
PATH=$PATH:/usr/sbin
if [ ! -x /usr/lib/cups/filter/gziptoany ]; then
    echo "start_cupsd: the filter gziptoany is not installed (scripts/deps.sh installs" \
        "cups-core-drivers)" >&2
    exit 1
fi
if ((${#socket} > 100)); then
    echo "start_cupsd: $socket is too long for a socket name" >&2
    exit 1
fi

# Run as root, cupsd runs filters as the User below, which must reach the spool and the output.
if [ "$(id -u)" -eq 0 ]; then
    user="lp"
    group="lp"
    systemGroup=root
else
    user=$(id -un)
    group=$(id -gn)
    systemGroup=$group
fi

mkdir -p "$dir"/{conf/ppd,conf/ssl,spool/tmp,cache,state/certs,log,out}
chmod 755 "$dir" "$dir/out"
if [ "$(id -u)" -eq 0 ]; then
    chown "$user:$group" "$dir/out"
fi

cat >"$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/state/printcap
FileDevice Yes
User $user
Group $group
SystemGroup $systemGroup
CONF

cat >"$dir/conf/cupsd.conf" <<CONF
LogLevel ${TESSALY_CUPS_LOG_LEVEL:-info}
Listen $socket
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

# In the foreground, so that it stays a child of this test's process tree.
cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" \
    </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"

failStart() {
    echo "start_cupsd: $1" >&2
    cat "$dir/log/cupsd.out" >&2 2>/dev/null
    grep -v "Filter .* not found" "$dir/log/error_log" 2>/dev/null | tail -n 20 >&2
    exit 1
}

deadline=$((SECONDS + startSeconds))
until LC_ALL=C lpstat -h "$socket" -r 2>/dev/null | grep -q "is running"; do
    kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || failStart "cupsd exited at start"
    ((SECONDS < deadline)) || failStart "cupsd did not answer within $startSeconds s"
    sleep 0.1
done

lpadmin -h "$socket" -p "$queue" -v "file://$dir/out/$queue.prn" -P "$here/capture.ppd" -E \
    2>"$dir/log/lpadmin.out" ||
    failStart "lpadmin could not make the queue: $(cat "$dir/log/lpadmin.out")"
lpstat -h "$socket" -p "$queue" >/dev/null 2>&1 || failStart "the queue $queue is not there"
