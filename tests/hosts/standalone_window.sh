#!/usr/bin/env bash
# Starts the Standalone app without a sound card on the real-window runner's display: it must show the editor (the
# backdrop's rails in a picture of its window), and closing its window through the window manager, as its close
# button does, must end it by itself with status 0.
#
#   standalone_window.sh STANDALONE SNAPSHOT_FOLDER      (under scripts/run-gui-windows.sh)
#
# The app gets a home folder of its own (it keeps its audio settings in ~/.config) and an empty ALSA configuration,
# so it finds no audio device whatever the machine has; it is built without JACK. Exits 77 (skipped) only when
# wmctrl, xwininfo or scrot is not installed (scripts/install-deps.sh installs them).
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: standalone_window.sh STANDALONE SNAPSHOT_FOLDER" >&2
    exit 2
fi
app=$1
shots=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/window_checks.sh"

if missing=$(window_tools_missing); then
    echo "SKIPPED: $missing is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi
[ -n "${DISPLAY:-}" ] || { echo "FAILED: no display; run it under scripts/run-gui-windows.sh"; exit 1; }
[ -x "$app" ] || { echo "FAILED: no Standalone app at $app"; exit 1; }
mkdir -p "$shots"

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-standalone.XXXXXX")
stop_all() {
    [ -n "${app_pid:-}" ] && kill -KILL "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 143' TERM INT HUP

mkdir "$work/home"
: >"$work/no-devices.conf"
HOME="$work/home" ALSA_CONFIG_PATH="$work/no-devices.conf" JACK_NO_START_SERVER=1 "$app" >"$work/app.log" 2>&1 &
app_pid=$!

if ! shows_editor_and_closes "$app_pid" "$shots/standalone_window.png"; then
    echo "--- the app's output"
    tail -n 30 "$work/app.log"
    exit 1
fi
app_pid=
echo "PASSED: the Standalone app showed the editor without a sound card and quit cleanly"
