#!/usr/bin/env bash
# Runs a command against real windows: starts a virtual X display (Xvfb, on a display number it finds free) and a
# small window manager on it, runs the command with DISPLAY set, then stops the two processes it started, by their
# ids, whatever the command did. Screenshots are taken by the command (with scrot).
#
# Usage: run-gui-windows.sh [--screen WIDTHxHEIGHT] COMMAND [ARGS...]     (the screen is 1280x800 unless given)
# Exits with the command's status; 77 (skipped) only when a package it needs is not installed
# (scripts/install-deps.sh installs them).
set -uo pipefail

for tool in Xvfb openbox scrot xprop xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "run-gui-windows: $tool is not installed; skipped"
        exit 77
    fi
done
screen=1280x800
if [ "${1:-}" = --screen ]; then
    screen=${2:-}
    shift 2 || true
fi
if [ $# -eq 0 ] || ! [[ $screen =~ ^[0-9]+x[0-9]+$ ]]; then
    echo "usage: run-gui-windows.sh [--screen WIDTHxHEIGHT] COMMAND [ARGS...]" >&2
    exit 2
fi

work=$(mktemp -d)
started=()
stop_started() {
    # The display's server is noted as soon as it runs, also while it is still coming up.
    for pid in ${display_pid:-} "${started[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in ${display_pid:-} "${started[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap stop_started EXIT
trap 'exit 143' TERM INT HUP

source "$(dirname "$0")/private-display.sh"
start_private_display "$work" -screen 0 "${screen}x24" || exit 1
export DISPLAY=":$display_number"

openbox --sm-disable 2>"$work/wm.log" &
started+=($!)
wm_is_up() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
if ! wait_until 60 "${started[0]}" wm_is_up; then
    echo "run-gui-windows: the window manager did not start:" >&2
    cat "$work/wm.log" >&2
    exit 1
fi

echo "run-gui-windows: display $DISPLAY"
export CORVANE_REAL_WINDOWS=1
"$@"
