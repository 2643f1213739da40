# Sourced by the host tests that run LV2 hosts on a private dummy JACK server (bash). Defines wait_until and
# wait_for_exit (scripts/wait-helpers.sh) and:
#
#   show_logs FOLDER                    prints the end of every non-empty *.log file in FOLDER
#   start_dummy_jack FOLDER RATE PERIOD
#       starts a JACK server on the dummy backend (no sound card) and waits until it takes clients; exports
#       JACK_DEFAULT_SERVER and JACK_NO_START_SERVER (a client must never start a server of its own), sets jackd_pid,
#       or returns 1. Its log is FOLDER/jackd.log. It runs under `timeout` (280 s at most).
#
# The server runs synchronously with a long client timeout: under load it waits for the graph instead of dropping
# samples, so a busy machine makes a run slower, not different.
#
# JACK notes every server in a machine-wide registry of eight entries, and only a server of the same name takes over
# the entry of one that died without stopping (killed by a time limit, say); with a new name per run, eight such
# deaths would leave no server able to start until the machine restarts. So the servers take one of eight fixed
# names, each reserved by a lock on a file in /tmp that this shell and its children hold (the lock goes with the
# last of them, however they end): a killed server's entry is taken over by the next run of its name.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wait-helpers.sh"

show_logs() {
    local log
    for log in "$1"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 30 "$log"; }
    done
    return 0
}

start_dummy_jack() {
    local folder=$1 rate=$2 period=$3 slot
    for slot in 1 2 3 4 5 6 7 8; do
        exec {jack_name_lock}>>"/tmp/corvane-jack-server-$slot.lock" && flock --nonblock "$jack_name_lock" && break
        exec {jack_name_lock}>&-
        slot=
    done
    if [ -z "$slot" ]; then
        echo "all eight JACK server names are taken by other runs" >"$folder/jackd.log"
        jackd_pid=
        return 1
    fi
    export JACK_DEFAULT_SERVER="corvane-test-$slot"
    export JACK_NO_START_SERVER=1
    timeout -k 5 280 jackd --no-realtime --sync --timeout 10000 -d dummy -r "$rate" -p "$period" \
        >"$folder/jackd.log" 2>&1 &
    jackd_pid=$!
    wait_until 60 "$jackd_pid" timeout 5 jack_lsp
}
