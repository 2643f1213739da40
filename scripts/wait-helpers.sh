# Sourced by scripts and tests that wait for processes they started (bash). Defines:
#
#   wait_until SECONDS PID COMMAND...   waits up to SECONDS for COMMAND to succeed; fails at once when process PID
#                                       has ended
#   wait_for_exit SECONDS PID...        waits up to SECONDS in all for the processes to leave
#   stop_processes PID...               asks the processes, children of this shell, to end (TERM), waits up to 5 s in
#                                       all, then kills and reaps those left (a program run under `timeout` gets the
#                                       TERM passed on, not the KILL)

wait_until() {
    local deadline=$((SECONDS + $1)) watched=$2
    shift 2
    until "$@" >/dev/null 2>&1; do
        kill -0 "$watched" 2>/dev/null && [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}

wait_for_exit() {
    local deadline=$((SECONDS + $1)) pid
    shift
    for pid in "$@"; do
        while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    done
}

stop_processes() {
    local pid
    for pid in "$@"; do kill -TERM "$pid" 2>/dev/null; done
    wait_for_exit 5 "$@"
    for pid in "$@"; do
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}
