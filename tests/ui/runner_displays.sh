#!/usr/bin/env bash
# Two runs of the real-window runner at the same time each get a display of their own, and each stops what it
# started and nothing else: a display that this test started itself outlives both runs.
# Usage: runner_displays.sh RUNNER
set -uo pipefail
runner=$1
work=$(mktemp -d)
mkdir "$work/bystander"
cleanup() {
    [ -n "${display_pid:-}" ] && kill "$display_pid" 2>/dev/null && wait "$display_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed; skipped"
        exit 77
    fi
done
source "$(dirname "$runner")/private-display.sh"
start_private_display "$work/bystander" || exit 1
bystander=$display_pid

# Each run notes its display, then waits (up to two minutes: a busy machine starts servers slowly) until the other
# has noted its own, so both are up together.
both_up='echo "$DISPLAY" > "$0/$1"; end=$((SECONDS + 120)); until [ -s "$0/a" ] && [ -s "$0/b" ]; do [ $SECONDS -lt $end ] || exit 1; sleep 0.05; done'
bash "$runner" bash -c "$both_up" "$work" a >"$work/a.log" 2>&1 &
run_a=$!
bash "$runner" bash -c "$both_up" "$work" b >"$work/b.log" 2>&1 &
run_b=$!
wait "$run_a"; status_a=$?
wait "$run_b"; status_b=$?

if [ "$status_a" -eq 77 ] || [ "$status_b" -eq 77 ]; then
    cat "$work/a.log"
    exit 77
fi
if [ "$status_a" -ne 0 ] || [ "$status_b" -ne 0 ]; then
    echo "FAILED: the runs ended with $status_a and $status_b, not both up at once"
    cat "$work/a.log" "$work/b.log"
    exit 1
fi

display_a=$(cat "$work/a"); display_b=$(cat "$work/b")
echo "the runs used $display_a and $display_b"
failures=0
if [ "$display_a" = "$display_b" ]; then
    echo "FAILED: both runs used $display_a"
    failures=1
fi
for display in "$display_a" "$display_b"; do
    if [ -e "/tmp/.X11-unix/X${display#:}" ]; then
        echo "FAILED: the server of $display still runs after its run ended"
        failures=1
    fi
done
if ! kill -0 "$bystander" 2>/dev/null; then
    echo "FAILED: a display that the runs did not start was stopped"
    failures=1
fi
[ "$failures" -eq 0 ] && echo "both runs had displays of their own and stopped only their own"
exit "$failures"
