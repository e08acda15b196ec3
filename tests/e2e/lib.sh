# Helpers for end-to-end tests: a program runs inside a detached tmux session of exactly
# 80 x 25 on a private tmux server, keys are sent to it, its screen is captured as text (or
# with colours as SGR codes). The program is started through a small runner that records
# the terminal modes (stty -g) before it starts and after it ends, its exit status and its
# process id, so a test can check that the terminal was put back as it was.
#
# Source this file, then:
#   e2e_start DIR COMMAND [ARG...]   run COMMAND in DIR (TERM is $E2E_TERM, tmux-256color)
#   e2e_send KEY...                  tmux key names: Up, Escape, F1, M-p, C-Right, BTab ...
#   e2e_send_text TEXT               TEXT typed literally (UTF-8 as it is)
#   e2e_send_hex XX...               raw bytes in hex: e2e_send_hex 1b 5b 41
#   e2e_capture / e2e_capture_colours    the screen as text / with SGR escape codes
#   e2e_wait_for TEXT [SECONDS]      until TEXT is on the screen (1 when it never comes)
#   e2e_wait_gone TEXT [SECONDS]     until TEXT is no longer on the screen
#   e2e_wait_exit [SECONDS]          until the program has ended
#   e2e_status, e2e_pid, e2e_signal SIG, e2e_resize COLUMNS ROWS
#   e2e_restored                     0 when the terminal modes after equal those before
#   e2e_fail MESSAGE                 prints MESSAGE and the screen, exits 1
#   e2e_stop                         ends the tmux server (also done on exit)
# Waits are bounded: a wait that runs out returns 1 and prints the screen.

E2E_SOCKET="tessaly-e2e-$$-${RANDOM}"
E2E_STARTS=0
E2E_WORK="$(mktemp -d "${TMPDIR:-/tmp}/tessaly-e2e.XXXXXX")"
E2E_TARGET="e2e:0.0"
E2E_TIMEOUT="${E2E_TIMEOUT:-10}"
E2E_TERM="${E2E_TERM:-tmux-256color}"

e2e_tmux()
{
    tmux -L "$E2E_SOCKET" -f "$E2E_WORK/tmux.conf" "$@"
}

e2e_start()
{
    local dir="$1"
    shift
    command -v tmux >/dev/null || e2e_fail "tmux is not installed"
    rm -f "$E2E_WORK/before" "$E2E_WORK/after" "$E2E_WORK/status" "$E2E_WORK/pid"
    # No status line, so the pane is the whole 80 x 25; the pane stays after the program
    # ends, so its last screen can still be captured.
    cat >"$E2E_WORK/tmux.conf" <<EOF
set -g default-terminal "$E2E_TERM"
set -g status off
set -g remain-on-exit on
set -g escape-time 0
EOF
    cat >"$E2E_WORK/run.sh" <<'EOF'
work="$1"
shift
stty -g >"$work/before"
bash -c 'echo $$ >"$0/pid.new" && mv "$0/pid.new" "$0/pid" && exec "$@"' "$work" "$@"
echo $? >"$work/status.new"
stty -g >"$work/after"
mv "$work/status.new" "$work/status"
EOF
    # Each start has a server of its own: a server just told to end may still hold its socket
    # for a moment, and a new session there would meet it going.
    e2e_tmux kill-server 2>/dev/null
    E2E_STARTS=$((E2E_STARTS + 1))
    E2E_SOCKET="tessaly-e2e-$$-${RANDOM}-${E2E_STARTS}"
    e2e_tmux new-session -d -s e2e -x 80 -y 25 -c "$dir" -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
        bash "$E2E_WORK/run.sh" "$E2E_WORK" "$@" || e2e_fail "tmux could not start $*"
}

e2e_send()
{
    e2e_tmux send-keys -t "$E2E_TARGET" "$@"
}

e2e_send_text()
{
    e2e_tmux send-keys -t "$E2E_TARGET" -l -- "$1"
}

e2e_send_hex()
{
    e2e_tmux send-keys -t "$E2E_TARGET" -H "$@"
}

e2e_capture()
{
    e2e_tmux capture-pane -p -t "$E2E_TARGET"
}

e2e_capture_colours()
{
    e2e_tmux capture-pane -p -e -t "$E2E_TARGET"
}

# Runs CONDITION (a command) until it succeeds or SECONDS pass: at once, then after pauses that
# grow from 10 ms to 0.1 s, so that a screen drawn in a moment is seen in a moment and one
# that takes long costs a look only every 0.1 s.
e2e_poll()
{
    local seconds="$1"
    shift
    local deadline=$((${EPOCHREALTIME//[.,]/} + seconds * 1000000))
    local pause=0.01
    while true; do
        "$@" && return 0
        ((${EPOCHREALTIME//[.,]/} < deadline)) || return 1
        sleep "$pause"
        case "$pause" in
        0.01) pause=0.02 ;;
        0.02) pause=0.05 ;;
        *) pause=0.1 ;;
        esac
    done
}

e2e_screen_has()
{
    e2e_capture | grep -qF -- "$1"
}

e2e_screen_lacks()
{
    ! e2e_screen_has "$1"
}

e2e_wait_for()
{
    e2e_poll "${2:-$E2E_TIMEOUT}" e2e_screen_has "$1" && return 0
    echo "e2e: \"$1\" did not appear; the screen:" >&2
    e2e_capture >&2
    return 1
}

# True when row ROW of the screen begins with PREFIX.
e2e_row_starts()
{
    [[ "$(e2e_capture | sed -n "${1}p")" == "$2"* ]]
}

# Waits until row ROW begins with PREFIX: a frame may reach the terminal in several writes, so
# a row is looked at until it is drawn rather than once.
e2e_wait_row()
{
    e2e_poll "${3:-$E2E_TIMEOUT}" e2e_row_starts "$1" "$2" && return 0
    echo "e2e: row $1 does not begin with \"$2\"; the screen:" >&2
    e2e_capture >&2
    return 1
}

# The screen with its colours once two captures 0.1 s apart agree (a frame may reach the
# terminal in several writes), or the last capture after E2E_TIMEOUT.
e2e_capture_settled()
{
    local before now tries=$((E2E_TIMEOUT * 10))
    before="$(e2e_capture_colours)"
    while ((tries-- > 0)); do
        sleep 0.1
        now="$(e2e_capture_colours)"
        [[ "$now" == "$before" ]] && break
        before="$now"
    done
    printf '%s\n' "$before"
}

e2e_screen_differs()
{
    [[ "$(e2e_capture_colours)" != "$1" ]]
}

# Waits until the screen, colours included, differs from BEFORE (of e2e_capture_settled): the
# command loop drops the keys typed ahead of the one it reads, so a key that must follow a
# command is sent once the command has shown its effect.
e2e_wait_changed()
{
    e2e_poll "${2:-$E2E_TIMEOUT}" e2e_screen_differs "$1" && return 0
    echo "e2e: the screen did not change; the screen:" >&2
    e2e_capture >&2
    return 1
}

e2e_wait_gone()
{
    e2e_poll "${2:-$E2E_TIMEOUT}" e2e_screen_lacks "$1" && return 0
    echo "e2e: \"$1\" did not go; the screen:" >&2
    e2e_capture >&2
    return 1
}

e2e_wait_exit()
{
    e2e_poll "${1:-$E2E_TIMEOUT}" test -f "$E2E_WORK/status" && return 0
    echo "e2e: the program did not end; the screen:" >&2
    e2e_capture >&2
    return 1
}

e2e_status()
{
    cat "$E2E_WORK/status" 2>/dev/null
}

e2e_pid()
{
    e2e_poll "$E2E_TIMEOUT" test -f "$E2E_WORK/pid" && cat "$E2E_WORK/pid"
}

e2e_signal()
{
    kill -s "$1" "$(e2e_pid)"
}

e2e_resize()
{
    e2e_tmux resize-window -t e2e -x "$1" -y "$2"
}

e2e_restored()
{
    if [[ ! -s "$E2E_WORK/before" || ! -s "$E2E_WORK/after" ]]; then
        echo "e2e: the terminal modes were not recorded" >&2
        return 1
    fi
    if ! cmp -s "$E2E_WORK/before" "$E2E_WORK/after"; then
        echo "e2e: terminal modes before: $(cat "$E2E_WORK/before")" >&2
        echo "e2e: terminal modes after:  $(cat "$E2E_WORK/after")" >&2
        return 1
    fi
}

e2e_fail()
{
    echo "FAIL: $*" >&2
    if e2e_tmux has-session -t e2e 2>/dev/null; then
        echo "The screen:" >&2
        e2e_capture >&2
    fi
    exit 1
}

e2e_stop()
{
    e2e_tmux kill-server 2>/dev/null
    return 0
}

e2e_cleanup()
{
    e2e_stop
    rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT
