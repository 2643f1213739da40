#!/usr/bin/env bash
# Runs a command against real windows: starts a virtual X display (Xvfb, on a display number it finds free) and a
# small window manager on it, runs the command with DISPLAY set, then stops the two processes it started, by their
# ids, whatever the command did. Screenshots are taken by the command (with scrot).
#
# Usage: run-gui-windows.sh COMMAND [ARGS...]
# Exits with the command's status; 77 (skipped) only when a package it needs is not installed
# (scripts/install-deps.sh installs them).
set -uo pipefail

for tool in Xvfb openbox scrot xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "run-gui-windows: $tool is not installed; skipped"
        exit 77
    fi
done
if [ $# -eq 0 ]; then
    echo "usage: run-gui-windows.sh COMMAND [ARGS...]" >&2
    exit 2
fi

work=$(mktemp -d)
started=()
stop_started() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${started[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap stop_started EXIT
trap 'exit 143' TERM INT HUP

# Xvfb chooses a free display itself and writes its number once it accepts connections, so two runs at the same
# time never share a display.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
started+=($!)
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "${started[0]}" 2>/dev/null || break
    sleep 0.05
done
display=$(tr -d '[:space:]' <"$work/display")
if [ -z "$display" ]; then
    echo "run-gui-windows: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display"
# The number comes when the server listens; clients are taken a moment later.
for _ in $(seq 200); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.05
done

openbox --sm-disable 2>"$work/wm.log" &
started+=($!)
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    if ! kill -0 "${started[1]}" 2>/dev/null; then
        echo "run-gui-windows: the window manager did not start:" >&2
        cat "$work/wm.log" >&2
        exit 1
    fi
    sleep 0.05
done

echo "run-gui-windows: display $DISPLAY"
export CORVANE_REAL_WINDOWS=1
"$@"
